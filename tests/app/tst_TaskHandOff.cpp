// The hand-off of a scheduled task from a second start to the running
// instance: port choice, what the running side accepts, and what it refuses.
#include "Framework/YkSettings.h"
#include "Utility/Log.h"
#include "app/TaskConnection.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>
#include <arpa/inet.h>
#include <atomic>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

QVariant setting(const char *key)
{
    return YkSettings::instance()->applicationParam(key);
}

// A base port with the next two ports free, so that a test can take some of
// them itself.
quint16 freeBase(int nCount)
{
    for (quint16 base = 50000 + quint16(getpid() % 500) * 20; base < 64000; base += 7) {
        bool free = true;
        for (int i = 0; i < nCount && free; ++i) {
            QTcpServer probe;
            free = probe.listen(QHostAddress::LocalHost, quint16(base + i));
        }
        if (free)
            return base;
    }
    return 0;
}

// Runs the client of a second instance beside the event loop of this one.
qint64 sendInThread(const QString &name)
{
    std::atomic<qint64> elapsed{-1};
    std::thread client([name, &elapsed]() {
        QElapsedTimer timer;
        timer.start();
        sendTaskToRunningInstance(name);
        elapsed = timer.elapsed();
    });
    // The server answers on this thread's event loop meanwhile.
    if (!QTest::qWaitFor([&elapsed] { return elapsed >= 0; }, 10000))
        qWarning("the client has not finished within 10 s");
    client.join();
    return elapsed;
}

bool listensOnLoopbackOnly(quint16 port)
{
    QFile table("/proc/net/tcp");
    if (!table.open(QIODevice::ReadOnly))
        return false;
    const QByteArray loopback = "0100007F:" + QByteArray::number(port, 16).rightJustified(4, '0').toUpper();
    const QByteArray suffix = ":" + QByteArray::number(port, 16).rightJustified(4, '0').toUpper();
    bool found = false;
    for (const QByteArray &line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 4 || fields[3] != "0A" || !fields[1].endsWith(suffix))
            continue;
        if (fields[1] != loopback)
            return false;
        found = true;
    }
    return found;
}

} // namespace

class TestTaskHandOff : public QObject
{
    Q_OBJECT
private slots:
    void takesFirstFreePortOnLoopback();
    void handsOverTask_data();
    void handsOverTask();
    void refusesMessagesWithoutToken_data();
    void refusesMessagesWithoutToken();
    void refusesAnotherUser();
    void refusalsAreLoggedOnceABurst();
    void sendsNothingWithoutPort();
    void staleTokenIsRefused();
};

void TestTaskHandOff::takesFirstFreePortOnLoopback()
{
    const quint16 base = freeBase(3);
    QVERIFY(base);
    QTcpServer first, second;
    QVERIFY(first.listen(QHostAddress::LocalHost, base));
    QVERIFY(second.listen(QHostAddress::LocalHost, quint16(base + 1)));
    TaskServer server;
    QVERIFY(server.start(base));
    QCOMPARE(server.port(), base + 2);
    QCOMPARE(setting("Socket").toInt(), base + 2);
    QVERIFY(listensOnLoopbackOnly(quint16(base + 2)));
    QVERIFY(!setting("SocketToken").toString().isEmpty());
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
}

void TestTaskHandOff::handsOverTask()
{
    QFETCH(QString, sent);
    QFETCH(QString, received);
    TaskServer server;
    QVERIFY(server.start(freeBase(1)));
    QSignalSpy spy(&server, &TaskServer::sgTaskReceived);
    const qint64 elapsed = sendInThread(sent);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), received);
    // The server closes at once, which is the client's acknowledgement.
    QVERIFY2(elapsed < 2000, qPrintable(QString::number(elapsed)));
}

void TestTaskHandOff::refusesMessagesWithoutToken_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("bare task name, as an old client would send") << QByteArray("Daily");
    QTest::newRow("wrong token") << QByteArray("0123456789abcdef\nDaily\n");
    QTest::newRow("empty token") << QByteArray("\nDaily\n");
    QTest::newRow("oversized") << QByteArray(5000, 'x');
}

void TestTaskHandOff::refusesMessagesWithoutToken()
{
    QFETCH(QByteArray, message);
    TaskServer server;
    QVERIFY(server.start(freeBase(1)));
    QSignalSpy spy(&server, &TaskServer::sgTaskReceived);
    QTcpSocket socket;
    QSignalSpy closed(&socket, &QTcpSocket::disconnected);
    socket.connectToHost(QHostAddress::LocalHost, quint16(server.port()));
    QVERIFY(socket.waitForConnected(3000));
    socket.write(message);
    QVERIFY(closed.wait(5000));
    QCOMPARE(spy.count(), 0);
}

void TestTaskHandOff::refusesAnotherUser()
{
    if (getuid() != 0)
        QSKIP("needs root to act as another user");
    TaskServer server;
    QVERIFY(server.start(freeBase(1)));
    QSignalSpy spy(&server, &TaskServer::sgTaskReceived);
    const QByteArray message = setting("SocketToken").toString().toLatin1() + "\nIntruder\n";
    const quint16 port = quint16(server.port());
    const pid_t child = fork();
    if (child == 0) {
        // Another user who somehow learned the token.
        if (setuid(65534) != 0)
            _exit(2);
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0)
            _exit(3);
        if (::write(fd, message.constData(), size_t(message.size())) < 0)
            _exit(4);
        char byte;
        const ssize_t got = ::read(fd, &byte, 1); // until the server closes
        _exit(got <= 0 ? 0 : 5);
    }
    int status = -1;
    QVERIFY(QTest::qWaitFor([child, &status] { return waitpid(child, &status, WNOHANG) != 0; }, 8000));
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    QCOMPARE(spy.count(), 0);
}

void TestTaskHandOff::refusalsAreLoggedOnceABurst()
{
    QTemporaryDir logDir;
    const QString logPath = logDir.filePath("mg_log.log");
    SetLogfile(QFile::encodeName(logPath).constData());
    TaskServer server;
    auto knock = [&server](int times) {
        for (int i = 0; i < times; ++i) {
            QTcpSocket socket;
            QSignalSpy closed(&socket, &QTcpSocket::disconnected);
            socket.connectToHost(QHostAddress::LocalHost, quint16(server.port()));
            QVERIFY(socket.waitForConnected(3000));
            socket.write("no token\nDaily\n");
            QVERIFY(closed.wait(5000));
        }
    };
    auto logLines = [&logPath]() {
        QFile log(logPath);
        log.open(QIODevice::ReadOnly);
        // Every line of the hand-off, accepted or refused.
        return QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts).filter("TASKCONNET");
    };
    // A burst inside one interval, however slowly it comes, is one line with
    // its count: nothing while it lasts, the line when the interval ends
    // (here when the server closes, which ends it early).
    server.setRefusalLogInterval(10 * 60 * 1000);
    QVERIFY(server.start(freeBase(1)));
    QElapsedTimer burst;
    burst.start();
    knock(25);
    QVERIFY(burst.elapsed() < 10 * 60 * 1000);
    QCOMPARE(logLines().size(), 0);
    server.close();
    QCOMPARE(logLines().size(), 1);
    QVERIFY2(logLines().first().contains("refused 25 connection(s)"), qPrintable(logLines().first()));
    // An interval ends by itself, and the next refusal starts a new one.
    server.setRefusalLogInterval(200);
    QVERIFY(server.start(freeBase(1)));
    for (int line = 2; line <= 3; ++line) {
        knock(1);
        QTRY_COMPARE(logLines().size(), line);
        QVERIFY2(logLines().last().contains("refused 1 connection(s)"), qPrintable(logLines().last()));
    }
    SetLogfile(nullptr);
}

void TestTaskHandOff::sendsNothingWithoutPort()
{
    YkSettings::instance()->setApplicationParam("Socket", -1);
    QElapsedTimer timer;
    timer.start();
    sendTaskToRunningInstance("Daily");
    QVERIFY(timer.elapsed() < 500);
}

void TestTaskHandOff::staleTokenIsRefused()
{
    // A client that read the token of an earlier run cannot start tasks.
    TaskServer server;
    QVERIFY(server.start(freeBase(1)));
    const QString first = setting("SocketToken").toString();
    QVERIFY(server.start(freeBase(1)));
    QVERIFY(setting("SocketToken").toString() != first);
    QSignalSpy spy(&server, &TaskServer::sgTaskReceived);
    QTcpSocket socket;
    QSignalSpy closed(&socket, &QTcpSocket::disconnected);
    socket.connectToHost(QHostAddress::LocalHost, quint16(server.port()));
    QVERIFY(socket.waitForConnected(3000));
    socket.write(first.toLatin1() + "\nDaily\n");
    QVERIFY(closed.wait(5000));
    QCOMPARE(spy.count(), 0);
}

QTEST_MAIN(TestTaskHandOff)
#include "tst_TaskHandOff.moc"
