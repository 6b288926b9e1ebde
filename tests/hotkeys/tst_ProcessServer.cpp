// The program's end of the scheduler connection, with a stand-in scheduler
// on a local socket: the task lists it announces (also cut, crafted, huge
// and duplicated), the commands it is sent, and who may connect at all.
#include "hotkeys/ProcessServer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace {

const QString kU1 = "{11111111-2222-3333-4444-555555555555}";
const QString kU2 = "{aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee}";
const QString kU3 = "{01234567-89ab-cdef-0123-456789abcdef}";

QByteArray record(const QString &strUuid, const QString &strName, bool bEnabled, const QString &strOptions = "x")
{
    return QString("taskInfo*%1*%2*%3*2026-12-14T20:30:00*1*%4*0")
        .arg(strUuid, strName, strOptions)
        .arg(bEnabled ? 1 : 0)
        .toUtf8();
}

// The scheduling program's side of the connection.
class StandInScheduler
{
public:
    bool connectToProgram()
    {
        socket.connectToServer(ProcessServer::serverName());
        return socket.waitForConnected(3000);
    }
    void send(const QByteArray &bytes)
    {
        socket.write(bytes);
        socket.flush();
    }
    QByteArray received()
    {
        return socket.readAll();
    }

    QLocalSocket socket;
};

QStringList uuids()
{
    QStringList lst;
    for (const TaskInfo &task : ProcessServer::instance()->tasks())
        lst << task.uuid;
    return lst;
}

} // namespace

class TestProcessServer : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void socketIsTheUsersOwn();
    void taskList_data();
    void taskList();
    void recordCutBetweenReads_data();
    void recordCutBetweenReads();
    void cutRecordThatNeverEndsIsDropped();
    void hugeReplyDropsTheScheduler();
    void tooManyTasksAreCapped();
    void oneSchedulerAtATime();
    void tasksGoWithTheirScheduler();
    void commandsReachTheScheduler();
    void runningTaskChange();

private:
    ProcessServer *server() const { return ProcessServer::instance(); }
    // Sends the parts as separate reads and waits for the list.
    void sendParts(const QList<QByteArray> &lstParts);
    std::unique_ptr<StandInScheduler> m_pScheduler;
};

void TestProcessServer::init()
{
    QVERIFY(server()->isListening());
    m_pScheduler = std::make_unique<StandInScheduler>();
    QVERIFY(m_pScheduler->connectToProgram());
    QTRY_VERIFY(server()->hasScheduler());
}

void TestProcessServer::cleanup()
{
    m_pScheduler.reset();
    ProcessServer::release();
}

void TestProcessServer::sendParts(const QList<QByteArray> &lstParts)
{
    for (int i = 0; i < lstParts.size(); ++i) {
        m_pScheduler->send(lstParts[i]);
        QVERIFY(m_pScheduler->socket.waitForBytesWritten(1000) || m_pScheduler->socket.bytesToWrite() == 0);
        // The program reads this part before the next one is sent (and
        // well before its wait for the rest of a reply ends).
        QElapsedTimer clock;
        clock.start();
        while (server()->m_strReceived.isEmpty() && clock.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QVERIFY(!server()->m_strReceived.isEmpty());
    }
}

void TestProcessServer::socketIsTheUsersOwn()
{
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(ProcessServer::serverName()).constData(), &info), 0);
    QVERIFY(S_ISSOCK(info.st_mode));
    QCOMPARE(int(info.st_mode & 077), 0);
    QCOMPARE(info.st_uid, ::getuid());
}

void TestProcessServer::taskList_data()
{
    QTest::addColumn<QByteArray>("wire");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("anyEnabled");
    QTest::newRow("one enabled") << record(kU1, "Evening", true) << QStringList{kU1} << true;
    QTest::newRow("two, none enabled") << record(kU1, "A", false) + record(kU2, "B", false)
                                       << QStringList{kU1, kU2} << false;
    QTest::newRow("empty list") << QByteArray("taskInfo*") << QStringList() << false;
    QTest::newRow("six fields ignored") << QByteArray("taskInfo*") + kU1.toUtf8() + "*A*x*T*1*1" + record(kU2, "B", true)
                                        << QStringList{kU2} << true;
    QTest::newRow("eight fields ignored") << record(kU1, "A", true) + "*9" + record(kU2, "B", false)
                                          << QStringList{kU2} << false;
    QTest::newRow("duplicate id: the first one counts")
        << record(kU1, "First", false) + record(kU1, "Second", true) << QStringList{kU1} << false;
    QTest::newRow("identifier not a uuid") << record("../../etc", "A", true) + record(kU3, "C", true)
                                           << QStringList{kU3} << true;
    QTest::newRow("nested marks") << QByteArray("taskInfo*taskInfo*taskInfo*") + record(kU1, "A", true)
                                  << QStringList{kU1} << true;
    QTest::newRow("junk before the list") << QByteArray("RegistedTask") + record(kU2, "B", true)
                                          << QStringList{kU2} << true;
    QTest::newRow("enabled not a number") << QString("taskInfo*%1*A*x*T*1*yes*0").arg(kU1).toUtf8()
                                          << QStringList{kU1} << false;
    QTest::newRow("over-long name ignored")
        << record(kU1, QString(ProcessServer::kMaxFieldLength + 1, 'n'), true) + record(kU2, "B", false)
        << QStringList{kU2} << false;
}

void TestProcessServer::taskList()
{
    QFETCH(QByteArray, wire);
    QFETCH(QStringList, expected);
    QFETCH(bool, anyEnabled);
    QSignalSpy spy(server(), &ProcessServer::sgFoundEnableTask);
    m_pScheduler->send(wire);
    QVERIFY(spy.wait(3000));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toBool(), anyEnabled);
    QCOMPARE(uuids(), expected);
}

void TestProcessServer::recordCutBetweenReads_data()
{
    QTest::addColumn<QList<QByteArray>>("parts");
    const QByteArray list = record(kU1, "Früh", true) + record(kU2, "Spät", false);
    const int nUmlaut = list.indexOf("ü") + 1; // inside the two bytes of one character
    QTest::newRow("inside a character") << QList<QByteArray>{list.left(nUmlaut), list.mid(nUmlaut)};
    QTest::newRow("inside the mark") << QList<QByteArray>{QByteArray("task"), list.mid(4)};
    QTest::newRow("inside the second record")
        << QList<QByteArray>{list.left(list.size() - 20), list.right(20)};
    const int nFirst = record(kU1, "Früh", true).size();
    QTest::newRow("between the records") << QList<QByteArray>{list.left(nFirst), list.mid(nFirst)};
    QTest::newRow("inside the last number") << QList<QByteArray>{list.left(list.size() - 1), list.right(1)};
    QTest::newRow("after every field") << QList<QByteArray>{list.left(60), list.mid(60, 35), list.mid(95)};
}

void TestProcessServer::recordCutBetweenReads()
{
    QFETCH(QList<QByteArray>, parts);
    QSignalSpy spy(server(), &ProcessServer::sgFoundEnableTask);
    sendParts(parts);
    QVERIFY(spy.wait(3000));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(uuids(), QStringList({kU1, kU2}));
    QCOMPARE(server()->tasks().at(0).name, QString("Früh"));
    QCOMPARE(server()->tasks().at(1).name, QString("Spät"));
}

void TestProcessServer::cutRecordThatNeverEndsIsDropped()
{
    QSignalSpy spy(server(), &ProcessServer::sgFoundEnableTask);
    m_pScheduler->send(record(kU1, "A", true).left(30));
    QTRY_VERIFY(!server()->m_strReceived.isEmpty());
    QCOMPARE(spy.count(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(server()->m_strReceived.isEmpty(), 5000);
    QCOMPARE(spy.count(), 0);
    // The connection is still good for the next list.
    m_pScheduler->send(record(kU2, "B", true));
    QVERIFY(spy.wait(3000));
    QCOMPARE(uuids(), QStringList{kU2});
}

void TestProcessServer::hugeReplyDropsTheScheduler()
{
    QSignalSpy spy(server(), &ProcessServer::sgFoundEnableTask);
    m_pScheduler->send(record(kU1, "A", true));
    QVERIFY(spy.wait(3000));
    // A task record whose name never ends.
    m_pScheduler->send("taskInfo*" + kU2.toUtf8() + "*");
    const QByteArray chunk(64 * 1024, 'z');
    for (int i = 0; i < 24 && m_pScheduler->socket.state() == QLocalSocket::ConnectedState; ++i) {
        m_pScheduler->send(chunk);
        m_pScheduler->socket.waitForBytesWritten(1000);
        QCoreApplication::processEvents();
    }
    QTRY_COMPARE_WITH_TIMEOUT(m_pScheduler->socket.state(), QLocalSocket::UnconnectedState, 5000);
    QVERIFY(!server()->hasScheduler());
    QVERIFY(server()->tasks().isEmpty());
    // Another scheduler is welcome afterwards.
    StandInScheduler next;
    QVERIFY(next.connectToProgram());
    next.send(record(kU2, "B", true));
    QVERIFY(spy.wait(3000));
    QCOMPARE(uuids(), QStringList{kU2});
}

void TestProcessServer::tooManyTasksAreCapped()
{
    QByteArray wire;
    for (int i = 0; i < ProcessServer::kMaxTasks + 50; ++i)
        wire += record(QUuid::createUuid().toString(), QString("Task %1").arg(i), false);
    QSignalSpy spy(server(), &ProcessServer::sgFoundEnableTask);
    m_pScheduler->send(wire);
    QVERIFY(spy.wait(5000));
    QCOMPARE(server()->tasks().size(), ProcessServer::kMaxTasks);
    QCOMPARE(server()->tasks().first().name, QString("Task 0"));
}

void TestProcessServer::oneSchedulerAtATime()
{
    StandInScheduler second;
    QVERIFY(second.connectToProgram());
    QTRY_COMPARE_WITH_TIMEOUT(second.socket.state(), QLocalSocket::UnconnectedState, 3000);
    QSignalSpy spy(server(), &ProcessServer::sgFoundEnableTask);
    m_pScheduler->send(record(kU1, "A", true));
    QVERIFY(spy.wait(3000));
    QCOMPARE(uuids(), QStringList{kU1});
}

void TestProcessServer::tasksGoWithTheirScheduler()
{
    QSignalSpy spy(server(), &ProcessServer::sgFoundEnableTask);
    m_pScheduler->send(record(kU1, "A", true));
    QVERIFY(spy.wait(3000));
    m_pScheduler->socket.disconnectFromServer();
    QTRY_VERIFY(!server()->hasScheduler());
    QVERIFY(server()->tasks().isEmpty());
}

void TestProcessServer::commandsReachTheScheduler()
{
    server()->sendCommand("updateTaskInfo");
    QByteArray received;
    QTRY_COMPARE(received += m_pScheduler->received(), QByteArray("updateTaskInfo"));
    m_pScheduler->socket.disconnectFromServer();
    QTRY_VERIFY(!server()->hasScheduler());
    server()->sendCommand("updateTaskInfo"); // lost, and said so in the log
}

void TestProcessServer::runningTaskChange()
{
    QSignalSpy spy(server(), &ProcessServer::sgReadyRunningTaskChanged);
    server()->checkRunningTask(kU1);
    QCOMPARE(spy.count(), 0);
    server()->setRunningTask(kU1);
    QVERIFY(server()->isTaskRunning());
    server()->checkRunningTask(kU2);
    QCOMPARE(spy.count(), 0);
    server()->checkRunningTask(kU1);
    QCOMPARE(spy.count(), 1);
    server()->setRunningTask(QString());
    QVERIFY(!server()->isTaskRunning());
}

QTEST_GUILESS_MAIN(TestProcessServer)
#include "tst_ProcessServer.moc"
