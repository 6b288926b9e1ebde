#pragma once

#include "Framework/YkDialogBase.h"

// The feedback form. This first form only tells where feedback goes; the
// form that collects the logs comes with the outreach work.
class FeedBackDialog : public YkDialogBase
{
    Q_OBJECT
public:
    explicit FeedBackDialog(QWidget *parent);
};
