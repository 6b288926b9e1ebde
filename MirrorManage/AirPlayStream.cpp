#include "MirrorManage/AirPlayStream.h"

#include "MirrorManage/MirrorWireServer.h"
#include "JdManager/JdChildProcess.h"
#include "Utility/Log.h"
#include "engine/MirrorWire.h"

#include <QDir>
#include <QFile>
#include <QFileSystemWatcher>
#include <QHostAddress>
#include <QMap>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <csignal>

namespace {

constexpr int kPortTries = 20;
constexpr int kMaxOutput = 4096;
// The picture files' names: a number (growing past six digits), in order.
const char *const kFilePattern = "p%06d.h264";
// A picture file is looked at only up to this size; beyond, it is lost.
constexpr qint64 kMaxFileSize = H264Splitter::kMaxAccessUnit;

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
    , m_pServer(new MirrorWireServer(this))
{
}

AirPlayStream::~AirPlayStream()
{
    stop();
}

QString AirPlayStream::program()
{
    return QStandardPaths::findExecutable(QStringLiteral("uxplay"));
}

QStringList AirPlayStream::arguments(const QString &strName, quint16 nBasePort, const QString &strFolder)
{
    // Our name as it is (no "@host" added), our ports, no sound output of
    // its own. uxplay builds its video branch as "appsrc ! queue ! h264parse
    // ! DECODER ! CONVERTER ! SINK": the H.264 passes unchanged, one picture
    // per buffer, to multifilesink, which writes each picture to a file of
    // its own under a passing name and renames it when whole.
    const QString strSink = QStringLiteral("multifilesink location=\"%1/%2\" next-file=buffer max-files=%3")
                                .arg(strFolder, QLatin1String(kFilePattern))
                                .arg(kMaxFiles);
    return {QStringLiteral("-n"), strName, QStringLiteral("-nh"), QStringLiteral("-p"), QString::number(nBasePort),
        QStringLiteral("-vd"), QStringLiteral("video/x-h264,stream-format=byte-stream,alignment=au ! identity"),
        QStringLiteral("-vc"), QStringLiteral("identity"), QStringLiteral("-vs"), strSink, QStringLiteral("-as"),
        QStringLiteral("0")};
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
    // nobody else can put pictures there or read them. Its path goes into
    // the receiver's pipeline text, so it must hold nothing that text reads
    // as its own.
    m_pDir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/recorder-airplay-XXXXXX"));
    static const QRegularExpression unsafe(QStringLiteral("[\"\\\\%\\n]"));
    if (!m_pDir->isValid() || m_pDir->path().contains(unsafe) || !watchFolder()) {
        m_strFailure = tr("No folder for the AirPlay receiver's pictures could be made.");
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
    // stop() sends SIGTERM first, which lets the receiver take its name off
    // the network; should this thread or the program end without it, the
    // receiver is killed outright, as it may ignore SIGTERM.
    m_pChild = new JdChildProcess(SIGKILL, this);
    m_pChild->setProcessChannelMode(QProcess::MergedChannels);
    connect(m_pChild, &QProcess::readyRead, this, &AirPlayStream::onChildOutput);
    connect(m_pChild, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
        &AirPlayStream::onChildEnded);
    connect(m_pChild, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            onChildEnded();
    });
    const QStringList args = arguments(m_strName, m_nBasePort, m_pDir->path());
    Log("AirPlayStream", 1, "%s %s", qUtf8Printable(strProgram), qUtf8Printable(args.join(QLatin1Char(' '))));
    m_pChild->start(strProgram, args, QIODevice::ReadOnly);
    return true;
}

bool AirPlayStream::watchFolder()
{
    m_pWatcher = new QFileSystemWatcher(this);
    if (!m_pWatcher->addPath(m_pDir->path()))
        return false;
    connect(m_pWatcher, &QFileSystemWatcher::directoryChanged, this, &AirPlayStream::onFolderChanged);
    return true;
}

void AirPlayStream::onFolderChanged()
{
    if (m_bStopping)
        return;
    // Whole pictures only: the receiver writes each under a passing name
    // ("p000001.h264.XXXXXX") and gives it its own when it is done.
    static const QRegularExpression whole(QStringLiteral("^p(\\d{6,18})\\.h264$"));
    QMap<qint64, QString> files;
    const QDir folder(m_pDir->path());
    for (const QString &strName : folder.entryList(QDir::Files | QDir::System | QDir::Hidden)) {
        const QRegularExpressionMatch match = whole.match(strName);
        if (match.hasMatch())
            files.insert(match.captured(1).toLongLong(), folder.filePath(strName));
    }
    for (auto it = files.constBegin(); it != files.constEnd() && !m_bStopping; ++it)
        takeFile(it.value(), it.key());
}

void AirPlayStream::takeFile(const QString &strPath, qint64 nNumber)
{
    QFile file(strPath);
    const bool bOpen = file.open(QIODevice::ReadOnly);
    const qint64 nSize = bOpen ? file.size() : 0;
    const QByteArray bytes = bOpen && nSize <= kMaxFileSize ? file.read(kMaxFileSize) : QByteArray();
    file.close();
    QFile::remove(strPath);
    if (nNumber != m_nNextFile) {
        // Pictures were lost (the receiver removed files we had not read
        // yet, or numbers again from 0 for a new phone): the next ones make
        // sense from a key picture on.
        Log("AirPlayStream", 1, "picture %lld came where %lld was due", nNumber, m_nNextFile);
        m_bWaitKey = true;
    }
    m_nNextFile = nNumber + 1;
    m_nBytesWithoutPicture += nSize;
    if (bytes.isEmpty() && nSize > 0)
        m_bWaitKey = true; // too large, or unreadable: lost
    for (const H264Splitter::AccessUnit &unit : m_splitter.feedWhole(bytes))
        takeUnit(unit);
    if (m_nBytesWithoutPicture > kMaxBytesWithoutPicture)
        fail(tr("The AirPlay receiver sent data that holds no picture."));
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
    if (m_bWaitKey && !unit.bKey)
        return;
    m_bWaitKey = false;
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
    if (m_pChild) {
        m_pChild->disconnect(this);
        m_pChild->stop(kGraceMs);
    }
    delete m_pWatcher;
    m_pWatcher = nullptr;
    m_pServer->close();
}
