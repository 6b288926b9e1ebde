// The program's end of the scheduler connection, with a scripted scheduler:
// the program starts a relay as its scheduler (its real child), and the test
// speaks through it. Greeting and framing, the replay for the next
// scheduler, who gets nothing (a non-child, a second connection, another
// user), the replies (also cut, glued together, crafted, huge, flooding).
#include "Framework/YkProductInfo.h"
#include "Framework/YkSettings.h"
#include "hotkeys/ProcessServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QByteArray>
#include <QChar>
#include <QCoreApplication>
#include <QEventLoop>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace {

// Identifiers are 38 characters long, braces and hyphens included; the lengths expected in the
// frames below build on that.
const QString kU1 = "{11111111-2222-3333-4444-555555555555}";
const QString kU2 = "{aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee}";
const QString kU3 = "{01234567-89ab-cdef-0123-456789abcdef}";

// Builds one task record: the mark, then seven fields in the order uuid, name, options, trigger
// time, type, enabled, day mask. No separator follows the last field, so records can be joined
// directly and the next "taskInfo*" is what ends the one before.
QByteArray record(const QString &strUuid, const QString &strName, bool bEnabled, const QString &strOptions = "x")
{
    // The three-string arg() fills %1 to %3 in one pass, which leaves %4 as the lowest marker for
    // the number that follows.
    return QString("taskInfo*%1*%2*%3*2026-12-14T20:30:00*1*%4*0")
        .arg(strUuid, strName, strOptions)
        .arg(bEnabled ? 1 : 0)
        .toUtf8();
}

// The scheduler's side as the test sees it: the relay's connection.
struct Peer
{
    void send(const QByteArray &bytes)
    {
        socket->write(bytes);
        // write() only buffers; the flush hands the bytes to the system now, without waiting for
        // this thread's event loop.
        socket->flush();
    }
    // What arrived within nMs (or up to the first read when bFirst).
    QByteArray read(int nMs, bool bFirst = false)
    {
        QByteArray bytes;
        QElapsedTimer clock;
        clock.start();
        // Without bFirst the loop runs for the full time even after data came, so an empty result
        // proves silence for that long.
        while (clock.elapsed() < nMs && !(bFirst && !bytes.isEmpty())) {
            socket->waitForReadyRead(10);
            bytes += socket->readAll();
            // The server under test lives in this process, so it can only accept, read or write
            // while the test lets events run.
            QCoreApplication::processEvents();
        }
        return bytes;
    }
    // Set by startServer() and deleted in cleanup(); null in between, and in a test that starts no
    // relay.
    QLocalSocket *socket = nullptr;
};

// The server's current task identifiers in its own order, so comparing with an expected list
// checks the order as well.
QStringList uuids()
{
    QStringList lst;
    for (const ProcessServer::Task &pTask : ProcessServer::instance()->tasks())
        lst << pTask->uuid;
    return lst;
}

} // namespace

// QTest runs init() and cleanup() around every row of every test, so each row gets a new server
// and a new relay process. Some tests also look at the server's own m_nReceivedBytes and
// m_strReceived, to know how far it has read instead of guessing with a delay.
class TestProcessServer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void socketIsTheUsersOwn();
    void greetingAndFrames_data();
    void greetingAndFrames();
    void replayReachesTheNextScheduler();
    void peersThatGetNothing_data();
    void peersThatGetNothing();
    void nonChildGetsNothing();
    void replies_data();
    void replies();
    void taskList_data();
    void taskList();
    void recordCutBetweenReads_data();
    void recordCutBetweenReads();
    void cutRecordThatNeverEndsIsDropped();
    void hugeReplyDropsTheScheduler();
    void tooManyTasksAreCapped();
    void replyFlood();
    void tasksGoWithTheirScheduler();
    void commandsReachTheScheduler();
    void runningTaskChange();
    void uniqueTaskNames();
    void cannotListenRunsUnscheduled();

private:
    ProcessServer *server() const { return ProcessServer::instance(); }
    Peer *peer() { return &m_peer; }
    // Starts the program's server with the relay in the given mode; true
    // when the relay reached the test.
    bool startServer(const QByteArray &mode, int nDelayMs = 0);
    void sendParts(const QList<QByteArray> &lstParts);
    // The replies' signals, in order, as short texts.
    void recordSignals();

    // Declared before the relay server, so it is destroyed after it: the socket is closed before
    // its folder is removed.
    QTemporaryDir m_dir;
    QLocalServer m_relayServer;
    Peer m_peer;
    // Filled by the lambdas of recordSignals() and emptied in init(), so a row never sees the
    // signals of the row before.
    QStringList m_lstSignals;
};

void TestProcessServer::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The option has to be set before listen(). Together with the 0755 folder mode it lets a relay
    // under another user id reach this socket, since QTemporaryDir creates a folder only its owner
    // can enter.
    m_relayServer.setSocketOptions(QLocalServer::WorldAccessOption);
    ::chmod(QFile::encodeName(m_dir.path()).constData(), 0755);
    QVERIFY(m_relayServer.listen(m_dir.path() + "/relay"));
    // The relay inherits this environment when the program starts it, so the address must be set
    // before the first server() call.
    qputenv("SCHEDULER_RELAY_TO", QFile::encodeName(m_relayServer.fullServerName()));
    ProcessServer::setSchedulerProgram(QCoreApplication::applicationDirPath() + "/scheduler_relay");
}

// Sets up the relay's environment, creates the server and waits up to five seconds for the relay
// to connect to the test. True says only that the relay reached the test; whether the program has
// accepted it as its scheduler is a separate question, asked through hasScheduler().
bool TestProcessServer::startServer(const QByteArray &mode, int nDelayMs)
{
    qputenv("SCHEDULER_RELAY_MODE", mode);
    qputenv("SCHEDULER_RELAY_DELAY_MS", QByteArray::number(nDelayMs));
    // Called for its effect: the first instance() after a release creates the server, which starts
    // the relay with the environment set above.
    server();
    // This wait does not run the thread's event loop, so the program's side may still have its own
    // connection to handle afterwards.
    if (!m_relayServer.waitForNewConnection(5000))
        return false;
    m_peer.socket = m_relayServer.nextPendingConnection();
    return m_peer.socket != nullptr;
}

// Gives a test a connected scheduler with the greeting already read. Three tests opt out: one
// needs a relay mode of its own, one a delayed relay, and one must block the socket path before
// any server exists.
void TestProcessServer::init()
{
    m_lstSignals.clear();
    // currentTestFunction() returns a plain char pointer; the QByteArray makes this a comparison
    // of text and not of addresses.
    if (QByteArray(QTest::currentTestFunction()) == "peersThatGetNothing"
        || QByteArray(QTest::currentTestFunction()) == "replayReachesTheNextScheduler"
        || QByteArray(QTest::currentTestFunction()) == "cannotListenRunsUnscheduled")
        return;
    QVERIFY(startServer("normal"));
    QTRY_VERIFY(server()->hasScheduler());
    // Takes the greeting off the connection, so later reads in a test return only what that test
    // caused.
    QVERIFY(peer()->read(3000, true).startsWith("ProductInfo*"));
}

// Runs after failed tests too. Releasing the server makes the next server() call build a new one
// with the relay mode then in force. After cannotListenRunsUnscheduled() this is the second
// release in a row and there is no socket to delete.
void TestProcessServer::cleanup()
{
    ProcessServer::release();
    delete m_peer.socket;
    m_peer.socket = nullptr;
}

// Delivers each part as a read of its own. For "TaskAd" and "ded" it waits until the server's
// counter has grown by 6, and only then sends the other 3 bytes; without the wait the system could
// join them and the cut would go untested.
void TestProcessServer::sendParts(const QList<QByteArray> &lstParts)
{
    for (int i = 0; i < lstParts.size(); ++i) {
        // Taken before sending, because the counter runs on over the whole connection and the
        // greeting phase or earlier parts may have moved it.
        const qint64 nBefore = server()->m_nReceivedBytes;
        peer()->send(lstParts[i]);
        // The program reads this part before the next one is sent.
        QElapsedTimer clock;
        clock.start();
        while (server()->m_nReceivedBytes < nBefore + lstParts[i].size() && clock.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCOMPARE(server()->m_nReceivedBytes, nBefore + lstParts[i].size());
    }
}

// Must be called before the bytes are sent, or early signals are missed. The connections belong to
// the current server and end with it, so each test that wants them calls this again.
void TestProcessServer::recordSignals()
{
    ProcessServer *p = server();
    connect(p, &ProcessServer::sgTaskAdded, this, [this] { m_lstSignals << "added"; });
    connect(p, &ProcessServer::sgTaskDeleted, this, [this] { m_lstSignals << "deleted"; });
    connect(p, &ProcessServer::sgRegistedTask, this, [this] { m_lstSignals << "registed"; });
    connect(p, &ProcessServer::sgTaskDelFailed, this, [this](const QString &s) { m_lstSignals << "delFailed:" + s; });
    connect(p, &ProcessServer::sgRegistTaskFailed, this,
        [this](const QString &s) { m_lstSignals << "registFailed:" + s; });
    // The list size is read while the signal is being delivered, so "list:1:1" also proves that
    // the tasks were already in place when the signal came.
    connect(p, &ProcessServer::sgFoundEnableTask, this,
        [this](bool b) { m_lstSignals << QString("list:%1:%2").arg(uuids().size()).arg(b ? 1 : 0); });
}

void TestProcessServer::socketIsTheUsersOwn()
{
    // The word struct is needed here, because the function stat() hides the type of the same name.
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(ProcessServer::serverName()).constData(), &info), 0);
    QVERIFY(S_ISSOCK(info.st_mode));
    // 077 covers all group and other bits; any one of them set would open the socket to more than
    // its owner.
    QCOMPARE(int(info.st_mode & 077), 0);
    QCOMPARE(info.st_uid, ::getuid());
}

void TestProcessServer::greetingAndFrames_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("wire");
    const QString strT = "2026-12-14T20:30:00";
    QTest::newRow("new task: 38 + 1 + 8 + 1 + 19") << "newTask" << QStringList{kU1, "New task", strT}
                                                   << "newTask*67*" + kU1 + "*New task*" + strT;
    // Two CJK characters: 2 UTF-16 units, 6 UTF-8 bytes.
    QTest::newRow("name in CJK counts UTF-16 units")
        << "setTaskDescription" << QStringList{kU1, QString::fromUtf8("会议")}
        << "setTaskDescription*41*" + kU1 + "*" + QString::fromUtf8("会议");
    // The length covers the fields and the separators between them, but not the command: 38 + 1 +
    // 1 + 1 + 2 = 43.
    QTest::newRow("type and mask") << "setTaskType" << QStringList{kU1, "3", "65"}
                                   << "setTaskType*43*" + kU1 + "*3*65";
    QTest::newRow("delete") << "deleteTask" << QStringList{kU2} << "deleteTask*38*" + kU2;
}

// Checks the frame as text first, then that updateClients() passes ready text on unchanged: it
// adds no frame of its own.
void TestProcessServer::greetingAndFrames()
{
    QFETCH(QString, command);
    QFETCH(QStringList, fields);
    QFETCH(QString, wire);
    QCOMPARE(ProcessServer::frame(command, fields), wire);
    server()->updateClients(wire);
    QCOMPARE(QString::fromUtf8(peer()->read(3000, true)), wire);
    // The greeting, once more, as a new scheduler would get it.
    YkProductInfo *pInfo = YkProductInfo::instance();
    // Joined by hand and split again below, so the expected length is that of the whole payload,
    // separators included.
    const QString strPayload = pInfo->companyFullName() + "*" + pInfo->productID() + "*"
        + QCoreApplication::applicationFilePath();
    QCOMPARE(ProcessServer::frame("ProductInfo", strPayload.split('*')),
        QString("ProductInfo*%1*").arg(strPayload.size()) + strPayload);
}

// Commands sent while no scheduler is connected are lost unless the caller also hands them to
// appendReplay(). The test does both and expects the saved text to follow the greeting in a
// separate, later write.
void TestProcessServer::replayReachesTheNextScheduler()
{
    // The relay reaches the program only 400 ms after it started.
    QVERIFY(startServer("normal", 400));
    // The relay is already connected to the test here but still holds back its connection to the
    // program.
    QVERIFY(!server()->hasScheduler());
    const QString strSave = ProcessServer::frame("setTaskType", {kU1, "1", "0"})
        + ProcessServer::frame("registTask", {kU1, "segmentOpt,0"});
    server()->updateClients(strSave); // lost: nobody listens
    server()->appendReplay(strSave);
    const QByteArray greeting = peer()->read(5000, true);
    QVERIFY2(greeting.startsWith("ProductInfo*"), greeting.constData());
    QVERIFY(!greeting.contains("setTaskType"));
    QElapsedTimer clock;
    clock.start();
    const QByteArray replay = peer()->read(3000, true);
    QCOMPARE(QString::fromUtf8(replay), strSave);
    // The clock started when the greeting had arrived, so this requires a real gap before the
    // replay; one write holding both would already fail the checks above.
    QVERIFY(clock.elapsed() >= 50);
    QCOMPARE(peer()->read(300), QByteArray()); // once only
}

void TestProcessServer::peersThatGetNothing_data()
{
    QTest::addColumn<QByteArray>("mode");
    QTest::newRow("a second connection of the scheduler") << QByteArray("twice");
    // Only root can start a process that changes to another user id, so the row exists only when
    // the test runs as root.
    if (::getuid() == 0)
        QTest::newRow("another user") << QByteArray("other-user");
}

// Starts the relay itself, as init() leaves this test alone. Each row must see a full second of
// silence, without even the greeting, and then a closed connection.
void TestProcessServer::peersThatGetNothing()
{
    QFETCH(QByteArray, mode);
    QVERIFY(startServer(mode));
    QCOMPARE(peer()->read(1000), QByteArray());
    QTRY_COMPARE_WITH_TIMEOUT(peer()->socket->state(), QLocalSocket::UnconnectedState, 3000);
}

// The test process itself plays the stranger: it may open the socket as the same user, but it is
// not the child the server started.
void TestProcessServer::nonChildGetsNothing()
{
    QLocalSocket stranger;
    stranger.connectToServer(ProcessServer::serverName());
    // A local connection succeeds as soon as the system queues it, so this does not mean the
    // server accepted it. The refusal shows as the disconnect awaited next.
    QVERIFY(stranger.waitForConnected(3000));
    QTRY_COMPARE_WITH_TIMEOUT(stranger.state(), QLocalSocket::UnconnectedState, 3000);
    QCOMPARE(stranger.readAll(), QByteArray());
    // The scheduler is still served.
    server()->updateClients("updateTaskInfo");
    QCOMPARE(peer()->read(3000, true), QByteArray("updateTaskInfo"));
}

// Replies carry no length and no end mark, so the rows join and cut them in the ways a stream can.
// Each expected text is in the form recordSignals() writes.
void TestProcessServer::replies_data()
{
    QTest::addColumn<QList<QByteArray>>("reads");
    QTest::addColumn<QStringList>("expected");
    using L = QList<QByteArray>;
    QTest::newRow("added") << L{"TaskAdded"} << QStringList{"added"};
    QTest::newRow("confirmation glued to a list")
        << L{"RegistedTask" + record(kU1, "A", true)} << QStringList{"registed", "list:1:1"};
    // The confirmation word also ends the last record: the final field is read as 0 and
    // "RegistedTask" is not taken as part of it.
    QTest::newRow("list glued to a confirmation")
        << L{record(kU1, "A", false) + "RegistedTask"} << QStringList{"list:1:0", "registed"};
    QTest::newRow("two replies in one read") << L{"TaskDeletedTaskAdded"} << QStringList{"deleted", "added"};
    // A failure without a text is still reported, with an empty string.
    QTest::newRow("deletion failed, no text") << L{"TaskDelFailed*"} << QStringList{"delFailed:"};
    QTest::newRow("markup stays text") << L{"registTaskFailed*<b>x</b>"} << QStringList{"registFailed:<b>x</b>"};
    // Free text runs up to the next known reply word, so "disk full" ends where "RegistedTask"
    // begins.
    QTest::newRow("failure text then a confirmation")
        << L{"registTaskFailed*disk fullRegistedTask"} << QStringList{"registFailed:disk full", "registed"};
    QTest::newRow("reply cut over two reads") << L{"regist", "TaskFailed*no room"} << QStringList{"registFailed:no room"};
    QTest::newRow("word cut over two reads") << L{"TaskAd", "ded"} << QStringList{"added"};
    // The empty expectation means the request raises none of the recorded signals.
    QTest::newRow("elevation is not ours to give") << L{"RunAsAdmin*{payload}"} << QStringList();
    QTest::newRow("garbage, then a reply") << L{QByteArray("\xff\xfe garbage *** 12"), "TaskAdded"}
                                           << QStringList{"added"};
}

void TestProcessServer::replies()
{
    QFETCH(QList<QByteArray>, reads);
    QFETCH(QStringList, expected);
    recordSignals();
    sendParts(reads);
    // Waits for the number first, then leaves time for surplus signals before the full comparison.
    // Where nothing is expected this passes at once, and the wait after it does the real checking.
    QTRY_COMPARE(m_lstSignals.size(), expected.size());
    QTest::qWait(200); // nothing more comes of it
    QCOMPARE(m_lstSignals, expected);
    // No row may cost the connection, not even the garbage: unknown input is skipped, not
    // punished.
    QVERIFY(server()->hasScheduler());
}

// One bad record must not spoil its neighbours, and a dropped record counts neither in the list
// nor in the flag. Where no record survives, the signal is still expected, with an empty list and
// false.
void TestProcessServer::taskList_data()
{
    QTest::addColumn<QByteArray>("wire");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("anyEnabled");
    QTest::newRow("one enabled") << record(kU1, "Evening", true) << QStringList{kU1} << true;
    QTest::newRow("two, none enabled") << record(kU1, "A", false) + record(kU2, "B", false)
                                       << QStringList{kU1, kU2} << false;
    QTest::newRow("empty list") << QByteArray("taskInfo*") << QStringList() << false;
    // The fields here are uuid, A, x, T, 1 and 1, so the day mask is missing; the next mark ends
    // the record and the good one after it is kept.
    QTest::newRow("six fields ignored") << QByteArray("taskInfo*") + kU1.toUtf8() + "*A*x*T*1*1" + record(kU2, "B", true)
                                        << QStringList{kU2} << true;
    // The surplus "*9" discards the whole record instead of being cut off, so its enabled flag
    // does not count and the result is false.
    QTest::newRow("eight fields ignored") << record(kU1, "A", true) + "*9" + record(kU2, "B", false)
                                          << QStringList{kU2} << false;
    // The flag shows which one was kept: the first is disabled, the second enabled, and false is
    // expected.
    QTest::newRow("duplicate id: the first one counts")
        << record(kU1, "First", false) + record(kU1, "Second", true) << QStringList{kU1} << false;
    QTest::newRow("identifier not a uuid") << record("../../etc", "A", true) + record(kU3, "C", true)
                                           << QStringList{kU3} << true;
    QTest::newRow("nested marks") << QByteArray("taskInfo*taskInfo*taskInfo*") + record(kU1, "A", true)
                                  << QStringList{kU1} << true;
    QTest::newRow("junk before the list") << QByteArray("RegistedTask") + record(kU2, "B", true)
                                          << QStringList{kU2} << true;
    QTest::newRow("enabled not a number") << QString("taskInfo*%1*A*x*2026-12-14T20:30:00*1*yes*0").arg(kU1).toUtf8()
                                          << QStringList() << false;
    QTest::newRow("type out of range") << QString("taskInfo*%1*A*x*2026-12-14T20:30:00*7*1*0").arg(kU1).toUtf8()
                                       << QStringList() << false;
    QTest::newRow("day mask out of range") << QString("taskInfo*%1*A*x*2026-12-14T20:30:00*3*1*300").arg(kU1).toUtf8()
                                           << QStringList() << false;
    QTest::newRow("trigger not a time") << QString("taskInfo*%1*A*x*tomorrow*1*1*0").arg(kU1).toUtf8()
                                        << QStringList() << false;
    // One character over the limit, the smallest length that must be refused.
    QTest::newRow("over-long name ignored")
        << record(kU1, QString(ProcessServer::kMaxFieldLength + 1, 'n'), true) + record(kU2, "B", false)
        << QStringList{kU2} << false;
}

void TestProcessServer::taskList()
{
    QFETCH(QByteArray, wire);
    QFETCH(QStringList, expected);
    QFETCH(bool, anyEnabled);
    // The spy has to exist before the bytes go out, since it records only signals emitted after
    // its creation.
    QSignalSpy spy(server(), &ProcessServer::sgFoundEnableTask);
    peer()->send(wire);
    QVERIFY(spy.wait(3000));
    // One signal stands for the whole list, not one for each record.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toBool(), anyEnabled);
    QCOMPARE(uuids(), expected);
}

// Each record is 81 bytes long, as both names take 5 bytes in UTF-8, so the list has 162 bytes and
// the second record starts at byte 81.
void TestProcessServer::recordCutBetweenReads_data()
{
    QTest::addColumn<QList<QByteArray>>("parts");
    const QByteArray list = record(kU1, "Früh", true) + record(kU2, "Spät", false);
    const int nUmlaut = list.indexOf("ü") + 1; // inside the two bytes of one character
    QTest::newRow("inside a character") << QList<QByteArray>{list.left(nUmlaut), list.mid(nUmlaut)};
    QTest::newRow("inside the mark") << QList<QByteArray>{QByteArray("task"), list.mid(4)};
    // 20 bytes from the end lies within the second record's trigger time.
    QTest::newRow("inside the second record")
        << QList<QByteArray>{list.left(list.size() - 20), list.right(20)};
    const int nFirst = record(kU1, "Früh", true).size();
    // The first part is a complete, valid list by itself. The server must still wait for more, or
    // it would announce one task and then another list.
    QTest::newRow("between the records") << QList<QByteArray>{list.left(nFirst), list.mid(nFirst)};
    // Before the last byte arrives the day mask is an empty field, so the record must be held and
    // not refused.
    QTest::newRow("inside the last number") << QList<QByteArray>{list.left(list.size() - 1), list.right(1)};
    // The cuts fall at bytes 60 and 95, inside the first trigger time and inside the second
    // identifier.
    QTest::newRow("after every field") << QList<QByteArray>{list.left(60), list.mid(60, 35), list.mid(95)};
}

void TestProcessServer::recordCutBetweenReads()
{
    QFETCH(QList<QByteArray>, parts);
    QSignalSpy spy(server(), &ProcessServer::sgFoundEnableTask);
    sendParts(parts);
    // wait() sees only signals emitted while it waits, so the list must still be pending when the
    // last part has been read.
    QVERIFY(spy.wait(3000));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(uuids(), QStringList({kU1, kU2}));
    QCOMPARE(server()->tasks().at(0)->name, QString("Früh"));
    QCOMPARE(server()->tasks().at(1)->name, QString("Spät"));
}

// A fragment is kept for a while in case its rest arrives, then discarded without a signal.
// Otherwise it would stay in front of the next list and damage it.
void TestProcessServer::cutRecordThatNeverEndsIsDropped()
{
    QSignalSpy spy(server(), &ProcessServer::sgFoundEnableTask);
    // 30 bytes are the 9 of the mark and 21 of the identifier, so not even the first field is
    // complete.
    peer()->send(record(kU1, "A", true).left(30));
    QTRY_VERIFY(!server()->m_strReceived.isEmpty());
    QCOMPARE(spy.count(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(server()->m_strReceived.isEmpty(), 5000);
    // The connection is still good for the next list.
    peer()->send(record(kU2, "B", true));
    QTRY_COMPARE(uuids(), QStringList{kU2});
}

// Input that never completes must not grow without bound: the server cuts the connection, and the
// tasks it had from that scheduler go too. A valid list is loaded first, so that the empty list at
// the end means something.
void TestProcessServer::hugeReplyDropsTheScheduler()
{
    QSignalSpy spy(server(), &ProcessServer::sgFoundEnableTask);
    peer()->send(record(kU1, "A", true));
    QVERIFY(spy.wait(3000));
    // A task record whose name never ends.
    peer()->send("taskInfo*" + kU2.toUtf8() + "*");
    const QByteArray chunk(64 * 1024, 'z');
    // Up to 24 chunks of 64 KiB, 1.5 MiB in all; the loop stops early once the connection is cut.
    for (int i = 0; i < 24 && peer()->socket->state() == QLocalSocket::ConnectedState; ++i) {
        peer()->send(chunk);
        peer()->socket->waitForBytesWritten(1000);
        QCoreApplication::processEvents();
    }
    QTRY_COMPARE_WITH_TIMEOUT(peer()->socket->state(), QLocalSocket::UnconnectedState, 5000);
    QVERIFY(!server()->hasScheduler());
    QVERIFY(server()->tasks().isEmpty());
}

void TestProcessServer::tooManyTasksAreCapped()
{
    QByteArray wire;
    // Each record gets an identifier of its own, because duplicates would be dropped anyway and
    // the cap would not be reached.
    for (int i = 0; i < ProcessServer::kMaxTasks + 50; ++i)
        wire += record(QUuid::createUuid().toString(), QString("Task %1").arg(i), false);
    QSignalSpy spy(server(), &ProcessServer::sgFoundEnableTask);
    peer()->send(wire);
    QVERIFY(spy.wait(5000));
    QCOMPARE(server()->tasks().size(), ProcessServer::kMaxTasks);
    // The records past the cap are refused; the earlier ones are not pushed out to make room.
    QCOMPARE(server()->tasks().first()->name, QString("Task 0"));
}

void TestProcessServer::replyFlood()
{
    QSignalSpy spy(server(), &ProcessServer::sgTaskAdded);
    const int nReplies = 20000;
    QByteArray flood;
    for (int i = 0; i < nReplies; ++i)
        flood += "TaskAdded";
    QElapsedTimer clock;
    clock.start();
    // 4096 is 455 words of 9 bytes and one byte more, so the first write already ends inside a
    // word. A word lost or counted twice at a cut would show in the exact count below.
    for (int i = 0; i < flood.size(); i += 4096)
        peer()->send(flood.mid(i, 4096));
    // The time limit also bounds the cost: handling that grew steeply with the amount of waiting
    // text would run past it.
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), nReplies, 10000);
    QVERIFY(server()->hasScheduler());
    qInfo("%d replies handled in %lld ms", nReplies, clock.elapsed());
}

void TestProcessServer::tasksGoWithTheirScheduler()
{
    // Cleared first, so that true at the end can only come from losing the scheduler.
    YkSettings::instance()->setApplicationParam("MainQuit", false);
    QSignalSpy spy(server(), &ProcessServer::sgFoundEnableTask);
    peer()->send(record(kU1, "A", true));
    QVERIFY(spy.wait(3000));
    // The test closes only its own end; the program notices through the relay, hence the wait on
    // the next line.
    peer()->socket->disconnectFromServer();
    QTRY_VERIFY(!server()->hasScheduler());
    QVERIFY(server()->tasks().isEmpty());
    QVERIFY(YkSettings::instance()->applicationParam("MainQuit").toBool());
}

void TestProcessServer::commandsReachTheScheduler()
{
    // Queued in order, each write whole; a zero character ends a message.
    server()->updateClients(ProcessServer::frame("deleteTask", {kU1}));
    // Only the part before the zero character may arrive; "tail" must not show up in the expected
    // bytes.
    server()->updateClients(QString("updateTaskInfo") + QChar(0) + "tail");
    QByteArray received;
    const QByteArray expected = "deleteTask*38*" + kU1.toUtf8() + "updateTaskInfo";
    // The macro evaluates its first argument again on each try, so the += gathers the bytes
    // however many reads they take.
    QTRY_COMPARE(received += peer()->read(50), expected);
    peer()->socket->disconnectFromServer();
    QTRY_VERIFY(!server()->hasScheduler());
    server()->updateClients("updateTaskInfo"); // lost, and said so in the log
}

// The change signal is due only when the identifier asked about is the one marked as running: not
// with nothing running, not for another task.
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
    // An empty identifier clears the mark.
    server()->setRunningTask(QString());
    QVERIFY(!server()->isTaskRunning());
}

void TestProcessServer::uniqueTaskNames()
{
    QSignalSpy spy(server(), &ProcessServer::sgFoundEnableTask);
    peer()->send(record(kU1, "New task", true) + record(kU2, "New task(1)", true));
    QVERIFY(spy.wait(3000));
    // Both "New task" and "New task(1)" are taken, so counting goes on to the first free number,
    // 2. A name not in use comes back unchanged.
    QCOMPARE(server()->makeUniqueTaskName("New task", 0), QString("New task(2)"));
    QCOMPARE(server()->makeUniqueTaskName("Other", 0), QString("Other"));
}

// Without its socket the server must start no scheduler, and the program must carry on with an
// empty task list.
void TestProcessServer::cannotListenRunsUnscheduled()
{
    // A folder where the socket belongs: nothing can listen there.
    QLocalServer::removeServer(ProcessServer::serverName());
    // A socket file left at this path would make mkpath() fail, hence the removal before it. The
    // inner folder keeps the outer one from being empty, so a simple rmdir could not clear the
    // path.
    QVERIFY(QDir().mkpath(ProcessServer::serverName() + "/x"));
    // This is the first server() call of the test, so the instance is created with the folder
    // already in its way.
    QVERIFY(!server()->isListening());
    QCOMPARE(server()->schedulerPid(), qint64(0));
    server()->updateClients("updateTaskInfo"); // lost, the program goes on
    QVERIFY(server()->tasks().isEmpty());
    ProcessServer::release();
    // The folder must go, or a later server using the same name could not listen either.
    QVERIFY(QDir(ProcessServer::serverName()).removeRecursively());
}

// No widgets are used, so a core application is enough and the test needs no display.
QTEST_GUILESS_MAIN(TestProcessServer)
#include "tst_ProcessServer.moc"
