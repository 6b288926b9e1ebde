// The hand-off of a scheduled task from a second start to the running
// instance: where it listens, what the running side accepts, and what it
// refuses.
#include "Framework/YkLocalPeer.h"
#include "Framework/YkSettings.h"
#include "Utility/Log.h"
#include "app/TaskConnection.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QByteArray>
#include <QFileInfo>
#include <QHostAddress>
#include <QIODevice>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <atomic>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Runs the client of a second instance beside the event loop of this one.
qint64 sendInThread(const QString &name, bool *pDelivered = nullptr)
{
    std::atomic<qint64> elapsed{-1};
    std::atomic<bool> delivered{false};
    std::thread client([name, &elapsed, &delivered]() {
        QElapsedTimer timer;
        timer.start();
        delivered = sendTaskToRunningInstance(name);
        elapsed = timer.elapsed();
    });
    // The server answers on this thread's event loop meanwhile.
    if (!QTest::qWaitFor([&elapsed] { return elapsed >= 0; }, 10000))
        qWarning("the client has not finished within 10 s");
    client.join();
    if (pDelivered)
        *pDelivered = delivered;
    return elapsed;
}

// Inodes of the sockets this process has open.
QSet<QByteArray> ownSocketInodes()
{
    QSet<QByteArray> inodes;
    for (const QFileInfo &fd : QDir("/proc/self/fd").entryInfoList(QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = fd.symLinkTarget().isEmpty() ? QFile::symLinkTarget(fd.filePath()) : fd.symLinkTarget();
        const QString name = QFileInfo(target).fileName();
        if (name.startsWith("socket:["))
            inodes.insert(name.mid(8, name.size() - 9).toLatin1());
    }
    return inodes;
}

// TCP ports this process listens on (IPv4 and IPv6).
int ownListeningTcpSockets()
{
    const QSet<QByteArray> own = ownSocketInodes();
    int count = 0;
    for (const char *table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile file(table);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : file.readAll().split('\n')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() > 9 && fields[3] == "0A" && own.contains(fields[9]))
                ++count;
        }
    }
    return count;
}

QStringList logLines(const QString &path)
{
    QFile log(path);
    log.open(QIODevice::ReadOnly);
    return QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts).filter("TASKCONNET");
}

} // namespace

class TestTaskHandOff : public QObject
{
    Q_OBJECT
private slots:
    void listensOnAPrivateLocalSocketOnly();
    void handsOverTask_data();
    void handsOverTask();
    void handsOverWhileOtherProgramsHoldThePorts();
    void refusesBadMessages_data();
    void refusesBadMessages();
    void refusesAnotherUser();
    void refusalsAreLoggedOnceABurst();
    void tellsWhenNoInstanceRuns();
    void replacesTheSocketOfACrashedInstance();
};

// No port is taken: the socket lies in the user's private runtime folder
// and only the user may use it. Old keys of the port hand-off are dropped.
void TestTaskHandOff::listensOnAPrivateLocalSocketOnly()
{
    YkSettings::instance()->setApplicationParam("Socket", 49152);
    YkSettings::instance()->setApplicationParam("SocketToken", "0123456789abcdef");
    TaskServer server;
    QVERIFY(server.start());
    QVERIFY(server.isListening());
    QCOMPARE(ownListeningTcpSockets(), 0);
    struct stat info;
    QCOMPARE(::stat(QFile::encodeName(TaskServer::serverName()).constData(), &info), 0);
    QVERIFY(S_ISSOCK(info.st_mode));
    QCOMPARE(int(info.st_uid), int(getuid()));
    QCOMPARE(int(info.st_mode & 077), 0);
    QVERIFY(YkLocalPeer::isPrivateFolder(QFileInfo(TaskServer::serverName()).absolutePath()));
    QVERIFY(!YkSettings::instance()->containsApplicationParam("Socket"));
    QVERIFY(!YkSettings::instance()->containsApplicationParam("SocketToken"));
}

void TestTaskHandOff::handsOverTask_data()
{
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QString>("received");
    QTest::newRow("plain") << "Daily recording"
                           << "Daily recording";
    QTest::newRow("surrounding spaces trimmed") << "  Night task \t"
                                                << "Night task";
    QTest::newRow("outside ASCII") << QString::fromUtf8("Aufnahme \u00e4\u00f6 \u4efb\u52a1")
                                   << QString::fromUtf8("Aufnahme \u00e4\u00f6 \u4efb\u52a1");
    QTest::newRow("a task UUID") << "{1b4e28ba-2fa1-11d2-883f-0016d3cca427}"
                                 << "{1b4e28ba-2fa1-11d2-883f-0016d3cca427}";
}

void TestTaskHandOff::handsOverTask()
{
    QFETCH(QString, sent);
    QFETCH(QString, received);
    TaskServer server;
    QVERIFY(server.start());
    QSignalSpy spy(&server, &TaskServer::sgTaskReceived);
    bool delivered = false;
    const qint64 elapsed = sendInThread(sent, &delivered);
    QVERIFY(delivered);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), received);
    // The server closes at once, which is the client's acknowledgement.
    QVERIFY2(elapsed < 2000, qPrintable(QString::number(elapsed)));
}

// Another user's programs may hold any TCP port, the hand-off's old range
// included; the hand-off does not need one.
void TestTaskHandOff::handsOverWhileOtherProgramsHoldThePorts()
{
    std::vector<std::unique_ptr<QTcpServer>> held;
    for (quint16 port = 49152; port < 49152 + 64; ++port) {
        auto holder = std::make_unique<QTcpServer>();
        if (holder->listen(QHostAddress::Any, port))
            held.push_back(std::move(holder));
    }
    TaskServer server;
    QVERIFY(server.start());
    QSignalSpy spy(&server, &TaskServer::sgTaskReceived);
    bool delivered = false;
    sendInThread("Daily", &delivered);
    QVERIFY(delivered);
    QCOMPARE(spy.count(), 1);
}

void TestTaskHandOff::refusesBadMessages_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("oversized") << QByteArray(5000, 'x');
    QTest::newRow("never finished") << QByteArray("Daily");
}

void TestTaskHandOff::refusesBadMessages()
{
    QFETCH(QByteArray, message);
    TaskServer server;
    QVERIFY(server.start());
    QSignalSpy spy(&server, &TaskServer::sgTaskReceived);
    QLocalSocket socket;
    QSignalSpy closed(&socket, &QLocalSocket::disconnected);
    socket.connectToServer(TaskServer::serverName());
    QVERIFY(socket.waitForConnected(3000));
    socket.write(message);
    QVERIFY(closed.wait(6000));
    QCOMPARE(spy.count(), 0);
}

void TestTaskHandOff::refusesAnotherUser()
{
    if (getuid() != 0)
        QSKIP("needs root to act as another user");
    TaskServer server;
    QVERIFY(server.start());
    QSignalSpy spy(&server, &TaskServer::sgTaskReceived);
    const QByteArray path = QFile::encodeName(TaskServer::serverName());
    const pid_t child = fork();
    if (child == 0) {
        if (setuid(65534) != 0)
            _exit(2);
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        strncpy(address.sun_path, path.constData(), sizeof(address.sun_path) - 1);
        if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0)
            _exit(0); // cannot even reach it
        const char message[] = "Intruder\n";
        if (::write(fd, message, sizeof(message) - 1) < 0)
            _exit(0);
        char byte;
        const ssize_t got = ::read(fd, &byte, 1); // until the server closes
        _exit(got <= 0 ? 0 : 5);
    }
    int status = -1;
    QVERIFY(QTest::qWaitFor([child, &status] { return waitpid(child, &status, WNOHANG) != 0; }, 8000));
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    QTest::qWait(100);
    QCOMPARE(spy.count(), 0);
}

void TestTaskHandOff::refusalsAreLoggedOnceABurst()
{
    QTemporaryDir logDir;
    const QString logPath = logDir.filePath("mg_log.log");
    SetLogfile(QFile::encodeName(logPath).constData());
    TaskServer server;
    auto knock = [](int times) {
        for (int i = 0; i < times; ++i) {
            QLocalSocket socket;
            QSignalSpy closed(&socket, &QLocalSocket::disconnected);
            socket.connectToServer(TaskServer::serverName());
            QVERIFY(socket.waitForConnected(3000));
            socket.write(QByteArray(5000, 'x'));
            QVERIFY(closed.wait(5000));
        }
    };
    // A burst inside one interval, however slowly it comes, is one line with
    // its count: nothing while it lasts, the line when the interval ends
    // (here when the server closes, which ends it early).
    server.setRefusalLogInterval(10 * 60 * 1000);
    QVERIFY(server.start());
    knock(25);
    QCOMPARE(logLines(logPath).size(), 0);
    server.close();
    QCOMPARE(logLines(logPath).size(), 1);
    QVERIFY2(logLines(logPath).first().contains("refused 25 connection(s)"), qPrintable(logLines(logPath).first()));
    // An interval ends by itself, and the next refusal starts a new one.
    server.setRefusalLogInterval(200);
    QVERIFY(server.start());
    for (int line = 2; line <= 3; ++line) {
        knock(1);
        QTRY_COMPARE(logLines(logPath).size(), line);
        QVERIFY2(logLines(logPath).last().contains("refused 1 connection(s)"), qPrintable(logLines(logPath).last()));
    }
    SetLogfile(nullptr);
}

// Without a running instance the second start learns it at once, and logs.
void TestTaskHandOff::tellsWhenNoInstanceRuns()
{
    QTemporaryDir logDir;
    const QString logPath = logDir.filePath("mg_log.log");
    SetLogfile(QFile::encodeName(logPath).constData());
    QLocalServer::removeServer(TaskServer::serverName());
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!sendTaskToRunningInstance("Daily"));
    QVERIFY(timer.elapsed() < 500);
    QCOMPARE(logLines(logPath).size(), 1);
    SetLogfile(nullptr);
}

// A crashed instance leaves its socket file behind; the next one replaces it.
void TestTaskHandOff::replacesTheSocketOfACrashedInstance()
{
    const QByteArray path = QFile::encodeName(TaskServer::serverName());
    ::unlink(path.constData());
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    strncpy(address.sun_path, path.constData(), sizeof(address.sun_path) - 1);
    QCOMPARE(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
    ::close(fd);
    TaskServer server;
    QVERIFY(server.start());
    QSignalSpy spy(&server, &TaskServer::sgTaskReceived);
    bool delivered = false;
    sendInThread("Daily", &delivered);
    QVERIFY(delivered);
    QCOMPARE(spy.count(), 1);
}

QTEST_MAIN(TestTaskHandOff)
#include "tst_TaskHandOff.moc"
