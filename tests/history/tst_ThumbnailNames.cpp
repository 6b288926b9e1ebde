// The names the thumbnail workers give the engine, and the rows that ask
// for none (a missing file, a picture, a sound).
#include "FakeEngine.h"
#include "history/ui/HistoryFileListItemWidget.h"
#include "history/ui/WorkerThumbnailQThread.h"

#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QListWidgetItem>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <QStringList>

class TstThumbnailNames : public QObject
{
    Q_OBJECT
private slots:
    void namesStartAgainAfterReset();

private:
    void showRow(QListWidget *pList, const QString &strPath, int nType);
    // Each recorded call holds quoted arguments, and cutting at the quote marks puts the second
    // argument in field 3, counting from 0. Cutting that at its slashes and taking the last part
    // turns /x/1.png into 1.png. The names are sorted because workers may reach the engine in any
    // order.
    QStringList pngNames() const;

    QTemporaryDir m_dir;
};

void TstThumbnailNames::showRow(QListWidget *pList, const QString &strPath, int nType)
{
    auto *pItem = new QListWidgetItem(pList);
    auto *pRow = new HistoryFileListItemWidget(pList, pItem);
    pList->setItemWidget(pItem, pRow);
    HistoryFileUtils::HistoryFileInfo info;
    info.fileName = QFileInfo(strPath).fileName();
    info.filePath = strPath;
    info.type = nType;
    pRow->setInfo(info, QPixmap());
}

QStringList TstThumbnailNames::pngNames() const
{
    QStringList names;
    for (const QString &call : FakeEngine::instance().callsStartingWith("scCreateThumbnail"))
        names << call.section('"', 3, 3).section('/', -1);
    names.sort();
    return names;
}

void TstThumbnailNames::namesStartAgainAfterReset()
{
    FakeEngine::instance().setResult("scCreateThumbnail", -1);
    // gone.mp4 is left out on purpose: its row below stands for the missing file.
    for (const char *name : {"a.mp4", "b.mp4", "shot.png", "sound.mp3"}) {
        QFile file(m_dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QListWidget list;
    showRow(&list, m_dir.filePath("a.mp4"), 1);
    showRow(&list, m_dir.filePath("b.mp4"), 1);
    showRow(&list, m_dir.filePath("gone.mp4"), 1);
    showRow(&list, m_dir.filePath("shot.png"), 0);
    showRow(&list, m_dir.filePath("sound.mp3"), 2);
    // The workers make the calls, so the list is complete only once none of them is live.
    QTRY_COMPARE(WorkerThumbnailQThread::liveWorkers(), 0);
    QCOMPARE(pngNames(), (QStringList{"1.png", "2.png"}));
    QVERIFY(!FakeEngine::instance().calls().join('\n').contains("gone.mp4"));

    // Without the reset the next name would go on from 2.png. The recorded calls are cleared too,
    // or the old 1.png and 2.png would be counted again.
    WorkerThumbnailQThread::resetCounter();
    FakeEngine::instance().clearCalls();
    showRow(&list, m_dir.filePath("a.mp4"), 1);
    QTRY_COMPARE(WorkerThumbnailQThread::liveWorkers(), 0);
    QCOMPARE(pngNames(), QStringList{"1.png"});
}

QTEST_MAIN(TstThumbnailNames)
#include "tst_ThumbnailNames.moc"
