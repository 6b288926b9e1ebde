#pragma once

#include "Framework/ui/YkDialogBase.h"

// The phone-connection wizard. This first form shows its first page, the
// choice of the kind of phone; the connection flows behind each choice come
// with the wizard's own work. For now Android connects straight to a phone
// the USB link already knows (else it is off), and iOS is off.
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

private slots:
    void onConnectUsbAndroid();

private:
    bool m_bOpenedFromMain = false;
};
