/*
 * Puts the recording controller behind the AuditionRecorder interface: calls go on to
 * RecordControl or RecordHost, and the controller's signals come back through the constructor's
 * connections. No recording state is kept here, so init() has to succeed before start() has a
 * sound recorder to run.
 */
#include "recording/ui/RecordControlAudition.h"

#include "recording/ui/RecordControl.h"
#include "recording/core/RecordHost.h"

RecordControlAudition::RecordControlAudition(RecordControl *pControl)
    : AuditionRecorder(pControl)
    , m_pControl(pControl)
{
    connect(pControl, &RecordControl::sigStarted, this, &AuditionRecorder::started);
    // A stop that is not quiet, such as the one at the audition time limit, emits one of these two
    // signals.
    connect(pControl, &RecordControl::sigRecCompleted, this, &AuditionRecorder::completed);
    connect(pControl, &RecordControl::sigErrorOccur, this, &AuditionRecorder::failed);
    connect(pControl, &RecordControl::sigUpdateInfo, this, &AuditionRecorder::infoUpdated);
    connect(pControl, &RecordControl::sigAudioMeter, this, &AuditionRecorder::meter);
}

bool RecordControlAudition::isRecording() const
{
    // The controller's own isRecording() follows the tick timer and would turn false during a
    // pause.
    return m_pControl->isStarted();
}

bool RecordControlAudition::checkFolder(QString &strFolder)
{
    return m_pControl->chackTempFile(strFolder);
}

bool RecordControlAudition::init(const QString &strPrefix, const AudioOption &option)
{
    return m_pControl->initAudioRecord(strPrefix, option);
}

void RecordControlAudition::start()
{
    m_pControl->onStartRecord(false);
    // A sound test has no floating panel to show or hide from the tray.
    if (m_pControl->isStarted())
        RecordHost::instance()->trayFloatPanelEntries(false);
}

void RecordControlAudition::stopQuietly()
{
    // The first true holds back sigRecCompleted, so completed is not reached.
    m_pControl->onStopRecord(true, true);
}

int RecordControlAudition::seconds() const
{
    // Stopping sets this back to 0, so read it before stopQuietly().
    return m_pControl->getRecordSeconds();
}

QString RecordControlAudition::filePath() const
{
    return m_pControl->getCurrentPath();
}

void RecordControlAudition::startMeter()
{
    m_pControl->startAudioMeter();
}

void RecordControlAudition::stopMeter()
{
    m_pControl->stopAudioMeter();
}

int RecordControlAudition::errorReportBox(QWidget *pParent, int nKind, const QString &strText)
{
    return RecordHost::instance()->errorReportBox(pParent, nKind, strText);
}
