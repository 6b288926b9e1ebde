/*
 * Records a short test with the program's recorder and plays the file back. start() leads to state
 * 1, the recorder's report to 2 or 0, and listen() opens a player whose reports lead to 3 and then
 * 4, or to 0 on an error. m_bTesting marks the running recording as the test's own and filters the
 * recorder's signals. start() and listen() both call release() to end what still runs; the file
 * outlives playback, so it can be heard again.
 */
#include "devices/AuditionSession.h"

#include "Utility/Log.h"
#include "devices/AuditionPlayer.h"
#include "devices/AuditionRecorder.h"
#include "history/HistoryFileUtils.h"
#include "settings/ParameterInfo.h"

#include <QFile>
#include <QTimer>

namespace {
const char *const kTag = "AuditionSession";
constexpr int kPlayDelayMs = 50;
} // namespace

// The recorder is looked up once, here; one installed later isn't picked up.
AuditionSession::AuditionSession(QObject *parent)
    : QObject(parent)
    , m_pRecorder(AuditionRecorder::instance())
{
    if (!m_pRecorder)
        return;
    // The controller's reports count only while this test records.
    connect(m_pRecorder, &AuditionRecorder::started, this, [this] {
        if (m_bTesting)
            setState(1);
    });
    connect(m_pRecorder, &AuditionRecorder::completed, this, [this] { onCompleted(true); });
    connect(m_pRecorder, &AuditionRecorder::failed, this, [this] { onCompleted(false); });
    connect(m_pRecorder, &AuditionRecorder::infoUpdated, this, [this] {
        if (m_bTesting)
            emit secondsChanged(m_pRecorder->seconds());
    });
    connect(m_pRecorder, &AuditionRecorder::meter, this, [this](bool bMic, float fLevel) {
        if (m_bTesting)
            emit meter(bMic, fLevel);
    });
}

AuditionSession::~AuditionSession()
{
    if (m_bTestRecorded)
        release();
    // Comes after release(), because a file still open in the player may not be deletable.
    removeTestFile();
}

void AuditionSession::setState(int nState)
{
    m_nState = nState;
    emit stateChanged(nState);
}

AuditionSession::StartResult AuditionSession::start(const AudioOption &option)
{
    if (!m_pRecorder)
        return NoRecorder;
    // Another recording runs: the test must neither stop nor replace it.
    if (m_pRecorder->isRecording() && !m_bTesting) {
        Log(kTag, 1, "a recording runs; no test");
        return OtherRecording;
    }
    m_bTestRecorded = true;
    release();
    QString strFolder;
    if (!m_pRecorder->checkFolder(strFolder))
        return FolderRefused;
    // The old file goes only once the folder is accepted, so after a refusal the previous test can
    // still be heard.
    removeTestFile();
    if (!m_pRecorder->init(QStringLiteral("Audition"), option))
        return InitFailed;
    // Set before start(), since reports sent from within it would otherwise be ignored.
    m_bTesting = true;
    ParameterInfo::instance()->setAuditionRecord(true);
    m_pRecorder->start();
    if (!m_pRecorder->isRecording()) {
        // The start failed and was reported through failed().
        m_bTesting = false;
        ParameterInfo::instance()->setAuditionRecord(false);
        return InitFailed;
    }
    m_strTestFile = m_pRecorder->filePath();
    Log(kTag, 1, "test recording \"%s\"", qUtf8Printable(m_strTestFile));
    setState(1);
    m_pRecorder->startMeter();
    return Started;
}

void AuditionSession::onCompleted(bool bSuccess)
{
    // release() clears the flag before it stops the recorder, so a report caused by that stop ends
    // here.
    if (!m_bTesting)
        return;
    m_bTesting = false;
    ParameterInfo::instance()->setAuditionRecord(false);
    if (m_pRecorder)
        m_pRecorder->stopMeter();
    setState(bSuccess ? 2 : 0);
    emit recordingEnded(bSuccess);
}

bool AuditionSession::listen(ScWindow window)
{
    release();
    if (m_strTestFile.isEmpty() || !QFile::exists(m_strTestFile)) {
        Log(kTag, 1, "no test file to play");
        // Nothing to play isn't an error for the caller; false is kept for an engine that gave no
        // player.
        return true;
    }
    m_pPlayer = new AuditionPlayer(this);
    connect(m_pPlayer, &AuditionPlayer::fileOpen, this, &AuditionSession::onFileOpen, Qt::QueuedConnection);
    // Queued because the handler deletes the player, which must not happen inside the player's own
    // callback.
    connect(m_pPlayer, &AuditionPlayer::playerCompleted, this, &AuditionSession::onPlayerCompleted,
        Qt::QueuedConnection);
    connect(m_pPlayer, &AuditionPlayer::playerError, this, [this] {
        if (sender() != m_pPlayer)
            return;
        setState(0);
        emit playbackBroken();
    }, Qt::QueuedConnection);
    return m_pPlayer->open(window, m_strTestFile);
}

void AuditionSession::onFileOpen(int hr)
{
    // A report of a player released meanwhile is late and ignored.
    if (!m_pPlayer || sender() != m_pPlayer)
        return;
    Log("OnFileOpenResult", 2, "result code: %x", unsigned(hr));
    if (hr != 0) {
        setState(0);
        emit openFailed(openErrorCode(hr));
        return;
    }
    setState(3);
    QTimer::singleShot(kPlayDelayMs, this, [this] {
        // Checked when the delay ends, as release() may have removed the player by then.
        if (m_pPlayer)
            m_pPlayer->play();
    });
}

void AuditionSession::onPlayerCompleted()
{
    if (!m_pPlayer || sender() != m_pPlayer)
        return;
    release();
    setState(4);
}

// Ends a running test recording and drops the player; harmless when neither exists. It sends
// recordingEnded but no new state, which is left to the caller.
void AuditionSession::release()
{
    if (m_bTesting && m_pRecorder) {
        m_bTesting = false;
        m_pRecorder->stopMeter();
        ParameterInfo::instance()->setAuditionRecord(false);
        m_pRecorder->stopQuietly();
        emit recordingEnded(true);
    }
    delete m_pPlayer;
    m_pPlayer = nullptr;
}

void AuditionSession::removeTestFile()
{
    if (m_strTestFile.isEmpty())
        return;
    QFile::remove(m_strTestFile);
    HistoryFileUtils::remove(m_strTestFile);
    m_strTestFile.clear();
}

// The cast lets negative codes match the unsigned labels. 0x8889000A gives 5003, and a code not
// listed gives 5001.
int AuditionSession::openErrorCode(int hr)
{
    switch (unsigned(hr)) {
    case 0x88890004u:
    case 0x80070490u:
        return 5002;
    case 0x8889000Au:
        return 5003;
    default:
        return 5001;
    }
}
