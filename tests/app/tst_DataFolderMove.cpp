// Moving an earlier data folder into the product's one: files and folders
// come over, nested folders merge, nothing already there is replaced, and
// links are moved as links, never followed, whether they are the old folder
// itself, an entry in it, or point at the new folder. Two watermark
// libraries are joined into one, whatever the old one holds.
#include "app/DataFolderMove.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Creates the parent folders first, so a test can name a nested path without preparing it. An
// existing file is replaced, and a failed open or a short write returns false, which is why the
// callers wrap the call in QVERIFY. Empty data counts as success (0 written of 0), as the "old
// empty" row needs.
bool writeFile(const QString &strPath, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(strPath).absolutePath());
    QFile file(strPath);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// A file that cannot be opened reads as an empty array, so comparing with bytes that are not empty
// also proves that the file is there.
QByteArray fileBytes(const QString &strPath)
{
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A picture record: strPicture names the user's own picture file, so this path has to be right
// again after the move.
QJsonObject pictureMark(const QString &strName, const QString &strPicture)
{
    return QJsonObject{{"m_strWaterMarkName", strName}, {"m_bPic", true}, {"m_lstMargin", "-1;60;60;-1;"},
        {"m_strWaterMarkPath", strPicture}, {"m_nOpacity", 100}};
}

// A text record uses the same path key as a picture record, but for strRendered, an image of the
// text. The joining test gives one text two different rendered paths and still expects a single
// watermark, so this path does not tell two text marks apart.
QJsonObject textMark(const QString &strName, const QString &strText, const QString &strRendered)
{
    return QJsonObject{{"m_strWaterMarkName", strName}, {"m_bPic", false}, {"m_strWatermarkText", strText},
        {"m_strWaterMarkPath", strRendered}, {"m_nOpacity", 80}};
}

// Writes the shape that libraryList() reads back: one object whose "WaterMark" key holds the list.
QByteArray library(const QJsonArray &list)
{
    return QJsonDocument(QJsonObject{{"WaterMark", list}}).toJson();
}

// A missing file, broken JSON or a missing key each end as an empty list, so a failed move shows
// up as a mismatch of names.
QJsonArray libraryList(const QString &strPath)
{
    return QJsonDocument::fromJson(fileBytes(strPath)).object().value("WaterMark").toArray();
}

// Keeps the order of the list, which the tests compare too. An entry that is no object gives an
// empty name, so a stray number or text left in a joined list would make the comparison fail.
QStringList names(const QJsonArray &list)
{
    QStringList lst;
    for (const QJsonValue &value : list)
        lst << value.toObject().value("m_strWaterMarkName").toString();
    return lst;
}

// Matches the whole name, so "Logo" does not find "Logo (2)". The first match wins, and an unknown
// name gives an empty string.
QString pictureOf(const QJsonArray &list, const QString &strName)
{
    for (const QJsonValue &value : list)
        if (value.toObject().value("m_strWaterMarkName").toString() == strName)
            return value.toObject().value("m_strWaterMarkPath").toString();
    return QString();
}

} // namespace

// Each test runs DataFolderMove::move() on real files in a temporary folder of its own, so no
// state passes from one test to the next. The old and new folders, "tessaryn" and "Tessaryn",
// differ only in case, so the tests need a file system that tells the two apart.
class TestDataFolderMove : public QObject
{
    Q_OBJECT

private slots:
    // Covers the three outcomes for an entry: moved whole when the new folder has no such name,
    // merged when both sides have a folder, and left in place when the names clash otherwise.
    void movesAndMergesWithoutReplacing()
    {
        QTemporaryDir dir;
        const QString strOld = dir.filePath("tessaryn");
        const QString strNew = dir.filePath("Tessaryn");
        QVERIFY(writeFile(strOld + "/WaterMark/Mine.png", "mine"));
        QVERIFY(writeFile(strOld + "/logs/mg_log.log", "old log"));
        // "logs" is on both sides, so it is merged entry by entry: "deep" is new there and moves
        // as one unit, reported as "logs/deep" and not by the file inside it.
        QVERIFY(writeFile(strOld + "/logs/deep/a.txt", "a"));
        QVERIFY(writeFile(strOld + "/installed.json", "{}"));
        QVERIFY(writeFile(strOld + "/clash", "a file where a folder is"));
        QVERIFY(writeFile(strNew + "/logs/mg_log.log", "new log"));
        QVERIFY(writeFile(strNew + "/clash/inside", "kept"));

        const DataFolderMove::Result result = DataFolderMove::move(strOld, strNew);
        // Sorted because the order of the report is not part of what is tested. The sort is by
        // character code, so "WaterMark" with its capital comes before "installed.json".
        QStringList moved = result.lstMoved;
        moved.sort();
        QCOMPARE(moved, QStringList({"WaterMark", "installed.json", "logs/deep"}));
        QStringList left = result.lstLeft;
        left.sort();
        QCOMPARE(left, QStringList({"clash", "logs/mg_log.log"}));
        QVERIFY(result.lstFailed.isEmpty());
        QCOMPARE(fileBytes(strNew + "/WaterMark/Mine.png"), QByteArray("mine"));
        QCOMPARE(fileBytes(strNew + "/logs/deep/a.txt"), QByteArray("a"));
        QCOMPARE(fileBytes(strNew + "/logs/mg_log.log"), QByteArray("new log"));
        QCOMPARE(fileBytes(strNew + "/clash/inside"), QByteArray("kept"));
        // Entries reported as left must still be whole in the old folder; otherwise the user's
        // data would be lost without a trace.
        QCOMPARE(fileBytes(strOld + "/logs/mg_log.log"), QByteArray("old log"));
        QCOMPARE(fileBytes(strOld + "/clash"), QByteArray("a file where a folder is"));

        // Once the clashes are gone, a second start empties and removes it.
        QVERIFY(QFile::remove(strOld + "/logs/mg_log.log"));
        QVERIFY(QFile::remove(strOld + "/clash"));
        // Only the emptied "logs" folder can remain by now. It has a counterpart in the new folder
        // and nothing to merge, so this run has to remove it and then the old folder itself.
        QVERIFY(DataFolderMove::move(strOld, strNew).lstLeft.isEmpty());
        QVERIFY(!QFileInfo::exists(strOld));
    }

    // The kind strings select the set-up and the checks in the test below; the clash row is the
    // one that falls through to the last else of the set-up.
    void linksAreNotFollowed_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("old folder is a link elsewhere") << "old is link";
        QTest::newRow("old folder is a link to the new one") << "old is link to new";
        QTest::newRow("link inside to a folder elsewhere") << "inner link";
        QTest::newRow("link inside clashing with a folder") << "inner link clash";
    }

    void linksAreNotFollowed()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString strOld = dir.filePath("tessaryn");
        const QString strNew = dir.filePath("Tessaryn");
        const QString strElsewhere = dir.filePath("elsewhere");
        // This file lies outside both folders and is reachable only through the links, so any
        // change to it means that a link was followed.
        QVERIFY(writeFile(strElsewhere + "/secret", "not ours"));
        QVERIFY(writeFile(strNew + "/logs/mg_log.log", "new log"));
        if (kind == "old is link") {
            // QFile::link() takes the target first and the link's name second: here the old folder
            // itself becomes a link to the other one.
            QVERIFY(QFile::link(strElsewhere, strOld));
        } else if (kind == "old is link to new") {
            QVERIFY(QFile::link(strNew, strOld));
        } else if (kind == "inner link") {
            QVERIFY(QDir().mkpath(strOld));
            // The new folder has no "WaterMark", so nothing stands in the way and the link itself
            // is expected to move.
            QVERIFY(QFile::link(strElsewhere, strOld + "/WaterMark"));
        } else {
            QVERIFY(QDir().mkpath(strOld));
            // The new folder already has a real "logs" folder, so the link clashes with it.
            // Treating the link as a folder would merge the foreign file into the new logs.
            QVERIFY(QFile::link(strElsewhere, strOld + "/logs"));
        }

        const DataFolderMove::Result result = DataFolderMove::move(strOld, strNew);
        // What the links point at is never moved or changed.
        QCOMPARE(fileBytes(strElsewhere + "/secret"), QByteArray("not ours"));
        // Following a linked old folder would put the file here; following the clashing inner link
        // would put it under logs, which the next check covers.
        QVERIFY(!QFileInfo::exists(strNew + "/secret"));
        QVERIFY(!QFileInfo::exists(strNew + "/logs/secret"));
        QCOMPARE(fileBytes(strNew + "/logs/mg_log.log"), QByteArray("new log"));
        if (kind == "inner link") {
            QCOMPARE(result.lstMoved, QStringList({"WaterMark"}));
            // Checks the entry itself and not its target: a folder copied from behind the link
            // would fail here.
            QVERIFY(QFileInfo(strNew + "/WaterMark").isSymLink());
        } else if (kind == "inner link clash") {
            QCOMPARE(result.lstLeft, QStringList({"logs"}));
            QVERIFY(QFileInfo(strOld + "/logs").isSymLink());
        } else {
            // When the old folder is itself a link, nothing is moved or reported and the link
            // stays where it is.
            QVERIFY(result.lstMoved.isEmpty() && result.lstLeft.isEmpty());
            QVERIFY(QFileInfo(strOld).isSymLink());
        }
    }

    // Both folders hold a library: the new list stays in its order (the
    // chosen watermark is an index into it) and the old one's watermarks
    // follow, each once, their pictures in the new folder.
    void watermarkLibrariesAreJoined()
    {
        QTemporaryDir dir;
        const QString strOld = dir.filePath("tessaryn/WaterMark");
        const QString strNew = dir.filePath("Tessaryn/WaterMark");
        QVERIFY(writeFile(strOld + "/WaterMark.png", "default"));
        QVERIFY(writeFile(strNew + "/WaterMark.png", "default"));
        // The two logos share a file name but not their bytes, so the old one can only come over
        // under another file name.
        QVERIFY(writeFile(strOld + "/Logo.png", "old logo"));
        QVERIFY(writeFile(strNew + "/Logo.png", "new logo"));
        QVERIFY(writeFile(strOld + "/Stamp.png", "stamp"));
        QVERIFY(writeFile(strNew + "/WaterMark.json",
            library({pictureMark("Default Picture Watermark", strNew + "/WaterMark.png"),
                pictureMark("Logo", strNew + "/Logo.png"), textMark("Mine", "made here", "/tmp/a.png")})));
        // Kept in variables because each of these two records stands twice in the old list and
        // must come over once.
        const QJsonObject oldLogo = pictureMark("Logo", strOld + "/Logo.png");
        const QJsonObject oldMine = textMark("Mine", "made before", "/tmp/b.png");
        // Of these nine entries three come over: the other logo, the "made before" text and the
        // stamp. The default picture and the "made here" text match watermarks of the new list,
        // the second oldLogo and oldMine are repeats, and 42 and "text" are no records at all.
        QVERIFY(writeFile(strOld + "/WaterMark.json",
            library({pictureMark("Default Picture Watermark", strOld + "/WaterMark.png"), oldLogo,
                textMark("Mine", "made here", "/tmp/c.png"), oldMine, pictureMark("Stamp", strOld + "/Stamp.png"),
                oldLogo, oldMine, 42, "text"})));

        DataFolderMove::move(dir.filePath("tessaryn"), dir.filePath("Tessaryn"));
        const QJsonArray list = libraryList(strNew + "/WaterMark.json");
        // The three names of the new list keep their places 0 to 2. An old watermark whose name is
        // taken but whose content differs gets " (2)" after its name.
        QCOMPARE(names(list), QStringList({"Default Picture Watermark", "Logo", "Mine", "Logo (2)", "Mine (2)",
                                  "Stamp"}));
        QCOMPARE(pictureOf(list, "Default Picture Watermark"), strNew + "/WaterMark.png");
        QCOMPARE(fileBytes(pictureOf(list, "Logo")), QByteArray("new logo"));
        // Only the folder and the bytes of the renamed picture are checked, so its new file name
        // may be chosen freely.
        QCOMPARE(QFileInfo(pictureOf(list, "Logo (2)")).absolutePath(), strNew);
        QCOMPARE(fileBytes(pictureOf(list, "Logo (2)")), QByteArray("old logo"));
        QCOMPARE(pictureOf(list, "Stamp"), strNew + "/Stamp.png");
        QCOMPARE(fileBytes(strNew + "/Stamp.png"), QByteArray("stamp"));
        // Place 4 is "Mine (2)", the old text that differs from the one already there.
        QCOMPARE(list.at(4).toObject().value("m_strWatermarkText").toString(), QString("made before"));
        // Nothing is left behind: the old folder is gone.
        QVERIFY(!QFileInfo::exists(dir.filePath("tessaryn")));
    }

    // Only the old folder has a library: it comes over with its pictures,
    // and its records name them where they now are.
    void watermarkLibraryMovesWithItsPictures()
    {
        QTemporaryDir dir;
        const QString strOld = dir.filePath("tessaryn/WaterMark");
        const QString strNew = dir.filePath("Tessaryn/WaterMark");
        QVERIFY(writeFile(strOld + "/Stamp.png", "stamp"));
        QVERIFY(writeFile(strOld + "/WaterMark.json", library({pictureMark("Stamp", strOld + "/Stamp.png")})));
        // The new folder exists but has no WaterMark folder, so there is no list to join with.
        QVERIFY(QDir().mkpath(dir.filePath("Tessaryn")));
        DataFolderMove::move(dir.filePath("tessaryn"), dir.filePath("Tessaryn"));
        const QJsonArray list = libraryList(strNew + "/WaterMark.json");
        QCOMPARE(names(list), QStringList({"Stamp"}));
        QCOMPARE(fileBytes(pictureOf(list, "Stamp")), QByteArray("stamp"));
        // The record was written with the old folder's path, so this passes only if the path was
        // rewritten and not merely the file moved.
        QCOMPARE(pictureOf(list, "Stamp"), strNew + "/Stamp.png");
    }

    // What an old or a new library file may hold: a broken one is kept aside
    // and never merged, the other list stays whole; duplicates come once; a
    // record naming a picture outside the old folder moves no file.
    void hostileWatermarkLibraries_data()
    {
        QTest::addColumn<QByteArray>("oldLibrary");
        QTest::addColumn<QByteArray>("newLibrary");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("aside"); // file name in the new folder holding a broken file
        QTest::addColumn<bool>("asideIsOld");

        const QJsonObject mine = textMark("Mine", "made here", "/tmp/a.png");
        const QByteArray newLibrary = library({mine});
        const QByteArray oldLibrary = library({textMark("Old", "made before", "/tmp/b.png")});
        // Half of the text is no longer valid JSON.
        QTest::newRow("old truncated") << oldLibrary.left(oldLibrary.size() / 2) << newLibrary
                                       << QStringList({"Mine"}) << "WaterMark.unmerged.json" << true;
        QTest::newRow("old empty") << QByteArray() << newLibrary << QStringList({"Mine"})
                                   << "WaterMark.unmerged.json" << true;
        // Spaces after the object are still valid JSON, so it is the 9 MiB alone that puts this
        // file aside.
        QTest::newRow("old huge") << QByteArray(oldLibrary).append(QByteArray(9 * 1024 * 1024, ' ')) << newLibrary
                                  << QStringList({"Mine"}) << "WaterMark.unmerged.json" << true;
        QTest::newRow("old a bare list") << QJsonDocument(QJsonArray{mine}).toJson() << newLibrary
                                         << QStringList({"Mine"}) << "WaterMark.unmerged.json" << true;
        QTest::newRow("old list of another type") << QByteArray("{\"WaterMark\": {\"m_strWaterMarkName\": \"x\"}}")
                                                  << newLibrary << QStringList({"Mine"}) << "WaterMark.unmerged.json"
                                                  << true;
        QJsonArray copies;
        // Odd places repeat the watermark the new list already has and even ones repeat "Old", so
        // 5000 records add a single one.
        for (int i = 0; i < 5000; ++i)
            copies.append(i % 2 ? mine : textMark("Old", "made before", "/tmp/b.png"));
        QTest::newRow("old full of duplicates") << library(copies) << newLibrary << QStringList({"Mine", "Old"})
                                                << QString() << false;
        // The record is kept, since its name is expected in the list, but the file its path leads
        // to must stay where it is.
        QTest::newRow("old picture outside its folder")
            << library({pictureMark("Elsewhere", "../../elsewhere/secret")}) << newLibrary
            << QStringList({"Mine", "Elsewhere"}) << QString() << false;
        // Here the new file is the broken one: it is kept aside under another name, and the old
        // list takes its place.
        QTest::newRow("new truncated") << oldLibrary << newLibrary.left(10) << QStringList({"Old"})
                                       << "WaterMark.unreadable.json" << false;
        QJsonArray many;
        // The new list has one watermark and 999 of these 1200 are expected to join it, which
        // makes 1000 in all. The other 201 do not fit, so the whole old file is kept aside.
        for (int i = 0; i < 1200; ++i)
            many.append(textMark(QString("Mark %1").arg(i), QString::number(i), QString()));
        QStringList first;
        for (int i = 0; i < 999; ++i)
            first << QString("Mark %1").arg(i);
        QTest::newRow("more than the library takes") << library(many) << newLibrary
                                                     << QStringList({"Mine"}) + first << "WaterMark.unmerged.json"
                                                     << true;
    }

    void hostileWatermarkLibraries()
    {
        QFETCH(QByteArray, oldLibrary);
        QFETCH(QByteArray, newLibrary);
        QFETCH(QStringList, expected);
        QFETCH(QString, aside);
        QFETCH(bool, asideIsOld);
        QTemporaryDir dir;
        const QString strOld = dir.filePath("tessaryn/WaterMark");
        const QString strNew = dir.filePath("Tessaryn/WaterMark");
        // Seen from tessaryn/WaterMark, "../../elsewhere/secret" is this very file.
        QVERIFY(writeFile(dir.filePath("elsewhere/secret"), "not ours"));
        QVERIFY(writeFile(strOld + "/WaterMark.json", oldLibrary));
        QVERIFY(writeFile(strNew + "/WaterMark.json", newLibrary));

        DataFolderMove::move(dir.filePath("tessaryn"), dir.filePath("Tessaryn"));
        QCOMPARE(names(libraryList(strNew + "/WaterMark.json")), expected);
        // An empty name stands for a row that expects no file kept aside.
        if (!aside.isEmpty())
            QCOMPARE(fileBytes(strNew + "/" + aside), asideIsOld ? oldLibrary : newLibrary);
        QCOMPARE(fileBytes(dir.filePath("elsewhere/secret")), QByteArray("not ours"));
        // The old folder goes in every row, broken files included, because what was not merged is
        // kept in the new folder.
        QVERIFY(!QFileInfo::exists(dir.filePath("tessaryn")));
    }
};

QTEST_MAIN(TestDataFolderMove)
#include "tst_DataFolderMove.moc"
