#pragma once

#include "Framework/ui/YkDialogBase.h"

// Tells the user that the phone's projection protocol is newer than this
// program knows, and offers the product's page to update. Closed rejected
// when the mirror's dialogs are told to close.
class DlgVersionWarning : public YkDialogBase
{
    Q_OBJECT
public:
    explicit DlgVersionWarning(QWidget *parent = nullptr);
};
