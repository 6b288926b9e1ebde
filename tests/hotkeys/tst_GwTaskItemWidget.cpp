// The row of a scheduled task: its texts for each kind of task and stop
// state as one table (start, repeat days, segments, stop), and the row
// itself: the elided name, the repeat mark, the early-start time, and the
// switch and edit signals with the row's list item.
#include "hotkeys/TaskWidgetItem.h"
#include "hotkeys/GwTaskItemWidget.h"
#include "recording/core/TaskRowText.h"

#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>
#include <QToolButton>
#include <QTest>
#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QListWidgetItem>
#include <QObject>
#include <QString>
#include <QTime>

#include <memory>

// Both types travel in a QVariant, one as a table column and the other as a signal argument. The
// declarations have to stand outside any namespace and before the first use.
Q_DECLARE_METATYPE(SegmentSetting)
Q_DECLARE_METATYPE(QListWidgetItem *)

namespace {
// Month, day, hour, minute and second all differ, so two parts swapped in a text would show.
const QDateTime kStart(QDate(2031, 3, 4), QTime(5, 6, 7));
const QDateTime kEnd(QDate(2031, 3, 4), QTime(8, 9, 10));
const QString kNone = "(unchanged)";

// Fields not set here keep the defaults of SegmentSetting, and the tables rely on them: 180 s, 100
// MB and 3 pieces. The end time is always filled in, so a row that does not show it proves that it
// was ignored.
SegmentSetting stop(bool bAuto, int nCellStop, bool bSegments = false, int nSegmentsStop = 0)
{
    SegmentSetting s;
    s.UseAutoStop = bAuto;
    s.CellStop = nCellStop;
    s.UseSegments = bSegments;
    s.SegmentsStop = nSegmentsStop;
    s.DataTime = kEnd;
    return s;
}

// Turns an empty optional into a marker, so that a table can expect "no text" and tell it from an
// empty string.
QString orNone(const std::optional<QString> &text)
{
    return text ? *text : kNone;
}

ProcessServer::Task task(int nType, int nDays = 0, const QString &strName = "Morning news")
{
    auto pInfo = ProcessServer::Task::create();
    pInfo->uuid = "{0d7e}";
    pInfo->type = nType;
    pInfo->dayMask = nDays;
    pInfo->name = strName;
    return pInfo;
}

// A task triggered at dtTrigger, a minute before its start when bEarly.
TaskWidgetItem *item(const ProcessServer::Task &pTask, const QDateTime &dtTrigger, bool bEarly,
    const SegmentSetting &stopState, QListWidget *pList = nullptr)
{
    // The task keeps its trigger time as text, so it is written in the item's own format, and
    // before the item is built from the task.
    pTask->triggerTime = dtTrigger.toString(TaskWidgetItem::kTimeFormat);
    auto *pItem = new TaskWidgetItem(pTask, pList, QString());
    // The early flag moves no stored time; it makes the row show a start one minute after the
    // trigger.
    pItem->setEarlyStart(bEarly);
    pItem->setSegmentSetting(stopState);
    return pItem;
}
} // namespace

class tst_GwTaskItemWidget : public QObject
{
    Q_OBJECT
private slots:
    void texts_data();
    void texts();
    void rowShowsTheTask_data();
    void rowShowsTheTask();
    void longNameElidedWithFullTip();
    void switchAndEditSignals();
};

void tst_GwTaskItemWidget::texts_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("days");
    QTest::addColumn<SegmentSetting>("stopState");
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("repeats");
    QTest::addColumn<QString>("repeatDays");
    QTest::addColumn<QString>("segment");
    QTest::addColumn<QString>("stop");

    // Only type 1 shows the date with its start and does not repeat.
    QTest::newRow("once, stopped by hand") << 1 << 0 << stop(false, 0) << "03-04-2031 05:06:07" << false << kNone
                                           << "Single Segment" << "Stop manually";
    // A daily task lists all seven days although its day mask is 0. The 180 s show as 00:03:00.
    QTest::newRow("daily, 180 s") << 2 << 0 << stop(true, 0) << "05:06:07" << true
                                  << "Sun, Mon, Tues, Wed, Thur, Fri, Sat" << "Single Segment" << "00:03:00";
    // Bit 0 of the mask is Sunday. 0x22 has bits 1 and 5 set, which gives Monday and Friday.
    QTest::newRow("weekly Monday and Friday") << 3 << 0x22 << stop(true, 1) << "05:06:07" << true << "Mon, Fri"
                                              << "Single Segment" << "100MB";
    QTest::newRow("weekly every day by bits") << 3 << 0x7f << stop(true, 2) << "05:06:07" << true
                                              << "Sun, Mon, Tues, Wed, Thur, Fri, Sat" << "Single Segment"
                                              << "03-04-2031 08:09:10";
    // An unknown type still counts as repeating but has no day text, and the unknown stop
    // condition 7 gives no stop text.
    QTest::newRow("unknown type") << 9 << 0 << stop(true, 7) << "05:06:07" << true << kNone << "Single Segment"
                                  << kNone;
    // With segments on, CellStop says where each piece is cut and SegmentsStop when the whole
    // recording ends.
    SegmentSetting s = stop(true, 1, true, 2);
    QTest::newRow("100 MB segments, 3 pieces") << 1 << 0 << s << "03-04-2031 05:06:07" << false << kNone
                                               << "100MB/Segment" << "3 Segment(s)";
    // The row above holds its own copy of the setting, so changing it here touches only the next
    // row.
    s.SliceSize = 50;
    QTest::newRow("50 MB segments, 3 pieces") << 1 << 0 << s << "03-04-2031 05:06:07" << false << kNone
                                              << "50MB/Segment" << "3 Segment(s)";
    // A fresh setting, so the size of 50 is gone. The two lengths are kept apart: 180 s for each
    // piece and 600 s, shown as 00:10:00, for the whole.
    s = stop(true, 0, true, 1);
    s.SumLength = 600;
    QTest::newRow("180 s segments, 600 s in all") << 1 << 0 << s << "03-04-2031 05:06:07" << false << kNone
                                                  << "00:03:00/Segment" << "00:10:00";
    QTest::newRow("segments until an end time") << 1 << 0 << stop(true, 0, true, 3) << "03-04-2031 05:06:07"
                                                << false << kNone << "00:03:00/Segment" << "03-04-2031 08:09:10";
    // Automatic stop is on here, yet SegmentsStop 0 still means that the user ends the recording.
    QTest::newRow("segments stopped by hand") << 1 << 0 << stop(true, 1, true, 0) << "03-04-2031 05:06:07"
                                              << false << kNone << "100MB/Segment" << "Stop manually";
    // An end time as the cut condition wins over segments: the text stays "Single Segment" and the
    // stop is the end time, not the 3 pieces.
    QTest::newRow("end-time condition with segments")
        << 1 << 0 << stop(true, 2, true, 2) << "03-04-2031 05:06:07" << false << kNone << "Single Segment"
        << "03-04-2031 08:09:10";
    // An unknown cut condition loses only the segment text; the stop text still follows
    // SegmentsStop.
    QTest::newRow("unknown condition with segments")
        << 1 << 0 << stop(true, 7, true, 2) << "03-04-2031 05:06:07" << false << kNone << kNone << "3 Segment(s)";
}

void tst_GwTaskItemWidget::texts()
{
    QFETCH(int, type);
    QFETCH(int, days);
    QFETCH(SegmentSetting, stopState);
    QFETCH(QString, start);
    QFETCH(bool, repeats);
    QFETCH(QString, repeatDays);
    QFETCH(QString, segment);
    // Inside this function the fetched text hides the helper function of the same name.
    QFETCH(QString, stop);
    const TaskRowText text = TaskRowText::of(kStart, type, days, stopState);
    QCOMPARE(text.start, start);
    QCOMPARE(text.repeats, repeats);
    QCOMPARE(orNone(text.repeatDays), repeatDays);
    QCOMPARE(orNone(text.segment), segment);
    QCOMPARE(orNone(text.stop), stop);
}

void tst_GwTaskItemWidget::rowShowsTheTask_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("early");
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("mark");
    QTest::newRow("once") << 1 << false << "03-04-2031 05:06:07" << false;
    // The trigger is 05:06:07 and the row shows 05:07:07, the real start one minute later.
    QTest::newRow("once, early start") << 1 << true << "03-04-2031 05:07:07" << false;
    QTest::newRow("daily") << 2 << false << "05:06:07" << true;
    QTest::newRow("weekly, early start") << 3 << true << "05:07:07" << true;
}

void tst_GwTaskItemWidget::rowShowsTheTask()
{
    QFETCH(int, type);
    QFETCH(bool, early);
    QFETCH(QString, start);
    QFETCH(bool, mark);
    QListWidget list;
    SegmentSetting s = stop(true, 1, true, 2);
    // The list owns the item and, after setItemWidget, the row as well, so neither is deleted
    // here.
    auto *pItem = item(task(type, 0x22), kStart, early, s, &list);
    auto *pRow = new GwTaskItemWidget;
    list.setItemWidget(pItem, pRow);
    pRow->setTaskInfo(pItem);
    QCOMPARE(pRow->findChild<QLabel *>("lblStartTime")->text(), start);
    // The list is never shown, so isVisible would be false in any case. isVisibleTo tells whether
    // the mark would show along with its row.
    QCOMPARE(pRow->findChild<QLabel *>("labRepeat")->isVisibleTo(pRow), mark);
    QCOMPARE(pRow->findChild<QLabel *>("lblSegment")->text(), QString("100MB/Segment"));
    QCOMPARE(pRow->findChild<QLabel *>("lblStop")->text(), QString("3 Segment(s)"));
    // Every type is given the mask 0x22, but only a weekly task takes its days from it.
    if (type == 3)
        QCOMPARE(pRow->findChild<QLabel *>("labRepeat")->toolTip(), QString("Mon, Fri"));
    // Refilled after an edit, the row follows the task.
    auto *pEdited = item(task(type), kStart, early, stop(false, 0), &list);
    // The same row is filled a second time, so texts left over from the segmented task would show
    // up here.
    pRow->setTaskInfo(pEdited);
    QCOMPARE(pRow->findChild<QLabel *>("lblStop")->text(), QString("Stop manually"));
    QCOMPARE(pRow->findChild<QLabel *>("lblSegment")->text(), QString("Single Segment"));
}

void tst_GwTaskItemWidget::longNameElidedWithFullTip()
{
    const QString strLong = QString("Weekly staff meeting of the north-east office, ").repeated(4);
    // No list is given, so the test has to own the item.
    std::unique_ptr<TaskWidgetItem> pLong(item(task(1, 0, strLong), kStart, false, stop(false, 0)));
    GwTaskItemWidget row;
    row.resize(766, 60);
    // Shown before it is filled: the name is cut to the width of its label, which is settled only
    // once the row is laid out.
    row.show();
    auto *pName = row.findChild<QLabel *>("lblTaskName");
    row.setTaskInfo(pLong.get());
    QCOMPARE(pName->toolTip(), strLong);
    QVERIFY(pName->text() != strLong);
    // 0x2026 is the single ellipsis character, not three dots.
    QVERIFY(pName->text().endsWith(QChar(0x2026)));
    QVERIFY(pName->fontMetrics().horizontalAdvance(pName->text()) <= pName->width());
    std::unique_ptr<TaskWidgetItem> pShort(item(task(1, 0, "News"), kStart, false, stop(false, 0)));
    row.setTaskInfo(pShort.get());
    QCOMPARE(pName->text(), QString("News"));
}

void tst_GwTaskItemWidget::switchAndEditSignals()
{
    QListWidget list;
    auto *pItem = item(task(1), kStart, false, stop(false, 0), &list);
    auto *pRow = new GwTaskItemWidget;
    // The spies copy each signal argument by its type, so the pointer type must be registered
    // before they are made.
    qRegisterMetaType<QListWidgetItem *>();
    QSignalSpy spyChecked(pRow, &GwTaskItemWidget::checked);
    QSignalSpy spyEdited(pRow, &GwTaskItemWidget::edited);
    // Before a task is given the signals carry no item.
    pRow->setChecked(false);
    QCOMPARE(spyChecked.count(), 1);
    QCOMPARE(spyChecked.at(0).at(1).value<QListWidgetItem *>(), nullptr);
    list.setItemWidget(pItem, pRow);
    pRow->setTaskInfo(pItem);
    // Drops the signal sent before the task was given, so that the counts below start from 0.
    spyChecked.clear();
    pRow->setChecked(true);
    QCOMPARE(spyChecked.count(), 1);
    QCOMPARE(spyChecked.at(0).at(0).toBool(), true);
    QCOMPARE(spyChecked.at(0).at(1).value<QListWidgetItem *>(), static_cast<QListWidgetItem *>(pItem));
    // This turns the switch off without a signal, so the count stays at 1. It also brings up the
    // off button that is clicked below.
    pRow->toggleSwitch();
    QCOMPARE(spyChecked.count(), 1);
    // The user's click on the switch (now off) turns it on again.
    list.show();
    // A simulated click needs a button that is really on screen, hence the shown list and this
    // wait.
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QToolButton *pOff = pRow->findChild<QToolButton *>("btnOff");
    QVERIFY(pOff && pOff->isVisible());
    QTest::mouseClick(pOff, Qt::LeftButton);
    QCOMPARE(spyChecked.count(), 2);
    QCOMPARE(spyChecked.at(1).at(0).toBool(), true);
    QCOMPARE(spyChecked.at(1).at(1).value<QListWidgetItem *>(), static_cast<QListWidgetItem *>(pItem));
    pRow->findChild<QToolButton *>("btnEdit")->click();
    QCOMPARE(spyEdited.count(), 1);
    QCOMPARE(spyEdited.at(0).at(0).value<QListWidgetItem *>(), static_cast<QListWidgetItem *>(pItem));
}

QTEST_MAIN(tst_GwTaskItemWidget)
#include "tst_GwTaskItemWidget.moc"
