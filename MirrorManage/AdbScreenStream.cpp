#include "MirrorManage/AdbScreenStream.h"

#include "MirrorManage/LinkTimer.h"
#include "MirrorManage/MirrorWireServer.h"

#include "JdManager/JdAdb.h"
#include "Utility/Log.h"
#include "engine/MirrorWire.h"

#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kPollMs = 1500;
// A picture is handed on when the next one begins (or its run ended by
// itself). screenrecord writes each picture whole and flushed, and nothing
// while the screen stands still, so the last picture before a still screen
// has nothing after it: once the stream has been quiet this long, it is
// handed on if a trial decode finds it whole. A network may pause inside a
// picture for longer; a picture cut there would smear the window and the
// recording until the next key picture, so it waits for its tail (and is
// tried again at the next quiet) or for the next picture.
constexpr int kQuietMs = 300;
// Bytes the receiver may fall behind before pictures wait for a key one.
constexpr qint64 kMaxBehind = 4 * 1024 * 1024;
constexpr int kMinBitRate = 1500000;
constexpr int kMaxBitRate = 16000000;
// What is kept of a run's error output: adb's last words are what count.
constexpr int kMaxErrorBytes = 2048;

QSize turned(const QSize &size, int nRotation)
{
    return nRotation % 2 ? size.transposed() : size;
}

// A size with its long side at most nLong, proportions kept.
QSize withLongSide(const QSize &size, int nLong)
{
    const int nHave = std::max(size.width(), size.height());
    if (nHave <= nLong || nHave <= 0)
        return size;
    return QSize(int(qint64(size.width()) * nLong / nHave), int(qint64(size.height()) * nLong / nHave));
}

void closeServer(QTcpServer *pServer)
{
    // One connection each: nobody else on this computer gets the phone.
    pServer->close();
}

bool fromThisComputer(QTcpSocket *pSocket)
{
    return pSocket->peerAddress().isLoopback();
}

} // namespace

AdbScreenStream::AdbScreenStream(const QString &strAdbProgram, const QString &strSerial, QObject *parent)
    : QObject(parent)
    , m_pAdb(new JdAdb)
    , m_strSerial(strSerial)
    , m_pVideoServer(new QTcpServer(this))
    , m_pAudioServer(new QTcpServer(this))
    , m_pPoll(new QTimer(this))
    , m_pQuiet(new QTimer(this))
    , m_pFirstPicture(new LinkTimer(this))
{
    m_pAdb->setProgram(strAdbProgram);
    m_pQuiet->setSingleShot(true);
    m_pQuiet->setInterval(kQuietMs);
    connect(m_pQuiet, &QTimer::timeout, this, &AdbScreenStream::onQuiet);
    connect(m_pFirstPicture, &LinkTimer::sgTimeout, this, &AdbScreenStream::onNoFirstPicture);
    connect(m_pPoll, &QTimer::timeout, this, &AdbScreenStream::pollRotation);
    connect(m_pVideoServer, &QTcpServer::newConnection, this, &AdbScreenStream::onVideoConnection);
    connect(m_pAudioServer, &QTcpServer::newConnection, this, &AdbScreenStream::onAudioConnection);
    m_clock.start();
}

AdbScreenStream::~AdbScreenStream()
{
    stop();
    delete m_pAdb;
}

QSize AdbScreenStream::streamSize(const QSize &wanted)
{
    QSize size = withLongSide(wanted, int(mirrorwire::kMaxSide));
    const qint64 nPixels = qint64(size.width()) * size.height();
    if (nPixels > qint64(mirrorwire::kMaxPixels)) {
        const double fScale = std::sqrt(double(mirrorwire::kMaxPixels) / double(nPixels));
        size = QSize(int(size.width() * fScale), int(size.height() * fScale));
    }
    return QSize(std::max(16, size.width() / 8 * 8), std::max(16, size.height() / 8 * 8));
}

int AdbScreenStream::bitRateFor(const QSize &size)
{
    // About a tenth of a bit per pixel and picture: plenty for a screen.
    const qint64 nBits = qint64(size.width()) * size.height() * 30 / 10;
    return int(std::clamp<qint64>(nBits / 100000 * 100000, kMinBitRate, kMaxBitRate));
}

bool AdbScreenStream::open()
{
    int nWidth = 0;
    int nHeight = 0;
    if (!m_pAdb->screenSize(m_strSerial, nWidth, nHeight)) {
        Log("AdbScreenStream", 1, "the phone told no screen size");
        return false;
    }
    m_nSdk = m_pAdb->sdkLevel(m_strSerial);
    m_natural = QSize(nWidth, nHeight);
    m_wanted = withLongSide(m_natural, kFirstLongSide);
    Log("AdbScreenStream", 1, "screen %dx%d, API level %d", nWidth, nHeight, m_nSdk);
    if (!m_pVideoServer->listen(QHostAddress::LocalHost) || !m_pAudioServer->listen(QHostAddress::LocalHost)) {
        Log("AdbScreenStream", 2, "no local port: %s", qUtf8Printable(m_pVideoServer->errorString()));
        return false;
    }
    return true;
}

quint16 AdbScreenStream::videoPort() const
{
    return m_pVideoServer->serverPort();
}

quint16 AdbScreenStream::audioPort() const
{
    return m_pAudioServer->serverPort();
}

QSize AdbScreenStream::currentSize() const
{
    return streamSize(turned(m_wanted, m_nRotation));
}

void AdbScreenStream::setVideoSize(int nWidth, int nHeight)
{
    if (nWidth <= 0 || nHeight <= 0)
        return;
    const QSize wanted = turned(QSize(nWidth, nHeight), m_nRotation);
    if (streamSize(wanted) == streamSize(m_wanted))
        return;
    m_wanted = wanted;
    Log("AdbScreenStream", 1, "size %dx%d asked", nWidth, nHeight);
    restartRun();
}

void AdbScreenStream::onVideoConnection()
{
    while (QTcpSocket *pSocket = m_pVideoServer->nextPendingConnection()) {
        if (m_pVideo || !fromThisComputer(pSocket)) {
            pSocket->abort();
            pSocket->deleteLater();
            continue;
        }
        m_pVideo = pSocket;
        pSocket->setParent(this);
        closeServer(m_pVideoServer);
        // The receiver went (released): the phone's stream ends with it.
        connect(pSocket, &QTcpSocket::disconnected, this, [this] { endStream("the receiver closed its connection"); });
        m_pPoll->start(pollMs());
        startRun();
    }
}

void AdbScreenStream::onAudioConnection()
{
    while (QTcpSocket *pSocket = m_pAudioServer->nextPendingConnection()) {
        pSocket->abort();
        pSocket->deleteLater();
    }
    closeServer(m_pAudioServer);
}

int AdbScreenStream::pollMs() const
{
    return kPollMs;
}

void AdbScreenStream::startRun()
{
    if (m_bStopping || !m_pVideo)
        return;
    m_runSize = currentSize();
    m_splitter.reset();
    m_parameterSets.clear();
    m_previous.clear();
    m_runErrors.clear();
    m_nRunUnits = 0;
    ++m_nRuns;
    // A phone whose stream never shows a picture (an encoder writing what
    // is no picture, a stream that never begins) is given up in time.
    if (!m_bShown)
        m_pFirstPicture->start(kFirstPictureMs);
    m_pRun = m_pAdb->startScreenRecord(m_strSerial, m_runSize.width(), m_runSize.height(), bitRateFor(m_runSize));
    Log("AdbScreenStream", 1, "screenrecord %dx%d started (run %d)", m_runSize.width(), m_runSize.height(), m_nRuns);
    if (!m_pRun) {
        QTimer::singleShot(kRetryMs, this, &AdbScreenStream::onRunFinished);
        return;
    }
    connect(m_pRun, &QProcess::readyReadStandardOutput, this, &AdbScreenStream::onRunOutput);
    connect(m_pRun, &QProcess::readyReadStandardError, this, &AdbScreenStream::onRunErrors);
    connect(m_pRun, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
        &AdbScreenStream::onRunFinished);
}

void AdbScreenStream::onRunOutput()
{
    if (!m_pRun || sender() != m_pRun)
        return;
    for (const H264Splitter::AccessUnit &unit : m_splitter.feed(m_pRun->readAllStandardOutput()))
        sendUnit(unit);
    // One trial of the held picture per quiet period.
    m_pQuiet->start();
}

void AdbScreenStream::onQuiet()
{
    const QByteArray held = m_splitter.heldPicture();
    if (held.isEmpty() || !m_pVideo)
        return;
    // Runs on this object's thread (the mirror link's, not the window's):
    // a few small decodes.
    if (!m_trial.decodesWhole(m_parameterSets, m_previous, held)) {
        Log("AdbScreenStream", 1, "the last picture has not all arrived (%lld bytes); held", qint64(held.size()));
        return;
    }
    H264Splitter::AccessUnit unit;
    if (m_splitter.flush(unit))
        sendUnit(unit);
}

void AdbScreenStream::onRunErrors()
{
    if (!m_pRun || (sender() && sender() != m_pRun))
        return;
    m_runErrors += m_pRun->readAllStandardError();
    if (m_runErrors.size() > kMaxErrorBytes)
        m_runErrors = m_runErrors.right(kMaxErrorBytes);
}

bool AdbScreenStream::saysDeviceGone(const QByteArray &output)
{
    // "adb: device 'R58M' not found", "error: device not found",
    // "error: no devices/emulators found". screenrecord's own errors
    // begin "ERROR:" and are not these.
    for (const QByteArray &line : output.split('\n')) {
        if (!line.startsWith("error: ") && !line.startsWith("adb: "))
            continue;
        if (line.contains("no devices/emulators found") || (line.contains("device") && line.contains("not found")))
            return true;
    }
    return false;
}

void AdbScreenStream::onNoFirstPicture()
{
    if (!m_bShown)
        endStream("no picture in the stream's first seconds");
}

void AdbScreenStream::deviceGone()
{
    m_bPhoneGone = true;
    endStream("the phone left adb's device list");
}

void AdbScreenStream::sendUnit(const H264Splitter::AccessUnit &unit)
{
    // What a trial decode of the picture after this one starts from.
    const QByteArray sets = H264TrialDecoder::parameterSets(unit.data);
    if (!sets.isEmpty())
        m_parameterSets = sets;
    m_previous = unit.data;
    if (!m_pVideo)
        return;
    if (m_nRunUnits == 0 && !unit.bKey)
        return; // a run's pictures make sense from its key picture on
    if (m_pVideo->bytesToWrite() > kMaxBehind && !unit.bKey) {
        m_bWaitKey = true;
        return;
    }
    if (m_bWaitKey && !unit.bKey)
        return;
    m_bWaitKey = false;
    if (m_nRunUnits++ == 0) {
        // Each run begins with its size: the receiver opens its decoder
        // again, for the turned picture as for the same one.
        std::uint8_t info[mirrorwire::kStreamInfoSize];
        mirrorwire::writeStreamInfo(info, mirrorwire::StreamInfo{mirrorwire::CodecH264,
            std::uint32_t(m_runSize.width()), std::uint32_t(m_runSize.height())});
        writePacket(mirrorwire::PacketStreamInfo, QByteArray(reinterpret_cast<const char *>(info), sizeof(info)));
        m_nFailedRuns = 0;
        m_bShown = true;
        m_pFirstPicture->stop();
    }
    writePacket(mirrorwire::PacketMedia, unit.data);
}

void AdbScreenStream::writePacket(int nType, const QByteArray &payload)
{
    MirrorWireServer::writeFrame(m_pVideo, nType, m_clock.nsecsElapsed() / 1000, payload);
}

void AdbScreenStream::onRunFinished()
{
    QProcess *pRun = m_pRun;
    if (pRun && sender() && sender() != pRun)
        return;
    m_pRun = nullptr;
    if (pRun) {
        // Only a run that ended by itself (its time limit) wrote its last
        // picture whole; one killed or failed may have been cut inside it.
        const bool bWhole = pRun->exitStatus() == QProcess::NormalExit && pRun->exitCode() == 0;
        m_pRun = pRun;
        onRunOutput();
        onRunErrors();
        m_pRun = nullptr;
        pRun->disconnect(this);
        pRun->deleteLater();
        m_pQuiet->stop();
        H264Splitter::AccessUnit unit;
        if (bWhole && !m_bRestartAsked && m_splitter.flush(unit))
            sendUnit(unit);
    }
    if (m_bStopping || !m_pVideo)
        return;
    if (saysDeviceGone(m_runErrors)) {
        // Unplugged, or off the network: no run can find it again.
        m_bPhoneGone = true;
        return endStream("adb no longer finds the phone");
    }
    if (m_bRestartAsked) {
        m_bRestartAsked = false;
        startRun();
        return;
    }
    if (m_nRunUnits > 0) {
        // The time limit: on at once, on the same connection.
        Log("AdbScreenStream", 1, "screenrecord ended after %d pictures; started again", m_nRunUnits);
        startRun();
        return;
    }
    if (++m_nFailedRuns >= kMaxFailedRuns)
        return endStream("screenrecord gave no picture");
    // The phone's encoder may refuse the size: a smaller one next.
    m_wanted = withLongSide(m_wanted, kFallbackLongSide);
    Log("AdbScreenStream", 1, "screenrecord gave no picture; trying again");
    QTimer::singleShot(kRetryMs, this, &AdbScreenStream::startRun);
}

void AdbScreenStream::restartRun()
{
    if (!m_pRun)
        return;
    m_bRestartAsked = true;
    m_pRun->kill();
}

void AdbScreenStream::pollRotation()
{
    if (m_pRotationQuery || m_bStopping)
        return;
    m_pRotationQuery = m_pAdb->startQuery(m_strSerial, JdAdb::orientationQuery());
    if (!m_pRotationQuery)
        return;
    connect(m_pRotationQuery, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
        &AdbScreenStream::onRotationRead);
}

void AdbScreenStream::onRotationRead()
{
    QProcess *pQuery = m_pRotationQuery;
    m_pRotationQuery = nullptr;
    if (!pQuery)
        return;
    const QByteArray output = pQuery->read(JdAdb::kMaxOutput);
    pQuery->deleteLater();
    const int nRotation = JdAdb::parseOrientation(output);
    if (nRotation < 0 || nRotation == m_nRotation)
        return;
    const bool bTurned = (nRotation - m_nRotation) % 2 != 0;
    m_nRotation = nRotation;
    if (bTurned) {
        Log("AdbScreenStream", 1, "the display turned (%d)", nRotation);
        restartRun();
    }
}

void AdbScreenStream::endStream(const char *szWhy)
{
    if (m_bStopping)
        return;
    Log("AdbScreenStream", 1, "stream ended: %s", szWhy);
    const bool bReceiverThere = m_pVideo && m_pVideo->state() == QAbstractSocket::ConnectedState;
    stop();
    if (bReceiverThere)
        emit sgEnded(m_bShown);
}

void AdbScreenStream::stop()
{
    m_bStopping = true;
    m_pPoll->stop();
    m_pQuiet->stop();
    m_pFirstPicture->stop();
    for (QProcess **ppProcess : {&m_pRun, &m_pRotationQuery}) {
        QProcess *pProcess = *ppProcess;
        *ppProcess = nullptr;
        if (!pProcess)
            continue;
        pProcess->disconnect(this);
        pProcess->kill();
        pProcess->waitForFinished(1000);
        delete pProcess;
    }
    MirrorWireServer::closeLink(m_pVideoServer, m_pAudioServer, m_pVideo, this);
}
