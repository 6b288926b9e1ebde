#pragma once

#include "MirrorManage/MirrorHost.h"

// The program's answers to the mirror manager: the tray icon's phone states.
// Installed by the start-up beside the recording host.
class AppMirrorHost : public MirrorHost
{
public:
    AppMirrorHost() = default;

    void traySetMirrorState(bool bConnected) override;
    void traySetNormalState(bool bShowMainEntry) override;
    void traySetSnapshotHidden(bool bHidden) override;
    void trayHideAllActions() override;
    void traySetFloatPanelHidden(bool bHidden) override;
    void trayShowBalloon(const QString &strTitle, const QString &strText, int nTimeoutMs) override;
    void connectTray(DlgMirrorStreamToolbar *pToolbar) override;
    void disconnectTray(DlgMirrorStreamToolbar *pToolbar) override;
    void showProtocolPrompt(QWidget *pParent) override;
};
