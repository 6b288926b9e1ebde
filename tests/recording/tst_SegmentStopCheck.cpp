// The per-tick auto-stop decision without windows: a table of settings and
// tick sequences (seconds, megabytes) with the answers expected at each
// tick, the counters after them and whether an end time was reached; the
// rule that switching auto-stop on never sets a condition already met; and
// settings raised to their least values.
#include "recording/core/SegmentStopCheck.h"

#include <QTest>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTime>

// Feeds SegmentStopCheck made-up ticks and a made-up clock and compares what it answers: 0 to go
// on, 1 to cut and start the next piece, 2 to stop. A test fills a SegmentSetting, hands it to
// load(), then calls check() in tick order, because the object carries finished length and
// remaining pieces from one tick to the next. Tables pass whole settings as row values, which is
// why SegmentSetting is declared a metatype here. The helpers build settings on top of the
// defaults, so many expected answers rest on those: 100 MB, 180 s and 3 pieces.
Q_DECLARE_METATYPE(SegmentSetting)

namespace {
// Passed to check() and switchAutoStop() as the current time, so the answers don't depend on when
// the test runs.
const QDateTime kNow(QDate(2030, 6, 1), QTime(12, 0, 0));

// CellStop chooses the condition: 0 is length, 1 is size and 2 is end time. The end lies an hour
// after kNow, so condition 2 isn't met unless a row moves it with endingAt().
SegmentSetting autoStop(int nCellStop)
{
    SegmentSetting s;
    s.UseAutoStop = true;
    s.CellStop = nCellStop;
    s.DataTime = kNow.addSecs(3600);
    return s;
}

// With segments on, CellStop decides when a piece is cut and SegmentsStop decides when the whole
// recording ends: 0 by hand, 1 at SumLength, 2 after SliceCount pieces, 3 at the end time.
SegmentSetting segments(int nCellStop, int nSegmentsStop)
{
    SegmentSetting s = autoStop(nCellStop);
    s.UseSegments = true;
    s.SegmentsStop = nSegmentsStop;
    return s;
}

// Takes the setting by value, so the caller's copy keeps its own end time.
SegmentSetting endingAt(SegmentSetting s, const QDateTime &end)
{
    s.DataTime = end;
    return s;
}
} // namespace

class tst_SegmentStopCheck : public QObject
{
    Q_OBJECT
private slots:
    void answers_data();
    void answers();
    void firstSecondsTouchNothing();
    void switchingOnMovesPastMetConditions_data();
    void switchingOnMovesPastMetConditions();
    void stateLinesBeforeAStop();
    void raisedToLeast_data();
    void raisedToLeast();
};

// Seconds and megabytes are those of the current piece, so after an answer of 1 the next tick
// starts low again. The last two columns are read once, after the final tick.
void tst_SegmentStopCheck::answers_data()
{
    QTest::addColumn<SegmentSetting>("setting");
    QTest::addColumn<QList<qint64>>("seconds");
    QTest::addColumn<QList<qint64>>("megabytes");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<qint64>("doneLength");
    QTest::addColumn<bool>("endTimeReached");

    SegmentSetting s;
    QTest::newRow("auto-stop off") << s << QList<qint64>{3, 500, 90000} << QList<qint64>{0, 70000, 1}
                                   << QList<int>{0, 0, 0} << qint64(0) << false;
    // The limit itself counts as met: 179 s goes on and 180 s stops. Without segments the answer
    // is 2 rather than 1.
    QTest::newRow("length 180 s alone") << autoStop(0) << QList<qint64>{179, 180} << QList<qint64>{5, 5}
                                        << QList<int>{0, 2} << qint64(180) << false;
    // The finished length is taken from the seconds of the stopping tick, 41, even though size was
    // the condition.
    QTest::newRow("size 100 MB alone") << autoStop(1) << QList<qint64>{40, 41} << QList<qint64>{99, 100}
                                       << QList<int>{0, 2} << qint64(41) << false;
    s = segments(1, 2);
    // Pieces of 30, 30 and 30 s give 90. The tick at 29 s and 99 MB finishes nothing and must not
    // be added, and the third finished piece turns the answer from 1 to 2.
    QTest::newRow("100 MB in 3 pieces") << s << QList<qint64>{30, 30, 29, 30} << QList<qint64>{100, 100, 99, 100}
                                        << QList<int>{1, 1, 0, 2} << qint64(90) << false;
    s = segments(0, 1);
    s.SumLength = 600;
    // Three slices make 540 s, and 60 s into the fourth the total of 600 is reached. This stop
    // leaves the finished length at 0, unlike the stop by piece count above.
    QTest::newRow("600 s in 180 s slices") << s << QList<qint64>{180, 180, 180, 60} << QList<qint64>{1, 1, 1, 1}
                                           << QList<int>{1, 1, 1, 2} << qint64(0) << false;
    // After two slices 360 s are done, so 100 and 170 s give 460 and 530. At 240 s both the 180 s
    // slice and the 600 s total are met, and the stop must win over the cut.
    QTest::newRow("total reached before a cut is due")
        << s << QList<qint64>{180, 180, 100, 170, 240} << QList<qint64>{1, 1, 1, 1, 1} << QList<int>{1, 1, 0, 0, 2}
        << qint64(0) << false;
    s = segments(0, 0);
    // Four cuts pass the default of 3 pieces without a stop, since SliceCount doesn't end a
    // recording that is stopped by hand. The finished length grows to 4 x 180 = 720.
    QTest::newRow("segments stopped by hand") << s << QList<qint64>{180, 180, 180, 180}
                                              << QList<qint64>{1, 1, 1, 1} << QList<int>{1, 1, 1, 1} << qint64(720)
                                              << false;
    // 4000 s and 9000 MB are far past the default limits, but with condition 2 they are ignored
    // and the clock decides.
    QTest::newRow("end time not yet") << autoStop(2) << QList<qint64>{3, 4000} << QList<qint64>{0, 9000}
                                      << QList<int>{0, 0} << qint64(0) << false;
    // An end equal to the current time already counts as reached.
    QTest::newRow("end time reached") << endingAt(autoStop(2), kNow) << QList<qint64>{5} << QList<qint64>{1}
                                      << QList<int>{2} << qint64(0) << true;
    // An invalid QDateTime counts as a time already reached, so the recording stops at the first
    // counted tick.
    QTest::newRow("end time never set") << endingAt(autoStop(2), QDateTime()) << QList<qint64>{5}
                                        << QList<qint64>{1} << QList<int>{2} << qint64(0) << true;
    // The end time is tested although the 5 s piece is nowhere near its 180 s cut.
    QTest::newRow("segments ending at a passed time")
        << endingAt(segments(0, 3), kNow.addSecs(-1)) << QList<qint64>{5} << QList<qint64>{1} << QList<int>{2}
        << qint64(0) << true;
    QTest::newRow("segments ending at a later time")
        << segments(0, 3) << QList<qint64>{180, 180} << QList<qint64>{1, 1} << QList<int>{1, 1} << qint64(360)
        << false;
    // A condition outside 0 to 2 is never met, so even huge values go on.
    QTest::newRow("unknown condition") << autoStop(7) << QList<qint64>{3, 100000} << QList<qint64>{0, 100000}
                                       << QList<int>{0, 0} << qint64(0) << false;
}

void tst_SegmentStopCheck::answers()
{
    QFETCH(SegmentSetting, setting);
    QFETCH(QList<qint64>, seconds);
    QFETCH(QList<qint64>, megabytes);
    QFETCH(QList<int>, answers);
    QFETCH(qint64, doneLength);
    QFETCH(bool, endTimeReached);
    QCOMPARE(seconds.size(), answers.size());
    SegmentStopCheck check;
    check.load(setting);
    QList<int> got;
    // One object takes the whole sequence, because later answers depend on the pieces finished by
    // earlier ticks.
    for (int i = 0; i < seconds.size(); ++i)
        got << check.check(seconds[i], megabytes[i], kNow);
    QCOMPARE(got, answers);
    QCOMPARE(check.doneLength(), doneLength);
    QCOMPARE(check.endTimeReached(), endTimeReached);
    // The last tick's values are kept whatever its answer was, including when it stopped the
    // recording.
    QCOMPARE(check.curDuration(), seconds.last());
    QCOMPARE(check.curSizeMB(), megabytes.last());
}

void tst_SegmentStopCheck::firstSecondsTouchNothing()
{
    // Even with every condition long met, the first three seconds go on
    // and leave the counters as they were.
    SegmentSetting s = endingAt(autoStop(2), kNow.addDays(-1));
    for (int nCellStop : {0, 1, 2}) {
        s.CellStop = nCellStop;
        s.SliceLength = 3;
        s.SliceSize = 1;
        SegmentStopCheck check;
        check.load(s);
        // For size and end time the limits are already passed here, 5000 MB against 1 and an end a
        // day ago, so it's the three-second floor that yields 0.
        for (qint64 nSecond : {0, 1, 2})
            QCOMPARE(check.check(nSecond, 5000, kNow), 0);
        QCOMPARE(check.curDuration(), qint64(0));
        QCOMPARE(check.curSizeMB(), qint64(0));
        QCOMPARE(check.doneLength(), qint64(0));
        // Finishing a piece counts SliceCount down, so the default of 3 shows that none was
        // finished.
        QCOMPARE(check.setting().SliceCount, 3);
        QVERIFY(!check.endTimeReached());
    }
}

// Each row holds the three limits before the switch and those wanted after it. A limit already met
// moves ahead of the current state, while the other two must stay as they were.
void tst_SegmentStopCheck::switchingOnMovesPastMetConditions_data()
{
    QTest::addColumn<qint64>("sliceLength");
    QTest::addColumn<qint64>("sliceSize");
    QTest::addColumn<int>("endInSeconds");
    QTest::addColumn<qint64>("wantLength");
    QTest::addColumn<qint64>("wantSize");
    QTest::addColumn<int>("wantEndInSeconds");
    // The last tick was at 300 s and 150 MB.
    QTest::newRow("length met") << qint64(180) << qint64(500) << 60 << qint64(360) << qint64(500) << 60;
    // 180 and 300 both become 360, so the new length is 60 s past the current 300 s and doesn't
    // depend on the old limit. A limit of 301, one second ahead, is left alone.
    QTest::newRow("length just met") << qint64(300) << qint64(500) << 60 << qint64(360) << qint64(500) << 60;
    QTest::newRow("length ahead") << qint64(301) << qint64(500) << 60 << qint64(301) << qint64(500) << 60;
    QTest::newRow("size met") << qint64(900) << qint64(100) << 60 << qint64(900) << qint64(250) << 60;
    // An end at or before the current time moves to 180 s after it, whether it had passed by 5 s
    // or by none.
    QTest::newRow("end time passed") << qint64(900) << qint64(500) << -5 << qint64(900) << qint64(500) << 180;
    QTest::newRow("end time now") << qint64(900) << qint64(500) << 0 << qint64(900) << qint64(500) << 180;
}

void tst_SegmentStopCheck::switchingOnMovesPastMetConditions()
{
    QFETCH(qint64, sliceLength);
    QFETCH(qint64, sliceSize);
    QFETCH(int, endInSeconds);
    QFETCH(qint64, wantLength);
    QFETCH(qint64, wantSize);
    QFETCH(int, wantEndInSeconds);
    SegmentSetting s;
    s.SliceLength = sliceLength;
    s.SliceSize = sliceSize;
    s.DataTime = kNow.addSecs(endInSeconds);
    SegmentStopCheck check;
    check.load(s);
    // This tick comes before the switch because switchAutoStop() compares the limits with the last
    // recorded duration and size. Auto-stop is still off, so the tick itself answers 0.
    QCOMPARE(check.check(300, 150, kNow), 0);
    check.switchAutoStop(true, kNow);
    QVERIFY(check.setting().UseAutoStop);
    QCOMPARE(check.setting().SliceLength, wantLength);
    QCOMPARE(check.setting().SliceSize, wantSize);
    QCOMPARE(check.setting().DataTime, kNow.addSecs(wantEndInSeconds));
    // Switched on, the next tick at the same place goes on.
    for (int nCellStop : {0, 1, 2}) {
        // setting() hands out the live setting, so changing it here takes effect at the next
        // check() without a new load().
        check.setting().CellStop = nCellStop;
        QCOMPARE(check.check(300, 150, kNow), 0);
    }
    check.switchAutoStop(false, kNow);
    QVERIFY(!check.setting().UseAutoStop);
    // Switching off keeps the moved limit and doesn't bring the old one back.
    QCOMPARE(check.setting().SliceLength, wantLength);
}

// Pins the exact wording of the state lines. The date is month first, so 3 February 2031 prints as
// 02-03-2031, and CompletedTask shows the Shutdown value. SliceCount is 2 because the stop counted
// down from 3, even with segments off.
void tst_SegmentStopCheck::stateLinesBeforeAStop()
{
    SegmentSetting s = autoStop(0);
    s.DataTime = QDateTime(QDate(2031, 2, 3), QTime(4, 5, 6));
    s.Shutdown = 2;
    SegmentStopCheck check;
    check.load(s);
    QCOMPARE(check.check(180, 42, kNow), 2);
    const QStringList expected{"current Duration:180, Size:42",
        "Stop state: UseAutoStop=1, CellStop=0, SliceSize=100, SliceLength=180",
        "Stop state: UseSegments=0, SegmentsStop=0, SumLength=180, SliceCount=2",
        "Stop state: CompletedTask=2,Always=0, DataTime=02-03-2031 04:05:06"};
    QCOMPARE(check.stateLines(), expected);
}

void tst_SegmentStopCheck::raisedToLeast_data()
{
    QTest::addColumn<SegmentSetting>("setting");
    QTest::addColumn<int>("changes");
    // An empty list feeds no ticks, as in the zero-length row, where a length raised to 3 s would
    // be met by the first tick.
    QTest::addColumn<QList<int>>("answers"); // ticks at 3, 4 and 5 s with 0 MB, where it matters
    SegmentSetting s = segments(1, 2);
    QTest::newRow("in range") << s << 0 << QList<int>{0, 0, 0};
    s.SliceSize = -5;
    s.SliceCount = 0;
    QTest::newRow("negative size, no pieces") << s << 2 << QList<int>{0, 0, 0};
    s = segments(0, 1);
    s.SliceLength = 0;
    s.SumLength = -1;
    QTest::newRow("zero length, negative total") << s << 2 << QList<int>();
}

void tst_SegmentStopCheck::raisedToLeast()
{
    QFETCH(SegmentSetting, setting);
    QFETCH(int, changes);
    QFETCH(QList<int>, answers);
    // raiseToLeast() corrects the setting in place and returns one entry per value it raised, so
    // an in-range setting gives 0. It has to run before load().
    QCOMPARE(SegmentStopCheck::raiseToLeast(setting).size(), changes);
    QVERIFY(setting.SliceSize >= 1 && setting.SliceLength >= 3);
    QVERIFY(setting.SumLength >= 3 && setting.SliceCount >= 1);
    // A raised size no longer cuts on every tick.
    SegmentStopCheck check;
    check.load(setting);
    for (int i = 0; i < answers.size(); ++i)
        QCOMPARE(check.check(3 + i, 0, kNow), answers[i]);
}

QTEST_MAIN(tst_SegmentStopCheck)
#include "tst_SegmentStopCheck.moc"
