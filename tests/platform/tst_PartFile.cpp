// The hidden part a trim or an editing tool writes before its file takes
// its name: its name beside the result (also for a name at the file
// system's length limit), the commit that never replaces what holds the
// result's name, and the clean-up of what killed processes left, which
// removes nothing else a folder holds (crafted names, links, folders, the
// part of a process that still runs).
#include "Utility/PartFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <unistd.h>

namespace {

// The number of a process that has ended.
qint64 endedPid()
{
    QProcess shell;
    shell.start("sh", {"-c", "echo $$"});
    shell.waitForFinished(10000);
    return shell.readAllStandardOutput().trimmed().toLongLong();
}

bool writeFile(const QString &strPath, const QByteArray &bytes)
{
    QFile file(strPath);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class TstPartFile : public QObject
{
    Q_OBJECT
private slots:
    void partIsHiddenBesideTheResult_data();
    void partIsHiddenBesideTheResult();
    void commitNeverReplaces();
    void leftoversOnlyAreRemoved_data();
    void leftoversOnlyAreRemoved();
};

void TstPartFile::partIsHiddenBesideTheResult_data()
{
    QTest::addColumn<int>("nameLength");
    QTest::newRow("a short name") << 12;
    QTest::newRow("a name of 255 bytes") << 255;
}

void TstPartFile::partIsHiddenBesideTheResult()
{
    QFETCH(int, nameLength);
    QTemporaryDir dir;
    const QString strName = QString(nameLength - 4, 'a') + ".mp4";
    const QString strPart = QString::fromStdString(PartFile::pathFor(dir.filePath(strName).toStdString()));
    QCOMPARE(QFileInfo(strPart).path(), dir.path());
    QVERIFY(QFileInfo(strPart).fileName().startsWith('.'));
    QVERIFY(strPart.endsWith(QString(".%1.edit.part").arg(getpid())));
    QVERIFY(QFileInfo(strPart).fileName().toUtf8().size() <= 255);
    QVERIFY(writeFile(strPart, "whole"));
    QVERIFY(PartFile::commit(strPart.toStdString(), dir.filePath(strName).toStdString()));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{strName});
}

void TstPartFile::commitNeverReplaces()
{
    QTemporaryDir dir;
    const QString strResult = dir.filePath("clip_Slice.mp4");
    const QString strPart = QString::fromStdString(PartFile::pathFor(strResult.toStdString()));
    QVERIFY(writeFile(strResult, "mine"));
    QVERIFY(writeFile(strPart, "new"));
    QVERIFY(!PartFile::commit(strPart.toStdString(), strResult.toStdString()));
    QFile result(strResult);
    QVERIFY(result.open(QIODevice::ReadOnly));
    QCOMPARE(result.readAll(), QByteArray("mine"));
    QVERIFY(!QFileInfo::exists(strPart));
    // A dangling link holds the name as well.
    const QString strLinked = dir.filePath("linked.mp4");
    QVERIFY(QFile::link(dir.filePath("nowhere"), strLinked));
    QVERIFY(writeFile(strPart, "new"));
    QVERIFY(!PartFile::commit(strPart.toStdString(), strLinked.toStdString()));
    QVERIFY(!QFileInfo::exists(dir.filePath("nowhere")));
}

void TstPartFile::leftoversOnlyAreRemoved_data()
{
    QTest::addColumn<QString>("name"); // %1: an ended process, %2: this one's parent (running)
    QTest::addColumn<QString>("kind"); // file, link, folder
    QTest::addColumn<bool>("removed");
    QTest::newRow("a killed tool's part") << ".long_Compress.mp4.%1.edit.part" << "file" << true;
    QTest::newRow("a name with dots and brackets") << ".a.b(1).mp4.%1.edit.part" << "file" << true;
    QTest::newRow("a running process's part") << ".long_Compress.mp4.%2.edit.part" << "file" << false;
    QTest::newRow("a link named as a part") << ".long_Compress.mp4.%1.edit.part" << "link" << false;
    QTest::newRow("a folder named as a part") << ".long_Compress.mp4.%1.edit.part" << "folder" << false;
    QTest::newRow("not hidden") << "long_Compress.mp4.%1.edit.part" << "file" << false;
    QTest::newRow("no process number") << ".long_Compress.mp4.edit.part" << "file" << false;
    QTest::newRow("letters for a number") << ".long_Compress.mp4.12ab.edit.part" << "file" << false;
    QTest::newRow("a huge number") << ".long_Compress.mp4.99999999999999999999.edit.part" << "file" << false;
    QTest::newRow("process 0") << ".long_Compress.mp4.0.edit.part" << "file" << false;
    QTest::newRow("only the suffix") << ".1.edit.part" << "file" << false;
    QTest::newRow("another program's part") << ".notes.%1.part" << "file" << false;
    QTest::newRow("a recording's rewrite") << ".rec.mp4.%1.rewrite.part" << "file" << false;
}

void TstPartFile::leftoversOnlyAreRemoved()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(bool, removed);
    QTemporaryDir dir;
    const qint64 nEnded = endedPid();
    QVERIFY(nEnded > 0);
    const QString strPath
        = dir.filePath(QString(name).replace("%1", QString::number(nEnded)).replace("%2", QString::number(getppid())));
    const QString strTarget = dir.filePath("target.mp4");
    QVERIFY(writeFile(strTarget, "kept"));
    if (kind == "file")
        QVERIFY(writeFile(strPath, "half"));
    else if (kind == "link")
        QVERIFY(QFile::link(strTarget, strPath));
    else
        QVERIFY(QDir().mkdir(strPath));
    QCOMPARE(PartFile::removeLeftovers(dir.path().toStdString()), removed ? 1 : 0);
    QCOMPARE(QFileInfo(strPath).exists() || QFileInfo(strPath).isSymLink(), !removed);
    QVERIFY(QFileInfo::exists(strTarget));
    // A folder that is not there is no trouble.
    QCOMPARE(PartFile::removeLeftovers(dir.filePath("missing").toStdString()), 0);
}

QTEST_GUILESS_MAIN(TstPartFile)
#include "tst_PartFile.moc"
