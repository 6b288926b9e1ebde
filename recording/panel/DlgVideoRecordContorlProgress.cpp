// The recording control panel while recording: time and size, the per-tick
// stop decision, pause and resume, and every way a recording stops.
#include "recording/panel/DlgVideoRecordContorl.h"

#include "Framework/YkProductInfo.h"
#include "Utility/Log.h"
#include "os/SystemInfo.h"
#include "recording/ui/DlgRecFloat.h"
#include "recording/panel/DlgVideoRecordContorlForm.h"
#include "recording/ui/RecordControl.h"
#include "recording/core/RecordHost.h"
#include "recording/ui/RecordTray.h"
#include "recording/ui/FrmRecSegment.h"
#include "annotation/GwColor.h"

#include <QCloseEvent>
#include <QLabel>
#include <QToolButton>

namespace {
// The longest program file name looked up (a 260-character buffer).
constexpr int kMaxProgramName = 259;
} // namespace

void DlgVideoRecordContorl::updateRecordInfo(const QString &strTime, const QString &strSize)
{
    RecordControl *pControl = RecordControl::instance();
    if (!pControl->isRecording())
        return;
    if (m_bStopPending && pControl->hasRecordedTwoSeconds()) {
        Log("onUserClickedStop", 1, "the stop asked for is carried out");
        onRecordStop();
        return;
    }
    m_pUi->lblLenth->setText(m_bStopPending ? tr("Stopping...") : strTime);
    if (m_pFloat)
        m_pFloat->updateTime();
    m_pUi->lblSize->setText(strSize);
    m_pUi->btnStop->setEnabled(!m_bStopPending);
    checkForbiddenPlayer();
}

// A player that forbids capture (named by the product's parameters) ends
// the recording as soon as it is seen running.
void DlgVideoRecordContorl::checkForbiddenPlayer()
{
    RecordControl *pControl = RecordControl::instance();
    if (pControl->getRecordSeconds() < 1 || !pControl->hasVideoRecorder())
        return;
    YkProductInfo *pProduct = YkProductInfo::instance();
    if (pProduct->extendParam("ExcludeProgress").toInt() == 0)
        return;
    const QString strProgram = pProduct->extendParam("ExcludeProgressName").left(kMaxProgramName);
    if (strProgram.isEmpty() || SystemInfo::instance()->findProcessId(strProgram) == 0)
        return;
    Log("onShowMessage", 1, "extendParam ExcludeProgress");
    pControl->onStopRecord(true, true);
    RecordHost::instance()->warning(nullptr,
        tr("Brasswick player does not allow program recording, please close the Brasswick player before continuing "
           "to record other content."));
    onRecordStop();
}

void DlgVideoRecordContorl::StopUpdateRecordInfo(bool bStop)
{
    const QString strStyle = bStop ? QString("color:%1").arg(m_strWarnColor) : QString("/* */");
    const QString strTip = bStop ? RecordControl::instance()->getSoundUnstableTip() : QString();
    for (QLabel *pLabel : {m_pUi->lblLenth, m_pUi->lblSize}) {
        pLabel->setStyleSheet(strStyle);
        pLabel->setToolTip(strTip);
    }
}

// A recording's start (the first tick enables Stop) or a segment cut, which
// leaves Stop as it was.
void DlgVideoRecordContorl::onStarted()
{
    m_pUi->btnStop->setEnabled(RecordControl::instance()->hasRecordedTwoSeconds() && !m_bStopPending);
}

void DlgVideoRecordContorl::checkStop(qlonglong nSeconds, qlonglong nMegabytes)
{
    switch (m_pUi->frmRecSegment->checkStop(nSeconds, nMegabytes)) {
    case 1: RecordControl::instance()->EncNextSegment(); break;
    case 2: emit m_pUi->btnStop->clicked(false); break;
    default: break;
    }
}

bool DlgVideoRecordContorl::isSegmentRecording() const
{
    const SegmentSetting setting = m_pUi->frmRecSegment->getSegmentSetting();
    return setting.UseAutoStop && setting.UseSegments;
}

void DlgVideoRecordContorl::onPauseClicked()
{
    RecordControl::instance()->pauseRecord();
    m_pUi->btnPause->hide();
    m_pUi->btnResume->show();
    if (m_pFloat)
        m_pFloat->onPauseClicked();
}

void DlgVideoRecordContorl::onResumeClicked()
{
    RecordControl::instance()->resumeRecord();
    m_pUi->btnResume->hide();
    m_pUi->btnPause->show();
    if (m_pFloat)
        m_pFloat->onResumeClicked();
}

void DlgVideoRecordContorl::onPauseOrResume()
{
    if (RecordControl::instance()->isRecording())
        m_pUi->btnPause->click();
    else
        m_pUi->btnResume->click();
}

void DlgVideoRecordContorl::onUserClickedStop()
{
    if (sender())
        m_bUserStopped = true;
    Log("onUserClickedStop", 1, "onStopClicked");
    requestStop();
}

// A recording is kept to at least two seconds: a stop asked for earlier is
// remembered and carried out by the tick that passes them (a paused
// recording has no tick, so it stops at once).
void DlgVideoRecordContorl::requestStop()
{
    RecordControl *pControl = RecordControl::instance();
    if (!pControl->isStarted() || m_bStopPending)
        return;
    if (pControl->hasRecordedTwoSeconds() || !pControl->isRecording()) {
        onRecordStop();
        return;
    }
    Log("onUserClickedStop", 1, "stop asked for in the first two seconds: it follows once they are over");
    m_bStopPending = true;
    m_pUi->btnStop->setEnabled(false);
    m_pUi->lblLenth->setText(tr("Stopping..."));
}

void DlgVideoRecordContorl::onRecordStop()
{
    m_bStopPending = false;
    if (m_pUi->frmEdit)
        m_pUi->frmEdit->releasePopups();
    closeEditPopups(false);
    RecordControl::instance()->onStopRecord(true, true);
    if (isPanelReleased() || m_bReleased)
        return;
    reject();
    emit recordDone();
}

void DlgVideoRecordContorl::onRecCompleted()
{
    m_bStopPending = false;
    closeEditPopups(false);
    emit recordDone();
}

void DlgVideoRecordContorl::closeEvent(QCloseEvent *pEvent)
{
    if (RecordControl::instance()->isStarted())
        m_pUi->btnStop->click();
    YkDialogBase::closeEvent(pEvent);
}
