// The Android USB link against the fake adb program and the fake agent's
// control channel, on a stepped clock: what the wizard hears for each
// device report, the adb runs of a connection in order, the failures and
// their codes, hostile serials, and the commands once connected; without
// the agent, the phone's own screenrecord framed for the receiver, started
// again at its time limit and at a turn of the display; a phone over
// wireless debugging, paired and connected with what the user typed.

#include "JdManager/JdAdb.h"
#include "MirrorManage/AdbScreenStream.h"
#include "JdManager/JdAdbProcess.h"
#include "JdManager/JdAdbWifi.h"
#include "JdManager/JdDeviceSink.h"
#include "JdManager/JdTrackDevices.h"
#include "MirrorManage/AndroidHelper.h"
#include "MirrorManage/AgentCommand.h"
#include "MirrorManage/LinkTimer.h"
#include "Utility/Log.h"
#include "support/FakeAdb.h"
#include "support/FakeAgent.h"
#include "engine/MirrorWire.h"

#include "Framework/YkProductInfo.h"
#include "Framework/YkResourceMgr.h"

#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QTest>
#include <QAbstractSocket>
#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QCryptographicHash>
#include <QFile>
#include <QScopeGuard>
#include <QFileInfo>
#include <QHostAddress>
#include <QIODevice>
#include <QList>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QPair>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSize>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QStringLiteral>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <memory>
#include <thread>

#include <arpa/inet.h>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// What the link reported, collected on the test's thread.
struct Reports : QObject {
    QList<int> events;
    int nDevOff = 0;
    int nAdbOk = 0;
    int nConnecting = 0;
    int nDisconnected = 0;
    QList<int> steps;
    QList<QPair<int, int>> connects;
    QList<int> pictureOnly;
    QList<int> wifiFailures;
};

// The framed stream as the receiver reads it: packet types and the sizes
// each stream info names.
struct FramedReader : QObject {
    QTcpSocket socket;
    QByteArray buffer;
    int nMedia = 0;
    QList<QSize> infos;
    int nMediaAtLastInfo = 0;
    QByteArrayList pictures; // each picture's SHA-1, in hex
    QList<int> sizes; // each picture's size

    explicit FramedReader(quint16 nPort)
    {
        connect(&socket, &QTcpSocket::readyRead, this, [this] { read(); });
        socket.connectToHost(QHostAddress::LocalHost, nPort);
    }
    void read()
    {
        buffer += socket.readAll();
        while (buffer.size() >= int(mirrorwire::kHeaderSize)) {
            const auto *pRaw = reinterpret_cast<const std::uint8_t *>(buffer.constData());
            QVERIFY(mirrorwire::headerAcceptable(pRaw));
            const mirrorwire::Header header = mirrorwire::readHeader(pRaw);
            if (buffer.size() < int(mirrorwire::kHeaderSize + header.length))
                return;
            const auto *pPayload = pRaw + mirrorwire::kHeaderSize;
            if (header.type == mirrorwire::PacketStreamInfo) {
                const mirrorwire::StreamInfo info = mirrorwire::readStreamInfo(pPayload);
                QVERIFY(mirrorwire::videoInfoAcceptable(info));
                infos << QSize(int(info.first), int(info.second));
                nMediaAtLastInfo = nMedia;
            } else if (header.type == mirrorwire::PacketMedia) {
                const QByteArray payload(reinterpret_cast<const char *>(pPayload), int(header.length));
                buffer.remove(0, int(mirrorwire::kHeaderSize + header.length));
                ++nMedia;
                pictures << QCryptographicHash::hash(payload, QCryptographicHash::Sha1).toHex();
                sizes << payload.size();
                // Each payload is one picture, from a start code on.
                QVERIFY2(payload.startsWith(QByteArray("\0\0", 2)), payload.left(16).toHex().constData());
                continue;
            }
            buffer.remove(0, int(mirrorwire::kHeaderSize + header.length));
        }
    }
};

// The devices a listener reported, from its thread.
struct DeviceLog : JdDeviceSink {
    void cbDevAdded(const QString &strSerial) override { add(strSerial); }
    void cbDevRemoved(const QString &) override {}
    bool cbDevIsPhone(int, int) override { return false; }
    bool cbDevAttached(const QString &) override { return true; }
    bool cbDevDebugOff(const QString &) override { return true; }
    bool cbDevConnecting(const QString &) override { return true; }
    void cbDevChanged(const QString &, int) override {}
    void add(const QString &strSerial)
    {
        QMutexLocker lock(&mutex);
        serials << strSerial;
    }
    QStringList seen()
    {
        QMutexLocker lock(&mutex);
        return serials;
    }
    QMutex mutex;
    QStringList serials;
};

// An adb stand-in that ignores SIGTERM and never ends; each run adds its
// process id to "pids" in its folder.
QString writeStuckAdb(const QTemporaryDir &dir)
{
    const QString strPath = dir.filePath("adb");
    QFile script(strPath);
    if (!script.open(QIODevice::WriteOnly))
        return QString();
    // Its server (started in the foreground) is as stuck, and not counted.
    script.write("#!/bin/sh\ntrap '' TERM\ncase \"$*\" in *'server nodaemon') exec sleep 1000 ;; esac\n"
                 "echo $$ >> \"$(dirname \"$0\")/pids\"\nexec sleep 1000\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return strPath;
}

QList<qint64> pidsIn(const QTemporaryDir &dir)
{
    QFile file(dir.filePath("pids"));
    QList<qint64> pids;
    if (file.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : file.readAll().split('\n')) {
            if (!line.isEmpty())
                pids << line.toLongLong();
        }
    }
    return pids;
}

// Whether a process still runs (a zombie counts as ended).
bool isRunning(qint64 nPid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(nPid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    return !text.mid(text.lastIndexOf(')') + 2, 1).startsWith('Z');
}

// The adb servers running on a socket path.
int serversOn(const QString &strSocket)
{
    int nCount = 0;
    for (const QString &strPid : QDir("/proc").entryList(QDir::Dirs)) {
        QFile cmdline("/proc/" + strPid + "/cmdline");
        if (strPid.toInt() > 0 && cmdline.open(QIODevice::ReadOnly)
            && cmdline.readAll().contains(("localfilesystem:" + strSocket).toUtf8()))
            ++nCount;
    }
    return nCount;
}

// An adb server of another user on 127.0.0.1:5037: a child process that
// drops to "nobody" and then listens (the socket is the other user's),
// answers the version query as adb 1.0.41 does and any other request with
// a device list of one phone, "FOREIGN1". It writes "L" to the pipe once it
// listens ("-" when it cannot) and "c" for each connection it takes.
pid_t startForeignAdbServer(int nPipe)
{
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    // The child: plain system calls only.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) {
        ::write(nPipe, "-", 1);
        ::_exit(1);
    }
    const int nListen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(5037);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(nListen, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || ::listen(nListen, 8) != 0) {
        ::write(nPipe, "-", 1);
        ::_exit(1);
    }
    ::write(nPipe, "L", 1);
    for (;;) {
        const int nPeer = ::accept(nListen, nullptr, nullptr);
        if (nPeer < 0)
            continue;
        ::write(nPipe, "c", 1);
        char request[1024] = {};
        const ssize_t nRead = ::read(nPeer, request, sizeof request - 1);
        const bool bVersion = nRead > 4 && std::strstr(request + 4, "host:version");
        const char *szReply = bVersion ? "OKAY00040029" : "OKAY"
                                                          "000fFOREIGN1\tdevice\n";
        ::write(nPeer, szReply, std::strlen(szReply));
        if (!bVersion)
            ::sleep(2);
        ::close(nPeer);
    }
}

} // namespace

class tst_AndroidHelper : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void newAttachThenDebugOff();
    void returnWithinDevOffDelay();
    void removalInOtherCase();
    void readyDeviceConnects();
    void lowestSerialFirst();
    void preparationRefusesSecondRequest();
    void failures_data();
    void failures();
    void controlLinkNeedsTheAgent_data();
    void controlLinkNeedsTheAgent();
    void unplugDuringPreparation();
    void hostileSerials_data();
    void hostileSerials();
    void agentAlreadyInFront();
    void adbOutputBoundedAndTimed();
    void timedOutRunLogsNoSecret_data();
    void timedOutRunLogsNoSecret();
    void screenRecordWithoutAgent();
    void screenPicturesArriveWhole_data();
    void screenPicturesArriveWhole();
    void screenRecordGivesNoPicture();
    void screenEndsWithItsPhone_data();
    void screenEndsWithItsPhone();
    void screenWithoutPictureGivesUp_data();
    void screenWithoutPictureGivesUp();
    void wirelessDebugging_data();
    void wirelessDebugging();
    void wirelessQrCode_data();
    void wirelessQrCode();
    void qrWaitEndsWithItsThread();
    void adbOnlyForAnAndroidPhone();
    void stuckAdbEndsQuickly();
    void endAsksAdbOnlyWhenItRan_data();
    void endAsksAdbOnlyWhenItRan();
    void adbEndsWithItsThread();
    void junkDeviceListsLogLittle();
    void foreignServerNotTrusted();
    void serverOwnerFromSocketTable_data();
    void serverOwnerFromSocketTable();
    void linkPortsAreFree();
    void adbServerEndsWithKilledProgram();

private:
    // Steps the link's clock by nStepMs whenever it waits, until the Wi-Fi
    // way connects or fails (at most nLimitMs of wall clock).
    void stepClockUntilWifiAnswer(int nStepMs, int nLimitMs, int nBeatMs);
    void startLink(bool bWatch = false, int nKind = 3, const QString &strAdb = FakeAdb::program());
    void agentFiles(const QString &strVersion);
    // The ports of "am broadcast ... START" arguments; 0 when not one.
    static int videoPort(const QStringList &args);
    void answerReadyPhone(const QString &strInstalled);
    void waitArmed();
    void waitLinkTurned();
    void connectReady(const QString &strSerial);
    QStringList adbWords() const;

    std::unique_ptr<FakeAdb> m_pAdb;
    std::unique_ptr<FakeAgent> m_pAgent;
    DC::AndroidHelper *m_pLink = nullptr;
    QThread *m_pThread = nullptr;
    Reports *m_pReports = nullptr;
    QTemporaryDir *m_pAgentDir = nullptr;
};

void tst_AndroidHelper::init()
{
    LinkClock::hold(true);
    m_pAdb = std::make_unique<FakeAdb>();
    m_pAgentDir = new QTemporaryDir;
    m_pReports = new Reports;
    agentFiles(QStringLiteral("2.1.0"));
}

void tst_AndroidHelper::cleanup()
{
    if (m_pLink) {
        QMetaObject::invokeMethod(m_pLink, "deleteLater", Qt::QueuedConnection);
        m_pThread->quit();
        // The fake adb answers on this thread: keep it turning while waiting.
        QTRY_VERIFY_WITH_TIMEOUT(m_pThread->isFinished(), 30000);
        delete m_pThread;
    }
    m_pLink = nullptr;
    m_pThread = nullptr;
    m_pAgent.reset();
    m_pAdb.reset();
    delete m_pReports;
    delete m_pAgentDir;
    qunsetenv("FAKE_ADB_SCREENRECORD_SECONDS");
    LinkClock::hold(false);
}

void tst_AndroidHelper::agentFiles(const QString &strVersion)
{
    QFile json(m_pAgentDir->filePath("adagent.json"));
    QVERIFY(json.open(QIODevice::WriteOnly));
    json.write(QStringLiteral(R"({"version":"%1","appId":"com.example.agent"})").arg(strVersion).toUtf8());
    QFile apk(m_pAgentDir->filePath("adagent.apk"));
    QVERIFY(apk.open(QIODevice::WriteOnly));
    apk.write("PK");
}

void tst_AndroidHelper::stepClockUntilWifiAnswer(int nStepMs, int nLimitMs, int nBeatMs)
{
    QElapsedTimer limit;
    limit.start();
    while (m_pReports->connects.isEmpty() && m_pReports->wifiFailures.isEmpty() && limit.elapsed() < nLimitMs) {
        if (LinkClock::armedCount() > 0)
            LinkClock::advance(nStepMs);
        QTest::qWait(nBeatMs);
    }
}

void tst_AndroidHelper::startLink(bool bWatch, int nKind, const QString &strAdb)
{
    m_pLink = new DC::AndroidHelper;
    m_pLink->setAdbProgram(strAdb);
    m_pLink->setWatchDevices(bWatch);
    m_pLink->setAgentFolder(m_pAgentDir->path());
    m_pLink->setConnectionKind(nKind);
    Reports *r = m_pReports;
    const auto queued = Qt::QueuedConnection;
    connect(m_pLink, &DC::AndroidHelper::sgCurAndroidUsbEvents, r, [r](int n) { r->events << n; }, queued);
    connect(m_pLink, &DC::AndroidHelper::sgCurAndroidUsbDevOff, r, [r] { ++r->nDevOff; }, queued);
    connect(m_pLink, &DC::AndroidHelper::sgUSBAndroidADBOK, r, [r] { ++r->nAdbOk; }, queued);
    connect(m_pLink, &DC::AndroidHelper::sgAndroidUSBConnecting, r, [r] { ++r->nConnecting; }, queued);
    connect(m_pLink, &DC::AndroidHelper::sgDisconnected, r, [r] { ++r->nDisconnected; }, queued);
    connect(m_pLink, &DC::AndroidHelper::sgConnectMirrorStep, r, [r](int n) { r->steps << n; }, queued);
    connect(
        m_pLink, &DC::AndroidHelper::sgAndroidUSBConnect, r, [r](int a, int b) { r->connects << qMakePair(a, b); },
        queued);
    connect(m_pLink, &DC::AndroidHelper::sgPictureOnly, r, [r](int n) { r->pictureOnly << n; }, queued);
    connect(m_pLink, &DC::AndroidHelper::sgWifiAdbFailed, r, [r](int n) { r->wifiFailures << n; }, queued);
    m_pThread = new QThread;
    m_pLink->moveToThread(m_pThread);
    m_pThread->start();
    QMetaObject::invokeMethod(m_pLink, "init", Qt::QueuedConnection);
}

int tst_AndroidHelper::videoPort(const QStringList &args)
{
    const int nAt = args.indexOf("video");
    return args.contains("broadcast") && nAt > 0 ? args.value(nAt + 1).toInt() : 0;
}

// A phone with the agent at strInstalled (empty: not installed) that
// answers every step; its agent listens once told its ports.
void tst_AndroidHelper::answerReadyPhone(const QString &strInstalled)
{
    const QByteArray dump = strInstalled.isEmpty()
        ? QByteArray("Packages:\n")
        : "Packages:\n  Package [com.example.agent] (1):\n    versionName=" + strInstalled.toUtf8() + "\n";
    m_pAdb->on("dumpsys package", FakeAdb::Reply{dump});
    m_pAdb->on("install", FakeAdb::Reply{"Performing Streamed Install\nSuccess\n"});
    m_pAdb->on("pidof", FakeAdb::Reply{"", 1});
    m_pAdb->on("am start", FakeAdb::Reply{"Starting: Intent { act=android.intent.action.MAIN }\n"});
    m_pAdb->on("broadcast", [this](const QStringList &args) {
        if (const int nPort = videoPort(args))
            m_pAgent = std::make_unique<FakeAgent>(quint16(nPort + 2));
        return FakeAdb::Reply{"Broadcasting: Intent\nBroadcast completed: result=0\n"};
    });
}

// adb lists the phone as ready and the wizard asks to connect it.
void tst_AndroidHelper::connectReady(const QString &strSerial)
{
    m_pLink->cbDevAdded(strSerial);
    m_pLink->cbDevChanged(strSerial, 1);
    QMetaObject::invokeMethod(m_pLink, "slotUSBConnectAndroid", Qt::QueuedConnection);
}

// Waits until the link waits on its clock (the 5 s pause after the start).
void tst_AndroidHelper::waitArmed()
{
    QTRY_VERIFY_WITH_TIMEOUT(LinkClock::armedCount() > 0, 20000);
}

// Waits until the link's thread has done what was asked of it before; the
// fake adb keeps answering meanwhile (a blocking call would starve a run).
void tst_AndroidHelper::waitLinkTurned()
{
    auto pDone = std::make_shared<std::atomic<bool>>(false);
    QMetaObject::invokeMethod(m_pLink, [pDone] { *pDone = true; }, Qt::QueuedConnection);
    QTRY_VERIFY_WITH_TIMEOUT(*pDone, 30000);
}

// The first words that say what each adb run was, after "-s serial".
QStringList tst_AndroidHelper::adbWords() const
{
    QStringList words;
    for (const QStringList &args : m_pAdb->calls()) {
        QStringList rest = args;
        if (args.value(0) == "-s")
            rest = args.mid(2);
        words << rest.mid(0, rest.value(0) == "shell" ? 3 : 1).join(' ');
    }
    return words;
}

void tst_AndroidHelper::newAttachThenDebugOff()
{
    startLink();
    m_pLink->cbDevAttached("R58M");
    QTRY_COMPARE_WITH_TIMEOUT(m_pReports->events, QList<int>{1}, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(LinkClock::armedCount(), 1, 10000);
    LinkClock::advance(3499);
    QTest::qWait(100);
    QCOMPARE(m_pReports->events, QList<int>{1});
    LinkClock::advance(1);
    QTRY_COMPARE_WITH_TIMEOUT(m_pReports->events, (QList<int>{1, 2}), 10000);
    QCOMPARE(m_pLink->connectedDeviceCount(), 1);
    // Asked again: the same device still needs debugging turned on.
    QMetaObject::invokeMethod(m_pLink, "slotUSBConnectAndroid", Qt::QueuedConnection);
    QTRY_COMPARE_WITH_TIMEOUT(m_pReports->events, (QList<int>{1, 2, 2}), 10000);
}

void tst_AndroidHelper::returnWithinDevOffDelay()
{
    startLink();
    m_pLink->cbDevAttached("R58M");
    QTRY_COMPARE_WITH_TIMEOUT(LinkClock::armedCount(), 1, 10000);
    LinkClock::advance(3500);
    QTRY_COMPARE_WITH_TIMEOUT(m_pReports->events.size(), 2, 10000);
    // Unplugged in state 1 and back within 3 s: the wizard is not told.
    m_pLink->cbDevRemoved("R58M");
    QTRY_COMPARE_WITH_TIMEOUT(LinkClock::armedCount(), 1, 10000);
    LinkClock::advance(1000);
    m_pLink->cbDevAttached("R58M");
    LinkClock::advance(2000);
    QTest::qWait(200);
    QCOMPARE(m_pReports->nDevOff, 0);
    // Gone for good (another state): told at once.
    m_pLink->cbDevChanged("R58M", 3);
    m_pLink->cbDevRemoved("R58M");
    QTRY_COMPARE_WITH_TIMEOUT(m_pReports->nDevOff, 1, 10000);
}

void tst_AndroidHelper::removalInOtherCase()
{
    startLink();
    m_pLink->cbDevAdded("abc123");
    m_pLink->cbDevChanged("abc123", 2);
    QTRY_COMPARE_WITH_TIMEOUT(m_pReports->events, QList<int>{4}, 10000);
    QCOMPARE(m_pLink->connectedDeviceCount(), 1);
    m_pLink->cbDevRemoved("ABC123");
    QCOMPARE(m_pLink->connectedDeviceCount(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_pReports->nDevOff, 1, 10000);
}

void tst_AndroidHelper::readyDeviceConnects()
{
    answerReadyPhone("2.0.9");
    startLink();
    m_pLink->cbDevAdded("R58M");
    m_pLink->cbDevChanged("R58M", 1);
    QTRY_COMPARE_WITH_TIMEOUT(m_pReports->nAdbOk, 1, 10000);
    QMetaObject::invokeMethod(m_pLink, "slotUSBConnectAndroid", Qt::QueuedConnection);
    waitArmed();
    LinkClock::advance(DC::AndroidHelper::kLaunchWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_pReports->connects.size(), 1, 20000);

    // The phone's log runs alongside: it is started first, but its fake adb
    // may reach the test after the next run's does.
    const QStringList logcat = m_pAdb->callLines().filter(QRegularExpression("^-s R58M logcat "));
    QCOMPARE(logcat.size(), 1);
    QVERIFY(logcat.first().contains("Wibbert:V"));
    QStringList words = adbWords();
    QCOMPARE(words.removeAll("logcat"), 1);
    QStringList calls = m_pAdb->callLines();
    calls.removeAll(logcat.first());
    QCOMPARE(words,
        (QStringList{"shell dumpsys package", "uninstall", "install", "shell pidof com.example.agent",
            "shell am start", "shell am broadcast", "shell am broadcast", "forward", "forward", "forward"}));
    const int nPort = m_pReports->connects.first().first;
    QVERIFY(nPort >= 20000 && nPort <= 36383);
    QCOMPARE(m_pReports->connects.first().second, nPort + 1);
    QVERIFY(calls.at(5).contains(".STOP"));
    QVERIFY(calls.at(6).contains(QStringLiteral("video %1 --ei audio %2 --ei control %3").arg(nPort).arg(nPort + 1).arg(nPort + 2)));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(calls.at(7 + i), QStringLiteral("-s R58M forward tcp:%1 tcp:%1").arg(nPort + i));
    QCOMPARE(m_pReports->events, QList<int>{21});
    QCOMPARE(m_pReports->steps, QList<int>{2});
    QCOMPARE(m_pReports->nConnecting, 2);

    // The greeting answered and the product's name, byte for byte; the
    // name goes out once the connection is up, so it may pass the "ACK".
    const QByteArray name = AgentCommand::productName(YkProductInfo::instance()->productNativeName()).toUtf8();
    QTRY_COMPARE_WITH_TIMEOUT(m_pAgent->received().size(), name.size() + 3, 10000);
    QCOMPARE(m_pAgent->received().count("ACK"), 1);
    QCOMPARE(QByteArray(m_pAgent->received()).replace("ACK", ""), name);
    const QByteArray greeted = m_pAgent->received();

    // The commands go out as the manager asks, each after the last's reply.
    QElapsedTimer roundTrips;
    roundTrips.start();
    QMetaObject::invokeMethod(m_pLink, "slotResolutionChanged", Qt::QueuedConnection, Q_ARG(int, 1920), Q_ARG(int, 1080));
    QMetaObject::invokeMethod(m_pLink, "slotMirrorAndroidAudio", Qt::QueuedConnection, Q_ARG(bool, true));
    QMetaObject::invokeMethod(m_pLink, "slotAndroidProtocolVersion", Qt::QueuedConnection, Q_ARG(int, 3));
    QMetaObject::invokeMethod(m_pLink, "slotReqAudioPermissions", Qt::QueuedConnection);
    QMetaObject::invokeMethod(m_pLink, "slotStartMirrorAndroid", Qt::QueuedConnection);
    QMetaObject::invokeMethod(m_pLink, "slotClose", Qt::QueuedConnection);
    const QByteArray commands = AgentCommand::resolution(1920, 1080).toUtf8() + AgentCommand::audio(true).toUtf8()
        + AgentCommand::protocolVersion(3).toUtf8() + AgentCommand::permission().toUtf8()
        + AgentCommand::startMirror().toUtf8() + AgentCommand::close().toUtf8();
    QTRY_COMPARE_WITH_TIMEOUT(m_pAgent->received(), greeted + commands, 10000);
    // Each waits for the answer to the one before: six round trips.
    qInfo("six commands, one after the other's answer: %lld ms", roundTrips.elapsed());
    QTRY_COMPARE_WITH_TIMEOUT(m_pReports->steps, (QList<int>{2, 0}), 10000);

    // The agent ends the link: the manager hears it and commands stop.
    m_pAgent->closeClient();
    QTRY_COMPARE_WITH_TIMEOUT(m_pReports->nDisconnected, 1, 10000);
    const QByteArray before = m_pAgent->received();
    QMetaObject::invokeMethod(m_pLink, "slotStartMirrorAndroid", Qt::QueuedConnection);
    QTest::qWait(200);
    QCOMPARE(m_pAgent->received(), before);
}

void tst_AndroidHelper::lowestSerialFirst()
{
    startLink();
    for (const char *szSerial : {"ZX1", "AB2", "MM3"}) {
        m_pLink->cbDevAdded(szSerial);
        m_pLink->cbDevChanged(szSerial, 1);
    }
    // No answers: the package query fails, which is enough to see the serial.
    m_pAdb->on("dumpsys", FakeAdb::Reply{"error: device offline", 1});
    QMetaObject::invokeMethod(m_pLink, "slotUSBConnectAndroid", Qt::QueuedConnection);
    QTRY_COMPARE_WITH_TIMEOUT(m_pReports->events, QList<int>{25}, 10000);
    for (const QStringList &args : m_pAdb->calls())
        QCOMPARE(args.mid(0, 2), (QStringList{"-s", "AB2"}));
}

void tst_AndroidHelper::preparationRefusesSecondRequest()
{
    answerReadyPhone("2.1.0");
    startLink();
    connectReady("R58M");
    waitArmed();
    // A second request while the first waits is refused.
    QMetaObject::invokeMethod(m_pLink, "slotUSBConnectAndroid", Qt::QueuedConnection);
    QTest::qWait(300);
    QCOMPARE(m_pAdb->callLines().filter(" logcat ").size(), 1);
    LinkClock::advance(DC::AndroidHelper::kLaunchWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_pReports->connects.size(), 1, 20000);
    // Once connected, requests start nothing.
    QMetaObject::invokeMethod(m_pLink, "slotUSBConnectAndroid", Qt::QueuedConnection);
    QTest::qWait(300);
    QCOMPARE(m_pAdb->callLines().filter(" logcat ").size(), 1);
    QCOMPARE(m_pReports->events, QList<int>{});
}

void tst_AndroidHelper::failures_data()
{
    QTest::addColumn<QString>("words");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<int>("exit");
    QTest::addColumn<bool>("agentListens");
    QTest::addColumn<QList<int>>("events");
    QTest::newRow("install out of space") << "install" << QByteArray("adb: error: No space left on device") << 1
                                          << true << QList<int>{21, 18};
    QTest::newRow("install failure") << "install" << QByteArray("Failure [INSTALL_FAILED_INSUFFICIENT_STORAGE]")
                                     << 1 << true << QList<int>{21, 23};
    QTest::newRow("package query fails") << "dumpsys" << QByteArray("error: closed") << 1 << true << QList<int>{25};
    QTest::newRow("Error on start") << "am start" << QByteArray("Error: Activity not started") << 0 << true
                                    << QList<int>{21, 22};
    QTest::newRow("forward fails") << "forward" << QByteArray("error: cannot bind") << 1 << true
                                   << QList<int>{21, 25};
    QTest::newRow("agent does not listen") << "" << QByteArray() << 0 << false << QList<int>{21, 25};
}

void tst_AndroidHelper::failures()
{
    QFETCH(QString, words);
    QFETCH(QByteArray, out);
    QFETCH(int, exit);
    QFETCH(bool, agentListens);
    QFETCH(QList<int>, events);
    if (!words.isEmpty())
        m_pAdb->on(words, FakeAdb::Reply{out, exit});
    if (!agentListens)
        m_pAdb->on("broadcast", FakeAdb::Reply{});
    answerReadyPhone("");
    startLink();
    connectReady("R58M");
    // Failures after the start need the 5 s pause stepped over.
    QTRY_VERIFY_WITH_TIMEOUT(m_pReports->events == events || LinkClock::armedCount() > 0, 20000);
    LinkClock::advance(DC::AndroidHelper::kLaunchWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_pReports->events, events, 20000);
    QTest::qWait(200);
    QCOMPARE(m_pReports->connects.size(), 0);
    QCOMPARE(m_pReports->events, events);
}

void tst_AndroidHelper::controlLinkNeedsTheAgent_data()
{
    QTest::addColumn<QString>("far");
    // adb's forwarded port takes the connection and closes it once the phone
    // refused it: at once, or after the link looked at it.
    QTest::newRow("closed at once") << "close";
    QTest::newRow("closed a moment later") << "late";
    // Something that holds the port but is not the agent.
    QTest::newRow("never greets") << "silent";
}

// The link counts as made only when the agent at the far end greeted: a
// connection taken and closed, or one that never greets, is a failed link
// (the wizard's "could not connect" page), never a made link.
void tst_AndroidHelper::controlLinkNeedsTheAgent()
{
    QFETCH(QString, far);
    QTcpServer stranger;
    QList<QTcpSocket *> taken;
    connect(&stranger, &QTcpServer::newConnection, this, [&] {
        while (QTcpSocket *pSocket = stranger.nextPendingConnection()) {
            taken << pSocket;
            if (far == "close")
                pSocket->close();
            else if (far == "late")
                QTimer::singleShot(100, pSocket, [pSocket] { pSocket->close(); });
        }
    });
    // Before the ready phone's rules: the first that fits answers.
    bool bPortTaken = false;
    m_pAdb->on("broadcast", [&](const QStringList &args) {
        if (const int nPort = videoPort(args))
            bPortTaken = !stranger.listen(QHostAddress::LocalHost, quint16(nPort + 2));
        return FakeAdb::Reply{"Broadcast completed: result=0\n"};
    });
    answerReadyPhone("2.1.0");
    startLink();
    connectReady("R58M");
    waitArmed();
    LinkClock::advance(DC::AndroidHelper::kLaunchWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!taken.isEmpty() || bPortTaken, 20000);
    // The port the link chose (from the time) is held by another program on
    // this machine (another test run beside this one): its peer is not ours.
    if (bPortTaken)
        QSKIP("the control port the link chose is taken on this machine");
    if (far == "silent") {
        // It waits for the greeting on its clock, then gives up.
        waitArmed();
        LinkClock::advance(DC::AndroidHelper::kControlWaitMs);
    }
    QTRY_COMPARE_WITH_TIMEOUT(m_pReports->events, QList<int>{25}, 20000);
    QTest::qWait(200);
    QCOMPARE(m_pReports->events, QList<int>{25});
    QCOMPARE(m_pReports->connects.size(), 0);
    QCOMPARE(m_pReports->steps.count(2), 0);
}

void tst_AndroidHelper::unplugDuringPreparation()
{
    answerReadyPhone("2.1.0");
    startLink();
    connectReady("R58M");
    waitArmed();
    m_pLink->cbDevRemoved("R58M");
    QTRY_COMPARE_WITH_TIMEOUT(m_pReports->nDevOff, 1, 10000);
    LinkClock::advance(DC::AndroidHelper::kLaunchWaitMs);
    QTest::qWait(500);
    QCOMPARE(m_pAdb->callLines().filter("broadcast").size(), 0);
    QCOMPARE(m_pReports->connects.size(), 0);
}

void tst_AndroidHelper::hostileSerials_data()
{
    QTest::addColumn<QString>("serial");
    QTest::newRow("parent folder") << "../x";
    QTest::newRow("slash") << "a/b";
    QTest::newRow("an option") << "-s x";
}

void tst_AndroidHelper::hostileSerials()
{
    QFETCH(QString, serial);
    answerReadyPhone("2.1.0");
    startLink();
    connectReady(serial);
    // Refused before any adb run: the package query fails for it.
    QTRY_COMPARE_WITH_TIMEOUT(m_pReports->events, QList<int>{25}, 10000);
    for (const QStringList &args : m_pAdb->calls())
        QVERIFY2(!args.contains(serial) && !args.contains("x"), qPrintable(args.join(' ')));
    // Nothing written outside the data folder.
    const QDir data(YkResourceMgr::instance()->productDataDir());
    QVERIFY(!QFile::exists(data.filePath("../x_logcat.log")));
    QVERIFY(!QFile::exists(data.filePath("a/b_logcat.log")));
}

void tst_AndroidHelper::agentAlreadyInFront()
{
    // The agent runs and is in front; rules match in order.
    m_pAdb->on("pidof", FakeAdb::Reply{"4242\n"});
    m_pAdb->on("dumpsys window", FakeAdb::Reply{"  mCurrentFocus=Window{1 u0 com.example.agent/.Main}\n"});
    answerReadyPhone("2.1.0");
    startLink();
    connectReady("R58M");
    waitArmed();
    QCOMPARE(m_pAdb->callLines().filter(" am start ").size(), 0);
    QVERIFY(m_pAdb->callLines().filter("dumpsys window").size() == 1);
}

void tst_AndroidHelper::adbOutputBoundedAndTimed()
{
    // adb runs block their thread; the fake adb answers on this one.
    m_pAdb->on("dumpsys", FakeAdb::Reply{QByteArray(3 << 20, 'x')});
    m_pAdb->on("forward", FakeAdb::Reply{QByteArray(), 0, true});
    JdAdb::Result big;
    JdAdb::Result stuck;
    std::atomic<qint64> nStuckMs{-1};
    std::thread runner([&] {
        JdAdb adb;
        adb.setProgram(FakeAdb::program());
        big = adb.run({"-s", "R58M", "shell", "dumpsys", "package", "com.example.agent"}, 20000);
        QElapsedTimer clock;
        clock.start();
        stuck = adb.run({"-s", "R58M", "forward", "tcp:1", "tcp:1"}, 1000);
        nStuckMs = clock.elapsed();
    });
    QTRY_VERIFY_WITH_TIMEOUT(nStuckMs >= 0, 30000);
    runner.join();
    QVERIFY(big.bRan);
    QCOMPARE(big.out.size(), JdAdb::kMaxOutput);
    // A run that does not end is ended at its time limit and counts as failed.
    QVERIFY(!stuck.bRan);
    QVERIFY(nStuckMs.load() >= 1000 && nStuckMs.load() < 10000);
}

// A run past its time limit is logged by its command's name alone: the
// other arguments may hold the pairing code or the QR code's password.
void tst_AndroidHelper::timedOutRunLogsNoSecret_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("secret");
    QTest::addColumn<QString>("line");
    QTest::newRow("pair with a code") << QStringList{"pair", "192.168.1.20:37099", "482913"} << "482913"
                                      << "adb pair took longer than 1000 ms";
    QTest::newRow("pair with a password") << QStringList{"pair", "192.168.1.20:37099", "Qx81mZp0aT"} << "Qx81mZp0aT"
                                          << "adb pair took longer than 1000 ms";
    QTest::newRow("a device's command") << QStringList{"-s", "R58M", "forward", "tcp:1", "tcp:1"} << "tcp:1"
                                        << "adb forward took longer than 1000 ms";
}

void tst_AndroidHelper::timedOutRunLogsNoSecret()
{
    QFETCH(QStringList, args);
    QFETCH(QString, secret);
    QFETCH(QString, line);
    const QString strCommand = args.value(args.value(0) == "-s" ? 2 : 0);
    m_pAdb->on(strCommand, FakeAdb::Reply{QByteArray(), 0, true});
    QTemporaryDir logDir;
    const QString strLog = logDir.filePath("adb.log");
    SetLogfile(QFile::encodeName(strLog).constData());
    std::atomic<bool> bDone{false};
    JdAdb::Result result;
    std::thread runner([&] {
        JdAdb adb;
        adb.setProgram(FakeAdb::program());
        result = adb.run(args, 1000);
        bDone = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(bDone.load(), 30000);
    runner.join();
    SetLogfile(nullptr);
    QVERIFY(!result.bRan);
    QFile log(strLog);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    QVERIFY2(text.contains(line.toUtf8()), text.constData());
    QVERIFY2(!text.contains(secret.toUtf8()), text.constData());
}

// No agent beside the program: no install, no start; the phone's own
// screenrecord (cut at one second here, as it is at three minutes on a
// phone) is framed for the receiver on one connection, started again at
// each end and at a turn of the display.
void tst_AndroidHelper::screenRecordWithoutAgent()
{
    QVERIFY(QFile::remove(m_pAgentDir->filePath("adagent.apk")));
    qputenv("FAKE_ADB_SCREENRECORD_SECONDS", "1");
    std::atomic<int> nRotation{0};
    m_pAdb->on("wm size", FakeAdb::Reply{"Physical size: 720x1280\n"});
    m_pAdb->on("getprop ro.build.version.sdk", FakeAdb::Reply{"29\n"});
    m_pAdb->on("dumpsys input", [&](const QStringList &) {
        return FakeAdb::Reply{"  Viewport INTERNAL: displayId=0, orientation=" + QByteArray::number(nRotation.load())
            + ", logicalFrame=[0, 0, 720, 1280]\n"};
    });
    FakeAdb::Reply screen;
    screen.bScreen = true;
    m_pAdb->on("exec-out screenrecord", screen);
    startLink();
    connectReady("R58M");
    QTRY_COMPARE_WITH_TIMEOUT(m_pReports->connects.size(), 1, 20000);
    QCOMPARE(m_pReports->pictureOnly, QList<int>{29});
    QCOMPARE(m_pReports->steps, QList<int>{2});
    QCOMPARE(m_pReports->events, QList<int>{});
    QCOMPARE(adbWords(), (QStringList{"shell wm size", "shell getprop ro.build.version.sdk"}));

    // The sound port takes its connection and ends it.
    QTcpSocket sound;
    sound.connectToHost(QHostAddress::LocalHost, quint16(m_pReports->connects.first().second));
    QTRY_COMPARE_WITH_TIMEOUT(sound.state(), QAbstractSocket::UnconnectedState, 10000);

    FramedReader reader(quint16(m_pReports->connects.first().first));
    QTRY_VERIFY_WITH_TIMEOUT(reader.nMedia > 5, 20000);
    QCOMPARE(reader.infos, QList<QSize>{QSize(720, 1280)});
    const QStringList first = m_pAdb->callLines().filter("screenrecord");
    QCOMPARE(first, QStringList{"-s R58M exec-out screenrecord --output-format=h264 --size 720x1280 --bit-rate 2700000 -"});
    // The run ends at its limit: a new one on the same connection.
    QTRY_VERIFY_WITH_TIMEOUT(reader.infos.size() >= 2 && reader.nMedia > reader.nMediaAtLastInfo + 5, 20000);
    QCOMPARE(reader.infos.at(1), QSize(720, 1280));
    QCOMPARE(m_pAdb->callLines().filter("screenrecord").at(1), first.first());
    // A second connection to the picture port is refused.
    QTcpSocket intruder;
    intruder.connectToHost(QHostAddress::LocalHost, quint16(m_pReports->connects.first().first));
    QVERIFY(!intruder.waitForConnected(1000) || !intruder.waitForReadyRead(500));

    // The display turns: the stream starts again at the turned size.
    nRotation = 1;
    QTRY_VERIFY_WITH_TIMEOUT(reader.infos.contains(QSize(1280, 720)), 20000);
    QVERIFY(m_pAdb->callLines().filter("--size 1280x720").size() >= 1);
    // A smaller size asked for, as the mirror window's list does.
    QMetaObject::invokeMethod(m_pLink, "slotResolutionChanged", Qt::QueuedConnection, Q_ARG(int, 640), Q_ARG(int, 360));
    QTRY_VERIFY_WITH_TIMEOUT(reader.infos.contains(QSize(640, 360)), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(reader.nMedia > reader.nMediaAtLastInfo + 3, 20000);

    // Closed by the manager: the stream ends.
    QMetaObject::invokeMethod(m_pLink, "slotClose", Qt::QueuedConnection);
    QTRY_COMPARE_WITH_TIMEOUT(reader.socket.state(), QAbstractSocket::UnconnectedState, 10000);
    QCOMPARE(m_pReports->events, QList<int>{});
}

// Over a slow network screenrecord's pictures arrive in parts: every
// picture reaches the receiver whole, as the phone wrote it, however long
// the network pauses inside one. The last picture before a still screen
// (nothing follows it) is handed on after a quiet moment once it is whole;
// cut by a long pause, it is not handed on before its tail arrives.
void tst_AndroidHelper::screenPicturesArriveWhole_data()
{
    QTest::addColumn<int>("frames"); // 0: a moving screen
    QTest::addColumn<int>("lastPauseMs");
    QTest::newRow("a pause inside every tenth") << 0 << 0;
    QTest::newRow("still after the last") << 12 << 0;
    QTest::newRow("a long pause inside the last, then still") << 12 << 1500;
}

void tst_AndroidHelper::screenPicturesArriveWhole()
{
    QFETCH(int, frames);
    QFETCH(int, lastPauseMs);
    QVERIFY(QFile::remove(m_pAgentDir->filePath("adagent.apk")));
    QTemporaryDir logDir;
    const QString strLog = logDir.filePath("pictures");
    qputenv("FAKE_ADB_SCREEN_PAUSE_MS", "60");
    qputenv("FAKE_PICTURES_LOG", QFile::encodeName(strLog));
    if (frames > 0) {
        qputenv("FAKE_PICTURES_FRAMES", QByteArray::number(frames));
        qputenv("FAKE_PICTURES_LAST_PAUSE_MS", QByteArray::number(lastPauseMs));
    }
    const auto unset = qScopeGuard([] {
        for (const char *szName :
            {"FAKE_ADB_SCREEN_PAUSE_MS", "FAKE_PICTURES_LOG", "FAKE_PICTURES_FRAMES", "FAKE_PICTURES_LAST_PAUSE_MS"})
            qunsetenv(szName);
    });
    m_pAdb->on("wm size", FakeAdb::Reply{"Physical size: 720x1280\n"});
    FakeAdb::Reply screen;
    screen.bScreen = true;
    m_pAdb->on("exec-out screenrecord", screen);
    startLink();
    connectReady("R58M");
    QTRY_COMPARE_WITH_TIMEOUT(m_pReports->connects.size(), 1, 20000);
    FramedReader reader(quint16(m_pReports->connects.first().first));
    // The stand-in's log: one line a picture, and an empty one after.
    const auto written = [&strLog] {
        QFile log(strLog);
        return log.open(QIODevice::ReadOnly) ? log.readAll().split('\n') : QByteArrayList();
    };
    if (lastPauseMs > 0) {
        // The one before the last is handed on when the last begins.
        QTRY_COMPARE_WITH_TIMEOUT(reader.pictures.size(), frames - 1, 30000);
        // The stand-in logs the last picture when its pause is over, just
        // before its tail: until then, nothing more reaches the receiver
        // (the count is taken before the log is read).
        QDeadlineTimer deadline(lastPauseMs + 20000);
        for (;;) {
            const int nReceived = reader.pictures.size();
            if (written().size() > frames)
                break;
            QCOMPARE(nReceived, frames - 1);
            QVERIFY2(!deadline.hasExpired(), "the stand-in never ended its pause");
            QTest::qWait(20);
        }
    }
    if (frames > 0) {
        // The last picture, then the screen stands still: it comes all the same.
        QTRY_COMPARE_WITH_TIMEOUT(reader.pictures.size(), frames, 20000);
    } else {
        // Four pictures with a pause inside (the 6th, 16th, 26th and 36th).
        QTRY_VERIFY_WITH_TIMEOUT(reader.nMedia >= 40, 30000);
    }
    QMetaObject::invokeMethod(m_pLink, "slotClose", Qt::QueuedConnection);
    QTRY_COMPARE_WITH_TIMEOUT(reader.socket.state(), QAbstractSocket::UnconnectedState, 10000);
    const QByteArrayList hashes = written();
    for (int i = 0; i < reader.pictures.size(); ++i)
        QVERIFY2(reader.pictures.at(i) == hashes.value(i), qPrintable(QString("picture %1 is not as written").arg(i)));
    if (frames == 0)
        return;
    QCOMPARE(reader.pictures.size(), frames);
    // The stand-in pauses in the middle of the last picture: far from its
    // end, where a decoder could not take the cut picture for a whole one.
    const int nSize = reader.sizes.last();
    QVERIFY2(nSize - nSize / 2 > 1000, qPrintable(QString::number(nSize)));
}

Q_DECLARE_METATYPE(JdAdbWifi::Outcome)

// Wireless debugging with what the user typed and what adb answers: each
// address and the code reach adb as arguments of their own (anything else
// is refused before adb runs); adb's words, not its exit code, decide; a
// phone that connects streams its screen over its network serial. A phone
// connected is let go (disconnected from the program's adb server) when it
// never became usable, and when its mirror closes.
void tst_AndroidHelper::wirelessDebugging_data()
{
    QTest::addColumn<QString>("pairAddress");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QByteArray>("pairAnswer");
    QTest::addColumn<QByteArray>("connectAnswer");
    QTest::addColumn<QByteArray>("state"); // in "adb devices"; empty: not listed
    QTest::addColumn<JdAdbWifi::Outcome>("outcome"); // Ok: the screen streams
    QTest::addColumn<QStringList>("runs");
    const QString strPair("192.168.1.20:37099");
    const QString strAddress("192.168.1.20:41234");
    const QByteArray paired("Successfully paired to 192.168.1.20:37099 [guid=adb-R58M20-x9Qk2b]\n");
    const QByteArray connected("connected to 192.168.1.20:41234\n");
    const QStringList all{"pair 192.168.1.20:37099 482913", "connect 192.168.1.20:41234", "devices"};
    const QString strLetGo("disconnect 192.168.1.20:41234");
    QTest::newRow("paired and connected")
        << strPair << "482913" << strAddress << paired << connected << QByteArray("device") << JdAdbWifi::Ok << all;
    QTest::newRow("paired before: no code")
        << "" << "" << strAddress << QByteArray() << QByteArray("already connected to 192.168.1.20:41234\n")
        << QByteArray("device") << JdAdbWifi::Ok << QStringList{"connect 192.168.1.20:41234", "devices"};
    QTest::newRow("wrong code") << strPair << "482914" << strAddress
                                << QByteArray("Failed: Wrong password or connection was dropped.\n") << connected
                                << QByteArray("device") << JdAdbWifi::WrongCode
                                << QStringList{"pair 192.168.1.20:37099 482914"};
    QTest::newRow("pairing window closed")
        << strPair << "482913" << strAddress << QByteArray("Failed: Unable to start pairing client.\n") << connected
        << QByteArray("device") << JdAdbWifi::PairUnreachable << QStringList(all.mid(0, 1));
    QTest::newRow("adb older than 30") << strPair << "482913" << strAddress
                                       << QByteArray("adb: unknown command pair\n") << connected
                                       << QByteArray("device") << JdAdbWifi::CannotPair << QStringList(all.mid(0, 1));
    QTest::newRow("connection refused")
        << strPair << "482913" << strAddress << paired
        << QByteArray("failed to connect to '192.168.1.20:41234': Connection refused\n") << QByteArray()
        << JdAdbWifi::ConnectRefused << QStringList(all.mid(0, 2));
    QTest::newRow("another phone answered") << strPair << "482913" << strAddress << paired
                                            << QByteArray("connected to 192.168.1.21:41234\n") << QByteArray("device")
                                            << JdAdbWifi::Failed << QStringList(all.mid(0, 2));
    QTest::newRow("never allowed") << strPair << "482913" << strAddress << paired << connected
                                   << QByteArray("unauthorized") << JdAdbWifi::NotAllowed << all + QStringList{strLetGo};
    QTest::newRow("never listed") << strPair << "482913" << strAddress << paired << connected << QByteArray()
                                  << JdAdbWifi::NoDevice << all + QStringList{strLetGo};
    QTest::newRow("option as an address") << strPair << "482913" << "-L:5555" << paired << connected
                                          << QByteArray("device") << JdAdbWifi::BadInput << QStringList();
    QTest::newRow("shell words in the code") << strPair << "4829;reboot" << strAddress << paired << connected
                                             << QByteArray("device") << JdAdbWifi::BadInput << QStringList();
    QTest::newRow("code without a pairing address") << "" << "482913" << strAddress << paired << connected
                                                    << QByteArray("device") << JdAdbWifi::BadInput << QStringList();
}

void tst_AndroidHelper::wirelessDebugging()
{
    QFETCH(QString, pairAddress);
    QFETCH(QString, code);
    QFETCH(QString, address);
    QFETCH(QByteArray, pairAnswer);
    QFETCH(QByteArray, connectAnswer);
    QFETCH(QByteArray, state);
    QFETCH(JdAdbWifi::Outcome, outcome);
    QFETCH(QStringList, runs);
    QVERIFY(QFile::remove(m_pAgentDir->filePath("adagent.apk")));
    // adb prints its failures and ends with 0 all the same.
    m_pAdb->on("pair", FakeAdb::Reply{pairAnswer, pairAnswer.startsWith("adb:") ? 1 : 0});
    m_pAdb->on("connect", FakeAdb::Reply{connectAnswer});
    const QByteArray line = state.isEmpty() ? QByteArray() : "192.168.1.20:41234\t" + state + "\n";
    m_pAdb->on("devices", FakeAdb::Reply{"List of devices attached\n" + line + "\n"});
    m_pAdb->on("-s 192.168.1.20:41234 wm size", FakeAdb::Reply{"Physical size: 720x1280\n"});
    m_pAdb->on("-s 192.168.1.20:41234 getprop", FakeAdb::Reply{"31\n"});
    FakeAdb::Reply screen;
    screen.bScreen = true;
    m_pAdb->on("-s 192.168.1.20:41234 exec-out screenrecord", screen);
    startLink(false, 2);
    QMetaObject::invokeMethod(m_pLink, "slotWifiAdbConnect", Qt::QueuedConnection, Q_ARG(QString, pairAddress),
        Q_ARG(QString, code), Q_ARG(QString, address));
    // The link polls adb on its stepped clock while the phone is not ready.
    stepClockUntilWifiAnswer(DC::AndroidHelper::kWifiPollMs, 30000, 10);
    // The runs but the polls of the device list.
    const auto runsNow = [this] {
        QStringList lines = m_pAdb->callLines();
        lines.removeAll("devices");
        return lines;
    };
    const QStringList lines = runsNow();
    QStringList expected = runs;
    const bool bPolled = runs.contains("devices");
    expected.removeAll("devices");
    const QString strLetGo("disconnect 192.168.1.20:41234");
    // A server of the user's own keeps what is connected to it.
    const bool bPrivate = JdAdbProcess::usesPrivateServer();
    if (!bPrivate)
        expected.removeAll(strLetGo);
    if (bPolled)
        QVERIFY(m_pAdb->callLines().contains("devices"));
    if (outcome != JdAdbWifi::Ok) {
        QCOMPARE(m_pReports->wifiFailures, QList<int>{int(outcome)});
        // The phone is let go in the background.
        QTRY_COMPARE_WITH_TIMEOUT(runsNow(), expected, 10000);
        QVERIFY(m_pReports->connects.isEmpty());
        QCOMPARE(m_pReports->steps, outcome == JdAdbWifi::BadInput ? QList<int>{} : (QList<int>{1, 0}));
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(m_pReports->connects.size(), 1, 20000);
    QCOMPARE(m_pReports->wifiFailures, QList<int>{});
    QCOMPARE(m_pReports->steps, (QList<int>{1, 2}));
    QCOMPARE(m_pReports->pictureOnly, QList<int>{31});
    QCOMPARE(lines.mid(0, expected.size()), expected);
    // The screen over the phone's network serial, framed for the receiver.
    FramedReader reader(quint16(m_pReports->connects.first().first));
    QTRY_VERIFY_WITH_TIMEOUT(reader.nMedia > 3, 20000);
    QCOMPARE(reader.infos.first(), QSize(720, 1280));
    QVERIFY(m_pAdb->callLines().filter("-s 192.168.1.20:41234 exec-out screenrecord").size() == 1);
    // A phone over Wi-Fi is not a phone on the cable.
    m_pLink->cbDevAdded(address);
    m_pLink->cbDevChanged(address, 1);
    QCOMPARE(m_pLink->connectedDeviceCount(), 0);
    m_pLink->cbDevAdded("R58M");
    m_pLink->cbDevChanged("R58M", 1);
    QCOMPARE(m_pLink->connectedDeviceCount(), 1);
    // Reports come in order: only the phone on the cable's.
    QTRY_VERIFY_WITH_TIMEOUT(m_pReports->nAdbOk > 0, 10000);
    QCOMPARE(m_pReports->nAdbOk, 1);
    QVERIFY(!m_pAdb->callLines().contains(strLetGo));
    QMetaObject::invokeMethod(m_pLink, "slotClose", Qt::QueuedConnection);
    QTRY_COMPARE_WITH_TIMEOUT(reader.socket.state(), QAbstractSocket::UnconnectedState, 10000);
    waitLinkTurned();
    if (bPrivate)
        QTRY_COMPARE_WITH_TIMEOUT(m_pAdb->callLines().count(strLetGo), 1, 10000);
    else
        QCOMPARE(m_pAdb->callLines().count(strLetGo), 0);
}

// The QR code's way as the network and adb answer it: "adb mdns services"
// is asked until the phone that scanned our code offers pairing under its
// name, then the pairing runs with our password and the connection with the
// address the same phone offers next; anything else on the network is left
// alone (junk, look-alikes, public addresses: looked past until the code
// is withdrawn). A withdrawn code stops the looking.
void tst_AndroidHelper::wirelessQrCode_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QList<QByteArray>>("looks"); // answers in turn, the last one repeated
    QTest::addColumn<int>("mdnsExit");
    QTest::addColumn<QByteArray>("pairAnswer");
    QTest::addColumn<int>("withdrawn"); // the code is withdrawn after that many looks; 0: not
    QTest::addColumn<int>("outcome"); // JdAdbWifi outcome; -1: none, the screen streams
    QTest::addColumn<QStringList>("runs"); // besides "mdns services" and "devices"
    const QString strPassword("x7Kp2mQ9aZ");
    const QByteArray head("List of discovered mdns services\n");
    const QByteArray other("adb-OTHER\t_adb-tls-connect._tcp\t192.168.1.77:40001\n"
                           "tessaryn-Ab3dE6gH9kX\t_adb-tls-pairing._tcp\t192.168.1.77:40002\n");
    const QByteArray ours("tessaryn-Ab3dE6gH9k\t_adb-tls-pairing._tcp\t192.168.1.20:37099\n");
    const QByteArray connect("adb-R58M20-x9Qk2b\t_adb-tls-connect._tcp\t192.168.1.20:41234\n");
    const QByteArray paired("Successfully paired to 192.168.1.20:37099 [guid=adb-R58M20-x9Qk2b]\n");
    const QStringList pairRun{"pair 192.168.1.20:37099 " + strPassword};
    const QStringList all = pairRun + QStringList{"connect 192.168.1.20:41234"};
    QTest::newRow("scanned at the third look")
        << strPassword << QList<QByteArray>{head, head + other, head + other + ours, head + other + connect} << 0
        << paired << 0 << -1 << all;
    QTest::newRow("adb older than 30") << strPassword << QList<QByteArray>{"adb: unknown command mdns\n"} << 1
                                       << paired << 0 << int(JdAdbWifi::CannotPair) << QStringList();
    QTest::newRow("never scanned") << strPassword << QList<QByteArray>{head + other} << 0 << paired << 0
                                   << int(JdAdbWifi::NoScan) << QStringList();
    QTest::newRow("our name at a public address")
        << strPassword << QList<QByteArray>{head + "tessaryn-Ab3dE6gH9k\t_adb-tls-pairing._tcp\t203.0.113.5:37099\n"}
        << 0 << paired << 3 << -1 << QStringList();
    QTest::newRow("junk from adb") << strPassword << QList<QByteArray>{QByteArray("\x00\xff\t\t\t\n", 6), ""} << 0
                                   << paired << 3 << -1 << QStringList();
    QTest::newRow("phone refused the password")
        << strPassword << QList<QByteArray>{head + ours} << 0
        << QByteArray("Failed: Wrong password or connection was dropped.\n") << 0 << int(JdAdbWifi::WrongCode)
        << pairRun;
    QTest::newRow("paired, no connection offered")
        << strPassword << QList<QByteArray>{head + ours, head + other} << 0 << paired << 0
        << int(JdAdbWifi::NoDevice) << pairRun;
    QTest::newRow("connection offered by another address only")
        << strPassword
        << QList<QByteArray>{head + ours, head + "adb-R58M20-x9Qk2b\t_adb-tls-connect._tcp\t192.168.1.21:41234\n"}
        << 0 << paired << 0 << int(JdAdbWifi::NoDevice) << pairRun;
    QTest::newRow("not a password of ours") << "x7Kp;reboot" << QList<QByteArray>{head + ours} << 0 << paired
                                            << 0 << int(JdAdbWifi::BadInput) << QStringList();
    QTest::newRow("withdrawn before the scan") << strPassword << QList<QByteArray>{head, head + ours} << 0 << paired
                                               << 1 << -1 << QStringList();
}

void tst_AndroidHelper::wirelessQrCode()
{
    QFETCH(QString, password);
    QFETCH(QList<QByteArray>, looks);
    QFETCH(int, mdnsExit);
    QFETCH(QByteArray, pairAnswer);
    QFETCH(int, withdrawn);
    QFETCH(int, outcome);
    QFETCH(QStringList, runs);
    QVERIFY(QFile::remove(m_pAgentDir->filePath("adagent.apk")));
    auto pLooks = std::make_shared<int>(0);
    m_pAdb->on("mdns services", [=](const QStringList &) {
        return FakeAdb::Reply{looks.value(qMin((*pLooks)++, looks.size() - 1)), mdnsExit};
    });
    m_pAdb->on("pair", FakeAdb::Reply{pairAnswer});
    m_pAdb->on("connect", FakeAdb::Reply{"connected to 192.168.1.20:41234\n"});
    m_pAdb->on("devices", FakeAdb::Reply{"List of devices attached\n192.168.1.20:41234\tdevice\n\n"});
    m_pAdb->on("-s 192.168.1.20:41234 wm size", FakeAdb::Reply{"Physical size: 720x1280\n"});
    m_pAdb->on("-s 192.168.1.20:41234 getprop", FakeAdb::Reply{"31\n"});
    FakeAdb::Reply screen;
    screen.bScreen = true;
    m_pAdb->on("-s 192.168.1.20:41234 exec-out screenrecord", screen);
    startLink(false, 2);
    QMetaObject::invokeMethod(m_pLink, "slotWifiAdbQr", Qt::QueuedConnection,
        Q_ARG(QString, "tessaryn-Ab3dE6gH9k"), Q_ARG(QString, password));
    if (withdrawn) {
        for (int nLook = 1; nLook <= withdrawn; ++nLook) {
            QTRY_COMPARE_WITH_TIMEOUT(*pLooks, nLook, 10000);
            QTRY_VERIFY_WITH_TIMEOUT(LinkClock::armedCount() > 0, 10000);
            if (nLook == withdrawn)
                QMetaObject::invokeMethod(m_pLink, "slotWifiAdbQrStop", Qt::QueuedConnection);
            LinkClock::advance(DC::AndroidHelper::kQrPollMs);
        }
        // Once the link's thread is free again nothing waits to look again.
        std::atomic<int> nIdle{-1};
        QMetaObject::invokeMethod(m_pLink, [&nIdle] { nIdle = LinkClock::armedCount(); }, Qt::QueuedConnection);
        QTRY_VERIFY_WITH_TIMEOUT(nIdle >= 0, 10000);
        QCOMPARE(nIdle.load(), 0);
        QCOMPARE(m_pAdb->callLines().filter("mdns services").size(), withdrawn);
        QVERIFY(m_pAdb->callLines().filter("pair").isEmpty());
        QCOMPARE(m_pReports->wifiFailures, QList<int>{});
        QVERIFY(m_pReports->connects.isEmpty());
        return;
    }
    // The link looks on its stepped clock: two minutes pass quickly.
    stepClockUntilWifiAnswer(DC::AndroidHelper::kQrPollMs, 60000, 5);
    QStringList lines = m_pAdb->callLines();
    lines.removeAll("devices");
    const int nLooks = lines.removeAll("mdns services");
    QCOMPARE(lines.mid(0, runs.size()), runs);
    if (outcome >= 0) {
        QCOMPARE(m_pReports->wifiFailures, QList<int>{outcome});
        QCOMPARE(lines, runs);
        QVERIFY(m_pReports->connects.isEmpty());
        // Looking for the scan never claims the connection step.
        const QList<int> steps = outcome == JdAdbWifi::BadInput ? QList<int>{}
            : runs.isEmpty()                                   ? QList<int>{0}
                                                               : QList<int>{1, 0};
        QCOMPARE(m_pReports->steps, steps);
        if (outcome == JdAdbWifi::NoScan)
            QVERIFY(nLooks > DC::AndroidHelper::kQrScanWaitMs / DC::AndroidHelper::kQrPollMs);
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(m_pReports->connects.size(), 1, 20000);
    QCOMPARE(m_pReports->wifiFailures, QList<int>{});
    QCOMPARE(m_pReports->steps, (QList<int>{1, 2}));
    QCOMPARE(nLooks, 4);
    FramedReader reader(quint16(m_pReports->connects.first().first));
    QTRY_VERIFY_WITH_TIMEOUT(reader.nMedia > 3, 20000);
    QMetaObject::invokeMethod(m_pLink, "slotClose", Qt::QueuedConnection);
    QTRY_COMPARE_WITH_TIMEOUT(reader.socket.state(), QAbstractSocket::UnconnectedState, 10000);
}

// The program's end while the QR way waits for the phone's scan: the
// link's thread is told to quit, and the wait ends with it instead of
// asking adb again and again until its two minutes are up.
void tst_AndroidHelper::qrWaitEndsWithItsThread()
{
    m_pAdb->on("mdns services", FakeAdb::Reply{"List of discovered mdns services\n"});
    startLink(false, 2);
    QMetaObject::invokeMethod(m_pLink, "slotWifiAdbQr", Qt::QueuedConnection,
        Q_ARG(QString, "tessaryn-Ab3dE6gH9k"), Q_ARG(QString, "x7Kp2mQ9aZ"));
    QTRY_VERIFY_WITH_TIMEOUT(m_pAdb->callLines().contains("mdns services") && LinkClock::armedCount() > 0, 10000);
    m_pThread->quit();
    // The fake adb answers on this thread: keep it turning while waiting.
    QTRY_VERIFY_WITH_TIMEOUT(m_pThread->isFinished(), 30000);
    // The look under way when the quit came may finish; no more after it.
    QVERIFY2(m_pAdb->callLines().count("mdns services") <= 2, qPrintable(m_pAdb->callLines().join(", ")));
    QCOMPARE(m_pReports->wifiFailures, QList<int>{});
    // Its thread has ended: the link goes from here.
    delete m_pLink;
    m_pLink = nullptr;
    delete m_pThread;
}

// A phone whose screenrecord never gives a picture (an encoder that
// refuses every size): three tries, smaller after the first, then the
// receiver's connection ends and the wizard hears the link failed.
void tst_AndroidHelper::screenRecordGivesNoPicture()
{
    QVERIFY(QFile::remove(m_pAgentDir->filePath("adagent.apk")));
    m_pAdb->on("wm size", FakeAdb::Reply{"Physical size: 1440x3200\n"});
    m_pAdb->on("exec-out screenrecord", FakeAdb::Reply{"ERROR: unable to configure video/avc codec\n", 1});
    startLink();
    connectReady("R58M");
    QTRY_COMPARE_WITH_TIMEOUT(m_pReports->connects.size(), 1, 20000);
    FramedReader reader(quint16(m_pReports->connects.first().first));
    QTRY_COMPARE_WITH_TIMEOUT(m_pReports->events, QList<int>{25}, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(reader.socket.state(), QAbstractSocket::UnconnectedState, 10000);
    QCOMPARE(reader.nMedia, 0);
    const QStringList runs = m_pAdb->callLines().filter("screenrecord");
    QCOMPARE(runs.size(), AdbScreenStream::kMaxFailedRuns);
    QVERIFY2(runs.first().contains("--size 864x1920"), qPrintable(runs.first()));
    QVERIFY2(runs.last().contains("--size 576x1280"), qPrintable(runs.last()));
}

// A phone unplugged while its screen streams: once adb's device list no
// longer has it, or a run finds no such phone, the receiver's connection
// closes at once (a recording ends where the phone went), and no run is
// tried again. A phone that had shown its picture is not reported as a
// failed link; the wizard hears it was unplugged.
void tst_AndroidHelper::screenEndsWithItsPhone_data()
{
    QTest::addColumn<bool>("listed"); // adb's device list tells of the unplug
    QTest::addColumn<QByteArray>("errors"); // what the next runs write to standard error
    const QByteArray notFound("adb: device 'R58M' not found\n");
    QTest::newRow("left the device list") << true << notFound;
    QTest::newRow("adb finds no such phone") << false << notFound;
    QTest::newRow("older adb's words") << false << QByteArray("error: device 'R58M' not found\n");
    // Lines of other words, bytes that are no text among them.
    const QByteArray other("* daemon not running; starting now at tcp:5037 \xff\x00 *\n", 52);
    QByteArray flood;
    while (flood.size() < 256 * 1024)
        flood += other;
    QTest::newRow("after a flood of other words") << false << flood + notFound;
}

void tst_AndroidHelper::screenEndsWithItsPhone()
{
    QFETCH(bool, listed);
    QFETCH(QByteArray, errors);
    QVERIFY(QFile::remove(m_pAgentDir->filePath("adagent.apk")));
    // Without the list, the run ends as the phone goes (its time limit here).
    if (!listed)
        qputenv("FAKE_ADB_SCREENRECORD_SECONDS", "2");
    std::atomic<bool> bGone{false};
    QElapsedTimer clock;
    clock.start();
    std::atomic<qint64> nNotFoundAtMs{-1};
    m_pAdb->on("track-devices", FakeAdb::Reply{FakeAdb::trackList({{"R58M", "device"}}), 0, true});
    m_pAdb->on("wm size", FakeAdb::Reply{"Physical size: 720x1280\n"});
    m_pAdb->on("exec-out screenrecord", [&](const QStringList &) {
        FakeAdb::Reply reply;
        reply.bScreen = !bGone;
        if (bGone) {
            nNotFoundAtMs = clock.elapsed();
            reply.nExit = 1;
            reply.err = errors;
        }
        return reply;
    });
    startLink(listed);
    if (listed) {
        QTRY_COMPARE_WITH_TIMEOUT(m_pReports->nAdbOk, 1, 20000);
        QMetaObject::invokeMethod(m_pLink, "slotUSBConnectAndroid", Qt::QueuedConnection);
    } else {
        connectReady("R58M");
    }
    QTRY_COMPARE_WITH_TIMEOUT(m_pReports->connects.size(), 1, 20000);
    FramedReader reader(quint16(m_pReports->connects.first().first));
    QTRY_VERIFY_WITH_TIMEOUT(reader.nMedia > 5, 20000);
    const int nRuns = m_pAdb->callLines().filter("screenrecord").size();
    QCOMPARE(nRuns, 1);

    bGone = true;
    qint64 nGoneAtMs = clock.elapsed();
    if (listed)
        m_pAdb->push(FakeAdb::trackList({}));
    QTRY_COMPARE_WITH_TIMEOUT(reader.socket.state(), QAbstractSocket::UnconnectedState, 20000);
    if (!listed) {
        QVERIFY(nNotFoundAtMs >= 0);
        nGoneAtMs = nNotFoundAtMs;
    }
    const qint64 nClosedAfterMs = clock.elapsed() - nGoneAtMs;
    qInfo("the receiver's connection closed %lld ms after the phone went", nClosedAfterMs);
    // Runs tried again would take at least two pauses between them.
    QVERIFY2(nClosedAfterMs < 2 * AdbScreenStream::kRetryMs - 100, qPrintable(QString::number(nClosedAfterMs)));
    waitLinkTurned();
    QCOMPARE(m_pAdb->callLines().filter("screenrecord").size(), listed ? nRuns : nRuns + 1);
    QVERIFY2(!m_pReports->events.contains(25), "reported as a failed link");
    if (listed)
        QTRY_COMPARE_WITH_TIMEOUT(m_pReports->nDevOff, 1, 10000);
}

// A phone whose stream gives no picture (what it writes is no H.264, or
// pictures that never begin with a key picture) and stays open: the stream
// gives up after its first seconds and the wizard hears the link failed,
// as after runs that ended without a picture.
void tst_AndroidHelper::screenWithoutPictureGivesUp_data()
{
    QTest::addColumn<QByteArray>("stream");
    QByteArray noise;
    for (int i = 0; i < 4000; ++i)
        noise += "screen noise " + QByteArray::number(i * 7919 % 65521) + '\n';
    QTest::newRow("not H.264") << noise;
    QByteArray unkeyed;
    for (int i = 0; i < 200; ++i)
        unkeyed += QByteArray("\0\0\0\1\x41\x9a", 6) + QByteArray(500, char(0x5a + i % 7));
    QTest::newRow("no key picture") << unkeyed;
}

void tst_AndroidHelper::screenWithoutPictureGivesUp()
{
    QFETCH(QByteArray, stream);
    QVERIFY(QFile::remove(m_pAgentDir->filePath("adagent.apk")));
    m_pAdb->on("wm size", FakeAdb::Reply{"Physical size: 720x1280\n"});
    m_pAdb->on("exec-out screenrecord", FakeAdb::Reply{stream, 0, true});
    startLink();
    connectReady("R58M");
    QTRY_COMPARE_WITH_TIMEOUT(m_pReports->connects.size(), 1, 20000);
    FramedReader reader(quint16(m_pReports->connects.first().first));
    QTRY_COMPARE_WITH_TIMEOUT(m_pAdb->callLines().filter("screenrecord").size(), 1, 20000);
    waitArmed();
    LinkClock::advance(AdbScreenStream::kFirstPictureMs - 1);
    waitLinkTurned();
    QCOMPARE(reader.socket.state(), QAbstractSocket::ConnectedState);
    QCOMPARE(m_pReports->events, QList<int>{});
    LinkClock::advance(1);
    QTRY_COMPARE_WITH_TIMEOUT(m_pReports->events, QList<int>{25}, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(reader.socket.state(), QAbstractSocket::UnconnectedState, 10000);
    QCOMPARE(reader.nMedia, 0);
    QCOMPARE(m_pAdb->callLines().filter("screenrecord").size(), 1);
}

void tst_AndroidHelper::adbOnlyForAnAndroidPhone()
{
    m_pAdb->on("track-devices", FakeAdb::Reply{FakeAdb::trackList({}), 0, true});
    startLink(true, 1);
    QMetaObject::invokeMethod(m_pLink, [] {}, Qt::BlockingQueuedConnection);
    // Two listeners of the test's own, one after the other, started after
    // the link's set-up: by the time both reached adb, a listener the link
    // started at its set-up would have too.
    DeviceLog sink;
    for (int nRun = 1; nRun <= 2; ++nRun) {
        JdTrackDevices control(FakeAdb::program(), &sink, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(m_pAdb->callLines().count("track-devices"), nRun, 20000);
    }
    QCOMPARE(m_pAdb->callLines(), QStringList({"track-devices", "track-devices"}));
    // An Android phone is asked for: now adb's device list is followed.
    m_pLink->setConnectionKind(2);
    QTRY_COMPARE_WITH_TIMEOUT(m_pAdb->callLines().count("track-devices"), 3, 20000);
}

void tst_AndroidHelper::endAsksAdbOnlyWhenItRan_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("calls");
    // No Android phone asked for: adb never ran, so no server of ours is
    // there to end and the program's end starts no adb.
    QTest::newRow("no Android phone") << 0 << QStringList();
    QTest::newRow("Android phone followed") << 3 << QStringList({"track-devices", "kill-server"});
}

void tst_AndroidHelper::endAsksAdbOnlyWhenItRan()
{
    QFETCH(int, kind);
    QFETCH(QStringList, calls);
    if (!JdAdbProcess::usesPrivateServer())
        QSKIP("adb here goes to a server of the user's own, which is never ended");
    startLink(true, kind);
    QMetaObject::invokeMethod(m_pLink, [] {}, Qt::BlockingQueuedConnection);
    if (kind == 3)
        QTRY_COMPARE_WITH_TIMEOUT(m_pAdb->callLines().count("track-devices"), 1, 20000);
    // The fake adb answers on this thread: it keeps turning until the
    // link has ended, and every adb run the end made has been answered.
    std::atomic<bool> bEnded{false};
    QMetaObject::invokeMethod(m_pLink, "stopAdb", Qt::QueuedConnection);
    QMetaObject::invokeMethod(m_pLink, [&bEnded] { bEnded = true; }, Qt::QueuedConnection);
    QTRY_VERIFY_WITH_TIMEOUT(bEnded, 20000);
    QCOMPARE(m_pAdb->callLines(), calls);
}

void tst_AndroidHelper::stuckAdbEndsQuickly()
{
    // An adb that ignores SIGTERM and never answers: ending the link (the
    // program's end) takes a short while and leaves no adb running.
    QTemporaryDir adbDir;
    const QString strAdb = writeStuckAdb(adbDir);
    QVERIFY(!strAdb.isEmpty());
    startLink(true, 3, strAdb);
    QTRY_VERIFY_WITH_TIMEOUT(!pidsIn(adbDir).isEmpty(), 20000);
    QElapsedTimer clock;
    clock.start();
    QMetaObject::invokeMethod(m_pLink, "stopAdb", Qt::BlockingQueuedConnection);
    const qint64 nStopMs = clock.elapsed();
    // At most: the listener's end; "kill-server" and its end.
    const qint64 nBoundMs = JdAdb::kKillServerMs + 3 * JdAdbProcess::kGraceMs + 1500;
    QVERIFY2(nStopMs < nBoundMs, qPrintable(QString::number(nStopMs)));
    const QList<qint64> pids = pidsIn(adbDir);
    QVERIFY(!pids.isEmpty()); // the listener, and "kill-server" when our own server is used
    for (qint64 nPid : pids)
        QTRY_VERIFY_WITH_TIMEOUT(!isRunning(nPid), 5000);
}

void tst_AndroidHelper::adbEndsWithItsThread()
{
    // A thread that ends (the program's end among them) takes its adb with
    // it, even one that ignores SIGTERM and was never stopped.
    QTemporaryDir adbDir;
    const QString strAdb = writeStuckAdb(adbDir);
    std::thread starter([&] {
        auto *pProcess = new JdAdbProcess; // left behind on purpose
        pProcess->launch(strAdb, {"logcat"});
        pProcess->waitForStarted(10000);
        QElapsedTimer clock;
        clock.start();
        while (pidsIn(adbDir).isEmpty() && clock.elapsed() < 20000)
            QThread::msleep(20);
    });
    starter.join();
    QCOMPARE(pidsIn(adbDir).size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!isRunning(pidsIn(adbDir).first()), 10000);
}

// adb's device lists are outside input: a stream of junk serials writes a
// line now and then, not one per serial.
void tst_AndroidHelper::junkDeviceListsLogLittle()
{
    QTemporaryDir logDir;
    const QString strLog = logDir.filePath("adb.log");
    SetLogfile(QFile::encodeName(strLog).constData());
    m_pAdb->on("track-devices", FakeAdb::Reply{FakeAdb::trackList({}), 0, true});
    DeviceLog sink;
    {
        JdTrackDevices listener(FakeAdb::program(), &sink, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(m_pAdb->callLines().count("track-devices"), 1, 20000);
        QList<QPair<QString, QString>> junk;
        for (int i = 0; i < 200; ++i)
            junk.append({QStringLiteral("-junk%1").arg(i), "device"});
        QByteArray burst;
        for (int n = 0; n < 200; ++n)
            burst += FakeAdb::trackList(junk);
        m_pAdb->push(burst);
        // A last list with a phone shows that all before it was read.
        m_pAdb->push(FakeAdb::trackList({{"END1", "device"}}));
        QTRY_VERIFY_WITH_TIMEOUT(sink.seen().contains("END1"), 30000);
    }
    SetLogfile(nullptr);
    QFile log(strLog);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    const int nLines = text.count("not usable");
    QVERIFY2(nLines >= 1 && nLines <= 2, qPrintable(QString::number(nLines)));
    QVERIFY2(text.size() < 64 * 1024, qPrintable(QString::number(text.size())));
}

void tst_AndroidHelper::foreignServerNotTrusted()
{
    // Another user took adb's usual port first. Our adb runs against our
    // own server on a private socket: the other user's phone is never
    // listed and his server never asked.
    // The system's adb (the tests' PATH starts with the fake one).
    const QString strAdb = QStandardPaths::findExecutable("adb", {"/usr/bin", "/usr/local/bin", "/bin"});
    if (strAdb.isEmpty())
        QSKIP("adb is not installed");
    if (::geteuid() != 0)
        QSKIP("another user's server needs root to be made");
    // In a network namespace of its own where it can be had: port 5037 of
    // this computer may be in use.
    if (!qEnvironmentVariableIsSet("RECORDER_TEST_NETNS") && !QStandardPaths::findExecutable("unshare").isEmpty()
        && !QStandardPaths::findExecutable("ip").isEmpty()) {
        QProcess inner;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("RECORDER_TEST_NETNS", "1");
        inner.setProcessEnvironment(env);
        inner.setProcessChannelMode(QProcess::MergedChannels);
        inner.start("unshare", {"-n", "sh", "-c", "ip link set lo up && exec \"$0\" foreignServerNotTrusted",
                                   QCoreApplication::applicationFilePath()});
        QVERIFY(inner.waitForFinished(60000));
        const QByteArray out = inner.readAll();
        if (inner.exitCode() != 0 && out.contains("Operation not permitted"))
            QSKIP("no network namespace here");
        QVERIFY2(inner.exitCode() == 0 && out.contains("PASS   : tst_AndroidHelper::foreignServerNotTrusted()"),
            out.constData());
        return;
    }
    int pipeEnds[2];
    QVERIFY(::pipe2(pipeEnds, O_CLOEXEC) == 0);
    const pid_t nForeign = startForeignAdbServer(pipeEnds[1]);
    QVERIFY(nForeign > 0);
    auto endForeign = qScopeGuard([nForeign] {
        ::kill(nForeign, SIGKILL);
        ::waitpid(nForeign, nullptr, 0);
    });
    ::close(pipeEnds[1]);
    char listening = 0;
    if (::read(pipeEnds[0], &listening, 1) != 1 || listening != 'L') {
        ::waitpid(nForeign, nullptr, 0);
        ::close(pipeEnds[0]);
        QSKIP("port 5037 is taken on this computer");
    }
    QTemporaryDir socketDir;
    qputenv("RECORDER_ADB_SOCKET_DIR", socketDir.path().toLocal8Bit());
    QVERIFY(!JdAdbProcess::usersOwnServerOnPort());

    DeviceLog sink;
    JdAdb::Result listed;
    {
        // One run first: it starts our server (two runs that start one at
        // the same moment would each start one on the same path).
        JdAdb adb;
        adb.setProgram(strAdb);
        listed = adb.run({"devices"}, 20000);
        JdTrackDevices listener(strAdb, &sink, 5000);
        QVERIFY(adb.run({"devices"}, 20000).bRan);
        adb.killServer();
    }
    // The one server our runs started is gone with kill-server.
    QTRY_COMPARE_WITH_TIMEOUT(serversOn(socketDir.filePath("adb.sock")), 0, 10000);
    endForeign.dismiss();
    ::kill(nForeign, SIGKILL);
    ::waitpid(nForeign, nullptr, 0);
    qunsetenv("RECORDER_ADB_SOCKET_DIR");
    char taken = 0;
    const ssize_t nTaken = ::read(pipeEnds[0], &taken, 1);
    ::close(pipeEnds[0]);
    QVERIFY2(listed.bRan, listed.out.constData());
    QVERIFY2(!listed.out.contains("FOREIGN1"), listed.out.constData());
    QVERIFY(QFileInfo(socketDir.filePath("adb.sock")).exists() || listed.out.contains("List of devices"));
    QVERIFY(!sink.seen().contains("FOREIGN1"));
    QCOMPARE(nTaken, ssize_t(0)); // the other user's server was never asked
}

void tst_AndroidHelper::serverOwnerFromSocketTable_data()
{
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<bool>("own");
    const QByteArray uid = QByteArray::number(::geteuid());
    const QByteArray other = QByteArray::number(::geteuid() + 1);
    const QByteArray tail = " 00000000:0000 0A 00000000:00000000 00:00000000 00000000 ";
    QTest::newRow("ours on loopback") << "0: 0100007F:13AD" + tail + uid + " 0 1" << true;
    QTest::newRow("ours on any address") << "0: 00000000:13AD" + tail + uid + " 0 1" << true;
    QTest::newRow("another user's") << "0: 0100007F:13AD" + tail + other + " 0 1" << false;
    QTest::newRow("ours, not listening")
        << "0: 0100007F:13AD 00000000:0000 01 00000000:00000000 00:00000000 00000000 " + uid << false;
    QTest::newRow("ours, another port") << "0: 0100007F:13AE" + tail + uid + " 0 1" << false;
    QTest::newRow("cut row") << QByteArray("0: 0100007F:13AD 00000000:0000 0A") << false;
    QTest::newRow("junk") << QByteArray(5000, 'x') << false;
}

void tst_AndroidHelper::serverOwnerFromSocketTable()
{
    QFETCH(QByteArray, row);
    QFETCH(bool, own);
    QTemporaryDir dir;
    QFile table(dir.filePath("tcp"));
    QVERIFY(table.open(QIODevice::WriteOnly));
    table.write("  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n");
    table.write(row + '\n');
    table.close();
    QCOMPARE(JdAdbProcess::usersOwnServerOnPort(table.fileName()), own);
}

// A phone's link ports are forwarded by adb, which binds them: links
// started one after another (in the same second, too) never pick ports a
// listener on this computer holds.
void tst_AndroidHelper::linkPortsAreFree()
{
    std::vector<std::unique_ptr<QTcpServer>> held;
    for (int nLink = 0; nLink < 8; ++nLink) {
        const int nFirst = DC::AndroidHelper::pickLinkPorts();
        for (int i = 0; i < 3; ++i) {
            held.push_back(std::make_unique<QTcpServer>());
            QVERIFY2(held.back()->listen(QHostAddress::LocalHost, quint16(nFirst + i)),
                qPrintable(QString("link %1: port %2 was taken").arg(nLink).arg(nFirst + i)));
        }
    }
}

// The program's own adb server (on its private socket) ends with the
// program, however it ends: here a program that ran adb once is killed
// with SIGKILL (no chance to send "kill-server"). This test program runs
// itself as that program.
void tst_AndroidHelper::adbServerEndsWithKilledProgram()
{
    const QString strAdb = QStandardPaths::findExecutable("adb", {"/usr/bin", "/usr/local/bin", "/bin"});
    if (strAdb.isEmpty())
        QSKIP("adb is not installed");
    if (qEnvironmentVariableIsSet("RECORDER_TEST_ADB_OWNER")) {
        JdAdb adb;
        adb.setProgram(strAdb);
        QVERIFY(adb.run({"devices"}, 20000).bRan);
        std::printf("ran adb\n");
        std::fflush(stdout);
        QTest::qWait(120000); // until killed
        return;
    }
    QTemporaryDir socketDir;
    const QString strSocket = socketDir.filePath("adb.sock");
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("RECORDER_TEST_ADB_OWNER", "1");
    env.insert("RECORDER_ADB_SOCKET_DIR", socketDir.path());
    env.remove("ADB_SERVER_SOCKET");
    program.setProcessEnvironment(env);
    program.start(QCoreApplication::applicationFilePath(), {"adbServerEndsWithKilledProgram"});
    QVERIFY(program.waitForStarted(10000));
    auto endProgram = qScopeGuard([&program] {
        program.kill();
        program.waitForFinished(5000);
    });
    QByteArray out;
    QTRY_VERIFY_WITH_TIMEOUT((out += program.readAllStandardOutput()).contains("ran adb") || program.state() != QProcess::Running, 30000);
    QVERIFY2(program.state() == QProcess::Running, out.constData());
    QCOMPARE(serversOn(strSocket), 1);
    ::kill(pid_t(program.processId()), SIGKILL);
    QVERIFY(program.waitForFinished(10000));
    QTRY_COMPARE_WITH_TIMEOUT(serversOn(strSocket), 0, 10000);
}

QTEST_MAIN(tst_AndroidHelper)
#include "tst_AndroidHelper.moc"
