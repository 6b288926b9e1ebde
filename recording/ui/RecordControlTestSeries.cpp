// The hidden test series: one recording after another, about five minutes
// each, stepping through frame rates and quality levels.
#include "recording/ui/RecordControl.h"

#include "Utility/Log.h"
#include "recording/core/RecordHost.h"
#include "recording/core/RecordRules.h"
#include "settings/ParameterInfo.h"

#include <QFileInfo>
#include <QTimer>

namespace {
// restartTestSeries() resets its rate index at a literal 5 and caps it at 4, and uses 6 and 5 for
// the GIF table. A rate added to or taken from either table needs those bounds changed with it.
const int kRates[] = {20, 24, 25, 30, 60};
const int kGifRates[] = {3, 4, 5, 6, 7, 8};
// The quality index runs from 0 to 5 and is passed on as levels 1 to 6; reaching 6 ends the
// series.
constexpr int kQualityEnd = 6;
constexpr int kRunStartDelayMs = 1000;
} // namespace

// Only the source depends on the mode; a mode not listed, such as 1, keeps the source from the
// stored options. The options are copied once here, so that each run starts from the same setup
// and differs only in rate and quality.
void RecordControl::startTestSeries(int nMode)
{
    m_nTestRateIndex = 0;
    m_nTestQualityIndex = 0;
    m_bTestActive = true;
    m_testSetup = ParameterInfo::instance()->getVideoOption();
    if (nMode == 0 || nMode == 2)
        m_testSetup.source = CaptureSource_Screen;
    else if (nMode == 3)
        m_testSetup.source = CaptureSource_Camera;
    else if (nMode == 4)
        m_testSetup.source = CaptureSource_Phone;
    else if (nMode == 5)
        m_testSetup.source = CaptureSource_Window;
    restartTestSeries();
}

// Each call prepares one run and moves the indices on to the next, so calling it twice for the
// same run would skip a combination.
void RecordControl::restartTestSeries()
{
    if (!m_bTestActive)
        return;
    ParameterInfo *pParam = ParameterInfo::instance();
    const bool bVideo = pParam->getRecordType() != RecordType_Audio
        && (pParam->isVideoStream() || pParam->isCameraEnable());
    if (bVideo) {
        int nRate = 0;
        if (m_testSetup.codecType != VideoCodec_Gif) {
            // All five rates are run before the quality rises, which makes 30 runs. After 60 fps
            // at quality 1 the index stands at 5, so the next call goes back to 20 fps with
            // quality 2.
            if (m_nTestRateIndex == 5) {
                m_nTestRateIndex = 0;
                ++m_nTestQualityIndex;
            }
            nRate = kRates[qMin(m_nTestRateIndex, 4)];
        } else {
            // GIF has no quality steps: after its six rates, all at quality 1, the quality index
            // jumps straight to the end value.
            if (m_nTestRateIndex == 6) {
                m_nTestRateIndex = 0;
                m_nTestQualityIndex = kQualityEnd;
            }
            nRate = kGifRates[qMin(m_nTestRateIndex, 5)];
        }
        ++m_nTestRateIndex;
        if (m_nTestQualityIndex >= kQualityEnd) {
            onStopRecord(false, true);
            return;
        }
        const int nQuality = m_nTestQualityIndex + 1;
        pParam->setVideoFrameRate(nRate);
        pParam->setVideoQuality(nQuality);
        VideoOption setup = m_testSetup;
        setup.frameRate = nRate;
        setup.quality = nQuality;
        initVideoRecord(nullptr, QString("T%1fps%2q").arg(nRate).arg(nQuality), setup, pParam->getAudioOption());
    } else {
        if (m_nTestQualityIndex >= kQualityEnd) {
            onStopRecord(false, true);
            return;
        }
        // Audio has no rates, so the series is six runs. The index is raised before the name is
        // built, so the first run sets quality 1 and is named "_T1q".
        pParam->setAudioQuality(m_nTestQualityIndex + 1);
        ++m_nTestQualityIndex;
        initAudioRecord(QString("_T%1q").arg(m_nTestQualityIndex), pParam->getAudioOption());
    }
    QTimer::singleShot(kRunStartDelayMs, this, &RecordControl::fastStart);
}

// Runs a second after the recorder was set up. The series may have been stopped in that time,
// hence the second look at the flag.
void RecordControl::fastStart()
{
    if (!m_bTestActive)
        return;
    if (m_pVideoRecorder) {
        m_pVideoRecorder->Start();
    } else if (m_pAudioRecorder) {
        m_pAudioRecorder->Start();
    } else {
        Log("fastStart", 2, "start failed");
        return;
    }
    m_nSecond = 0;
    startTimer500();
}

// The order matters: the recorder is paused, then asked for its result, and only then destroyed.
// With no recorder left it returns early, so a repeated call adds no second history entry.
void RecordControl::finishTestRun()
{
    m_pUpdateTimer->stop();
    RecordResultInfo info;
    if (m_pVideoRecorder) {
        m_pVideoRecorder->Pause();
        m_pVideoRecorder->GetInfo(&info);
        m_pVideoRecorder.reset();
    } else if (m_pAudioRecorder) {
        m_pAudioRecorder->Pause();
        m_pAudioRecorder->GetInfo(&info);
        m_pAudioRecorder.reset();
    } else {
        return;
    }
    m_nSecond = 0;
    // The size on disk is preferred; the byte count reported by the recorder stands in when the
    // file does not exist.
    const QFileInfo file(m_strCurPath);
    // The duration is stored in millionths of a second: 300 seconds become "300000000". The
    // widening to 64 bits comes before the multiplication, as a 32-bit product would overflow
    // after 2147 seconds.
    m_historyInfo = HistoryFileUtils::add(m_strCurPath, m_bVideo ? 1 : 2, m_bVideo ? resolutionText() : QString(),
        QString::number(qint64(info.seconds) * 1000000),
        RecordRules::historySizeText(file.exists() ? file.size() : info.bytes),
        m_bVideo ? QString::number(m_setup.quality) : QString());
}

void RecordControl::stopTestSeries(bool bQuiet)
{
    Log("RecordControl", 1, "test series ended");
    // Cleared first, so that a start still waiting on the timer finds the series over and does
    // nothing.
    m_bTestActive = false;
    finishTestRun();
    // Needed here as well, because finishTestRun() returns before its own reset when there is no
    // recorder.
    m_nSecond = 0;
    RecordHost::instance()->trayStopped();
    if (!bQuiet)
        emit sigRecCompleted();
}
