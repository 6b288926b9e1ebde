// The auto-stop holder: defaults, the "Segment/" keys, switching off after a
// recording and at a passed end time, and the marks of its menu.
#include "Framework/YkSettings.h"
#include "recording/ui/FrmSegmentMenu.h"
#include "recording/ui/SegmentRecordManage.h"

#include <QPushButton>
#include <QTimer>
#include <QTest>
#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QPoint>
#include <QSignalSpy>
#include <QString>
#include <QTime>
#include <QVariant>
#include <QVariantList>

namespace {
// Empties the whole application store, not just the "Segment/" keys, so that no test sees what
// another one wrote.
void clearStore()
{
    YkSettings *settings = YkSettings::instance();
    for (const QString &key : settings->allKeys())
        settings->removeApplicationParam(key);
}

// Which of the menu's four buttons is checked, by object name.
QString checkedButton(FrmSegmentMenu *frame)
{
    // Names are joined without a separator: no checked button gives an empty string and two give
    // both names run together. Comparing with a single name therefore also proves that exactly one
    // button is checked.
    QString name;
    for (QPushButton *button : frame->findChildren<QPushButton *>())
        if (button->isChecked())
            name += button->objectName();
    return name;
}

// Opens the menu and reads its marks once it shows.
QString markedByMenu()
{
    SegmentRecordManage *manager = SegmentRecordManage::instance();
    QString marked;
    // Queued before showMenu() because it has to run while that call is still handling events. It
    // reads the marks and hides the menu, which lets showMenu() come back; only then is the local
    // variable, captured by reference, returned.
    QTimer::singleShot(0, [&marked, manager] {
        marked = checkedButton(manager->menuFrame());
        manager->hideMenu();
    });
    manager->showMenu(QPoint(10, 10));
    return marked;
}
} // namespace

// Drives the one SegmentRecordManage instance together with the application store behind it. Every
// test starts with an emptied store and no manager, so the first instance() call in a test decides
// when the stored values are read: tests of bad values write their keys before it, and the round
// trip releases the manager in between to force a second reading. Switching off is observed
// through both the UseAutoStop value and the sigNotUse signal.
class tst_SegmentRecordManage : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void freshStoreGivesDefaults();
    void keysRoundTrip();
    void recordFinishedSwitchesOffOnlyForThisTime_data();
    void recordFinishedSwitchesOffOnlyForThisTime();
    void passedEndTime_data();
    void passedEndTime();
    void menuMarksTheCondition_data();
    void menuMarksTheCondition();
    void badStoredValuesReadAsDefaultOrLeast();
    void storedValuesBelowTheirLeast_data();
    void storedValuesBelowTheirLeast();
};

void tst_SegmentRecordManage::init()
{
    // The old manager goes before the store is cleared, so the next instance() is a new one that
    // finds no keys.
    SegmentRecordManage::release();
    clearStore();
}

void tst_SegmentRecordManage::cleanup()
{
    SegmentRecordManage::release();
}

void tst_SegmentRecordManage::freshStoreGivesDefaults()
{
    const SegmentSetting s = SegmentRecordManage::instance()->getSegmentSetting();
    QCOMPARE(s.UseAutoStop, false);
    QCOMPARE(s.CellStop, 0);
    QCOMPARE(s.SliceSize, qint64(100));
    // Lengths are in seconds: 180 is three minutes.
    QCOMPARE(s.SliceLength, qint64(180));
    QVERIFY(s.DataTime.isNull());
    QCOMPARE(s.UseSegments, false);
    QCOMPARE(s.SegmentsStop, 0);
    QCOMPARE(s.SumLength, qint64(180));
    QCOMPARE(s.SliceCount, 3);
    QCOMPARE(s.Shutdown, 0);
    QCOMPARE(s.Always, false);
    // With auto stop off, the menu marks its "not use" button whatever CellStop says.
    QCOMPARE(markedByMenu(), QString("btnNotUse"));
}

void tst_SegmentRecordManage::keysRoundTrip()
{
    SegmentSetting s;
    s.UseAutoStop = true;
    s.CellStop = 1;
    // Larger than 32 bits can hold, so a size narrowed on its way to the store or back would show
    // up.
    s.SliceSize = 5000000000LL;
    s.UseSegments = true;
    s.SegmentsStop = 2;
    s.SliceCount = 7;
    s.Always = true;
    s.DataTime = QDateTime(QDate(2030, 1, 2), QTime(3, 4, 5));
    SegmentRecordManage::instance()->setSegmentSetting(s);
    // Makes the next instance() read the store; without it the comparison below could be met from
    // memory.
    SegmentRecordManage::release();
    QCOMPARE(YkSettings::instance()->applicationParam("Segment/SliceSize").toLongLong(), 5000000000LL);
    QCOMPARE(YkSettings::instance()->applicationParam("Segment/CellStop").toInt(), 1);
    QVERIFY(SegmentRecordManage::instance()->isSameSegmentSetting(s));
    // A single changed field must be noticed, otherwise a comparison that accepts everything would
    // pass too.
    s.SliceCount = 8;
    QVERIFY(!SegmentRecordManage::instance()->isSameSegmentSetting(s));
}

void tst_SegmentRecordManage::recordFinishedSwitchesOffOnlyForThisTime_data()
{
    QTest::addColumn<bool>("always");
    QTest::newRow("only for this time") << false;
    QTest::newRow("for each time") << true;
}

void tst_SegmentRecordManage::recordFinishedSwitchesOffOnlyForThisTime()
{
    QFETCH(bool, always);
    SegmentSetting s;
    s.UseAutoStop = true;
    s.Always = always;
    SegmentRecordManage *manager = SegmentRecordManage::instance();
    manager->setSegmentSetting(s);
    // Attached after the setting is stored, so it counts only what onRecordFinished() emits.
    QSignalSpy notUse(manager, &SegmentRecordManage::sigNotUse);
    manager->onRecordFinished();
    QCOMPARE(manager->isUseAutoStop(), always);
    QCOMPARE(notUse.size(), always ? 0 : 1);
}

// The end time in this test is always a minute past. It counts when it is the condition in use:
// CellStop 2 without segments, or SegmentsStop 3 with them. Segments ending by length (1) or by
// count (2) leave auto stop on.
void tst_SegmentRecordManage::passedEndTime_data()
{
    QTest::addColumn<int>("cellStop");
    QTest::addColumn<bool>("segments");
    QTest::addColumn<int>("segmentsStop");
    QTest::addColumn<bool>("switchedOff");
    QTest::newRow("end time condition") << 2 << false << 0 << true;
    QTest::newRow("segments ending at the end time") << 0 << true << 3 << true;
    QTest::newRow("segments ending by length ignore it") << 0 << true << 1 << false;
    QTest::newRow("segments ending by count ignore it") << 0 << true << 2 << false;
}

void tst_SegmentRecordManage::passedEndTime()
{
    QFETCH(int, cellStop);
    QFETCH(bool, segments);
    QFETCH(int, segmentsStop);
    QFETCH(bool, switchedOff);
    SegmentSetting s;
    s.UseAutoStop = true;
    s.CellStop = cellStop;
    s.UseSegments = segments;
    s.SegmentsStop = segmentsStop;
    s.DataTime = QDateTime::currentDateTime().addSecs(-60);
    SegmentRecordManage *manager = SegmentRecordManage::instance();
    manager->setSegmentSetting(s);
    // Set up between storing and reading, so the one signal expected comes from
    // getSegmentSetting() itself: reading the setting is what switches off a passed end time.
    QSignalSpy notUse(manager, &SegmentRecordManage::sigNotUse);
    QCOMPARE(manager->getSegmentSetting().UseAutoStop, !switchedOff);
    QCOMPARE(notUse.size(), switchedOff ? 1 : 0);
}

void tst_SegmentRecordManage::menuMarksTheCondition_data()
{
    QTest::addColumn<int>("cellStop");
    QTest::addColumn<QString>("marked");
    QTest::newRow("length") << 0 << "btnSegDuration";
    QTest::newRow("file size") << 1 << "btnSegSize";
    QTest::newRow("end time") << 2 << "btnSegStop";
    // Values outside 0 to 2 are marked like the end time.
    QTest::newRow("any other value") << 9 << "btnSegStop";
}

void tst_SegmentRecordManage::menuMarksTheCondition()
{
    QFETCH(int, cellStop);
    QFETCH(QString, marked);
    SegmentSetting s;
    s.UseAutoStop = true;
    s.CellStop = cellStop;
    // Must lie in the future: with a passed end time the CellStop 2 row would be switched off and
    // "btnNotUse" marked instead.
    s.DataTime = QDateTime::currentDateTime().addDays(1);
    SegmentRecordManage::instance()->setSegmentSetting(s);
    QCOMPARE(markedByMenu(), marked);
    QCOMPARE(SegmentRecordManage::instance()->menu()->objectName(), QString("MenuSegment"));
}

void tst_SegmentRecordManage::badStoredValuesReadAsDefaultOrLeast()
{
    YkSettings::instance()->setApplicationParam("Segment/SliceSize", "lots");
    YkSettings::instance()->setApplicationParam("Segment/DataTime", "yesterday-ish");
    // A list has no conversion to a number, unlike the unreadable texts above, which at least have
    // the right kind.
    YkSettings::instance()->setApplicationParam("Segment/SliceCount", QVariantList{1, 2});
    const SegmentSetting s = SegmentRecordManage::instance()->getSegmentSetting();
    // A value that does not convert reads as the default or as the least
    // value the editors allow.
    QVERIFY(s.SliceSize == 1 || s.SliceSize == 100);
    QVERIFY(!s.DataTime.isValid());
    QVERIFY(s.SliceCount == 1 || s.SliceCount == 3);
    // This key was never written, so the bad values beside it must not disturb its default.
    QCOMPARE(s.SliceLength, qint64(180));
}

// The least values are 1 for the size and the number of pieces, and 3 seconds for both lengths.
// Anything lower is raised to them, so -180 reads as 3. The last two rows check that a large size
// and a value exactly at its least pass unchanged.
void tst_SegmentRecordManage::storedValuesBelowTheirLeast_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<qint64>("read");
    QTest::newRow("negative size") << "Segment/SliceSize" << QVariant(-5) << qint64(1);
    QTest::newRow("zero size") << "Segment/SliceSize" << QVariant(0) << qint64(1);
    QTest::newRow("zero length") << "Segment/SliceLength" << QVariant(0) << qint64(3);
    QTest::newRow("negative length") << "Segment/SliceLength" << QVariant(-180) << qint64(3);
    QTest::newRow("zero total") << "Segment/SumLength" << QVariant(0) << qint64(3);
    QTest::newRow("zero pieces") << "Segment/SliceCount" << QVariant(0) << qint64(1);
    QTest::newRow("negative pieces") << "Segment/SliceCount" << QVariant(-2) << qint64(1);
    QTest::newRow("large size kept") << "Segment/SliceSize" << QVariant(5000000000LL) << qint64(5000000000LL);
    QTest::newRow("least length kept") << "Segment/SliceLength" << QVariant(3) << qint64(3);
}

void tst_SegmentRecordManage::storedValuesBelowTheirLeast()
{
    QFETCH(QString, key);
    QFETCH(QVariant, stored);
    QFETCH(qint64, read);
    YkSettings::instance()->setApplicationParam(key, stored);
    YkSettings::instance()->setApplicationParam("Segment/UseAutoStop", true);
    const SegmentSetting s = SegmentRecordManage::instance()->getSegmentSetting();
    // Puts the four numbers under their store keys, with the count widened to qint64, so that one
    // comparison covers them all.
    const auto fields = [](const SegmentSetting &setting) {
        return QMap<QString, qint64>{{"Segment/SliceSize", setting.SliceSize},
            {"Segment/SliceLength", setting.SliceLength}, {"Segment/SumLength", setting.SumLength},
            {"Segment/SliceCount", setting.SliceCount}};
    };
    // Starts from the defaults and changes only the tested key. For "zero length" that expects a
    // SliceLength of 3 beside the untouched 100, 180 and 3, so a limit applied to the wrong field
    // fails as well.
    QMap<QString, qint64> expected = fields(SegmentSetting());
    expected[key] = read;
    QCOMPARE(fields(s), expected);
    QVERIFY(s.UseAutoStop);
}

QTEST_MAIN(tst_SegmentRecordManage)
#include "tst_SegmentRecordManage.moc"
