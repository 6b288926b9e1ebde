#pragma once

#include "Framework/ui/YkDialogBase.h"

namespace Ui {
class DlgVWarning;
}

// A warning with an icon picked by the style sheet from the warning type
// ("encoder", "channels"), the caller's text and one OK button.
class DlgVWarning : public YkDialogBase
{
    Q_OBJECT
public:
    explicit DlgVWarning(QWidget *parent);
    ~DlgVWarning() override;

    void setWarnType(QString type);
    void setText(QString text);

protected:
    Ui::DlgVWarning *m_pUi;
};
