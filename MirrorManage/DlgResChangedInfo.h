#pragma once

#include "Framework/ui/YkDialogBase.h"

// Asks whether the mirror may restart now to apply a newly chosen
// resolution. Only an accepted dialog with isRestartNow applies it; closed
// rejected when the mirror's dialogs are told to close.
class DlgResChangedInfo : public YkDialogBase
{
    Q_OBJECT
public:
    explicit DlgResChangedInfo(QWidget *parent = nullptr);
    bool isRestartNow() const { return m_bRestartNow; }

public slots:
    void onReStartNow();

private:
    bool m_bRestartNow = false;
};
