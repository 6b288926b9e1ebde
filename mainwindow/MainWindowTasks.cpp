// Scheduled tasks: running a task the scheduling program fires (its preset,
// auto-stop and segment settings, the end-of-recording action, an early
// start a minute ahead), the task button and the scheduled-task window.
#include "mainwindow/MainWindow.h"

#include "MirrorManage/DlgMirrorRecorder.h"
#include "Utility/Log.h"
#include "devices/CameraManager.h"
#include "hotkeys/ProcessServer.h"
#include "hotkeys/dlgFerrowen.h"
#include "recording/ui/RecordControl.h"
#include "recording/core/TaskOptions.h"
#include "settings/ParameterInfo.h"
#include "settings/PersetRecord.h"
#include "ui_MainWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

namespace {

const char *const kTag = "runByTask";
// The only webcam mode a task may record in; startScheduledRecording turns a webcam in any other
// mode away.
const int kCameraRecorder = 1;
const int kTaskEntryMenu = 3;

// A null id is refused, and a selection only counts once the store reports the same id back, so
// true means that the task's preset really is the current one.
bool selectTaskPreset(const QUuid &preset)
{
    PersetRecord *pStore = PersetRecord::instance();
    return !preset.isNull() && pStore->selectPreset(preset) && pStore->getCurrentPreset() == preset;
}

} // namespace

// Both connections are queued, so the slots, which call back into the server, run after it has
// finished emitting.
void MainWindow::connectTaskServer()
{
    ProcessServer *pServer = ProcessServer::instance();
    connect(pServer, &ProcessServer::sgFoundEnableTask, this, &MainWindow::slFoundEnableTask, Qt::QueuedConnection);
    connect(pServer, &ProcessServer::sgReadyRunningTaskChanged, this, &MainWindow::onRunningTaskChanged,
        Qt::QueuedConnection);
}

bool MainWindow::isBusyForTask() const
{
    return m_bRecording || m_bScreenshot || m_pMirrorWizard || RecordControl::instance()->isStarted();
}

// Takes a fired task up to its start: parked while no task list is there, dropped when something
// else is running, then checked, given its preset and settings, and started either after the short
// delay or by the early-start timer. sgTaskStarted goes out first, even for a task that is then
// turned away.
void MainWindow::runByTask(const QString &strName)
{
    Log(kTag, 1, "TaskName : %s", qUtf8Printable(strName));
    emit sgTaskStarted(strName);
    ProcessServer *pServer = ProcessServer::instance();
    // An empty list means that the scheduler has announced nothing yet. The name is kept and
    // slFoundEnableTask tries it again; only one is held, so a later name replaces an earlier one.
    if (pServer->tasks().isEmpty()) {
        m_strPendingTask = strName;
        Log(kTag, 1, "not LstTaskInfo");
        return;
    }
    m_strPendingTask.clear();
    if (isBusyForTask() || pServer->isTaskRunning()) {
        Log(kTag, 1, "no run ! Recodering:%d m_bScreenshot:%d", m_bRecording ? 1 : 0, m_bScreenshot ? 1 : 0);
        return;
    }
    // Only what the connected scheduler announced runs, and only with
    // options that read cleanly; nothing on the screen changes otherwise.
    const ProcessServer::Task pTask = pServer->findTask(strName);
    if (!pTask) {
        Log(kTag, 1, "no such task among the %d the scheduler announced", int(pServer->tasks().size()));
        return;
    }
    TaskOptions options;
    if (!options.parse(pTask->options))
        return;
    closeSubWindows(true);
    CameraManager::instance()->quitCameraRecorder();
    onShowMainOrMini(true);

    // Marked as running from here on, which makes isTaskRunning refuse a second task in the
    // meantime. If the preset cannot be selected the mark is taken back, or later tasks would be
    // refused as well.
    pServer->setRunningTask(strName);
    m_taskPresetUuid = options.preset;
    if (!selectTaskPreset(m_taskPresetUuid)) {
        Log(kTag, 1, "setSelectPerset failed");
        pServer->setRunningTask(QString());
        return;
    }
    if (!m_pTaskTimer) {
        m_pTaskTimer = new QTimer(this);
        m_pTaskTimer->setSingleShot(true);
        connect(m_pTaskTimer, &QTimer::timeout, this, &MainWindow::onEarlyStartTimeout);
    }
    // The timer is made once and reused; stopping it calls off an early start still waiting from a
    // previous task.
    m_pTaskTimer->stop();
    const SegmentSetting &segment = options.segment;
    ParameterInfo *pModel = ParameterInfo::instance();
    // Stored for an early start too: onEarlyStartTimeout has no options at hand and reads the
    // end-of-recording action back from the model.
    pModel->setSegmentSetting(segment);
    Log(kTag, 1, "CompletedTask:%d, SegmentsStop:%d, loop:%d, datetime:%s, druation:%d", segment.Shutdown,
        segment.SegmentsStop, options.loop, qUtf8Printable(segment.DataTime.toString("yyyy-MM-ddTHH:mm:ss")),
        int(segment.SliceLength));
    // With an early start the end-of-recording action is not set yet, so it does not apply to
    // anything recorded during the wait. Both paths meet again in queueTaskStart.
    if (options.earlyStart) {
        Log(kTag, 1, "Task EarlyStart record");
        m_pTaskTimer->start(m_nEarlyStartMs);
        return;
    }
    pModel->setCompletedTask(segment.Shutdown);
    queueTaskStart();
}

// The start comes from the event loop after the delay, so the caller returns first. The state can
// change in between, which is why startScheduledRecording checks everything again.
void MainWindow::queueTaskStart()
{
    QTimer::singleShot(m_nTaskStartDelayMs, this, &MainWindow::startScheduledRecording);
}

void MainWindow::onEarlyStartTimeout()
{
    if (m_pTaskTimer)
        m_pTaskTimer->stop();
    if (m_bRecording || m_bScreenshot || m_pMirrorWizard) {
        Log(kTag, 1, "early start: busy, the task is dropped");
        return;
    }
    closeSubWindows(true);
    onShowMainOrMini(true);
    // The preset is selected a second time because the user may have switched to another during
    // the wait.
    if (!selectTaskPreset(m_taskPresetUuid)) {
        Log(kTag, 1, "setSelectPerset failed");
        ProcessServer::instance()->setRunningTask(QString());
        return;
    }
    ParameterInfo *pModel = ParameterInfo::instance();
    pModel->setCompletedTask(pModel->getSegmentSetting().Shutdown);
    queueTaskStart();
}

void MainWindow::startScheduledRecording()
{
    // The mark is cleared before any check, so a start that is given up below does not keep later
    // tasks out.
    ProcessServer::instance()->setRunningTask(QString());
    // A current preset other than the task's means that it was changed during the delay; recording
    // now would use the wrong settings.
    if (m_bRecording || RecordControl::instance()->isStarted() || m_pMirrorWizard
        || PersetRecord::instance()->getCurrentPreset() != m_taskPresetUuid) {
        Log(kTag, 1, "the task's recording cannot start now");
        return;
    }
    ParameterInfo *pModel = ParameterInfo::instance();
    const RecordType type = pModel->getRecordType();
    const bool bScreenOrSound = type == RecordType_Video || type == RecordType_Audio || type == RecordType_Game
        || type == RecordType_LockWindow || type == RecordType_Custom;
    const bool bWebcam = type == RecordType_Camera && CameraManager::instance()->getCameraMode() == kCameraRecorder;
    if (!bScreenOrSound && !bWebcam) {
        Log(kTag, 1, "mode %d does not record from a task", int(type));
        return;
    }
    // Set before the start, so that the recording already runs as a task's when onStartRec is
    // entered.
    pModel->setTaskRecording(true);
    closeSubWindows(true);
    if (bWebcam) {
        startWebcamTaskLater();
        return;
    }
    onStartRec(true);
    // A start that was refused leaves no task recording behind to change
    // how the user's next recording runs.
    if (!m_bRecording && !RecordControl::instance()->isStarted())
        pModel->setTaskRecording(false);
}

// A webcam task waits twice, once in queueTaskStart and once here: with a delay of 500 ms the
// first attempt would come about a second after the task was accepted.
void MainWindow::startWebcamTaskLater()
{
    QTimer::singleShot(m_nTaskStartDelayMs, this, [this]() { startWebcamWhenReady(true); });
}

// Shows one of the two task buttons and then retries a parked task. If the list is still empty,
// runByTask parks the name again for the next signal.
void MainWindow::slFoundEnableTask(bool bFound)
{
    ui->btnTask->setVisible(bFound);
    ui->btnTaskOff->setVisible(!bFound);
    if (!m_strPendingTask.isEmpty()) {
        const QString strTask = m_strPendingTask; // runByTask clears the member
        runByTask(strTask);
    }
}

void MainWindow::onRunningTaskChanged()
{
    ProcessServer::instance()->setRunningTask(QString());
    // Calls off an early start that is still waiting. The delay in queueTaskStart is a separate
    // single shot and is not affected.
    if (m_pTaskTimer)
        m_pTaskTimer->stop();
}

// The window has no parent, so nothing else deletes it: an earlier one goes here, and a closed one
// in onTaskClose.
void MainWindow::onTaskClicked()
{
    delete m_pTaskDialog;
    auto *pDialog = new dlgFerrowen(nullptr);
    m_pTaskDialog = pDialog;
    hideMainForDialog(pDialog, true);
    connect(pDialog, &QDialog::rejected, this, &MainWindow::onTaskClose, Qt::QueuedConnection);
    QWidget *pShell = shellWindow();
    QScreen *pScreen = pShell ? pShell->screen() : QGuiApplication::primaryScreen();
    if (pScreen) {
        // Centred by its frame on the free area of the shell's screen, or of the primary screen
        // without a shell. A frame of 800 by 600 on a free area of 1920 by 1040 starting at 0,0
        // goes to 560,220.
        QRect rc = pDialog->frameGeometry();
        rc.moveCenter(pScreen->availableGeometry().center());
        pDialog->move(rc.topLeft());
    }
    pDialog->show();
    ParameterInfo::instance()->setEntryMenuIndex(kTaskEntryMenu);
}

// Hidden at once but deleted later, from the event loop. The home or mini window comes back first,
// and then the server's clients are told to update their task information.
void MainWindow::onTaskClose()
{
    if (m_pTaskDialog) {
        m_pTaskDialog->hide();
        m_pTaskDialog->deleteLater();
        m_pTaskDialog = nullptr;
    }
    onShowMainOrMini(true);
    ProcessServer::instance()->updateClients("updateTaskInfo");
}
