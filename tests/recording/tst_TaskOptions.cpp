// A scheduled task's option text as the task runner reads it: the texts the
// task dialog writes and the older form, each to the settings, preset and
// early start they give, and hostile texts (malformed, truncated, too long,
// out of range) refused whole with the defaults left in place.
#include "recording/core/TaskOptions.h"

#include <QTest>
#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTime>
#include <QUuid>

namespace {
// Written in the braced form that QUuid::toString() gives. The same constant feeds both the option
// text and the expected value.
const char *const kPreset = "{10EBF8B5-7289-4100-B6BB-F60646E345EE}";
// The option texts write this moment month first, as 03-08-2025 14:30:00, so the 03 is March.
const QDateTime kEnd(QDate(2025, 3, 8), QTime(14, 30, 0));

// The fields that differ from a fresh task's, as one line, so that a failing
// row shows what it got.
QString describe(const TaskOptions &o)
{
    const SegmentSetting &s = o.segment;
    // Each arg() call fills the lowest-numbered marker still open, so the calls must stay in the
    // order of the markers. A new field needs both a marker and a call in the same place.
    return QString("auto %1 cell %2 size %3 len %4 end %5 seg %6 segStop %7 sum %8 count %9 done %10 early %11 "
                   "preset %12")
        .arg(s.UseAutoStop)
        .arg(s.CellStop)
        .arg(s.SliceSize)
        .arg(s.SliceLength)
        .arg(s.DataTime.toString(Qt::ISODate))
        .arg(s.UseSegments)
        .arg(s.SegmentsStop)
        .arg(s.SumLength)
        .arg(s.SliceCount)
        .arg(s.Shutdown)
        .arg(o.earlyStart)
        .arg(o.preset.toString());
}

// Builds a row's expected result from a fresh TaskOptions, so the row names just what its text
// should change. The setters return the same object for chaining, and text() ends the chain with a
// string of its own, which outlives the temporary Expect.
struct Expect
{
    TaskOptions o;
    // Sets SegmentsStop as well, because the texts carry it even when segments are off.
    Expect &autoStop(bool b, int nCell, int nSegStop)
    {
        o.segment.UseAutoStop = b;
        o.segment.CellStop = nCell;
        o.segment.SegmentsStop = nSegStop;
        return *this;
    }
    Expect &length(qint64 n)
    {
        o.segment.SliceLength = n;
        return *this;
    }
    Expect &end(const QDateTime &dt)
    {
        o.segment.DataTime = dt;
        return *this;
    }
    // Shutdown holds the number of the action to take at the end, 0 meaning none.
    Expect &done(int n)
    {
        o.segment.Shutdown = n;
        return *this;
    }
    Expect &early()
    {
        o.earlyStart = true;
        return *this;
    }
    Expect &preset()
    {
        o.preset = QUuid(kPreset);
        return *this;
    }
    // Also switches segments on. Rows with segments off skip this call, since their texts carry
    // 100, 180 and 3, which are the defaults already.
    Expect &segments(qint64 nSize, qint64 nSum, int nCount)
    {
        o.segment.UseSegments = true;
        o.segment.SliceSize = nSize;
        o.segment.SumLength = nSum;
        o.segment.SliceCount = nCount;
        return *this;
    }
    QString text() const { return describe(o); }
};

// Adds the preset as one more item at the end, so a row using it also shows that parsing got past
// the items before it.
QString withPreset(const QString &strText)
{
    return strText + ";Uuid," + kPreset;
}
} // namespace

// Both tests compare through describe(): one checks what an accepted text sets, the other that a
// refused text leaves nothing behind.
class tst_TaskOptions : public QObject
{
    Q_OBJECT
private slots:
    void parses_data();
    void parses();
    void refusesHostileTexts_data();
    void refusesHostileTexts();
};

// A text is a list of items parted by semicolons, each a name followed by values parted by commas.
void tst_TaskOptions::parses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty text keeps the defaults") << QString() << Expect().text();
    QTest::newRow("dialog: length 180 s, end time kept, preset")
        << withPreset("segmentOpt,1,0,100,180,0,1,180,3,03-08-2025 14:30:00,0;earlystart,0")
        << Expect().autoStop(true, 0, 1).end(kEnd).preset().text();
    // No value here is a default, so this row fixes the order within segmentOpt: auto-stop,
    // condition, size 50, length 60, segments, segments stop, total 3600, pieces 5, end time, end
    // action.
    QTest::newRow("dialog: segments of 50 MB, 5 pieces, then sleep, early start")
        << withPreset("segmentOpt,1,1,50,60,1,2,3600,5,03-08-2025 14:30:00,2;earlystart,1")
        << Expect().autoStop(true, 1, 2).length(60).segments(50, 3600, 5).end(kEnd).done(2).early().preset().text();
    // The closing semicolon leaves an empty item, which must be skipped and not refused.
    QTest::newRow("dialog: end time with an empty entry at the end")
        << "segmentOpt,1,2,100,180,0,0,180,3,03-08-2025 14:30:00,3;"
        << Expect().autoStop(true, 2, 0).end(kEnd).done(3).text();
    // Old stop type 1 becomes condition 2 with segments stop 3. The duration item carries the end
    // time first and the slice length, 600 s, second.
    QTest::newRow("old: stop type 1 with a duration stops at the end time")
        << "stopType,1;duration,03-08-2025 14:30:00,600" << Expect().autoStop(true, 2, 3).length(600).end(kEnd).text();
    // The items can come in either order, so what duration means can't be settled until the stop
    // type is known.
    QTest::newRow("old: duration before the stop type still reads the time")
        << "duration,03-08-2025 14:30:00,600;stopType,1" << Expect().autoStop(true, 2, 3).length(600).end(kEnd).text();
    // The length is still taken, but the end time stays at its default, which is why the expected
    // value has no end().
    QTest::newRow("old: stop type 0 reads no end time")
        << "stopType,0;duration,03-08-2025 14:30:00,600" << Expect().autoStop(true, 0, 1).length(600).text();
    // Auto-stop stays off, yet the length and end time from duration are kept.
    QTest::newRow("old: another stop type turns auto-stop off")
        << "stopType,7;duration,03-08-2025 14:30:00,600" << Expect().length(600).end(kEnd).text();
    QTest::newRow("old: shutdown 5 shuts down") << "shutdown,5" << Expect().done(1).text();
    // The loop item is accepted and changes none of the compared fields.
    QTest::newRow("old: shutdown 0 does nothing") << "shutdown,0;loop,3" << Expect().text();
    QTest::newRow("unknown items are passed over") << withPreset("colour,red") << Expect().preset().text();
}

void tst_TaskOptions::parses()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    TaskOptions options;
    QVERIFY(options.parse(text));
    QCOMPARE(describe(options), expected);
}

// Each row should fail for one reason, with the rest of its text well formed, so that a check that
// goes missing shows up in its own row.
void tst_TaskOptions::refusesHostileTexts_data()
{
    QTest::addColumn<QString>("text");
    // The first nine values of a good segmentOpt with a closing comma. Rows append the tenth, the
    // end action, so that it alone is wrong.
    const QString ok = "1,0,100,180,0,1,180,3,03-08-2025 14:30:00,";

    QTest::newRow("segmentOpt cut short") << "segmentOpt,1,0,100,180,0,1,180";
    QTest::newRow("segmentOpt with an extra value") << "segmentOpt," + ok + "0,9";
    QTest::newRow("end action 4") << "segmentOpt," + ok + "4";
    QTest::newRow("end action -1") << "segmentOpt," + ok + "-1";
    QTest::newRow("end action not a number") << "segmentOpt," + ok + "x";
    QTest::newRow("condition 3") << "segmentOpt,1,3,100,180,0,1,180,3,03-08-2025 14:30:00,0";
    QTest::newRow("size 0 MB") << "segmentOpt,1,1,0,180,0,1,180,3,03-08-2025 14:30:00,0";
    QTest::newRow("size beyond the editor") << "segmentOpt,1,1,65537,180,0,1,180,3,03-08-2025 14:30:00,0";
    QTest::newRow("length of a day") << "segmentOpt,1,0,100,86400,0,1,180,3,03-08-2025 14:30:00,0";
    QTest::newRow("length under 3 s") << "segmentOpt,1,0,100,2,0,1,180,3,03-08-2025 14:30:00,0";
    // Twenty digits don't fit in 64 bits, so the failed conversion has to be noticed and not read
    // as some other number.
    QTest::newRow("huge length") << "segmentOpt,1,0,100,99999999999999999999,0,1,180,3,03-08-2025 14:30:00,0";
    QTest::newRow("segments stop 4") << "segmentOpt,1,0,100,180,1,4,180,3,03-08-2025 14:30:00,0";
    QTest::newRow("no pieces") << "segmentOpt,1,0,100,180,1,2,180,0,03-08-2025 14:30:00,0";
    QTest::newRow("auto-stop flag 2") << "segmentOpt,2,0,100,180,0,1,180,3,03-08-2025 14:30:00,0";
    QTest::newRow("end time not a date") << "segmentOpt,1,2,100,180,0,0,180,3,31-31-2025 99:00:00,0";
    // An empty end time is refused here because condition 2 depends on it.
    QTest::newRow("end time asked for, none given") << "segmentOpt,1,2,100,180,0,0,180,3,,0";
    QTest::newRow("duration without its length") << "stopType,1;duration,03-08-2025 14:30:00";
    QTest::newRow("duration of 0 s") << "stopType,1;duration,03-08-2025 14:30:00,0";
    // The item is well formed by itself. What's missing is the duration that would bring the end
    // time.
    QTest::newRow("stop type 1 without an end time") << "stopType,1";
    QTest::newRow("stop type not a number") << "stopType,one";
    QTest::newRow("stop type without a value") << "stopType";
    QTest::newRow("shutdown with two values") << "shutdown,1,1";
    QTest::newRow("early start 2") << "earlystart,2";
    QTest::newRow("negative loop") << "loop,-1";
    QTest::newRow("preset not an identifier") << "Uuid,; rm -rf ~";
    QTest::newRow("preset empty") << "Uuid,";
    // The early start is read before the bad shutdown value, and it must not survive the refusal.
    QTest::newRow("good item then a bad one") << withPreset("earlystart,1;shutdown,x");
    // The letters alone fill the allowed length and the preset item goes beyond it. An unknown
    // item would otherwise be passed over, so the length is what refuses this text.
    QTest::newRow("over-long text") << withPreset(QString(TaskOptions::kMaxTextLength, 'a'));
    // Repeats an item that is fine by itself, one time more than the limit allows.
    QTest::newRow("too many items") << QString("loop,1;").repeated(TaskOptions::kMaxItems + 1);
}

void tst_TaskOptions::refusesHostileTexts()
{
    QFETCH(QString, text);
    TaskOptions options;
    // Set beforehand to show that a refused parse() puts the defaults back, and doesn't merely
    // leave the object as it found it.
    options.earlyStart = true;
    QVERIFY(!options.parse(text));
    QCOMPARE(describe(options), Expect().text());
}

// Parsing needs no application object or event loop, so this main creates none.
QTEST_APPLESS_MAIN(tst_TaskOptions)
#include "tst_TaskOptions.moc"
