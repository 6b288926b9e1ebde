#pragma once

#include "Framework/ui/YkDialogBase.h"
#include "uikit/WarningRemindType.h"

namespace Ui {
class DlgWarningRemind;
}

// A prompt with a "Don't remind me" box. The caller reads the type's flag
// first (remindKey) and shows the prompt only while the flag is false; the
// prompt writes the box to the flag only when it is accepted, so Cancel,
// Escape or the close button leave it to ask again.
class DlgWarningRemind : public YkDialogBase
{
    Q_OBJECT
public:
    DlgWarningRemind(QWidget *parent, int type);
    ~DlgWarningRemind() override;

    // The settings key under "Remind" this type writes on accept; empty for
    // the types that never write a flag.
    static QString remindKey(int type);

public slots:
    void accept() override;

protected:
    Ui::DlgWarningRemind *m_pUi;
    int m_nType;
};
