#pragma once

class DlgMirrorStreamToolbar;
class QString;
class QWidget;

// What the mirror manager needs of the program around it that lives above
// its folder: the tray icon's phone states and the protocol-update prompt.
// The start-up installs the program's implementation; without one, this
// quiet base only logs.
class MirrorHost
{
public:
    virtual ~MirrorHost() = default;

    static MirrorHost *instance();
    // Installs a host (not owned); nullptr goes back to the quiet base.
    static void setInstance(MirrorHost *pHost);

    virtual void traySetMirrorState(bool bConnected);
    virtual void traySetNormalState(bool bShowMainEntry);
    virtual void traySetSnapshotHidden(bool bHidden);
    virtual void trayHideAllActions();
    virtual void traySetFloatPanelHidden(bool bHidden);
    // The tray's balloon (information icon).
    virtual void trayShowBalloon(const QString &strTitle, const QString &strText, int nTimeoutMs);
    // The tray's entries (start, pause, resume, stop, show and hide the
    // panel) and a click on the icon reach the mirror window; undone by
    // disconnectTray.
    virtual void connectTray(DlgMirrorStreamToolbar *pToolbar);
    virtual void disconnectTray(DlgMirrorStreamToolbar *pToolbar);
    // The prompt to update the phone agent, modal over the mirror window.
    virtual void showProtocolPrompt(QWidget *pParent);

protected:
    MirrorHost() = default;
};
