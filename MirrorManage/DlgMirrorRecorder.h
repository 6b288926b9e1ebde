#pragma once

#include "Framework/YkDialogBase.h"

// The phone-connection wizard. This first form shows its first page, the
// choice of the kind of phone; the connection flows behind each choice come
// with the phone mirroring work, so both choices are off for now.
class DlgMirrorRecorder : public YkDialogBase
{
    Q_OBJECT
public:
    explicit DlgMirrorRecorder(QWidget *parent = nullptr);

    // The home window opened it and deletes it when it is closed.
    void setOpenedFromMain(bool bFromMain) { m_bOpenedFromMain = bFromMain; }
    bool isOpenedFromMain() const { return m_bOpenedFromMain; }

public slots:
    // The close button and Escape end the phone connection.
    void reject() override;

private:
    bool m_bOpenedFromMain = false;
};
