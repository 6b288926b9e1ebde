// The recording controller's texts and names: tick texts, output, segment
// and snapshot names, even sizes and the engine error texts.
#include "recording/core/RecordRules.h"

#include <QSet>
#include <QTest>
#include <QObject>
#include <QString>
#include <QStringList>

// Feeds fixed inputs to the RecordRules functions and compares the texts, paths and rectangles
// they return. Each slot ending in _data fills a table, and Qt Test then runs the slot of the same
// name once per row. The naming tests pass in a predicate over a set of paths instead of looking
// at a disk, so a name counts as taken only once the test has put it in the set. ScRect is
// declared as a metatype because evenSize sends it through table columns, which hold their values
// by metatype.
Q_DECLARE_METATYPE(ScRect)

class tst_RecordRules : public QObject
{
    Q_OBJECT
private slots:
    void timeText_data();
    void timeText();
    void sizeText_data();
    void sizeText();
    void historySize_data();
    void historySize();
    void segmentNamesTakeTheFirstFreeNumber();
    void snapshotNamesNeverRepeatWithinOneSecond();
    void recordingNamesPassOverTakenOnes();
    void evenSize_data();
    void evenSize();
    void engineErrorsCarryTheirCode_data();
    void engineErrorsCarryTheirCode();
    void limits();
};

void tst_RecordRules::timeText_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("start") << qint64(0) << "00:00:00";
    QTest::newRow("59 s") << qint64(59) << "00:00:59";
    QTest::newRow("one minute") << qint64(60) << "00:01:00";
    QTest::newRow("one hour and one second") << qint64(3601) << "01:00:01";
    // 360005 seconds: the hours do not wrap or stop at 99, the field just grows to three digits.
    QTest::newRow("over 99 hours") << qint64(100 * 3600 + 5) << "100:00:05";
}

void tst_RecordRules::timeText()
{
    QFETCH(qint64, seconds);
    QFETCH(QString, text);
    QCOMPARE(RecordRules::timeText(seconds), text);
}

void tst_RecordRules::sizeText_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<quint64>("free");
    QTest::addColumn<bool>("freeKnown");
    QTest::addColumn<QString>("text");
    // Kept as quint64 so that 20 * GiB (21474836480) does not overflow and matches the type of the
    // "free" column, which Qt Test checks for each value streamed in.
    const quint64 GiB = 1024ULL * 1024 * 1024;
    QTest::newRow("1.5 MiB on 20 GiB") << qint64(1572864) << 20 * GiB << true << "1.50 MB/20.00 GB";
    QTest::newRow("nothing yet") << qint64(0) << 3 * GiB << true << "0.00 KB/3.00 GB";
    // A value moves to the next unit only above 1024 of the smaller one, so exactly 1048576 bytes
    // stay 1024.00 KB and exactly 1 GiB free stays 1024.00 MB.
    QTest::newRow("exactly 1 MiB is still KB") << qint64(1048576) << GiB << true << "1024.00 KB/1024.00 MB";
    // With freeKnown false the slash and the free part are left out, rather than shown as zero.
    QTest::newRow("free space unknown") << qint64(1572864) << quint64(0) << false << "1.50 MB";
}

void tst_RecordRules::sizeText()
{
    QFETCH(qint64, bytes);
    QFETCH(quint64, free);
    QFETCH(bool, freeKnown);
    QFETCH(QString, text);
    QCOMPARE(RecordRules::sizeText(bytes, free, freeKnown), text);
}

void tst_RecordRules::historySize_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("kilobytes cut") << qint64(1536) << "1KB";
    // About 5.86 MiB, which rounding would turn into 6MB: the history text cuts the fraction off.
    QTest::newRow("megabytes cut") << qint64(5 * 1048576 + 900000) << "5MB";
    // The cast comes before the multiplication because 3 * 1073741824 does not fit a 32-bit int.
    QTest::newRow("gigabytes") << qint64(3) * 1073741824 << "3GB";
}

void tst_RecordRules::historySize()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(RecordRules::historySizeText(bytes), text);
}

void tst_RecordRules::segmentNamesTakeTheFirstFreeNumber()
{
    const QString first = "/v/Video_260101120000.mp4";
    QSet<QString> existing;
    // Captures the set by reference, so paths added further down are seen by the next call.
    auto exists = [&existing](const QString &p) { return existing.contains(p); };
    // Even the first segment carries a number, placed before the extension; the unnumbered name is
    // the recording itself.
    QCOMPARE(RecordRules::segmentPath(first, exists), QString("/v/Video_260101120000_Segment(1).mp4"));
    existing << "/v/Video_260101120000_Segment(1).mp4" << "/v/Video_260101120000_Segment(2).mp4";
    QCOMPARE(RecordRules::segmentPath(first, exists), QString("/v/Video_260101120000_Segment(3).mp4"));
}

void tst_RecordRules::snapshotNamesNeverRepeatWithinOneSecond()
{
    QSet<QString> existing;
    auto exists = [&existing](const QString &p) { return existing.contains(p); };
    QStringList names;
    // Twelve names in the same second take the numbers from one digit to two. The first has no
    // number, so names[11] ends in (11).
    for (int i = 0; i < 12; ++i) {
        const QString path = RecordRules::snapshotPath("/s", "Snapshot_", "260101120000", "png", exists);
        // Has to come before the insertion, after which the set would contain the path in any
        // case.
        QVERIFY2(!existing.contains(path), qPrintable(path));
        existing << path;
        names << path;
    }
    QCOMPARE(names[0], QString("/s/Snapshot_260101120000.png"));
    QCOMPARE(names[1], QString("/s/Snapshot_260101120000(1).png"));
    QCOMPARE(names[11], QString("/s/Snapshot_260101120000(11).png"));
}

void tst_RecordRules::recordingNamesPassOverTakenOnes()
{
    QSet<QString> existing;
    auto exists = [&existing](const QString &p) { return existing.contains(p); };
    QCOMPARE(RecordRules::freeOutputPath("/v", "Video", "260101120000", "mp4", exists),
        QString("/v/Video_260101120000.mp4"));
    existing << "/v/Video_260101120000.mp4" << "/v/Video_260101120000(1).mp4";
    QCOMPARE(RecordRules::freeOutputPath("/v", "Video", "260101120000", "mp4", exists),
        QString("/v/Video_260101120000(2).mp4"));
    // A folder where every name is taken (or cannot be looked at) still
    // gives an answer, whose creation then fails.
    auto everything = [](const QString &) { return true; };
    // The predicate never reports a free name, so these calls also show that each search ends.
    QVERIFY(!RecordRules::freeOutputPath("/v", "Video", "260101120000", "mp4", everything).isEmpty());
    QVERIFY(!RecordRules::segmentPath("/v/Video_260101120000.mp4", everything).isEmpty());
    QVERIFY(!RecordRules::snapshotPath("/s", "Snapshot_", "260101120000", "png", everything).isEmpty());
}

void tst_RecordRules::evenSize_data()
{
    QTest::addColumn<ScRect>("rect");
    QTest::addColumn<ScRect>("even");
    // An odd size loses one, 1281 to 1280 here and 111 to 110 below, while the first two values
    // stay as they are.
    QTest::newRow("1281 wide") << ScRect{0, 0, 1281, 720} << ScRect{0, 0, 1280, 720};
    QTest::newRow("odd height") << ScRect{10, 10, 110, 111} << ScRect{10, 10, 110, 110};
    QTest::newRow("already even") << ScRect{0, 0, 1920, 1080} << ScRect{0, 0, 1920, 1080};
}

void tst_RecordRules::evenSize()
{
    QFETCH(ScRect, rect);
    QFETCH(ScRect, even);
    QVERIFY(RecordRules::evenRect(rect) == even);
}

// The shown number cannot be computed from the engine code: 0 and 1 share 2001, 5 gives 2004, 6
// gives 2007, and 4 is recognised by words instead. The labels still tell 0 and 1 apart.
void tst_RecordRules::engineErrorsCarryTheirCode_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("label");
    QTest::newRow("0") << 0 << "(error code: 2001)" << "None";
    QTest::newRow("1") << 1 << "(error code: 2001)" << "Unknown";
    QTest::newRow("2") << 2 << "(error code: 2002)" << "Coding Failed";
    QTest::newRow("3") << 3 << "(error code: 2003)" << "WriteFile Err";
    QTest::newRow("4") << 4 << "locked recording window" << "Window Close";
    QTest::newRow("5") << 5 << "(error code: 2004)" << "Audio Err";
    QTest::newRow("6") << 6 << "(error code: 2007)" << "Bluetooth Discont";
}

void tst_RecordRules::engineErrorsCarryTheirCode()
{
    QFETCH(int, code);
    QFETCH(QString, shown);
    QFETCH(QString, label);
    // Only a part of the error text is fixed here, whereas the label must match exactly.
    QVERIFY2(RecordRules::engineErrorText(code).contains(shown), qPrintable(RecordRules::engineErrorText(code)));
    QCOMPARE(RecordRules::engineErrorLabel(code), label);
    // The first code past the table has no text. This does not depend on the row.
    QVERIFY(RecordRules::engineErrorText(7).isEmpty());
}

void tst_RecordRules::limits()
{
    QCOMPARE(RecordRules::kGifLimitBytes, qint64(400) * 1024 * 1024);
    // 2147483648 is one more than a signed 32-bit int can hold, hence the ULL factor.
    QCOMPARE(RecordRules::kMinFreeBytes, 2ULL * 1024 * 1024 * 1024);
    // Four numbers give three letters, so a number need not add a letter of its own.
    QCOMPARE(RecordRules::toolLetters({2, 3, 10, 16}), QString("REW"));
}

QTEST_GUILESS_MAIN(tst_RecordRules)
#include "tst_RecordRules.moc"
