/*
 * Checks a time editor that counts 25 frames per second and keeps the frame number in the year
 * section of its QDateTime. The static conversions between frames, microseconds and QDateTime are
 * compared with fixed values and by round trips. The other tests load a position with setFrames,
 * pick a section, then type or step, and compare the visible text, the frame count and the
 * timeFramesChanged signals. A frame past either end of a second lands on the nearest frame of the
 * neighbouring second; the surplus is not carried.
 */
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QDate>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QObject>
#include <QString>
#include <QTime>

#include "uikit/FrameTimeEdit.h"

// Positions at 25 frames per second: the conversions the post-recording window
// relies on, and what the user sees when typing and stepping.
class TestFrameTimeEdit : public QObject
{
    Q_OBJECT
private slots:
    void framesToDateTime_data();
    void framesToDateTime();
    void microsecondConversions();
    void conversionsRoundTrip();
    void typingTooLargeFrameGoesToNextSecond();
    void frameSteppingAcrossSeconds_data();
    void frameSteppingAcrossSeconds();
    void multiFrameStepLandsOnBoundary();
    void stepEnabled_data();
    void stepEnabled();
    void hoursWrapAtMidnight();
    void setFramesRejectsFrame25();
    void setFramesSilently();

private:
    static QString shown(const QDateTime &value);
};

// Turns a value into the text a user would see, using a fresh editor each time so that no state
// carries over between rows.
QString TestFrameTimeEdit::shown(const QDateTime &value)
{
    FrameTimeEdit edit(nullptr);
    edit.setFrames(value, true);
    return edit.text();
}

void TestFrameTimeEdit::framesToDateTime_data()
{
    QTest::addColumn<qint64>("frames");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << qint64(0) << "00:00:00.00";
    QTest::newRow("24") << qint64(24) << "00:00:00.24";
    QTest::newRow("25") << qint64(25) << "00:00:01.00";
    QTest::newRow("26") << qint64(26) << "00:00:01.01";
    QTest::newRow("1500") << qint64(1500) << "00:01:00.00";
    // 3723 seconds times 25 plus 4 gives 93079 frames.
    QTest::newRow("1 h 2 min 3 s 4 f") << qint64((3600 + 120 + 3) * 25 + 4) << "01:02:03.04";
    // A day holds 2160000 frames; 25 more is one second past midnight, and the day itself is lost.
    QTest::newRow("24 h wraps") << qint64(24 * 3600 * 25 + 25) << "00:00:01.00";
}

void TestFrameTimeEdit::framesToDateTime()
{
    QFETCH(qint64, frames);
    QFETCH(QString, text);
    QCOMPARE(shown(FrameTimeEdit::framesToDateTime(frames)), text);
    // The way back is checked only below one day, because a wrapped value no longer tells which
    // day it came from.
    if (frames < 24 * 3600 * 25)
        QCOMPARE(FrameTimeEdit::dateTimeToFrames(FrameTimeEdit::framesToDateTime(frames)), frames);
}

void TestFrameTimeEdit::microsecondConversions()
{
    // One frame lasts 1000000 / 25 = 40000 microseconds.
    QCOMPARE(FrameTimeEdit::framesToUs(25), qint64(1000000));
    QCOMPARE(FrameTimeEdit::framesToUs(1), qint64(40000));
    // A frame that has not fully passed does not count: one microsecond short of 40000 is still
    // frame 0.
    QCOMPARE(FrameTimeEdit::usToFrames(39999), qint64(0));
    QCOMPARE(FrameTimeEdit::usToFrames(40000), qint64(1));
    QCOMPARE(FrameTimeEdit::usToFrames(1000000), qint64(25));
    QCOMPARE(shown(FrameTimeEdit::usToDateTime(1040000)), QString("00:00:01.01"));
}

void TestFrameTimeEdit::conversionsRoundTrip()
{
    // Ten hours of frames: every frame count survives the trip through microseconds.
    for (qint64 n = 0; n < 10 * 3600 * 25; ++n) {
        // The test stops at the first of the 900000 counts that comes back different, and the
        // message names it.
        if (FrameTimeEdit::usToFrames(FrameTimeEdit::framesToUs(n)) != n)
            QFAIL(qPrintable(QString("frame %1 does not round-trip").arg(n)));
    }
}

void TestFrameTimeEdit::typingTooLargeFrameGoesToNextSecond()
{
    FrameTimeEdit edit(nullptr);
    edit.setFrames(FrameTimeEdit::framesToDateTime(5 * 25 + 3), true); // 00:00:05.03
    QSignalSpy changed(&edit, &FrameTimeEdit::timeFramesChanged);
    edit.show();
    edit.setFocus();
    // Selecting the section makes the typed digits replace the 03 instead of being added to it.
    edit.setSelectedSection(QDateTimeEdit::YearSection);
    QTest::keyClicks(&edit, "30");
    // Frame 30 does not exist, so the editor goes to the start of the next second. Adding the
    // frames up would have given 00:00:06.05 instead.
    QCOMPARE(edit.text(), QString("00:00:06.00"));
    QCOMPARE(edit.getFrames(), qint64(6 * 25));
    QCOMPARE(edit.getTimeUs(), qint64(6000000));
    // Two keys are typed, and the number of signals between them is left open.
    QVERIFY(changed.count() >= 1);
}

void TestFrameTimeEdit::frameSteppingAcrossSeconds_data()
{
    QTest::addColumn<qint64>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("frames");
    QTest::newRow("up within second")
        << qint64(25 * 7 + 3) << int(Qt::Key_Up) << "00:00:07.04" << qint64(179);
    // Frame 199 is the last of second 7, so one step up gives 200, which is 8 times 25. The next
    // row goes the same way back.
    QTest::newRow("up from 24") << qint64(25 * 7 + 24) << int(Qt::Key_Up) << "00:00:08.00" << qint64(200);
    QTest::newRow("down from 0") << qint64(25 * 8) << int(Qt::Key_Down) << "00:00:07.24" << qint64(199);
    QTest::newRow("up across minute")
        << qint64(25 * 59 + 24) << int(Qt::Key_Up) << "00:01:00.00" << qint64(1500);
    QTest::newRow("down across minute") << qint64(1500) << int(Qt::Key_Down) << "00:00:59.24" << qint64(1499);
}

void TestFrameTimeEdit::frameSteppingAcrossSeconds()
{
    QFETCH(qint64, start);
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(qint64, frames);
    FrameTimeEdit edit(nullptr);
    edit.setFrames(FrameTimeEdit::framesToDateTime(start), true);
    edit.show();
    edit.setFocus();
    edit.setCurrentSection(QDateTimeEdit::YearSection);
    // Created after the position is loaded, so it sees only what the key press causes.
    QSignalSpy changed(&edit, &FrameTimeEdit::timeFramesChanged);
    QTest::keyClick(&edit, Qt::Key(key));
    QCOMPARE(edit.text(), text);
    QCOMPARE(edit.getFrames(), frames);
    // One signal is expected even where the step changes seconds or minutes along with the frame.
    QCOMPARE(changed.count(), 1);
}

void TestFrameTimeEdit::multiFrameStepLandsOnBoundary()
{
    FrameTimeEdit edit(nullptr);
    edit.setFrames(FrameTimeEdit::framesToDateTime(25 * 3 + 20), true); // 00:00:03.20
    edit.setCurrentSection(QDateTimeEdit::YearSection);
    edit.stepBy(10);
    // 20 + 10 passes frame 24, so the step stops at frame 0 of the next second, not at
    // 00:00:04.05.
    QCOMPARE(edit.text(), QString("00:00:04.00"));
    edit.setFrames(FrameTimeEdit::framesToDateTime(25 * 3 + 2), true); // 00:00:03.02
    edit.stepBy(-10);
    // 2 - 10 falls below frame 0, so the step stops at frame 24 of the second before, not at
    // 00:00:02.17.
    QCOMPARE(edit.text(), QString("00:00:02.24"));
}

void TestFrameTimeEdit::stepEnabled_data()
{
    QTest::addColumn<qint64>("frames");
    QTest::addColumn<int>("section");
    QTest::addColumn<bool>("up");
    QTest::addColumn<bool>("down");
    const int hour = QDateTimeEdit::HourSection, minute = QDateTimeEdit::MinuteSection;
    const int second = QDateTimeEdit::SecondSection, frame = QDateTimeEdit::YearSection;
    QTest::newRow("start, hours") << qint64(0) << hour << true << false;
    QTest::newRow("start, minutes") << qint64(0) << minute << true << false;
    QTest::newRow("start, seconds") << qint64(0) << second << true << false;
    QTest::newRow("start, frames") << qint64(0) << frame << true << false;
    // Down is off for a section when the position is shorter than one of its units: 30 s holds no
    // whole hour or minute, but it does hold seconds and frames.
    QTest::newRow("30 s, hours") << qint64(30 * 25) << hour << true << false;
    QTest::newRow("30 s, minutes") << qint64(30 * 25) << minute << true << false;
    QTest::newRow("30 s, seconds") << qint64(30 * 25) << second << true << true;
    QTest::newRow("30 s, frames") << qint64(30 * 25) << frame << true << true;
    const qint64 last = qint64(24 * 3600 - 1) * 25 + 24; // 23:59:59.24
    // At 23:59:59.24 the frame section cannot go up, whereas the seconds in the next row still
    // wrap round, as do the hours at 23.
    QTest::newRow("last frame, frames") << last << frame << false << true;
    QTest::newRow("last frame, seconds wrap") << last << second << true << true;
    QTest::newRow("23:00, hours") << qint64(23 * 3600) * 25 << hour << true << true;
}

void TestFrameTimeEdit::stepEnabled()
{
    QFETCH(qint64, frames);
    QFETCH(int, section);
    QFETCH(bool, up);
    QFETCH(bool, down);
    FrameTimeEdit edit(nullptr);
    edit.setFrames(FrameTimeEdit::framesToDateTime(frames), true);
    edit.setCurrentSection(QDateTimeEdit::Section(section));
    const QString before = edit.text();
    // What the arrows do is what the user sees: a disabled direction changes nothing.
    edit.show();
    edit.setFocus();
    QTest::keyClick(&edit, Qt::Key_Up);
    QCOMPARE(edit.text() != before, up);
    // Loads the start position again, as the Up key may have moved it. The text in "before" is
    // then valid for the Down key too.
    edit.setFrames(FrameTimeEdit::framesToDateTime(frames), true);
    edit.setCurrentSection(QDateTimeEdit::Section(section));
    QTest::keyClick(&edit, Qt::Key_Down);
    QCOMPARE(edit.text() != before, down);
}

void TestFrameTimeEdit::hoursWrapAtMidnight()
{
    FrameTimeEdit edit(nullptr);
    edit.setFrames(FrameTimeEdit::framesToDateTime(qint64(23 * 3600) * 25 + 7), true);
    edit.setCurrentSection(QDateTimeEdit::HourSection);
    edit.stepBy(1);
    // The hour goes from 23 to 0 and nothing is carried into a day, so only the 7 frames remain.
    QCOMPARE(edit.text(), QString("00:00:00.07"));
    QCOMPARE(edit.getFrames(), qint64(7));
}

void TestFrameTimeEdit::setFramesRejectsFrame25()
{
    FrameTimeEdit edit(nullptr);
    edit.setFrames(FrameTimeEdit::framesToDateTime(40), true);
    QSignalSpy changed(&edit, &FrameTimeEdit::timeFramesChanged);
    // Year 2025 stands for frame 25, one past the last frame of a second, so the value has to be
    // refused whole, including its valid 9 seconds.
    const QDateTime bad(QDate(2025, 1, 1), QTime(0, 0, 9), Qt::LocalTime);
    QVERIFY(!edit.setFrames(bad, true));
    QVERIFY(!edit.setFrames(bad, false));
    QCOMPARE(edit.getFrames(), qint64(40));
    QCOMPARE(edit.text(), QString("00:00:01.15"));
    // A refused call must not leave the signals blocked, or later changes would go unnoticed.
    QVERIFY(!edit.signalsBlocked());
    QCOMPARE(changed.count(), 0);
}

void TestFrameTimeEdit::setFramesSilently()
{
    FrameTimeEdit edit(nullptr);
    QSignalSpy changed(&edit, &FrameTimeEdit::timeFramesChanged);
    QVERIFY(edit.setFrames(FrameTimeEdit::framesToDateTime(77), true));
    // With true as the second argument the value changes without a signal; the call with false
    // further down sends exactly one.
    QCOMPARE(changed.count(), 0);
    QCOMPARE(edit.getFrames(), qint64(77));
    QVERIFY(!edit.signalsBlocked());
    QVERIFY(edit.setFrames(FrameTimeEdit::framesToDateTime(78), false));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(edit.getFrames(), qint64(78));
}

QTEST_MAIN(TestFrameTimeEdit)
#include "tst_FrameTimeEdit.moc"
