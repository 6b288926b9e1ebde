// Rows of the history list with the real engine making thumbnails: what each
// kind of record shows, and rows that go away while their workers run.
#include "Framework/YkResourceMgr.h"
#include "history/ui/HistoryFileListItemWidget.h"
#include "history/ui/WorkerThumbnailQThread.h"
#include "recording/core/RecordRules.h"
#include "support/XdoWidget.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QProcess>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <QToolButton>
#include <QTest>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QImage>
#include <QList>
#include <QListWidgetItem>
#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QWidget>

namespace {
QPixmap defaultPicture()
{
    QPixmap pixmap(96, 54);
    pixmap.fill(QColor(1, 2, 3));
    return pixmap;
}

HistoryFileUtils::HistoryFileInfo record(const QString &path, int type, const QString &duration)
{
    HistoryFileUtils::HistoryFileInfo info;
    info.fileName = QFileInfo(path).fileName();
    info.filePath = path;
    info.type = type;
    info.duration = duration;
    info.size = "1MB";
    return info;
}

// A PNG that claims nWidth x nHeight pixels and ends after its header.
QByteArray pngHeaderOnly(quint32 nWidth, quint32 nHeight)
{
    QByteArray chunk("IHDR");
    for (quint32 n : {nWidth, nHeight})
        chunk += char(n >> 24) + QByteArray(1, char(n >> 16)) + char(n >> 8) + char(n);
    chunk += QByteArray::fromHex("0802000000"); // 8 bits, RGB
    quint32 nCrc = 0xffffffff;
    for (const char c : chunk) {
        nCrc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            nCrc = (nCrc >> 1) ^ (0xedb88320 & (0 - (nCrc & 1)));
    }
    nCrc ^= 0xffffffff;
    QByteArray png = QByteArray::fromHex("89504e470d0a1a0a0000000d") + chunk;
    for (int nShift : {24, 16, 8, 0})
        png += char(nCrc >> nShift);
    return png;
}

QImage shown(HistoryFileListItemWidget *pRow)
{
    const QPixmap *pPixmap = pRow->findChild<QLabel *>("labThumb")->pixmap();
    return pPixmap ? pPixmap->toImage() : QImage();
}
} // namespace

class TstHistoryRow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void rows_data();
    void rows();
    void sizes_data();
    void sizes();
    void picturesOfEveryShapeLineUp();
    void rowsDeletedWhileWorking();
    void fortyThumbnailsKeepTheWindowResponsive_data();
    void fortyThumbnailsKeepTheWindowResponsive();

private:
    QTemporaryDir m_dir;
    QString m_strVideo;
    QListWidget *m_pList = nullptr;
};

void TstHistoryRow::initTestCase()
{
    QVERIFY(YkResourceMgr::instance()->setCurrentSkin("light"));
    m_strVideo = m_dir.filePath("clip.mp4");
    QProcess ffmpeg;
    // A red picture: its thumbnail is told from the default at a glance.
    ffmpeg.start("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "color=c=red:size=640x360:rate=25:duration=1",
                               "-c:v", "libx264", "-preset", "ultrafast", m_strVideo});
    QVERIFY(ffmpeg.waitForFinished(60000));
    QCOMPARE(ffmpeg.exitCode(), 0);
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QVERIFY(picture.save(m_dir.filePath("shot.png")));
    QFile sound(m_dir.filePath("sound.mp3"));
    QVERIFY(sound.open(QIODevice::WriteOnly));
    sound.write("x");
    // Pictures that are none: bytes of no format, a header of 3.6 billion
    // pixels with nothing after it.
    for (const auto &crafted : {qMakePair(QString("broken.png"), QByteArray(5000, 'x')),
             qMakePair(QString("huge.png"), pngHeaderOnly(60000, 60000))}) {
        QFile file(m_dir.filePath(crafted.first));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(crafted.second);
    }
}

void TstHistoryRow::rows_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("duration");
    QTest::addColumn<QString>("shownDuration");
    QTest::addColumn<QColor>("thumbColour"); // the default's colour when the default stays
    QTest::addColumn<bool>("missing");
    QTest::newRow("video of 90 s") << "clip.mp4" << 1 << "90000000" << "00:01:30" << QColor(Qt::red) << false;
    QTest::newRow("video of -1 s") << "clip.mp4" << 1 << "-1000000" << "23:59:59" << QColor(Qt::red) << false;
    QTest::newRow("picture") << "shot.png" << 0 << "" << "" << QColor(Qt::blue) << false;
    QTest::newRow("sound") << "sound.mp3" << 2 << "3000000" << "00:00:03" << QColor(1, 2, 3) << false;
    QTest::newRow("picture that does not read") << "broken.png" << 0 << "" << "" << QColor(1, 2, 3) << false;
    QTest::newRow("picture of 60000 x 60000") << "huge.png" << 0 << "" << "" << QColor(1, 2, 3) << false;
    QTest::newRow("missing video") << "gone.mp4" << 1 << "3000000" << "00:00:03" << QColor(1, 2, 3) << true;
}

void TstHistoryRow::rows()
{
    QFETCH(QString, file);
    QFETCH(int, type);
    QFETCH(QString, duration);
    QFETCH(QString, shownDuration);
    QFETCH(QColor, thumbColour);
    QFETCH(bool, missing);
    QListWidget list;
    list.resize(400, 300);
    auto *pItem = new QListWidgetItem(&list);
    auto *pRow = new HistoryFileListItemWidget(&list, pItem);
    pItem->setSizeHint(QSize(0, 62));
    list.setItemWidget(pItem, pRow);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    pRow->setInfo(record(m_dir.filePath(file), type, duration), defaultPicture());
    QCOMPARE(pRow->findChild<QLabel *>("lblDura")->text(), shownDuration);
    QCOMPARE(pRow->isMissing(), missing);
    // The mark of a missing file shows exactly when the file is gone.
    const auto *pMark = pRow->findChild<QToolButton *>("btnMissing");
    QCOMPARE(pMark && pMark->isVisible(), missing);
    QCOMPARE(pRow->fullName(), file);
    // Laid out after it was filled: a short name is shown whole.
    QTRY_COMPARE(pRow->findChild<QLabel *>("lblFileName")->text(), file);
    // The pointer over the row puts the open-folder button (none for a
    // missing file) where the size was, and the size back when it leaves.
    auto *pSize = pRow->findChild<QLabel *>("lblSize");
    const QPoint origin = serverOrigin(&list);
    const QPoint over = origin + pRow->mapTo(&list, pRow->rect().center());
    QVERIFY(xdo({"mousemove", QString::number(over.x()), QString::number(over.y())}));
    QTRY_VERIFY(!pSize->isVisible());
    auto openShown = [pRow] {
        const auto *pOpen = pRow->findChild<QToolButton *>("btnOpen");
        return pOpen && pOpen->isVisible();
    };
    QCOMPARE(openShown(), !missing);
    const QPoint away = origin + QPoint(list.width() + 40, 10);
    QVERIFY(xdo({"mousemove", QString::number(away.x()), QString::number(away.y())}));
    QTRY_VERIFY(pSize->isVisible());
    QVERIFY(!openShown());
    if (thumbColour == QColor(1, 2, 3)) {
        // Nothing replaces the default (a worker would have done so by now).
        QTest::qWait(300);
        QCOMPARE(shown(pRow).pixelColor(10, 10), thumbColour);
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(shown(pRow).pixelColor(10, 10) != QColor(1, 2, 3), 20000);
    const QColor colour = shown(pRow).pixelColor(shown(pRow).width() / 2, shown(pRow).height() / 2);
    QVERIFY2(qAbs(colour.red() - thumbColour.red()) < 40 && qAbs(colour.blue() - thumbColour.blue()) < 40,
        qPrintable(colour.name()));
}

// The size a row shows for a file of so many bytes, its record written as
// the recorder and the screenshot tool write it (-1: the file is gone).
void TstHistoryRow::sizes_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::newRow("942-byte screenshot") << qint64(942) << "1KB";
    QTest::newRow("one byte") << qint64(1) << "1KB";
    QTest::newRow("empty file") << qint64(0) << "0KB";
    QTest::newRow("file gone") << qint64(-1) << "0KB";
    QTest::newRow("one kilobyte") << qint64(1024) << "1KB";
    QTest::newRow("345.7 kilobytes") << qint64(354000) << "345KB";
    QTest::newRow("850 kilobytes") << qint64(870400) << "850KB";
    QTest::newRow("a mebibyte still in KB") << qint64(1048576) << "1024KB";
    QTest::newRow("2,000,000 bytes") << qint64(2000000) << "1MB";
    QTest::newRow("12.5 megabytes") << qint64(13107200) << "12MB";
    QTest::newRow("a gibibyte still in MB") << qint64(1073741824) << "1024MB";
    QTest::newRow("1.5 gigabytes") << qint64(1610612736) << "1GB";
}

void TstHistoryRow::sizes()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, shown);
    const QString strPath = m_dir.filePath(QString("size_%1.png").arg(bytes));
    if (bytes >= 0) {
        QFile file(strPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Sparse: the large cases take no room on disk.
        QVERIFY(file.resize(bytes));
    }
    HistoryFileUtils::HistoryFileInfo info = record(strPath, 2, "1000000");
    info.size = RecordRules::historySizeText(qMax<qint64>(0, QFileInfo(strPath).size()));
    QListWidget list;
    auto *pItem = new QListWidgetItem(&list);
    auto *pRow = new HistoryFileListItemWidget(&list, pItem);
    list.setItemWidget(pItem, pRow);
    pRow->setInfo(info, defaultPicture());
    QCOMPARE(pRow->findChild<QLabel *>("lblSize")->text(), shown);
    QFile::remove(strPath);
}

// Screenshots of every shape, one row each: the thumbnails keep one box, so
// the names start at one x, and a tall scrolling shot or a wide strip fills
// a good part of the box instead of shrinking to a sliver.
void TstHistoryRow::picturesOfEveryShapeLineUp()
{
    const QList<QSize> lstShapes = {{200, 100}, {400, 4000}, {100, 100}, {4000, 60}};
    QListWidget list;
    list.resize(500, 400);
    QList<HistoryFileListItemWidget *> lstRows;
    for (const QSize &shape : lstShapes) {
        const QString strPath = m_dir.filePath(QString("shape_%1x%2.png").arg(shape.width()).arg(shape.height()));
        QImage picture(shape, QImage::Format_RGB32);
        picture.fill(Qt::green);
        QVERIFY(picture.save(strPath));
        auto *pItem = new QListWidgetItem(&list);
        auto *pRow = new HistoryFileListItemWidget(&list, pItem);
        pItem->setSizeHint(QSize(0, 62));
        list.setItemWidget(pItem, pRow);
        pRow->setInfo(record(strPath, 0, ""), defaultPicture());
        lstRows << pRow;
    }
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    auto nameAt = [&list](HistoryFileListItemWidget *pRow) {
        return pRow->findChild<QLabel *>("lblFileName")->mapTo(&list, QPoint(0, 0)).x();
    };
    const QSize szBox = lstRows.first()->findChild<QWidget *>("frmThumb")->size();
    for (int i = 0; i < lstRows.size(); ++i) {
        HistoryFileListItemWidget *pRow = lstRows.at(i);
        const QString strShape = QString("%1x%2").arg(lstShapes.at(i).width()).arg(lstShapes.at(i).height());
        QTRY_VERIFY2(shown(pRow).pixelColor(shown(pRow).width() / 2, shown(pRow).height() / 2) == QColor(Qt::green),
            qPrintable(strShape));
        QCOMPARE(pRow->findChild<QWidget *>("frmThumb")->size(), szBox);
        QVERIFY2(nameAt(pRow) == nameAt(lstRows.first()),
            qPrintable(QString("the name of the %1 picture starts at %2, the first row's at %3")
                           .arg(strShape).arg(nameAt(pRow)).arg(nameAt(lstRows.first()))));
        const QSize szShown = shown(pRow).size();
        QVERIFY2(szShown.width() * 2 >= szBox.width() && szShown.height() * 2 >= szBox.height()
                && szShown.width() <= szBox.width() && szShown.height() <= szBox.height(),
            qPrintable(QString("the %1 picture shows %2x%3 in a %4x%5 box")
                           .arg(strShape).arg(szShown.width()).arg(szShown.height())
                           .arg(szBox.width()).arg(szBox.height())));
    }
}

// Twenty video rows deleted while their workers run, twice: nothing crashes,
// and no PNG is left in the thumbnail folder.
void TstHistoryRow::rowsDeletedWhileWorking()
{
    const QString folder = WorkerThumbnailQThread::thumbnailFolder();
    QVERIFY(!folder.isEmpty());
    QCOMPARE(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    for (int round = 0; round < 2; ++round) {
        auto *pList = new QListWidget;
        for (int i = 0; i < 20; ++i) {
            auto *pItem = new QListWidgetItem(pList);
            auto *pRow = new HistoryFileListItemWidget(pList, pItem);
            pList->setItemWidget(pItem, pRow);
            pRow->setInfo(record(m_strVideo, 1, "1000000"), defaultPicture());
            if (i % 2)
                pRow->setInfo(record(m_strVideo, 1, "1000000"), defaultPicture()); // a second worker
        }
        QTest::qWait(round * 30);
        delete pList;
    }
    QTRY_COMPARE_WITH_TIMEOUT(WorkerThumbnailQThread::liveWorkers(), 0, 30000);
    QVERIFY(QDir(folder).entryList({"*.png"}, QDir::Files).isEmpty());
}

void TstHistoryRow::fortyThumbnailsKeepTheWindowResponsive_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("file");
    QTest::newRow("recordings") << 1 << "big.mp4";
    QTest::newRow("screenshots") << 0 << "big.png";
}

// Forty rows of 1080p recordings or screenshots: every thumbnail arrives
// while the GUI thread keeps answering (its longest pause is printed; the
// bound here is loose for a loaded test machine).
void TstHistoryRow::fortyThumbnailsKeepTheWindowResponsive()
{
    QFETCH(int, type);
    QFETCH(QString, file);
    const QString big = m_dir.filePath(file);
    QProcess ffmpeg;
    // A busy picture, as a screen is: its PNG takes its time to read.
    ffmpeg.start("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30:duration=1",
                               "-frames:v", type == 0 ? "1" : "30", "-c:v", type == 0 ? "png" : "libx264", "-preset",
                               "ultrafast", big});
    QVERIFY(ffmpeg.waitForFinished(60000));
    QCOMPARE(ffmpeg.exitCode(), 0);
    QListWidget list;
    list.resize(500, 800);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QList<HistoryFileListItemWidget *> rows;
    for (int i = 0; i < 40; ++i) {
        auto *pItem = new QListWidgetItem(&list);
        pItem->setSizeHint(QSize(0, 62));
        auto *pRow = new HistoryFileListItemWidget(&list, pItem);
        list.setItemWidget(pItem, pRow);
        rows << pRow;
    }
    QElapsedTimer clock;
    qint64 nLast = 0;
    qint64 nLongest = 0;
    QTimer tick;
    tick.setInterval(5);
    connect(&tick, &QTimer::timeout, this, [&] {
        nLongest = qMax(nLongest, clock.elapsed() - nLast);
        nLast = clock.elapsed();
    });
    clock.start();
    tick.start();
    for (HistoryFileListItemWidget *pRow : rows)
        pRow->setInfo(record(big, type, type == 0 ? "" : "1000000"), defaultPicture());
    const qint64 nFilled = clock.elapsed();
    QTRY_VERIFY_WITH_TIMEOUT(std::all_of(rows.begin(), rows.end(),
                                 [](HistoryFileListItemWidget *p) { return shown(p).pixelColor(10, 10) != QColor(1, 2, 3); }),
        60000);
    const qint64 nTotal = clock.elapsed();
    tick.stop();
    QTRY_COMPARE_WITH_TIMEOUT(WorkerThumbnailQThread::liveWorkers(), 0, 30000);
    qInfo("40 thumbnails of 1080p: %lld ms (rows filled in %lld ms), longest GUI pause %lld ms", nTotal, nFilled,
        nLongest);
    // Forty 1080p pictures decoded on the GUI thread would hold it for
    // seconds; a loaded machine alone pauses it for some hundreds of
    // milliseconds.
    QVERIFY2(nLongest < 1000, qPrintable(QString::number(nLongest)));
    QVERIFY2(nFilled < 400, qPrintable(QString::number(nFilled)));
    // Each made for its box, not kept at full size.
    const QSize szBox = rows.first()->findChild<QWidget *>("frmThumb")->size();
    QVERIFY(shown(rows.first()).width() <= szBox.width() && shown(rows.first()).height() <= szBox.height());
}

QTEST_MAIN(TstHistoryRow)
#include "tst_HistoryRow.moc"
