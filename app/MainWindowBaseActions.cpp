// The shell's operations that end, restart or set up the application: the
// action after a recording, the restarts, the feedback form, the log folder,
// the skin and language changes and the start mode.
#include "app/MainWindowBase.h"

#include "Framework/Framework.h"
#include "Framework/YkApplicationUpdate.h"
#include "Framework/ui/YkMessageBox.h"
#include "Framework/YkProductInfo.h"
#include "Framework/YkResourceMgr.h"
#include "Framework/YkSettings.h"
#include "Utility/Log.h"
#include "app/DlgAutoShutdownTips.h"
#include "app/Utils.h"
#include "app/YkSystemTrayIcon.h"
#include "engine/EngineApi.h"
#include "mainwindow/MainWindow.h"
#include "os/PowerControl.h"
#include "outreach/FeedBackDialog.h"
#include "preferences/OptionMenuManage.h"
#include "settings/ParameterInfo.h"
#include "settings/PersetRecord.h"
#include "uikit/DlgLowPerformanceWarn.h"
#include "uikit/DlgSkinChoose.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFontDatabase>
#include <QMenu>
#include <QTimer>
#include <QUrl>

namespace {

// The fallback preset: startDefaultPreset ends with it when the last preset cannot be used, and
// both start methods pick it while an update check is running.
const QUuid kVideoPreset("{10EBF8B5-7289-4100-B6BB-F60646E345EE}");
const QUuid kGamePreset("{C4065A79-4236-4B85-887A-060C37CEA7BA}");
// Differs from the 0 that exitSoon passes, so the value the event loop returns tells a restart
// request from a normal end.
const int kRestartCode = 741;

// A null updater counts as no check running, so the start methods go on normally.
bool isUpdateChecking()
{
    YkApplicationUpdate *pUpdate = Framework::applicationUpdate();
    return pUpdate && pUpdate->isChecking();
}

bool isInstalledFont(const QString &strFamily)
{
    return QFontDatabase().families().contains(strFamily, Qt::CaseInsensitive);
}

} // namespace

// While this is set, onHotkeyPressEvent drops hotkeys; endCountdown clears it again.
void MainWindowBase::setCountdownShowing(bool bShowing)
{
    m_bCountdownShowing = bShowing;
}

// Waits one second before the countdown. The task number is captured by value, and passing this as
// context cancels the timer if the window is destroyed first.
void MainWindowBase::onDoCompletedTask(int nTask)
{
    QTimer::singleShot(1000, this, [this, nTask]() { runCompletedTask(nTask); });
}

// Blocks until the dialog closes and returns its result, where QDialog::Accepted means go ahead.
// The tray actions are hidden here, so a caller has to follow with endCountdown to bring them
// back.
int MainWindowBase::runCountdown(int nTask)
{
    YkSystemTrayIcon::instance()->hideAllActions();
    DlgAutoShutdownTips dialog(this);
    dialog.setCompletedTask(nTask);
    dialog.setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    dialog.setAttribute(Qt::WA_TranslucentBackground);
    return dialog.exec();
}

// Whatever became of the action, hotkeys work again and the tray offers its
// normal menu.
void MainWindowBase::endCountdown()
{
    m_bCountdownShowing = false;
    YkSystemTrayIcon::instance()->setNormalState(m_bMiniMode);
}

// Queues the exit on the event loop instead of ending it at once, so the caller can finish its
// remaining work first.
void MainWindowBase::exitSoon()
{
    QTimer::singleShot(1, qApp, []() { QCoreApplication::exit(0); });
}

// Task 1 ends the program and powers off, 2 suspends and leaves the program running, 3 just ends
// it. Another number still shows the countdown but then does nothing.
void MainWindowBase::runCompletedTask(int nTask)
{
    const int nResult = runCountdown(nTask);
    // Comes before the result is tested, so a cancelled countdown restores the hotkeys and tray as
    // well.
    endCountdown();
    if (nResult != QDialog::Accepted)
        return;
    switch (nTask) {
    case 1:
        // The exit is merely queued at this point, so powerOff on the next line is still reached.
        exitSoon();
        OptionMenuManage::powerOff();
        break;
    case 2:
        suspendComputer();
        break;
    case 3:
        exitSoon();
        break;
    default:
        break;
    }
}

void MainWindowBase::onShutdown()
{
    QTimer::singleShot(1000, this, &MainWindowBase::powerOffAfterCountdown);
}

// The stored task number is read when the timer fires and goes to the dialog alone: once accepted,
// this path powers off whatever the number is.
void MainWindowBase::powerOffAfterCountdown()
{
    const int nResult = runCountdown(ParameterInfo::instance()->getCompletedTask());
    endCountdown();
    if (nResult != QDialog::Accepted)
        return;
    exitSoon();
    OptionMenuManage::powerOff();
}

bool MainWindowBase::suspendComputer()
{
    const bool bDone = PowerControl::instance()->suspend();
    Log("Hibernate", 1, "SetSuspendState bRet: %d", bDone ? 1 : 0);
    return bDone;
}

void MainWindowBase::onSwitchHighPerformance()
{
    // Stored before the exit, so that the next start finds the new value.
    YkSettings::instance()->setApplicationParam("UseHighPerformance", true);
    QCoreApplication::exit(kRestartCode);
}

void MainWindowBase::onShowLowPerformanceWarn()
{
    DlgLowPerformanceWarn warn(this);
    warn.adjuestDlgSizeAndShow(this);
    warn.exec();
    if (warn.feedbackRequested())
        onOpenFeedBackDialog();
    // Written however the warning was closed, and after the feedback form, if requested, has been
    // dealt with.
    YkSettings::instance()->setApplicationParam("UseHighPerformance", false);
}

void MainWindowBase::onOpenFeedBackDialog()
{
    // A brand with a support page of its own names it in its product file;
    // "feedbackUrl" is where the feedback program sends the form's record.
    const QUrl page = YkProductInfo::instance()->pageUrlOf("feedbackPage");
    if (page.isValid()) {
        QDesktopServices::openUrl(page);
        return;
    }
    // exec() below runs a nested event loop, so this method can be entered again while the form is
    // open; the second call stops here.
    if (m_pFeedback)
        return;
    m_pFeedback = new FeedBackDialog(window());
    m_pFeedback->setModal(true);
    m_pFeedback->show();
    m_pFeedback->exec();
    if (m_pFeedback)
        m_pFeedback->deleteLater();
    // Lets a later call build a fresh form. The old one is deleted once control is back in the
    // event loop.
    m_pFeedback = nullptr;
}

void MainWindowBase::onOpenLog()
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(getLogFolder()));
}

// Recreates the adjust box after the base class has changed the skin, but just for a video stream,
// and at the same area as before.
void MainWindowBase::on_changeSkin()
{
    YkMainWindowBase::on_changeSkin();
    if (!m_pMainWindow || !ParameterInfo::instance()->isVideoStream())
        return;
    const ScRect area = ParameterInfo::instance()->getSelectArea();
    m_pMainWindow->destroyAdjustBox();
    // right and bottom lie one past the area, while QRect built from two points includes both
    // corners. With left 100 and right 740 the last column is 739, which gives the width 640.
    m_pMainWindow->showAdjustBox(QRect(QPoint(area.left, area.top), QPoint(area.right - 1, area.bottom - 1)));
}

// Returns true once the restart question has been asked, even if the user cancels. False means
// that no restart is needed on account of the font: both languages share one, or one of the two
// fonts is not installed.
bool MainWindowBase::onLanguageChanging(const QString &strLanguage)
{
    const YkProductInfo *pProduct = YkProductInfo::instance();
    const QString strCurrent
        = pProduct->extendParam("fontFamily", YkResourceMgr::instance()->currentLanguage());
    const QString strNew = pProduct->extendParam("fontFamily", strLanguage);
    if (!isInstalledFont(strCurrent) || !isInstalledFont(strNew) || strCurrent == strNew)
        return false;
    const auto button = YkMessageBox::information(window(), pProduct->productName(QString()),
        tr("Please restart the program to apply your changes."), QMessageBox::Ok | QMessageBox::Cancel,
        QMessageBox::Ok, QMessageBox::Cancel);
    if (button == QMessageBox::Ok) {
        // The language is saved on Ok alone and before the exit; Cancel leaves the setting as it
        // was.
        YkSettings::instance()->setCurrentLanguage(strLanguage);
        QCoreApplication::exit(kRestartCode);
    }
    return true;
}

// Tries the last used preset if the settings ask for it, and falls back to the video preset when
// it is unusable or selectPreset refuses it.
void MainWindowBase::startDefaultPreset()
{
    PersetRecord *pPresets = PersetRecord::instance();
    if (isUpdateChecking()) {
        pPresets->selectPreset(kVideoPreset);
        return;
    }
    if (ParameterInfo::instance()->isLaunchUseLastRecord()) {
        m_pMainWindow->closeSubWindows(false);
        const QUuid last = pPresets->getLastPresetUuid();
        const RecordType type = PersetRecord::getPresetType(last);
        bool bUsable = true;
        // A game preset needs administrator rights and a camera preset at least one camera; other
        // types are tried without a check.
        if (type == RecordType_Game)
            bUsable = ExeIsAdmin();
        else if (type == RecordType_Camera)
            bUsable = scGetCameraCount() > 0;
        if (bUsable && pPresets->selectPreset(last))
            return;
    }
    pPresets->selectPreset(kVideoPreset);
}

void MainWindowBase::startGamePreset()
{
    if (isUpdateChecking()) {
        PersetRecord::instance()->selectPreset(kVideoPreset);
        return;
    }
    // Cleared so that the request is served once. During an update check the method returns
    // earlier and the flag stays set.
    YkSettings::instance()->setApplicationParam("restartGame", false);
    m_pMainWindow->closeSubWindows(false);
    PersetRecord::instance()->selectPreset(kGamePreset);
}

void MainWindowBase::runTaskByName(const QString &strName)
{
    Log("MainWindowBase", 1, "runTaskByName %s", qUtf8Printable(strName));
    m_pMainWindow->runByTask(strName);
}

void MainWindowBase::connectSkinChooser(DlgSkinChoose *pChooser)
{
    connect(pChooser, &DlgSkinChoose::sgChooseSkin, this, &MainWindowBase::activateSkinByName);
}

// Looks for the action whose data equals the name and triggers it, so the change takes the same
// path as a click in the menu. An unknown name or a missing skin menu changes nothing.
void MainWindowBase::activateSkinByName(const QString &strSkin)
{
    QMenu *pSkinMenu = skinMenu();
    if (!pSkinMenu)
        return;
    for (QAction *pAction : pSkinMenu->actions()) {
        if (pAction->data().toString() == strSkin) {
            pAction->trigger();
            return;
        }
    }
}
