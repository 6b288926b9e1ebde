// The scheduling program's parts: how it splits the main program's
// commands (cut, glued, garbage, huge), its task store (crafted, truncated,
// huge, repeated, private and replaced whole), when tasks fire and what the
// systemd units say, and its session with the main program as the main
// program sees it on the socket (a one-time task whose time has passed is
// listed and kept as off).
#include "CommandReader.h"
#include "LocalTimers.h"
#include "SchedulerSession.h"
#include "SystemdTimers.h"
#include "TaskStore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSignalSpy>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <sys/stat.h>
#include <sys/types.h>

namespace {

// Written with braces and dashes, 38 characters in all. Commands, store and the -Task argument use
// this form; the systemd unit name drops the braces and dashes.
const QString kU1 = "{11111111-2222-3333-4444-555555555555}";
const QString kU2 = "{aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee}";
const QString kT = "2030-05-06T07:08:09";

// Builds one command as the main program sends it: name, payload length, payload, with "*" between
// them and between the fields. deleteTask with kU1 becomes "deleteTask*38*" and the identifier.
// The length is QString's size, so it counts UTF-16 units and not bytes.
QString frame(const QString &strCommand, const QStringList &lstFields)
{
    const QString strPayload = lstFields.join('*');
    // The payload is appended rather than passed to arg(), so a "%1" within a field would stay as
    // it is.
    return QString("%1*%2*").arg(strCommand).arg(strPayload.size()) + strPayload;
}

// A valid one-time task as the store file holds it. The store tests spoil one field at a time, so
// each malformed record has a single reason to be skipped.
QJsonObject taskObject(const QString &strUuid, const QString &strName = "A")
{
    return {{"uuid", strUuid}, {"name", strName}, {"options", "x"}, {"trigger", kT}, {"type", 1},
        {"enabled", true}, {"dayMask", 0}};
}

// Records what would be fired.
class FakeFirer : public TaskFirer
{
public:
    // The call is recorded even when bSucceed is false, and launcher holds the path from the
    // latest call.
    bool schedule(const ScheduledTask &task, const QString &strLauncher) override
    {
        scheduled << task;
        launcher = strLauncher;
        return bSucceed;
    }
    void cancel(const QString &strUuid) override { cancelled << strUuid; }
    QList<ScheduledTask> scheduled;
    QStringList cancelled;
    QString launcher;
    // Set to false, it makes schedule() report failure, which the session has to pass on to the
    // main program as registTaskFailed.
    bool bSucceed = true;
};

} // namespace

// The tests go from the parts to the whole: reader, store, fire times and timers are tried alone,
// then a session joins the reader's commands, a real store and a FakeFirer over a local socket.
// Functions ending in _data fill the table for the test of the same name.
class TestFerrowen : public QObject
{
    Q_OBJECT
private slots:
    void commandReader_data();
    void commandReader();
    void readerBounds();
    void store_data();
    void store();
    void storeIsPrivateAndReplacedWhole();
    void fifoInPlaceOfTheStore();
    void nextFire_data();
    void nextFire();
    void systemdUnits();
    void localTimers();
    void session();
    void sessionRefusesWhatItCannotDo();
    void passedOneTimeTaskIsSwitchedOff_data();
    void passedOneTimeTaskIsSwitchedOff();
};

// "reads" holds the pieces in the order the socket would deliver them. "expected" holds one line
// for each command found: its name, then its fields, all joined with "|".
void TestFerrowen::commandReader_data()
{
    QTest::addColumn<QList<QByteArray>>("reads");
    QTest::addColumn<QStringList>("expected");
    using L = QList<QByteArray>;
    const QByteArray newTask = frame("newTask", {kU1, "New task", kT}).toUtf8();
    const QByteArray cjk = frame("setTaskDescription", {kU1, QString::fromUtf8("会议")}).toUtf8();
    QTest::newRow("one") << L{newTask} << QStringList{"newTask|" + kU1 + "|New task|" + kT};
    // The payload is 38 + 1 + 2 = 41 UTF-16 units but 38 + 1 + 6 = 45 bytes. A reader that counted
    // bytes would cut the last characters.
    QTest::newRow("length counts UTF-16 units") << L{cjk} << QStringList{"setTaskDescription|" + kU1 + QString::fromUtf8("|会议")};
    // Each of the two characters takes three bytes in UTF-8. The first read ends after one byte of
    // the last character, so the reader has to hold an incomplete character over to the next read.
    QTest::newRow("cut inside a character") << L{cjk.left(cjk.size() - 2), cjk.right(2)}
                                            << QStringList{"setTaskDescription|" + kU1 + QString::fromUtf8("|会议")};
    // The payload has 38 + 1 + 8 + 1 + 19 = 67 characters, so the first 9 bytes are "newTask*6".
    // The reader must not take 6 for the whole length.
    QTest::newRow("cut inside the length") << L{newTask.left(9), newTask.mid(9)}
                                           << QStringList{"newTask|" + kU1 + "|New task|" + kT};
    // updateTaskInfo comes as a bare word with neither length nor "*". It gives a command without
    // fields, and the next command starts directly behind it.
    QTest::newRow("glued, with the bare word")
        << L{frame("deleteTask", {kU1}).toUtf8() + "updateTaskInfo" + frame("deleteTask", {kU2}).toUtf8()}
        << QStringList{"deleteTask|" + kU1, "updateTaskInfo|", "deleteTask|" + kU2};
    // Bytes that are not valid UTF-8 and stray "*" signs are passed over until a known command
    // begins.
    QTest::newRow("garbage before") << L{"\xff\xfe junk**" + frame("deleteTask", {kU1}).toUtf8()}
                                    << QStringList{"deleteTask|" + kU1};
    // The broken command is dropped by itself; the reader finds its way again at the next command
    // name.
    QTest::newRow("length not a number") << L{"deleteTask*x1*" + frame("deleteTask", {kU2}).toUtf8()}
                                         << QStringList{"deleteTask|" + kU2};
    // Waiting for 99999999 characters would hold back everything behind this command, so a length
    // above the bound has to be dropped at once.
    QTest::newRow("length past the bound") << L{"registTask*99999999*" + frame("deleteTask", {kU2}).toUtf8()}
                                           << QStringList{"deleteTask|" + kU2};
    // 500 characters are announced and 3 are there: the command stays incomplete and next()
    // reports nothing.
    QTest::newRow("payload never complete") << L{"registTask*500*abc"} << QStringList();
}

void TestFerrowen::commandReader()
{
    QFETCH(QList<QByteArray>, reads);
    QFETCH(QStringList, expected);
    CommandReader reader;
    QStringList lstGot;
    CommandReader::Command command;
    for (const QByteArray &bytes : reads) {
        QVERIFY(reader.feed(bytes));
        // One read may complete several commands or none, so the reader is emptied after each
        // piece, and what is incomplete stays inside it for the next feed().
        while (reader.next(&command))
            lstGot << command.name + "|" + command.fields.join('|');
    }
    QCOMPARE(lstGot, expected);
}

void TestFerrowen::readerBounds()
{
    CommandReader reader;
    // One byte above the bound is refused as a whole.
    QVERIFY(!reader.feed(QByteArray(CommandReader::kMaxBuffered + 1, 'x')));
    // Still usable afterwards, and quick with a long run of garbage.
    QElapsedTimer clock;
    clock.start();
    QVERIFY(reader.feed(QByteArray(512 * 1024, '*') + frame("deleteTask", {kU1}).toUtf8()));
    CommandReader::Command command;
    QVERIFY(reader.next(&command));
    QCOMPARE(command.name, QString("deleteTask"));
    // A generous limit for slow machines. It is there to catch a search that starts over for each
    // of the 524288 garbage characters.
    QVERIFY(clock.elapsed() < 5000);
}

// "whole" is what load() must return, that is whether the file could be read completely. "uuids"
// are the tasks that must be kept, in file order, even when "whole" is false.
void TestFerrowen::store_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("whole");
    QTest::addColumn<QStringList>("uuids");
    // QJsonObject writes its keys in sorted order, so "launcher" stands before "tasks", and within
    // a task "uuid" comes last. The cut rows below depend on that order.
    const auto doc = [](const QJsonArray &tasks, const QString &strLauncher = QString()) {
        return QJsonDocument(QJsonObject{{"launcher", strLauncher}, {"tasks", tasks}}).toJson();
    };
    const QByteArray good = doc({taskObject(kU1), taskObject(kU2)});
    QTest::newRow("two tasks") << good << true << QStringList{kU1, kU2};
    // Cut files keep every task they still hold whole.
    QTest::newRow("cut inside the second task") << good.left(good.indexOf(kU2.toUtf8()) + 10) << false
                                                << QStringList{kU1};
    // The last "]" closes the task list. Cutting there leaves both records complete and takes away
    // just the end of the document.
    QTest::newRow("cut after two whole tasks") << good.left(good.lastIndexOf(']')) << false << QStringList{kU1, kU2};
    QTest::newRow("garbage") << QByteArray("\x00\x01\x02 not json", 14) << false << QStringList();
    // The first record with an identifier wins. The file itself was readable, so load() still
    // returns true.
    QTest::newRow("repeated identifier") << doc({taskObject(kU1, "first"), taskObject(kU1, "second")}) << true
                                         << QStringList{kU1};
    QJsonObject badType = taskObject(kU2);
    badType["type"] = 9;
    // "*" separates the fields of the protocol, so a name containing it could not be sent back in
    // a list record.
    QJsonObject starName = taskObject(kU2, "a*b");
    QJsonObject notUuid = taskObject("../../x");
    // Skipping bad records is not the same as failing to read the file: "whole" stays true, and
    // therefore nothing is set aside.
    QTest::newRow("malformed records skipped") << doc({badType, starName, notUuid, taskObject(kU1)}) << true
                                               << QStringList{kU1};
    QJsonArray many;
    // Each task gets a fresh identifier, so none is dropped as a repetition and the bound on the
    // number of tasks is what limits the list.
    for (int i = 0; i < TaskStore::kMaxTasks + 20; ++i)
        many.append(taskObject(QUuid::createUuid().toString()));
    // The empty list is not compared; store() checks the number of tasks for this row and returns
    // early.
    QTest::newRow("too many") << doc(many) << true << QStringList();
    QTest::newRow("huge") << QByteArray(TaskStore::kMaxFileBytes + 10, ' ') << false << QStringList();
    // Valid JSON if read to its end, but the spaces push it over the size bound. The tasks stand
    // at the front and are still recovered.
    QTest::newRow("too large, tasks first") << good.left(good.lastIndexOf(']')) + QByteArray(TaskStore::kMaxFileBytes, ' ')
                                                   + "]}"
                                            << false << QStringList{kU1, kU2};
    QTest::newRow("deep nesting") << QByteArray(100000, '[') << false << QStringList();
    // One task nested past what a reader takes, between two whole ones.
    const QByteArray deep = "{\"x\":" + QByteArray(3000, '[') + QByteArray(3000, ']') + "}";
    // The middle task is nested 3000 levels deep. It must cost neither the task before it nor the
    // one after it, although the file no longer counts as read whole.
    QTest::newRow("one task too deeply nested")
        << "{\"launcher\":\"\",\"tasks\":[" + QJsonDocument(taskObject(kU1)).toJson() + "," + deep + ","
            + QJsonDocument(taskObject(kU2)).toJson() + "]}"
        << false << QStringList{kU1, kU2};
}

// Writes the row's bytes as the store file, loads it and checks the result, the kept tasks and
// what is left in the folder. The file is closed before load() so that all bytes are on disk.
void TestFerrowen::store()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, whole);
    QFETCH(QStringList, uuids);
    QTemporaryDir dir;
    const QString strPath = dir.filePath("tasks.json");
    QFile out(strPath);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(file);
    out.close();
    TaskStore store(strPath);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(store.load(), whole);
    QVERIFY(clock.elapsed() < 5000);
    if (QByteArray(QTest::currentDataTag()) == "too many") {
        QCOMPARE(store.tasks().size(), TaskStore::kMaxTasks);
        return;
    }
    QStringList lstGot;
    for (const ScheduledTask &task : store.tasks())
        lstGot << task.uuid;
    QCOMPARE(lstGot, uuids);
    if (QByteArray(QTest::currentDataTag()) == "repeated identifier")
        QCOMPARE(store.tasks().first().name, QString("first"));
    // A file not read whole is kept as it was under a name of its own, the
    // kept tasks are the store now, and the tasks window gets word once.
    const QStringList lstAside = QDir(dir.path()).entryList({"tasks.json.set-aside-*"}, QDir::Files | QDir::System);
    // Exactly one copy is set aside for a file not read whole, and none for a good one, even if
    // records in it were skipped.
    QCOMPARE(lstAside.size(), whole ? 0 : 1);
    QCOMPARE(QFileInfo::exists(TaskStore::noticePath(strPath)), !whole);
    if (whole)
        return;
    QCOMPARE(store.setAsidePath(), dir.filePath(lstAside.first()));
    QFile aside(store.setAsidePath());
    QVERIFY(aside.open(QIODevice::ReadOnly));
    // The copy must equal the original byte for byte, so that nothing the store could not use is
    // lost.
    QVERIFY(aside.readAll() == file);
    QFile notice(TaskStore::noticePath(strPath));
    QVERIFY(notice.open(QIODevice::ReadOnly));
    const QJsonObject told = QJsonDocument::fromJson(notice.readAll()).object();
    QCOMPARE(told.value("setAside").toString(), store.setAsidePath());
    QCOMPARE(told.value("kept").toInt(), uuids.size());
    // A second store on the same path has to load cleanly: the first load() already replaced the
    // damaged file with the kept tasks, without a call to save().
    TaskStore again(strPath);
    QVERIFY(again.load());
    QCOMPARE(again.tasks().size(), uuids.size());
}

void TestFerrowen::storeIsPrivateAndReplacedWhole()
{
    QTemporaryDir dir;
    // The folder "sub" does not exist yet. load() treats that as an empty store and returns true;
    // save() has to create the folder.
    const QString strPath = dir.filePath("sub/tasks.json");
    TaskStore store(strPath);
    QVERIFY(store.load()); // none yet
    ScheduledTask task;
    task.uuid = kU1;
    task.name = QString::fromUtf8("Frühstück");
    task.options = "segmentOpt,1,0,100,3,1,2,180,2,,0;earlystart,0;Uuid,{x}";
    task.trigger = QDateTime::fromString(kT, ScheduledTask::kTimeFormat);
    task.type = 3;
    // Bit 0 is Sunday and bit 6 Saturday, so 65 = 1 + 64 means these two days.
    task.dayMask = 65;
    store.tasks() << task;
    // The test's own binary serves as launcher, because the path has to be absolute and lead to an
    // existing program.
    store.setLauncher(QCoreApplication::applicationFilePath());
    QVERIFY(store.save());
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(strPath).constData(), &info), 0);
    // The mask 0777 leaves the permission bits alone. 0600 lets the owner read and write the file,
    // and 0700 below keeps others out of the folder.
    QCOMPARE(int(info.st_mode & 0777), 0600);
    QCOMPARE(::stat(QFile::encodeName(dir.filePath("sub")).constData(), &info), 0);
    QCOMPARE(int(info.st_mode & 0777), 0700);
    TaskStore again(strPath);
    QVERIFY(again.load());
    QCOMPARE(again.tasks().size(), 1);
    // listRecord() puts all fields of a task into one string, so this single comparison covers
    // name, options, time, type, state and days.
    QCOMPARE(again.tasks()[0].listRecord(), task.listRecord());
    QCOMPARE(again.launcher(), QCoreApplication::applicationFilePath());
    // A launcher that is no program is not kept.
    QVERIFY(!TaskStore::isLauncher("/bin/sh\nExecStart=/bin/evil"));
    QVERIFY(!TaskStore::isLauncher("relative/loader"));
    QVERIFY(!TaskStore::isLauncher(dir.path()));
}

void TestFerrowen::fifoInPlaceOfTheStore()
{
    QTemporaryDir dir;
    const QString strPath = dir.filePath("tasks.json");
    // Opening a named pipe to read normally blocks until someone opens it to write. Nobody does
    // here, so a plain open would hang the test instead of failing it.
    QCOMPARE(::mkfifo(QFile::encodeName(strPath).constData(), 0600), 0);
    TaskStore store(strPath);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!store.load()); // refused, never waited on
    QVERIFY(clock.elapsed() < 2000);
    // Set aside as it is; an empty store in its place.
    QVERIFY(QFileInfo(store.setAsidePath()).exists());
    // The pipe itself was moved aside, while the new store in its place is a regular file.
    QCOMPARE(QFileInfo(store.setAsidePath()).isFile(), false);
    QVERIFY(QFileInfo(strPath).isFile());
}

// "mask" has one bit for each weekday from Sunday = 1 over Wednesday = 8 to Saturday = 64; 127 is
// every day. An empty "expected" stands for no further fire time, since an invalid QDateTime turns
// into an empty string.
void TestFerrowen::nextFire_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("mask");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QString>("expected");
    // Now: Wednesday 2030-05-08 12:00:00.
    QTest::newRow("once ahead") << 1 << 0 << true << "2030-05-08T12:00:30" << "2030-05-08T12:00:30";
    QTest::newRow("once past") << 1 << 0 << true << "2030-05-08T11:59:59" << "";
    QTest::newRow("switched off") << 1 << 0 << false << "2030-05-09T10:00:00" << "";
    // For repeating tasks the trigger's date does not matter, just its time of day: 13:00 is still
    // ahead of 12:00, so the task fires today.
    QTest::newRow("daily, later today") << 2 << 127 << true << "2020-01-01T13:00:00" << "2030-05-08T13:00:00";
    QTest::newRow("daily, tomorrow") << 2 << 127 << true << "2020-01-01T11:00:00" << "2030-05-09T11:00:00";
    // From Wednesday the 8th, Saturday the 11th comes before Sunday the 12th.
    QTest::newRow("Sunday and Saturday") << 3 << 65 << true << "2020-01-01T09:00:00" << "2030-05-11T09:00:00";
    // Today is the right weekday but 11:00 has passed, so the search must reach a full seven days
    // ahead, to the 15th.
    QTest::newRow("Wednesday, next week") << 3 << 8 << true << "2020-01-01T11:00:00" << "2030-05-15T11:00:00";
    QTest::newRow("no day") << 3 << 0 << true << "2020-01-01T11:00:00" << "";
}

void TestFerrowen::nextFire()
{
    QFETCH(int, type);
    QFETCH(int, mask);
    QFETCH(bool, enabled);
    QFETCH(QString, trigger);
    QFETCH(QString, expected);
    ScheduledTask task;
    task.type = type;
    task.dayMask = mask;
    task.enabled = enabled;
    task.trigger = QDateTime::fromString(trigger, ScheduledTask::kTimeFormat);
    // A fixed "now" is handed to nextFire(), so the result does not depend on the day the test
    // runs.
    const QDateTime dtNow = QDateTime::fromString("2030-05-08T12:00:00", ScheduledTask::kTimeFormat);
    QCOMPARE(task.nextFire(dtNow).toString(ScheduledTask::kTimeFormat), expected);
}

void TestFerrowen::systemdUnits()
{
    ScheduledTask task;
    task.uuid = kU1;
    task.trigger = QDateTime::fromString(kT, ScheduledTask::kTimeFormat);
    // The type is not set yet: a new ScheduledTask is a one-time task, written with its full date.
    // Types 2 and 3 below replace the date with "*-*-*", and type 3 puts the weekdays in front.
    QCOMPARE(SystemdTimers::onCalendar(task), QString("2030-05-06 07:08:09"));
    task.type = 2;
    QCOMPARE(SystemdTimers::onCalendar(task), QString("*-*-* 07:08:09"));
    task.type = 3;
    task.dayMask = 65;
    QCOMPARE(SystemdTimers::onCalendar(task), QString("Sun,Sat *-*-* 07:08:09"));
    QCOMPARE(SystemdTimers::unitName(kU1), QString("tessaryn-task-11111111222233334444555555555555"));
    // The quote and the line break would end the value early and start a second ExecStart line if
    // it were copied into the unit. The variable stays set for the rest of the process.
    qputenv("DISPLAY", ":7\"\nExecStart=/bin/false");
    const QString strService = SystemdTimers::serviceText(task, "/opt/Tessaryn app/loader");
    // The launcher's path contains a space, so it has to be quoted or systemd would split it into
    // two words.
    QVERIFY2(strService.contains("ExecStart=\"/opt/Tessaryn app/loader\" -Task " + kU1 + "\n"), qPrintable(strService));
    QVERIFY2(!strService.contains("DISPLAY"), qPrintable(strService)); // a value that could add lines is left out
    QCOMPARE(strService.count("ExecStart="), 1);
    QVERIFY(SystemdTimers::timerText(task).contains("OnCalendar=Sun,Sat *-*-* 07:08:09\n"));
    // With Persistent=false systemd does not catch up on a run missed while the timer was
    // inactive.
    QVERIFY(SystemdTimers::timerText(task).contains("Persistent=false"));
}

void TestFerrowen::localTimers()
{
    QDateTime dtNow = QDateTime::fromString("2030-05-08T12:00:00", ScheduledTask::kTimeFormat);
    QStringList lstStarted;
    LocalTimers timers(false);
    // The clock and the starter are replaced, so that no time passes by itself and no process is
    // started; each start becomes one line in lstStarted.
    timers.setClock([&dtNow] { return dtNow; });
    timers.setStarter([&lstStarted](const QString &strLauncher, const QStringList &lstArgs) {
        lstStarted << strLauncher + " " + lstArgs.join(' ');
        return true;
    });
    ScheduledTask task;
    task.uuid = kU1;
    task.trigger = dtNow.addSecs(60);
    QVERIFY(timers.schedule(task, "/x/loader"));
    QCOMPARE(timers.dueAt(kU1), dtNow.addSecs(60));
    task.enabled = false;
    // Scheduling an identifier again replaces its earlier timer. For a task switched off, success
    // means that the old due time is gone, not that a new one is set.
    QVERIFY(timers.schedule(task, "/x/loader")); // switched off: nothing due
    QVERIFY(!timers.dueAt(kU1).isValid());

    // The tests' stand-in fires at once, with the task's identifier.
    LocalTimers atOnce(true);
    atOnce.setClock([&dtNow] { return dtNow; });
    atOnce.setStarter([&lstStarted](const QString &strLauncher, const QStringList &lstArgs) {
        lstStarted << strLauncher + " " + lstArgs.join(' ');
        return true;
    });
    task.enabled = true;
    QVERIFY(atOnce.schedule(task, "/x/loader"));
    // The start comes from the event loop and not from within schedule(), so the test has to wait.
    // Comparing the whole list also shows that the first object started nothing.
    QTRY_COMPARE(lstStarted, QStringList{"/x/loader -Task " + kU1});
    task.uuid = kU2;
    QVERIFY(atOnce.schedule(task, "/x/loader"));
    // Cancelled before the event loop runs again. The 50 ms below give a wrongly remaining start
    // time to appear as a second entry.
    atOnce.cancel(kU2);
    QTest::qWait(50);
    QCOMPARE(lstStarted.size(), 1);
}

// The test plays the main program: it listens on the socket and the session connects to it. Both
// ends live in one thread, so while waiting for a reply the test must also run the event loop that
// lets the session read and answer.
void TestFerrowen::session()
{
    QTemporaryDir dir;
    QLocalServer program;
    QVERIFY(program.listen(dir.filePath("sock")));
    TaskStore store(dir.filePath("tasks.json"));
    FakeFirer firer;
    SchedulerSession session(&store, &firer);
    QVERIFY(session.connectTo(program.fullServerName()));
    QVERIFY(program.waitForNewConnection(3000));
    QLocalSocket *pSocket = program.nextPendingConnection();
    // One reply per read: each comes in its own write, spaced apart.
    const auto nextReply = [pSocket]() {
        // Waits up to 3 seconds for the first bytes and returns what has arrived. A missing reply
        // gives an empty string, which fails the comparison.
        QElapsedTimer clock;
        clock.start();
        while (pSocket->bytesAvailable() == 0 && clock.elapsed() < 3000) {
            pSocket->waitForReadyRead(10);
            QCoreApplication::processEvents();
        }
        return QString::fromUtf8(pSocket->readAll());
    };
    const auto send = [pSocket](const QString &strText) {
        pSocket->write(strText.toUtf8());
        pSocket->flush();
    };
    // The third field is the launcher's path. The session stores it and answers with the task
    // list, which is empty here: "taskInfo*" with no record.
    send(frame("ProductInfo", {"Company", "42", QCoreApplication::applicationFilePath()}));
    QCOMPARE(nextReply(), QString("taskInfo*"));
    QCOMPARE(store.launcher(), QCoreApplication::applicationFilePath());

    send(frame("newTask", {kU1, "Evening", kT}));
    QCOMPARE(nextReply(), QString("TaskAdded"));
    // A save: the changes wait for registTask, which answers once.
    send(frame("setTaskType", {kU1, "3", "65"}) + frame("setTriggersTime", {kU1, "2030-05-06T08:00:00"})
        + frame("setTaskDescription", {kU1, QString::fromUtf8("会议")})
        + frame("registTask", {kU1, "segmentOpt,1;earlystart,1;Uuid,{p}"}) + "updateTaskInfo");
    QCOMPARE(nextReply(), QString("RegistedTask"));
    // Fields of a record in order: identifier, name, options, time, type, enabled, days. Name,
    // time, type and days come from the set commands, the options from registTask.
    const QString strRecord = QString("taskInfo*%1*%2*segmentOpt,1;earlystart,1;Uuid,{p}*2030-05-06T08:00:00*3*1*65")
                                  .arg(kU1, QString::fromUtf8("会议"));
    QCOMPARE(nextReply(), strRecord);
    // Five commands in one write led to a single schedule() call: the set commands change the
    // task, and registTask hands it on.
    QCOMPARE(firer.scheduled.size(), 1);
    QCOMPARE(firer.scheduled[0].dayMask, 65);
    QCOMPARE(firer.launcher, QCoreApplication::applicationFilePath());
    // Read back from disk by a separate store, so a change made just in memory would show.
    TaskStore saved(dir.filePath("tasks.json"));
    QVERIFY(saved.load());
    QCOMPARE(saved.tasks().size(), 1);
    QCOMPARE(saved.tasks()[0].listRecord(), strRecord);

    // A toggle.
    send(frame("setEnable", {kU1, "0"}) + frame("registTask", {kU1, "x"}));
    // Registering a task that is switched off still succeeds and is answered in the same way.
    QCOMPARE(nextReply(), QString("RegistedTask"));
    QVERIFY(!store.find(kU1)->enabled);

    send(frame("deleteTask", {kU1}));
    QCOMPARE(nextReply(), QString("TaskDeleted"));
    QCOMPARE(firer.cancelled, QStringList{kU1});
    QVERIFY(store.tasks().isEmpty());
    // The spy must exist before the socket is closed, or the signal could pass unseen. Closing the
    // connection is how the main program ends the session.
    QSignalSpy finished(&session, &SchedulerSession::sgFinished);
    delete pSocket;
    QVERIFY(finished.wait(3000));
}

void TestFerrowen::sessionRefusesWhatItCannotDo()
{
    QTemporaryDir dir;
    QLocalServer program;
    QVERIFY(program.listen(dir.filePath("sock")));
    TaskStore store(dir.filePath("tasks.json"));
    FakeFirer firer;
    SchedulerSession session(&store, &firer);
    QVERIFY(session.connectTo(program.fullServerName()));
    QVERIFY(program.waitForNewConnection(3000));
    QLocalSocket *pSocket = program.nextPendingConnection();
    // Collects for the full 400 ms instead of stopping at the first reply. An empty result
    // therefore shows that the session stayed silent, and a surplus reply would spoil the
    // comparison.
    const auto exchange = [pSocket](const QString &strText) {
        pSocket->write(strText.toUtf8());
        pSocket->flush();
        QByteArray reply;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 400) {
            pSocket->waitForReadyRead(20);
            reply += pSocket->readAll();
            QCoreApplication::processEvents();
        }
        return QString::fromUtf8(reply);
    };
    // kU2 was never added, so both commands get a failure reply of their own kind.
    QVERIFY(exchange(frame("registTask", {kU2, "x"})).startsWith("registTaskFailed*"));
    QVERIFY(exchange(frame("deleteTask", {kU2})).startsWith("TaskDelFailed*"));
    // A name with "*", a bad time: no task is made of it.
    QCOMPARE(exchange(frame("newTask", {kU1, "a*b", kT})), QString());
    QCOMPARE(exchange(frame("newTask", {kU1, "a", "soon"})), QString());
    QVERIFY(store.tasks().isEmpty());
    // A launcher that is no program is not taken.
    QCOMPARE(exchange(frame("ProductInfo", {"C", "1", dir.path()})), QString("taskInfo*"));
    QVERIFY(store.launcher().isEmpty());
    // A schedule that cannot be set is reported.
    QCOMPARE(exchange(frame("newTask", {kU1, "a", kT})), QString("TaskAdded"));
    firer.bSucceed = false;
    // The task itself is known by now, so the failure comes from the firer alone.
    QVERIFY(exchange(frame("registTask", {kU1, "x"})).startsWith("registTaskFailed*"));
}

// Times are offsets from the moment the test runs, since the session compares with the real clock.
// Just one-time tasks (type 1) may be switched off; a daily or weekly task with a past time fires
// again and stays on.
void TestFerrowen::passedOneTimeTaskIsSwitchedOff_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("dayMask");
    QTest::addColumn<int>("triggerFromNowSecs");
    QTest::addColumn<bool>("enabledBefore");
    QTest::addColumn<bool>("enabledAfter");
    QTest::newRow("once, passed") << 1 << 0 << -3600 << true << false;
    QTest::newRow("once, passed a moment ago") << 1 << 0 << -1 << true << false;
    QTest::newRow("once, still ahead") << 1 << 0 << 3600 << true << true;
    QTest::newRow("once, passed and off") << 1 << 0 << -3600 << false << false;
    QTest::newRow("daily, passed today") << 2 << 127 << -3600 << true << true;
    QTest::newRow("weekly, passed") << 3 << 65 << -86400 * 3 << true << true;
}

// The main program asks for the list at every start and when the task
// window opens: a one-time task that has had its time comes back off, and
// so does the store, so the home window shows the schedule off.
void TestFerrowen::passedOneTimeTaskIsSwitchedOff()
{
    QFETCH(int, type);
    QFETCH(int, dayMask);
    QFETCH(int, triggerFromNowSecs);
    QFETCH(bool, enabledBefore);
    QFETCH(bool, enabledAfter);
    QTemporaryDir dir;
    const QString strStore = dir.filePath("tasks.json");
    // The text form is kept for the comparison below: it has whole seconds, and the same text must
    // come back in the list.
    const QString strTrigger
        = QDateTime::currentDateTime().addSecs(triggerFromNowSecs).toString(ScheduledTask::kTimeFormat);
    {
        // Puts the task on disk through a store of its own, so that the session's store has to
        // load it as it would at a start.
        TaskStore seed(strStore);
        ScheduledTask task;
        task.uuid = kU1;
        task.name = "Evening";
        task.options = "x";
        task.trigger = QDateTime::fromString(strTrigger, ScheduledTask::kTimeFormat);
        task.type = type;
        task.enabled = enabledBefore;
        task.dayMask = dayMask;
        seed.tasks() << task;
        QVERIFY(seed.save());
    }
    QLocalServer program;
    QVERIFY(program.listen(dir.filePath("sock")));
    TaskStore store(strStore);
    QVERIFY(store.load());
    FakeFirer firer;
    SchedulerSession session(&store, &firer);
    QVERIFY(session.connectTo(program.fullServerName()));
    QVERIFY(program.waitForNewConnection(3000));
    QLocalSocket *pSocket = program.nextPendingConnection();
    // ProductInfo alone asks for the list; no other command has to be sent for the passed task to
    // be switched off.
    pSocket->write(frame("ProductInfo", {"Company", "42", QCoreApplication::applicationFilePath()}).toUtf8());
    pSocket->flush();
    QString strList;
    QElapsedTimer clock;
    clock.start();
    while (strList.isEmpty() && clock.elapsed() < 3000) {
        pSocket->waitForReadyRead(10);
        QCoreApplication::processEvents();
        strList += QString::fromUtf8(pSocket->readAll());
    }
    QCOMPARE(strList, QString("taskInfo*%1*Evening*x*%2*%3*%4*%5")
                          .arg(kU1, strTrigger)
                          .arg(type)
                          .arg(enabledAfter ? 1 : 0)
                          .arg(dayMask));
    // The reply alone is not enough: the file must hold the new state as well, or the task would
    // be on again after the next start.
    TaskStore saved(strStore);
    QVERIFY(saved.load());
    QCOMPARE(saved.tasks().size(), 1);
    QCOMPARE(saved.tasks()[0].enabled, enabledAfter);
    delete pSocket;
}

QTEST_GUILESS_MAIN(TestFerrowen)
#include "tst_Ferrowen.moc"
