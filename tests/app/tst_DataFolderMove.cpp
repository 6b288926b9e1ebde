// Moving an earlier data folder into the product's one: files and folders
// come over, nested folders merge, nothing already there is replaced, and
// links are moved as links, never followed, whether they are the old folder
// itself, an entry in it, or point at the new folder.
#include "app/DataFolderMove.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

bool writeFile(const QString &strPath, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(strPath).absolutePath());
    QFile file(strPath);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

QByteArray fileBytes(const QString &strPath)
{
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestDataFolderMove : public QObject
{
    Q_OBJECT

private slots:
    void movesAndMergesWithoutReplacing()
    {
        QTemporaryDir dir;
        const QString strOld = dir.filePath("tessaryn");
        const QString strNew = dir.filePath("Tessaryn");
        QVERIFY(writeFile(strOld + "/WaterMark/Mine.png", "mine"));
        QVERIFY(writeFile(strOld + "/logs/mg_log.log", "old log"));
        QVERIFY(writeFile(strOld + "/logs/deep/a.txt", "a"));
        QVERIFY(writeFile(strOld + "/installed.json", "{}"));
        QVERIFY(writeFile(strOld + "/clash", "a file where a folder is"));
        QVERIFY(writeFile(strNew + "/logs/mg_log.log", "new log"));
        QVERIFY(writeFile(strNew + "/clash/inside", "kept"));

        const DataFolderMove::Result result = DataFolderMove::move(strOld, strNew);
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
        QCOMPARE(fileBytes(strOld + "/logs/mg_log.log"), QByteArray("old log"));
        QCOMPARE(fileBytes(strOld + "/clash"), QByteArray("a file where a folder is"));

        // Once the clashes are gone, a second start empties and removes it.
        QVERIFY(QFile::remove(strOld + "/logs/mg_log.log"));
        QVERIFY(QFile::remove(strOld + "/clash"));
        QVERIFY(DataFolderMove::move(strOld, strNew).lstLeft.isEmpty());
        QVERIFY(!QFileInfo::exists(strOld));
    }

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
        QVERIFY(writeFile(strElsewhere + "/secret", "not ours"));
        QVERIFY(writeFile(strNew + "/logs/mg_log.log", "new log"));
        if (kind == "old is link") {
            QVERIFY(QFile::link(strElsewhere, strOld));
        } else if (kind == "old is link to new") {
            QVERIFY(QFile::link(strNew, strOld));
        } else if (kind == "inner link") {
            QVERIFY(QDir().mkpath(strOld));
            QVERIFY(QFile::link(strElsewhere, strOld + "/WaterMark"));
        } else {
            QVERIFY(QDir().mkpath(strOld));
            QVERIFY(QFile::link(strElsewhere, strOld + "/logs"));
        }

        const DataFolderMove::Result result = DataFolderMove::move(strOld, strNew);
        // What the links point at is never moved or changed.
        QCOMPARE(fileBytes(strElsewhere + "/secret"), QByteArray("not ours"));
        QVERIFY(!QFileInfo::exists(strNew + "/secret"));
        QVERIFY(!QFileInfo::exists(strNew + "/logs/secret"));
        QCOMPARE(fileBytes(strNew + "/logs/mg_log.log"), QByteArray("new log"));
        if (kind == "inner link") {
            QCOMPARE(result.lstMoved, QStringList({"WaterMark"}));
            QVERIFY(QFileInfo(strNew + "/WaterMark").isSymLink());
        } else if (kind == "inner link clash") {
            QCOMPARE(result.lstLeft, QStringList({"logs"}));
            QVERIFY(QFileInfo(strOld + "/logs").isSymLink());
        } else {
            QVERIFY(result.lstMoved.isEmpty() && result.lstLeft.isEmpty());
            QVERIFY(QFileInfo(strOld).isSymLink());
        }
    }
};

QTEST_MAIN(TestDataFolderMove)
#include "tst_DataFolderMove.moc"
