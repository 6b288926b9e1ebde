#pragma once

#include "uikit/DlgWarningRemind.h"

// "Export the trimmed video?" asked when leaving the preview. Its close
// button answers 2, which neither exports nor counts as "No".
class DlgWarningCliped : public DlgWarningRemind
{
    Q_OBJECT
public:
    explicit DlgWarningCliped(QWidget *parent);

protected:
    void closeEvent(QCloseEvent *event) override;
};
