// A task's working copy: its option text read (the written form, older
// keys, nothing, crafted) and written back, the early-start rule on a held
// clock, a new task and the commands it sends.
#include "hotkeys/ProcessServer.h"
#include "hotkeys/TaskClock.h"
#include "hotkeys/TaskWidgetItem.h"
#include "settings/PersetRecord.h"
#include "support/SchedulerPeer.h"

#include <QListWidget>
#include <QTest>
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QLocalSocket>
#include <QObject>
#include <QString>
#include <QTime>

#include <memory>

namespace {

const QString kU1 = "{11111111-2222-3333-4444-555555555555}";
// Noon on a fixed day. Expected times below are offsets from it, so no result depends on when the
// test runs.
const QDateTime kNow(QDate(2030, 5, 8), QTime(12, 0, 0));

// Builds an item from a task filled in by hand, as if it had come from the scheduler. It belongs
// to no list widget, so the caller owns it through the pointer.
std::unique_ptr<TaskWidgetItem> itemWith(const QString &strOptions, const QString &strTrigger = "2030-05-08T10:00:00")
{
    auto pTask = ProcessServer::Task::create();
    pTask->uuid = kU1;
    pTask->name = "Evening";
    pTask->options = strOptions;
    pTask->triggerTime = strTrigger;
    return std::make_unique<TaskWidgetItem>(pTask, nullptr, QString());
}

// Puts the ten settings into one line, so a row compares them all at once and a mismatch shows
// which one differs. An invalid end time prints as nothing, which is why the expected texts have
// two spaces after "end".
QString fields(const SegmentSetting &s)
{
    return QString("auto %1 cell %2 size %3 length %4 segments %5 stop %6 sum %7 count %8 end %9 after %10")
        .arg(s.UseAutoStop)
        .arg(s.CellStop)
        .arg(s.SliceSize)
        .arg(s.SliceLength)
        .arg(s.UseSegments)
        .arg(s.SegmentsStop)
        .arg(s.SumLength)
        .arg(s.SliceCount)
        .arg(s.DataTime.toString("MM-dd-yyyy hh:mm:ss"))
        .arg(s.Shutdown);
}

} // namespace

class TestTaskWidgetItem : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void options_data();
    void options();
    void writtenFormRoundTrips();
    void earlyStart_data();
    void earlyStart();
    void newTaskAndCommands();

private:
    // Installed only by newTaskAndCommands(); the other tests work on items alone.
    SchedulerPeer m_peer;
};

void TestTaskWidgetItem::initTestCase()
{
    // Must happen before any item is made, since new tasks and the early-start rule take the
    // present from this clock.
    TaskClock::set([] { return kNow; });
}

void TestTaskWidgetItem::cleanup()
{
    ProcessServer::release();
}

// Entries are separated by semicolons, a key and its values by commas. Whatever an entry does not
// set, or sets in an unusable way, keeps its default.
void TestTaskWidgetItem::options_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("early");
    const QString kDefaults = "auto 0 cell 0 size 100 length 180 segments 0 stop 0 sum 180 count 3 end  after 0";
    QTest::newRow("empty: defaults") << "" << kDefaults << false;
    // The ten values of segmentOpt come in the same order as in fields(), from the auto stop flag
    // to the action after the end.
    QTest::newRow("written form")
        << "segmentOpt,1,1,50,600,1,2,900,4,03-08-2025 14:30:00,3;earlystart,1;Uuid,{10EBF8B5-7289-4100-B6BB-F60646E345EE}"
        << "auto 1 cell 1 size 50 length 600 segments 1 stop 2 sum 900 count 4 end 03-08-2025 14:30:00 after 3" << true;
    // The older key sets three fields together: the auto stop flag, the cell and the stop kind,
    // here 1, 2 and 3.
    QTest::newRow("stopType 1: end time")
        << "stopType,1" << "auto 1 cell 2 size 100 length 180 segments 0 stop 3 sum 180 count 3 end  after 0" << false;
    QTest::newRow("stopType 0: total length")
        << "stopType,0" << "auto 1 cell 0 size 100 length 180 segments 0 stop 1 sum 180 count 3 end  after 0" << false;
    // An unknown stop type leaves auto stop off. The duration entry still gives the end time and
    // the slice length 600, while the total stays at 180, and "loop" changes nothing.
    QTest::newRow("stopType 5 and a duration")
        << "stopType,5;duration,03-08-2025 14:30:00,600;loop,3"
        << "auto 0 cell 0 size 100 length 600 segments 0 stop 0 sum 180 count 3 end 03-08-2025 14:30:00 after 0"
        << false;
    // Any number but the written form's own range is not kept as it is: 7 is read as 1.
    QTest::newRow("older shutdown") << "shutdown,7" << "auto 0 cell 0 size 100 length 180 segments 0 stop 0 sum 180 count 3 end  after 1" << false;
    // With two values where ten are needed the entry is dropped whole, not applied in part, and
    // reading goes on with the next one.
    QTest::newRow("short segmentOpt skipped") << "segmentOpt,1,2;earlystart,1" << kDefaults << true;
    QTest::newRow("numbers that are not") << "earlystart,x;shutdown,y" << kDefaults << false;
    QTest::newRow("garbage") << QString(";;,,;\x01,;segmentOpt") << kDefaults << false;
}

void TestTaskWidgetItem::options()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QFETCH(bool, early);
    const auto pItem = itemWith(text);
    QCOMPARE(fields(pItem->segmentSetting()), expected);
    QCOMPARE(pItem->getEarlyStart(), early);
    // Holds for the rows without a Uuid entry too, so a missing preset falls back to this one.
    QCOMPARE(pItem->getPresetUuid(), TaskWidgetItem::kVideoPreset);
    // A trigger at 10:00:00 with an early start means a start at 10:01:00.
    QCOMPARE(pItem->getStartTime().time(), QTime(10, early ? 1 : 0, 0));
}

void TestTaskWidgetItem::writtenFormRoundTrips()
{
    // Older keys are read; what is written back is the three-entry form.
    const auto pItem = itemWith("stopType,1;duration,03-08-2025 14:30:00,600;shutdown,1;earlystart,1");
    const QString strWritten = pItem->optionsText();
    // Traced from the input: stopType 1 gives 1, 2 and stop 3, duration gives 600 and the end
    // time, shutdown gives the final 1. The rest are defaults.
    QCOMPARE(strWritten, QString("segmentOpt,1,2,100,600,0,3,180,3,03-08-2025 14:30:00,1;earlystart,1;Uuid,")
            + TaskWidgetItem::kVideoPreset);
    // Reading the written text again must change nothing, or a task would drift a little with each
    // save.
    const auto pAgain = itemWith(strWritten);
    QCOMPARE(pAgain->optionsText(), strWritten);
    QCOMPARE(fields(pAgain->segmentSetting()), fields(pItem->segmentSetting()));
}

// The rule turns on more than 60 seconds: at 61 the trigger moves to 12:00:01 for a start at
// 12:01:01, while at exactly 60 it stays on the start.
void TestTaskWidgetItem::earlyStart_data()
{
    QTest::addColumn<int>("ahead");
    QTest::addColumn<int>("triggerOffset");
    QTest::addColumn<bool>("early");
    QTest::newRow("61 s ahead: a minute early") << 61 << -60 << true;
    QTest::newRow("60 s ahead: at the start") << 60 << 0 << false;
    QTest::newRow("in the past: at the start") << -30 << 0 << false;
}

void TestTaskWidgetItem::earlyStart()
{
    QFETCH(int, ahead);
    QFETCH(int, triggerOffset);
    QFETCH(bool, early);
    const auto pItem = itemWith("");
    const QDateTime dtStart = kNow.addSecs(ahead);
    pItem->setStartTime(dtStart);
    QCOMPARE(pItem->getTriggerTime(), dtStart.addSecs(triggerOffset));
    QCOMPARE(pItem->getEarlyStart(), early);
    // The task record holds the trigger as text, so it has to follow the setter along with the
    // item's own value.
    QCOMPARE(pItem->getTaskInfo()->triggerTime, dtStart.addSecs(triggerOffset).toString("yyyy-MM-ddTHH:mm:ss"));
    // The start time is worked out by adding the minute back, so the caller gets exactly what was
    // set, early or not.
    QCOMPARE(pItem->getStartTime(), dtStart);
    QVERIFY(pItem->optionsText().contains(QString(";earlystart,%1;").arg(early ? 1 : 0)));
}

void TestTaskWidgetItem::newTaskAndCommands()
{
    // Comes before instance(), because creating the server is what starts the scheduler.
    QVERIFY(m_peer.install());
    ProcessServer *pServer = ProcessServer::instance();
    std::unique_ptr<QLocalSocket> pPeer(m_peer.accept());
    QVERIFY(pPeer);
    QTRY_VERIFY(pServer->hasScheduler());
    QListWidget list;
    // An empty task pointer asks for a new task: the item creates the record, adds it to the
    // server's list and sends "newTask" by itself.
    auto *pItem = new TaskWidgetItem(ProcessServer::Task(), &list, "New task");
    // Three minutes ahead, stopping by total length at six minutes.
    QCOMPARE(pItem->getTriggerTime(), kNow.addSecs(180));
    QCOMPARE(pItem->segmentSetting().SegmentsStop, 1);
    QVERIFY(pItem->segmentSetting().UseAutoStop);
    QCOMPARE(pItem->segmentSetting().DataTime, kNow.addSecs(360));
    QVERIFY(pServer->tasks().contains(pItem->getTaskInfo()));
    const QString strUuid = pItem->getUuid();
    QCOMPARE(strUuid.size(), 38);
    QByteArray received;
    const QByteArray newTask = ("newTask*67*" + strUuid + "*New task*2030-05-08T12:03:00").toUtf8();
    // The += inside the macro collects the bytes over several tries, as they need not arrive in
    // one read.
    QTRY_COMPARE(received += pPeer->readAll(), newTask);
    received.clear();
    pItem->setEnable(false);
    // One toggle sends two frames, the new flag and then the full options text, in that order.
    const QString strToggle = ProcessServer::frame("setEnable", {strUuid, "0"})
        + ProcessServer::frame("registTask", {strUuid, pItem->optionsText()});
    QTRY_COMPARE(QString::fromUtf8(received += pPeer->readAll()), strToggle);
    QVERIFY(pItem->getTaskInfo()->enabled); // changed only when confirmed
    // Kept for a scheduler that comes later; "newTask" is not.
    QCOMPARE(pServer->m_strReplay, strToggle);
}

// The list widget needs a full application object, not just a core one.
QTEST_MAIN(TestTaskWidgetItem)
#include "tst_TaskWidgetItem.moc"
