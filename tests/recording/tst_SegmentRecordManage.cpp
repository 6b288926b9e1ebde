// The auto-stop holder: defaults, the "Segment/" keys, switching off after a
// recording and at a passed end time, and the marks of its menu.
#include "Framework/YkSettings.h"
#include "recording/FrmSegmentMenu.h"
#include "recording/SegmentRecordManage.h"

#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {
void clearStore()
{
    YkSettings *settings = YkSettings::instance();
    for (const QString &key : settings->allKeys())
        settings->removeApplicationParam(key);
}

// Which of the menu's four buttons is checked, by object name.
QString checkedButton(FrmSegmentMenu *frame)
{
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
    QTimer::singleShot(0, [&marked, manager] {
        marked = checkedButton(manager->menuFrame());
        manager->hideMenu();
    });
    manager->showMenu(QPoint(10, 10));
    return marked;
}
} // namespace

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
    void badStoredValuesReadAsZero();
};

void tst_SegmentRecordManage::init()
{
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
    QCOMPARE(s.SliceLength, qint64(180));
    QVERIFY(s.DataTime.isNull());
    QCOMPARE(s.UseSegments, false);
    QCOMPARE(s.SegmentsStop, 0);
    QCOMPARE(s.SumLength, qint64(180));
    QCOMPARE(s.SliceCount, 3);
    QCOMPARE(s.Shutdown, 0);
    QCOMPARE(s.Always, false);
    QCOMPARE(markedByMenu(), QString("btnNotUse"));
}

void tst_SegmentRecordManage::keysRoundTrip()
{
    SegmentSetting s;
    s.UseAutoStop = true;
    s.CellStop = 1;
    s.SliceSize = 5000000000LL;
    s.UseSegments = true;
    s.SegmentsStop = 2;
    s.SliceCount = 7;
    s.Always = true;
    s.DataTime = QDateTime(QDate(2030, 1, 2), QTime(3, 4, 5));
    SegmentRecordManage::instance()->setSegmentSetting(s);
    SegmentRecordManage::release();
    QCOMPARE(YkSettings::instance()->applicationParam("Segment/SliceSize").toLongLong(), 5000000000LL);
    QCOMPARE(YkSettings::instance()->applicationParam("Segment/CellStop").toInt(), 1);
    QVERIFY(SegmentRecordManage::instance()->isSameSegmentSetting(s));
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
    QSignalSpy notUse(manager, &SegmentRecordManage::sigNotUse);
    manager->onRecordFinished();
    QCOMPARE(manager->isUseAutoStop(), always);
    QCOMPARE(notUse.size(), always ? 0 : 1);
}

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
    QTest::newRow("any other value") << 9 << "btnSegStop";
}

void tst_SegmentRecordManage::menuMarksTheCondition()
{
    QFETCH(int, cellStop);
    QFETCH(QString, marked);
    SegmentSetting s;
    s.UseAutoStop = true;
    s.CellStop = cellStop;
    s.DataTime = QDateTime::currentDateTime().addDays(1);
    SegmentRecordManage::instance()->setSegmentSetting(s);
    QCOMPARE(markedByMenu(), marked);
    QCOMPARE(SegmentRecordManage::instance()->menu()->objectName(), QString("MenuSegment"));
}

void tst_SegmentRecordManage::badStoredValuesReadAsZero()
{
    YkSettings::instance()->setApplicationParam("Segment/SliceSize", "lots");
    YkSettings::instance()->setApplicationParam("Segment/DataTime", "yesterday-ish");
    YkSettings::instance()->setApplicationParam("Segment/SliceCount", QVariantList{1, 2});
    const SegmentSetting s = SegmentRecordManage::instance()->getSegmentSetting();
    // A value that does not convert reads as nothing or as the default.
    QVERIFY(s.SliceSize == 0 || s.SliceSize == 100);
    QVERIFY(!s.DataTime.isValid());
    QVERIFY(s.SliceCount == 0 || s.SliceCount == 3);
    QCOMPARE(s.SliceLength, qint64(180));
}

QTEST_MAIN(tst_SegmentRecordManage)
#include "tst_SegmentRecordManage.moc"
