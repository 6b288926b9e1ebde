/*
 * Checks the suffix lookups of five tools against lists that are process-wide state, filled by one
 * init call. One slot looks at the state before that call, the next at the sizes and order after
 * it, and a table of suffixes then goes through ask(), which gathers the five answers for
 * comparison. Nothing here empties the lists again, so the slots depend on the order they run in.
 */
#include "settings/SupportedFormats.h"

#include <QTest>
#include <QObject>
#include <QString>
#include <QStringList>

// Which editing tool takes which file suffix, before and after the lists are
// filled.
class TstSupportedFormats : public QObject
{
    Q_OBJECT
private slots:
    // Must stay the first slot: Qt Test runs slots in declaration order, and the later ones fill
    // the lists for the rest of the process.
    void refusesEverythingBeforeTheListsAreFilled();
    void fillsEachListOnceOnly();
    void answersPerTool_data();
    void answersPerTool();
};

namespace {

struct ToolAnswers
{
    bool trimmer;
    bool compressor;
    bool converter;
    bool merger;
    bool booster;
};

ToolAnswers ask(const QString &suffix)
{
    // Filled by position: the calls must follow the field order of ToolAnswers, as a swap of two
    // bools would still compile.
    return {isSupportedByTrimmer(suffix), isSupportedByCompressor(suffix), isSupportedByConverter(suffix),
        isSupportedByMerger(suffix), isSupportedBySoundBooster(suffix)};
}

} // namespace

void TstSupportedFormats::refusesEverythingBeforeTheListsAreFilled()
{
    QVERIFY(!formatListsFilled);
    const ToolAnswers answers = ask("mp4");
    QVERIFY(
        !answers.trimmer && !answers.compressor && !answers.converter && !answers.merger && !answers.booster);
    QVERIFY(!formatListContains(QStringList(), "mp4"));
}

void TstSupportedFormats::fillsEachListOnceOnly()
{
    initSupportedFormatLists();
    initSupportedFormatLists();
    initSupportedFormatLists();
    QVERIFY(formatListsFilled);
    // Sizes after three calls; a second append would make this 228.
    QCOMPARE(trimmerFormats.size(), 114);
    QCOMPARE(compressorFormats.size(), 73);
    QCOMPARE(converterFormats.size(), 114);
    QCOMPARE(mergerFormats.size(), 119);
    QCOMPARE(soundBoosterFormats.size(), 114);
    // Both lists keep their table order: the video list ends in "trec", the
    // media list in "aifc", and the merger's pictures come last.
    QCOMPARE(compressorFormats.last(), QString("trec"));
    QCOMPARE(converterFormats.last(), QString("aifc"));
    QCOMPARE(mergerFormats.mid(114), QStringList({"jpeg", "png", "jpg", "tif", "bmp"}));
    // The sizes count entries, not distinct suffixes: "gif" is in the list twice, so removing
    // duplicates would break this and the totals.
    QCOMPARE(converterFormats.count("gif"), 2);
}

void TstSupportedFormats::answersPerTool_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("trimmer");
    QTest::addColumn<bool>("compressor");
    QTest::addColumn<bool>("converter");
    QTest::addColumn<bool>("merger");
    QTest::addColumn<bool>("booster");

    for (const char *video :
        {"mp4", "avi", "mkv", "webm", "gif", "trec", "dvr-ms", "ts", "qlv", "kux", "m4s"})
        QTest::newRow(video) << QString(video) << true << true << true << true << true;
    for (const char *media : {"mp3", "wav", "flac", "m4a", "ogv", "aifc", "dav", "rt", "opus"})
        QTest::newRow(media) << QString(media) << true << false << true << true << true;
    for (const char *picture : {"jpg", "jpeg", "png", "bmp", "tif"})
        QTest::newRow(picture) << QString(picture) << false << false << false << true << false;
    // Matching is exact: "tif" passes for the merger but "tiff" does not, and case, a leading dot,
    // a space or a wildcard each lead to refusal.
    for (const char *none : {"tiff", "webp", "heic", "MP4", ".mp4", "", " mp4", "mp*"})
        QTest::newRow(none[0] ? none : "empty") << QString(none) << false << false << false << false << false;
}

void TstSupportedFormats::answersPerTool()
{
    QFETCH(QString, suffix);
    QFETCH(bool, trimmer);
    QFETCH(bool, compressor);
    QFETCH(bool, converter);
    QFETCH(bool, merger);
    QFETCH(bool, booster);
    // Lets a single row be run by itself from the command line; repeated calls add nothing.
    initSupportedFormatLists();
    const ToolAnswers answers = ask(suffix);
    QCOMPARE(answers.trimmer, trimmer);
    QCOMPARE(answers.compressor, compressor);
    QCOMPARE(answers.converter, converter);
    QCOMPARE(answers.merger, merger);
    QCOMPARE(answers.booster, booster);
}

QTEST_GUILESS_MAIN(TstSupportedFormats)
#include "tst_SupportedFormats.moc"
