// Starting a recording from the home window and finishing it: the checks in
// their fixed order, the start-time desktop options, the control panel that
// prepares and runs the recording, the countdown, and the way back to the
// history window or the home window. Also the history window itself and the
// hidden quick test.
#include "mainwindow/MainWindow.h"

#include "Framework/YkProductInfo.h"
#include "Utility/Log.h"
#include "devices/CameraManager.h"
#include "devices/CustomLEDFrame.h"
#include "devices/DeviceManager.h"
#include "engine/EngineApi.h"
#include "history/ui/EndRecord.h"
#include "history/ui/HistoryWindowAhead.h"
#include "hotkeys/HotkeyManage.h"
#include "os/SystemInfo.h"
#include "os/WindowSystem.h"
#include "recording/ui/CountDown.h"
#include "recording/windows/DlgLockApplication.h"
#include "recording/panel/DlgVideoRecordContorl.h"
#include "recording/panel/PanelAhead.h"
#include "recording/ui/RecordControl.h"
#include "recording/core/RecordHost.h"
#include "settings/ParameterInfo.h"
#include "settings/PersetRecord.h"
#include "ui_MainWindow.h"
#include "uikit/SignalsTransfer.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

namespace {

// onFastRecordTest closes the camera when it is in mode 0, and onStartRec leaves a camera
// recording alone when it is in mode 1.
const int kCameraOverlay = 0;
const int kCameraRecorder = 1;
const char *const kWebcamPresetUuid = "{DCA97C39-A36A-46AA-B968-5EB5B3B2DC7C}";
// The window manager gets this long to bring a minimised window back.
const int kRestoreWaitMs = 1500;
// Without a countdown, the shown panel gets this long before startRecord is called; after a
// countdown the recording starts at once.
const int kPanelStartDelayMs = 1000;
const int kCameraRetryMs = 1000;

// Polls done until it holds, or gives up with false once more than nTimeoutMs have passed. The
// condition is tested before the clock, so one that already holds costs no wait. Events are
// handled between polls because the awaited change may arrive as one of them; key presses and
// clicks stay queued.
bool waitForWindowManager(const std::function<bool()> &done, int nTimeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > nTimeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
        QThread::msleep(10);
    }
    return true;
}

// The start's steps run in one call; between them the window system's
// waiting messages (the window manager's pings, exposes) are answered, so no
// stretch holds the GUI thread for the whole start. The user's keys and
// clicks wait until the start is through.
void answerPending()
{
    // Timers and queued slots can run in here as well, which is why runCountdownAndStart reads
    // m_pControlPanel and m_bRecording again after it.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Wall-clock milliseconds in the log lines of the start, so the time from
// the request to the countdown and to the recording can be read off.
long long nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace

// The home window can run without a shell and is then itself the parent of the message boxes.
QWidget *MainWindow::activeWindowForBoxes()
{
    return m_pShell ? m_pShell->getActiveWindow() : this;
}

void MainWindow::onBtnRecClicked()
{
    onStartRec(true);
}

bool MainWindow::onCheckCanRec()
{
    ParameterInfo *pModel = ParameterInfo::instance();
    RecordType type = pModel->getRecordType();
    // A camera type is judged by the type set before it. With RecordType_Camera now and
    // RecordType_Audio before, the microphone or the system sound must be on; an open camera alone
    // is not enough.
    if (type == RecordType_Camera)
        type = pModel->getPreviousRecordType();
    const AudioOption audio = pModel->getAudioOption();
    switch (type) {
    case RecordType_Video:
    case RecordType_Custom:
        return audio.microphone || audio.systemSound || pModel->isVideoStream()
            || CameraManager::instance()->isOpened();
    case RecordType_Audio:
        return audio.microphone || audio.systemSound;
    // These two pass whatever the sound and video switches say. For a locked window, onStartRec
    // checks the window itself later.
    case RecordType_Game:
    case RecordType_LockWindow:
        return true;
    default:
        return false;
    }
}

// True only when the product parameter ExcludeProgress is a number other than 0, a process name is
// given and that process is found. A missing or non-numeric parameter converts to 0 and switches
// the check off.
bool MainWindow::isExcludedPlayerRunning() const
{
    YkProductInfo *pProduct = YkProductInfo::instance();
    if (pProduct->extendParam("ExcludeProgress").toInt() == 0)
        return false;
    // The name as the engine would take it: at most 259 characters.
    const QString strName = pProduct->extendParam("ExcludeProgressName").left(259);
    return !strName.isEmpty() && SystemInfo::instance()->findProcessId(strName) != 0;
}

// The locked window is still there (restored when it was minimised); the
// message for the user otherwise.
QString MainWindow::checkLockedWindow()
{
    if (!m_hCapturedWindow)
        return tr("Please select a window before recording, or switch to another mode for recording.");
    WindowSystem *pWindows = WindowSystem::instance();
    const WId hWindow = WId(m_hCapturedWindow);
    if (pWindows->isWindow(hWindow) && pWindows->isMinimized(hWindow)) {
        Log("Rec", 1, "the locked window is minimised: restoring it");
        pWindows->activate(hWindow);
        // activate only asks for the restore, so the result has to be waited for. A timeout needs
        // no handling here, because the state is read afresh below.
        waitForWindowManager([pWindows, hWindow]() { return !pWindows->isMinimized(hWindow); }, kRestoreWaitMs);
    }
    // The window may have closed during the wait or may still be minimised, so all three
    // conditions are tested again, whether or not a restore was tried.
    if (!pWindows->isWindow(hWindow) || !pWindows->isVisible(hWindow) || pWindows->isMinimized(hWindow))
        return tr("Detected that the selected window does not exist.Please make sure to open and reselect it.");
    return QString();
}

// Applies the options that act outside the program's own windows. onResetRecord reads the same two
// hide options to undo them, so a new lasting option here needs its counterpart there.
void MainWindow::applyStartOptions()
{
    ParameterInfo *pModel = ParameterInfo::instance();
    if (pModel->isBeep()) {
        QApplication::beep();
        Log("Rec", 1, "App beep!!!");
    }
    // Desktop icons and an auto-hiding task bar are the desktop's own affair
    // here; the engine only notes the request, and onResetRecord undoes it.
    if (pModel->isHideDesktop()) {
        scShowDesktopIcons(0);
        Log("Rec", 1, "hide desktop windows icon !!!");
    }
    if (pModel->isHideTaskbar()) {
        scAutoHideTaskbar(1);
        Log("Rec", 1, "hide Appbar !!!");
    }
}

// startWithPanel calls this once for each panel it takes. The quick test does not use it and
// connects recordDone alone.
void MainWindow::connectPanel(DlgVideoRecordContorl *pPanel)
{
    connect(pPanel, &DlgVideoRecordContorl::recordDone, this, &MainWindow::onRecordDone, Qt::UniqueConnection);
    connect(pPanel, &DlgVideoRecordContorl::sigErrorOccur, this, &MainWindow::onRecordError);
    connect(pPanel, &DlgVideoRecordContorl::gameHwNotOpen, this, &MainWindow::onReinitGameHW);
    connect(pPanel, &DlgVideoRecordContorl::webcamClicked, this, &MainWindow::onHotKeyWebcam);
}

// Lets go of the current panel, if there is one, and has the next one made ahead. It may be called
// with no panel, and callers that need the panel's state must read it first, as onRecordDone does.
void MainWindow::releasePanel()
{
    if (m_pControlPanel)
        m_pControlPanel->onRelease();
    m_pControlPanel = nullptr;
    m_pPanelAhead->makeWhenQuiet();
}

// The panel made ahead when there is one, else a new one.
DlgVideoRecordContorl *MainWindow::takePanel()
{
    DlgVideoRecordContorl *pPanel = m_pPanelAhead->take();
    if (!pPanel)
        return new DlgVideoRecordContorl(nullptr);
    // A panel made ahead was built before this start, so it has to pick up the present options
    // now.
    pPanel->takeOptions();
    return pPanel;
}

// Runs the checks, then hands over to startWithPanel. The argument is not used. From the moment
// m_bRecording is set, each early return has to clear it again, or later starts would be refused.
void MainWindow::onStartRec(bool)
{
    ParameterInfo *pModel = ParameterInfo::instance();
    Log("Rec", 1, "start requested, mode %d at %lld ms", int(pModel->getRecordType()), nowMs());
    if (!onCheckCanRec()) {
        RecordHost::instance()->warning(activeWindowForBoxes(),
            tr("You can't record because you've turned off Display, Webcam, System Sound, and Microphone in the "
               "program. Please turn on at least one of them to record."));
        return;
    }
    if (m_bRecording)
        return;
    // Set before the steps below that let events run, so that a second request arriving meanwhile
    // returns at the test above.
    m_bRecording = true;
    if (pModel->isVideoStream() && isExcludedPlayerRunning()) {
        RecordHost::instance()->warning(nullptr,
            tr("Brasswick player does not allow program recording, please close the Brasswick player before "
               "continuing to record other content."));
        m_bRecording = false;
        return;
    }
    const RecordType type = pModel->getRecordType();
    if ((type == RecordType_Camera && CameraManager::instance()->getCameraMode() == kCameraRecorder)
        || type == RecordType_Phone) {
        m_bRecording = false;
        return;
    }
    if (type == RecordType_LockWindow) {
        const QString strMessage = checkLockedWindow();
        if (!strMessage.isEmpty()) {
            RecordHost::instance()->topWarning(activeWindowForBoxes(), strMessage, false);
            // The window chooser is opened only when it is not already on screen, so the user can
            // pick another window straight after the message.
            if (!m_pLockAppDialog || !m_pLockAppDialog->isVisible())
                onLockApp();
            m_bRecording = false;
            return;
        }
    }
    // A task recording starts without the memory check. The check's outcome does not stop the
    // start.
    if (!pModel->isTaskRecording() && m_pShell)
        m_pShell->checkFreeMemory(activeWindowForBoxes());
    ledHide();
    closeSubWindows(true);
    QString strFolder;
    if (!RecordControl::instance()->chackTempFile(strFolder)) {
        m_bRecording = false;
        return;
    }
    answerPending();
    // Comes after the last check that can refuse the start. The early returns above therefore have
    // no desktop option to undo and clear only m_bRecording.
    applyStartOptions();
    answerPending();
    startWithPanel(type);
}

// Replaces the panel, lets it prepare the recording that fits the type and the switches, and goes
// on to the countdown only if that worked. The old panel is released first, because releasePanel
// clears m_pControlPanel and would otherwise drop the new one.
void MainWindow::startWithPanel(RecordType type)
{
    ParameterInfo *pModel = ParameterInfo::instance();
    releasePanel();
    if (!pModel->isCapturePannel()) {
        // The exclusion is switched off and then on, so it is set anew for this recording whatever
        // state it was in. The ways out of a recording put it back to 0 under the same
        // isCapturePannel condition.
        scExcludeOwnWindows(0);
        scExcludeOwnWindows(1);
    }
    DlgVideoRecordContorl *pPanel = takePanel();
    m_pControlPanel = pPanel;
    Log("Rec", 1, "create DlgVideoRecordContorl pointer is (%d), made ahead %d", 1, int(pPanel->isMadeAhead()));
    hideMainForDialog(pPanel, false);
    Log("Rec", 1, "hide mainwindowsbase and mini mainwindows !!!");
    connectPanel(pPanel);
    pPanel->ensurePolished();
    answerPending();

    bool bPrepared = false;
    // Looked at only in the video branch below, so a game or audio type never turns into a webcam
    // recording. For example, RecordType_Video with the display off and the camera on gives true;
    // with the camera off as well, and no fixed region, the last branch records sound only.
    const bool bWebcamOnly = !pModel->isVideoStream() && pModel->isCameraEnable() && type != RecordType_LockWindow;
    if (type == RecordType_Game) {
        pModel->setCaptureWindow(m_hGameWindow, ScRect{});
        bPrepared = pPanel->createGameRecord();
    } else if (type == RecordType_Audio) {
        Log("Rec", 1, "create createAudioRecord");
        bPrepared = pPanel->createAudioRecord();
    } else if (type == RecordType_LockWindow || pModel->isFixedRegion() || pModel->isVideoStream()
        || pModel->isCameraEnable()) {
        if (bWebcamOnly) {
            startWebcamOnly();
            return;
        }
        bPrepared = pPanel->createVideoRecord();
    } else {
        Log("Rec", 1, "create createAudioRecord");
        bPrepared = pPanel->createAudioRecord();
    }
    // If preparing failed, the flag is already false when onRecordError cleans up.
    m_bRecording = bPrepared;
    if (!bPrepared) {
        onRecordError();
        return;
    }
    answerPending();
    if (m_pShell)
        m_pShell->hideTrayActions();
    runCountdownAndStart(type);
}

// Gives up the prepared screen recording and starts the webcam's own instead. The panel taken by
// startWithPanel is released here, since the webcam recording does not use it.
void MainWindow::startWebcamOnly()
{
    ParameterInfo *pModel = ParameterInfo::instance();
    // Kept across the change of preset and written back, so that the task chosen for after the
    // recording stays the same.
    const int nCompletedTask = pModel->getCompletedTask();
    PersetRecord::instance()->selectPreset(QUuid(kWebcamPresetUuid));
    destoryDlgToolBar();
    pModel->setCompletedTask(nCompletedTask);
    // The desktop options were applied for a screen recording that does not
    // come: they are taken back here.
    onResetRecord();
    startWebcamRecording();
}

void MainWindow::destoryDlgToolBar()
{
    releasePanel();
    if (!ParameterInfo::instance()->isCapturePannel())
        scExcludeOwnWindows(0);
}

// Shows the panel and starts the recording, after the countdown if there is one. The panel can be
// released or the recording reset while events run, so both are tested after each such stretch.
void MainWindow::runCountdownAndStart(RecordType type)
{
    ParameterInfo *pModel = ParameterInfo::instance();
    // A task recording never counts down, even when the option is on; it takes the delayed start
    // at the end.
    const bool bCountdown = pModel->isCountdown() && !pModel->isTaskRecording();
    if (bCountdown) {
        if (m_pShell)
            m_pShell->shellWidget()->hide();
        CountDown::instance()->setHotkeyTips(HotkeyManage::instance()->getOccupiedHotkeys());
        answerPending();
        Log("Rec", 1, "Count Down");
        Log("Rec", 1, "countdown begins at %lld ms", nowMs());
        CountDown::instance()->start();
        Log("Rec", 1, "countdown ended at %lld ms", nowMs());
    }
    DlgVideoRecordContorl *pPanel = m_pControlPanel;
    if (!pPanel || !m_bRecording)
        return;
    // Closes the sub-windows once more, as some may have opened since onStartRec closed them.
    closeSubWindows(true);
    pPanel->adjustSize();
    pPanel->showWindow();
    pPanel->adjustSize();
    if (type == RecordType_Game)
        pPanel->hideForFullScreenApp();
    // The panel's showing and the recording's start are two stretches.
    answerPending();
    pPanel = m_pControlPanel;
    if (!pPanel || !m_bRecording)
        return;
    // The delayed start has the panel as its context object, so Qt drops the call if the panel is
    // destroyed within the 1000 ms.
    if (bCountdown) {
        pPanel->startRecord();
        Log("Rec", 1, "panel started at %lld ms", nowMs());
    }
    else
        QTimer::singleShot(kPanelStartDelayMs, pPanel, &DlgVideoRecordContorl::startRecord);
}

void MainWindow::startWebcamRecording()
{
    startWebcamWhenReady(false);
}

// While the camera is still on, this asks again every 1000 ms and starts only once it is off.
// bTask is carried through the retries and decides which message a failure gives.
void MainWindow::startWebcamWhenReady(bool bTask)
{
    CameraManager *pCamera = CameraManager::instance();
    if (pCamera->isCameraOn()) {
        QTimer::singleShot(kCameraRetryMs, this, [this, bTask]() { startWebcamWhenReady(bTask); });
        return;
    }
    if (pCamera->startWebcamRecording())
        return;
    if (bTask) {
        // The task did not come about, so the flag is cleared; otherwise the next start by hand
        // would count as a task and skip its countdown and memory check.
        ParameterInfo::instance()->setTaskRecording(false);
        Log("MainWindow", 1, "Webcam recording task failded to start");
        RecordHost::instance()->warning(shellWindow(), tr("Webcam recording task failded to start!"));
    } else {
        Log("MainWindow", 1, "Webcam recording failded to start");
        RecordHost::instance()->warning(shellWindow(), tr("Camera startup failed!"));
    }
}

// Brings the state back to where a new start is possible: the recording flag, the desktop options
// and the chosen region. It leaves the panel alone, so callers release that themselves.
void MainWindow::onResetRecord()
{
    m_bRecording = false;
    ParameterInfo *pModel = ParameterInfo::instance();
    if (pModel->isHideDesktop())
        scShowDesktopIcons(1);
    if (pModel->isHideTaskbar())
        scAutoHideTaskbar(0);
    pModel->setFixedRegion(false);
    pModel->setRegionMode(0);
    Log("RecordDone", 1, "no loop");
}

// Decides what follows a finished recording, the first match winning: a completed task, a silent
// return for an unattended task or auto-save, the segment list, and otherwise the history window
// with the new file.
void MainWindow::onRecordDone()
{
    onResetRecord();
    // These hold when there is no panel to ask. A task recording then counts as stopped by the
    // user and does not take the silent way back.
    bool bUserStopped = true;
    bool bSegments = false;
    if (m_pControlPanel) {
        // Must be read before releasePanel, which clears the pointer.
        bUserStopped = m_pControlPanel->isUserStopped();
        bSegments = m_pControlPanel->isSegmentRecording();
    }
    releasePanel();
    ParameterInfo *pModel = ParameterInfo::instance();
    if (!pModel->isCapturePannel())
        scExcludeOwnWindows(0);
    // Zero means that no task is set. The home window is brought back before the signal goes out,
    // so receivers find the history window already gone.
    if (const int nCompletedTask = pModel->getCompletedTask()) {
        onHistoryDone();
        Log("MainWindow", 1, "doCompletedTask");
        emit SignalsTransfer::instance()->doCompletedTask(nCompletedTask);
        return;
    }
    if ((pModel->isTaskRecording() && !bUserStopped) || pModel->isAutoSave()) {
        onHistoryDone();
        return;
    }
    if (bSegments) {
        onShowHistory();
        if (m_pHistoryWindow)
            m_pHistoryWindow->setRecordAgainVisible(true);
        return;
    }
    // The stop has held the GUI thread long enough: the window after the
    // recording is built on the next turn of the event loop, so that the
    // two never add up to one long stall. A recording started in between
    // keeps the screen to itself.
    const HistoryFileUtils::HistoryFileInfo info = RecordControl::instance()->getHistoryFileInfo();
    // info is fetched now and captured by value, so the timer shows this recording's file whatever
    // happens in between.
    QTimer::singleShot(0, this, [this, info] {
        // The window system's messages that came during the stop are
        // answered first: a zero timer may come before them.
        answerPending();
        if (m_bRecording)
            return;
        showHistoryWindow(false);
        HistoryFileUtils::moveToFront(info.filePath);
        m_pHistoryWindow->initHistory();
        m_pHistoryWindow->setRecordAgainVisible(true);
        Log("MainWindow", 1, "EndRecord shown");
    });
}

// Cleans up after a failed preparation or an error reported by the panel: flag and options first,
// then the panel, then the engine's exclusion of the program's own windows.
void MainWindow::onRecordError()
{
    const bool bAsSlot = sender() != nullptr;
    onResetRecord();
    releasePanel();
    if (!ParameterInfo::instance()->isCapturePannel())
        scExcludeOwnWindows(0);
    if (!bAsSlot) {
        onHistoryDone();
        return;
    }
    showHistoryWindow(false);
    m_pHistoryWindow->initHistory();
    m_pHistoryWindow->setRecordAgainVisible(true);
}

// Passes an empty WindowsInfo on to onGameSelected when the panel reports gameHwNotOpen.
void MainWindow::onReinitGameHW()
{
    onGameSelected(WindowsInfo());
}

// ---- History window -------------------------------------------------------------------

void MainWindow::initEndReocrdDlg()
{
    EndRecord *pWindow = m_pHistoryAhead->take();
    if (!pWindow)
        pWindow = new EndRecord(activeWindowForBoxes());
    m_pHistoryWindow = pWindow;
    // Queued, so the window has returned from emitting finished before onHistoryDone hides it and
    // schedules its deletion. The connection is by name and looked up at run time, so
    // onHistoryDone has to remain a slot.
    connect(pWindow, SIGNAL(finished(int)), this, SLOT(onHistoryDone()), Qt::QueuedConnection);
    hideMainForDialog(pWindow, true);
}

// A new history window (the old one goes), shown and active.
void MainWindow::showHistoryWindow(bool bFromHistoryCommand)
{
    // The old window is disconnected first, so that its closing cannot call onHistoryDone and
    // bring back the home window while the new one is opening.
    if (m_pHistoryWindow) {
        disconnect(m_pHistoryWindow, nullptr, this, nullptr);
        m_pHistoryWindow->hide();
        m_pHistoryWindow->deleteLater();
        m_pHistoryWindow = nullptr;
    }
    initEndReocrdDlg();
    m_pHistoryWindow->centreIn(DeviceManager::instance()->getCurDisplayWorkRect());
    m_pHistoryWindow->setOpenedFromHistory(bFromHistoryCommand);
    m_pHistoryWindow->showAndActivate();
}

// The common way back to the home window. It is also called when no history window was ever
// opened, for instance after a completed task, and then only does the restoring part.
void MainWindow::onHistoryDone()
{
    if (m_pHistoryWindow) {
        disconnect(m_pHistoryWindow, nullptr, this, nullptr);
        m_pHistoryWindow->hide();
        m_pHistoryWindow->deleteLater();
        m_pHistoryWindow = nullptr;
    }
    m_pHistoryAhead->makeWhenQuiet();
    if (m_pShell)
        m_pShell->setMenuActionsEnabled(true);
    ui->actionOptions->setEnabled(true);
    ParameterInfo *pModel = ParameterInfo::instance();
    const RecordType type = pModel->getRecordType();
    // Game and locked-window recordings keep their target for the next start; for the other types
    // it is cleared.
    if (type != RecordType_Game && type != RecordType_LockWindow)
        pModel->setCaptureWindow(0, ScRect{});
    onShowMainOrMini(true);
}

void MainWindow::onShowHistory()
{
    showHistoryWindow(false);
    m_pHistoryWindow->initHistory();
}

void MainWindow::recreateHistoryDlg()
{
    showHistoryWindow(true);
    m_pHistoryWindow->initHistory();
}

// moveToFront comes before initHistory, as it does after a recording, so the list is filled with
// the change already made.
void MainWindow::onShowPreview(const HistoryFileUtils::HistoryFileInfo &info)
{
    showHistoryWindow(false);
    HistoryFileUtils::moveToFront(info.filePath);
    m_pHistoryWindow->initHistory();
    m_pHistoryWindow->setRecordAgainVisible(true);
}

// With no history window open the call does nothing.
void MainWindow::onAddListItem(const HistoryFileUtils::HistoryFileInfo &info)
{
    if (m_pHistoryWindow)
        m_pHistoryWindow->addHistoryFile(info);
}

// ---- Quick test -------------------------------------------------------------------------

void MainWindow::onFastRecordTest()
{
    // The quick test skips the checks, the start options and the countdown, but shares
    // m_bRecording with the normal start, so the two cannot run together.
    if (m_bRecording)
        return;
    m_bRecording = true;
    stopLedMeter(ui->frmLEDAudio);
    stopLedMeter(ui->frmLEDMic);
    if (m_pShell) {
        if (m_pShell->isMiniMode())
            m_pShell->hideMiniWindow();
        else
            m_pShell->shellWidget()->hide();
    }
    destroyAdjustBox();
    if (m_pShell)
        m_pShell->hideTrayActions();
    CameraManager *pCamera = CameraManager::instance();
    // The camera is left open when it is what triggered this call or while the window chooser
    // exists, as in hideMainForDialog.
    if (pCamera->getCameraMode() == kCameraOverlay && sender() != pCamera && !m_pLockAppDialog)
        pCamera->closeCamera();
    releasePanel();
    if (!ParameterInfo::instance()->isCapturePannel())
        scExcludeOwnWindows(0);
    // A fresh panel rather than one made ahead. Its recordDone leads to onRecordDone, so the test
    // ends on the same path as a normal recording.
    auto *pPanel = new DlgVideoRecordContorl(nullptr);
    m_pControlPanel = pPanel;
    connect(pPanel, &DlgVideoRecordContorl::recordDone, this, &MainWindow::onRecordDone, Qt::UniqueConnection);
    pPanel->ensurePolished();
    RecordControl::instance()->startTestSeries(0);
    pPanel->adjustSize();
    pPanel->showWindow();
}
