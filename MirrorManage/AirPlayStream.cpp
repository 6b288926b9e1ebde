#include "MirrorManage/AirPlayStream.h"

#include "MirrorManage/MirrorWireServer.h"
#include "JdManager/JdChildProcess.h"
#include "Utility/Log.h"
#include "engine/MirrorWire.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QUdpSocket>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The stream went quiet after a picture this long: that picture is whole.
constexpr int kQuietMs = 40;
constexpr int kPortTries = 20;
constexpr int kMaxOutput = 4096;
// The receiver appends ".h264" to the name it is given for its dump.
const char *const kDumpName = "video";

bool portFree(quint16 nPort)
{
    QTcpServer tcp;
    QUdpSocket udp;
    return tcp.listen(QHostAddress::Any, nPort) && udp.bind(QHostAddress::Any, nPort);
}

bool sizeAcceptable(const QSize &size)
{
    return size.isValid()
        && mirrorwire::videoInfoAcceptable(mirrorwire::StreamInfo{
            mirrorwire::CodecH264, std::uint32_t(size.width()), std::uint32_t(size.height())});
}

// The line of the receiver's last output that says why it ended: the last
// one that tells of an error, else the last one.
QString tellingLine(const QString &strOutput)
{
    const QStringList lines = strOutput.trimmed().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    static const QRegularExpression why(QStringLiteral("error|fail|not found|could not|no dns-sd"),
        QRegularExpression::CaseInsensitiveOption);
    for (int i = lines.size() - 1; i >= 0; --i) {
        if (why.match(lines[i]).hasMatch())
            return lines[i].trimmed();
    }
    return lines.isEmpty() ? QString() : lines.last().trimmed();
}

} // namespace

AirPlayStream::AirPlayStream(const QString &strName, QObject *parent)
    : QObject(parent)
    , m_strName(strName)
    , m_pQuiet(new QTimer(this))
    , m_pServer(new MirrorWireServer(this))
{
    m_pQuiet->setSingleShot(true);
    m_pQuiet->setInterval(kQuietMs);
    connect(m_pQuiet, &QTimer::timeout, this, &AirPlayStream::onQuiet);
}

AirPlayStream::~AirPlayStream()
{
    stop();
}

QString AirPlayStream::program()
{
    return QStandardPaths::findExecutable(QStringLiteral("uxplay"));
}

QStringList AirPlayStream::arguments(const QString &strName, quint16 nBasePort, const QString &strDumpBase)
{
    // Our name as it is (no "@host" added), our ports, no window and no
    // sound output of its own: the pictures go to the dump only.
    return {QStringLiteral("-n"), strName, QStringLiteral("-nh"), QStringLiteral("-p"), QString::number(nBasePort),
        QStringLiteral("-vs"), QStringLiteral("0"), QStringLiteral("-as"), QStringLiteral("0"),
        QStringLiteral("-vdmp"), strDumpBase};
}

quint16 AirPlayStream::freeBasePort(quint16 nFrom)
{
    for (int nTry = 0; nTry < kPortTries; ++nTry) {
        const int nBase = int(nFrom) + nTry * 3;
        if (nBase + 2 > 65535)
            return 0;
        if (portFree(quint16(nBase)) && portFree(quint16(nBase + 1)) && portFree(quint16(nBase + 2)))
            return quint16(nBase);
    }
    return 0;
}

quint16 AirPlayStream::videoPort() const
{
    return m_pServer->videoPort();
}

quint16 AirPlayStream::audioPort() const
{
    return m_pServer->audioPort();
}

qint64 AirPlayStream::childPid() const
{
    return m_pChild ? m_pChild->processId() : 0;
}

bool AirPlayStream::start()
{
    const QString strProgram = program();
    if (strProgram.isEmpty()) {
        m_strFailure = tr("The AirPlay receiver (package uxplay) is not installed.");
        return false;
    }
    // A folder only this user can enter (QTemporaryDir makes it 0700):
    // nobody else can put pictures in the pipe or read them from it.
    m_pDir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/recorder-airplay-XXXXXX"));
    if (!m_pDir->isValid() || !openPipe()) {
        m_strFailure = tr("No pipe for the AirPlay receiver's pictures could be made.");
        return false;
    }
    if (!m_pServer->listen()) {
        m_strFailure = tr("No local port: %1").arg(m_pServer->errorString());
        return false;
    }
    m_nBasePort = freeBasePort(kFirstPort);
    if (m_nBasePort == 0) {
        m_strFailure = tr("No free network ports for the AirPlay receiver from %1 on.").arg(kFirstPort);
        return false;
    }
    // SIGTERM at our end lets the receiver take its name off the network.
    m_pChild = new JdChildProcess(SIGTERM, this);
    m_pChild->setProcessChannelMode(QProcess::MergedChannels);
    connect(m_pChild, &QProcess::readyRead, this, &AirPlayStream::onChildOutput);
    connect(m_pChild, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
        &AirPlayStream::onChildEnded);
    connect(m_pChild, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            onChildEnded();
    });
    const QStringList args = arguments(m_strName, m_nBasePort, m_pDir->filePath(QLatin1String(kDumpName)));
    Log("AirPlayStream", 1, "%s %s", qUtf8Printable(strProgram), qUtf8Printable(args.join(QLatin1Char(' '))));
    m_pChild->start(strProgram, args, QIODevice::ReadOnly);
    return true;
}

bool AirPlayStream::openPipe()
{
    if (m_strPipe.isEmpty()) {
        m_strPipe = m_pDir->filePath(QLatin1String(kDumpName) + QStringLiteral(".h264"));
        if (::mkfifo(QFile::encodeName(m_strPipe).constData(), 0600) != 0)
            return false;
    }
    // Without blocking: the receiver opens its end when a phone sends.
    m_nPipe = ::open(QFile::encodeName(m_strPipe).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (m_nPipe < 0)
        return false;
    m_pNotifier = new QSocketNotifier(m_nPipe, QSocketNotifier::Read, this);
    connect(m_pNotifier, &QSocketNotifier::activated, this, &AirPlayStream::onPipeReadable);
    return true;
}

void AirPlayStream::closePipe()
{
    delete m_pNotifier;
    m_pNotifier = nullptr;
    if (m_nPipe >= 0)
        ::close(m_nPipe);
    m_nPipe = -1;
}

void AirPlayStream::onPipeReadable()
{
    QByteArray chunk(kReadChunk, Qt::Uninitialized);
    const ssize_t nRead = ::read(m_nPipe, chunk.data(), size_t(chunk.size()));
    if (nRead < 0) {
        if (errno != EAGAIN && errno != EINTR)
            fail(tr("The AirPlay receiver's pictures could not be read."));
        return;
    }
    if (nRead == 0) {
        // The receiver closed its end. After pictures the phone stopped;
        // before, the pipe waits for the next writer.
        Log("AirPlayStream", 1, "the receiver closed the pipe");
        onQuiet();
        closePipe();
        if (m_pServer->hasSentPicture())
            m_pServer->close();
        else if (!openPipe())
            fail(tr("The AirPlay receiver's pictures could not be read."));
        return;
    }
    chunk.truncate(int(nRead));
    m_nBytesWithoutPicture += nRead;
    for (const H264Splitter::AccessUnit &unit : m_splitter.feed(chunk))
        takeUnit(unit);
    m_pQuiet->start();
    if (m_nBytesWithoutPicture > kMaxBytesWithoutPicture)
        fail(tr("The AirPlay receiver sent data that holds no picture."));
}

void AirPlayStream::onQuiet()
{
    H264Splitter::AccessUnit unit;
    if (m_splitter.flush(unit))
        takeUnit(unit);
}

void AirPlayStream::takeUnit(const H264Splitter::AccessUnit &unit)
{
    const QSize size = H264Splitter::pictureSize(unit.data);
    if (size.isValid() && size != m_size) {
        if (!sizeAcceptable(size))
            return fail(tr("The phone's picture size %1x%2 is not supported.").arg(size.width()).arg(size.height()));
        m_size = size;
    }
    if (!m_size.isValid())
        return; // pictures make sense from the first parameter set on
    m_nBytesWithoutPicture = 0;
    m_pServer->sendPicture(unit, m_size);
}

void AirPlayStream::onChildOutput()
{
    m_lastOutput += m_pChild->readAll();
    if (m_lastOutput.size() > kMaxOutput)
        m_lastOutput = m_lastOutput.right(kMaxOutput);
}

void AirPlayStream::onChildEnded()
{
    if (m_bStopping || !m_pChild)
        return;
    onChildOutput();
    Log("AirPlayStream", 1, "the receiver ended: %s", m_lastOutput.constData());
    QString strLast = tellingLine(QString::fromLocal8Bit(m_lastOutput));
    if (m_pChild->error() == QProcess::FailedToStart)
        strLast = m_pChild->errorString();
    fail(strLast.isEmpty() ? tr("The AirPlay receiver ended.")
                           : tr("The AirPlay receiver ended: %1").arg(strLast.left(200)));
}

void AirPlayStream::fail(const QString &strWhy)
{
    if (m_bStopping)
        return;
    Log("AirPlayStream", 1, "stream failed: %s", qUtf8Printable(strWhy));
    m_strFailure = strWhy;
    stop();
    emit sgFailed(strWhy);
}

void AirPlayStream::stop()
{
    if (m_bStopping)
        return;
    m_bStopping = true;
    m_pQuiet->stop();
    if (m_pChild) {
        m_pChild->disconnect(this);
        m_pChild->stop(kGraceMs);
    }
    closePipe();
    m_pServer->close();
}
