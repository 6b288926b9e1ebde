/*
 * Carries the mirror manager's requests to the tray icon and ties a mirror toolbar to the tray's
 * signals. connectTray and disconnectTray belong together: a second connect without a disconnect
 * between them would make each tray action run its slot twice. No state is kept here.
 */
#include "app/AppMirrorHost.h"

#include "MirrorManage/DlgMirrorStreamToolbar.h"
#include "MirrorManage/DlgVersionWarning.h"
#include "app/YkSystemTrayIcon.h"

void AppMirrorHost::traySetMirrorState(bool bConnected)
{
    YkSystemTrayIcon::instance()->setMirrorState(bConnected);
}

void AppMirrorHost::traySetNormalState(bool bShowMainEntry)
{
    YkSystemTrayIcon::instance()->setNormalState(bShowMainEntry);
}

void AppMirrorHost::traySetSnapshotHidden(bool bHidden)
{
    YkSystemTrayIcon::instance()->setSnapshotHidden(bHidden);
}

void AppMirrorHost::trayHideAllActions()
{
    YkSystemTrayIcon::instance()->hideAllActions();
}

void AppMirrorHost::traySetFloatPanelHidden(bool bHidden)
{
    YkSystemTrayIcon::instance()->setFloatPanelHidden(bHidden);
}

void AppMirrorHost::trayShowBalloon(const QString &strTitle, const QString &strText, int nTimeoutMs)
{
    YkSystemTrayIcon::instance()->showMessage(strTitle, strText, QSystemTrayIcon::Information, nTimeoutMs);
}

void AppMirrorHost::connectTray(DlgMirrorStreamToolbar *pToolbar)
{
    YkSystemTrayIcon *pTray = YkSystemTrayIcon::instance();
    QObject::connect(pTray, &YkSystemTrayIcon::startTriggered, pToolbar, &DlgMirrorStreamToolbar::onStart);
    QObject::connect(pTray, &YkSystemTrayIcon::pauseTriggered, pToolbar, &DlgMirrorStreamToolbar::onPause);
    QObject::connect(pTray, &YkSystemTrayIcon::resumeTriggered, pToolbar, &DlgMirrorStreamToolbar::onResume);
    QObject::connect(pTray, &YkSystemTrayIcon::stopTriggered, pToolbar, &DlgMirrorStreamToolbar::onTrayStop);
    QObject::connect(pTray, &YkSystemTrayIcon::showFloatTriggered, pToolbar, &DlgMirrorStreamToolbar::showFromTray);
    QObject::connect(pTray, &YkSystemTrayIcon::hideFloatTriggered, pToolbar, &DlgMirrorStreamToolbar::hideToTray);
    // The toolbar is given as context object, so this connection ends with the toolbar and
    // disconnectTray finds it like the others. Without it the lambda could be called with a
    // dangling pointer.
    QObject::connect(pTray, &QSystemTrayIcon::activated, pToolbar,
        [pToolbar](QSystemTrayIcon::ActivationReason reason) { pToolbar->onTrayActivated(int(reason)); });
}

void AppMirrorHost::disconnectTray(DlgMirrorStreamToolbar *pToolbar)
{
    // The null signal and slot act as wildcards: every connection from the tray icon to this
    // toolbar goes, wherever it was made, while other receivers keep theirs.
    QObject::disconnect(YkSystemTrayIcon::instance(), nullptr, pToolbar, nullptr);
}

void AppMirrorHost::showProtocolPrompt(QWidget *pParent)
{
    // Blocks until the prompt is closed; how it was closed is not reported.
    DlgVersionWarning prompt(pParent);
    prompt.exec();
}
