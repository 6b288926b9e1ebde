// How the history window copes with 5,000 records (a quarter videos, half
// sound files, a quarter pictures, which are real 1920 x 1080 screenshots)
// over the fake engine: the time to its first page, the longest time the GUI
// thread is held while it opens, while the list scrolls (a few wheel steps,
// then the audio rows from top to bottom), while the audio filter is applied
// and while a row is deleted, and how much the process grows. As in the
// program, windows paint without OpenGL, in the product's skin (or the one
// named as the first argument; "none" for no style sheet), and another window
// was shown first: what a process pays once (the accessibility bus, fonts,
// image formats, the style sheet's parsing) is not the history's. With
// "ahead" as the second argument the window is made first and shown after a
// quiet second, as the program makes it ahead while it is quiet: the making
// is then a figure of its own and the opening is what a user waits for. Not
// a test: tools/bench-history.sh runs it and it prints the figures.
#include "Framework/YkProductInfo.h"
#include "Framework/YkResourceMgr.h"
#include "Framework/YkSettings.h"
#include "history/HistoryFileUtils.h"
#include "history/ui/EndRecord.h"
#include "history/ui/HistoryFileListWidget.h"
#include "history/ui/WorkerThumbnailQThread.h"
#include "recording/core/RecordHost.h"
#include "support/StallWatch.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

#include <unistd.h>

namespace {

// Error boxes of the preview (the files are no media) are not shown.
class QuietHost : public RecordHost
{
public:
    int errorReportBox(QWidget *, int, const QString &) override { return 2; }
};

double residentMb()
{
    QFile statm("/proc/self/statm");
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLongLong() * double(sysconf(_SC_PAGESIZE)) / (1024 * 1024);
}

// A screenshot's worth of picture: gradients and text, as a PNG of a few
// hundred kilobytes.
QString makeScreenshot(const QTemporaryDir &dir)
{
    QImage image(1920, 1080, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *pLine = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            pLine[x] = qRgb(x * 255 / image.width(), y * 255 / image.height(), (x ^ y) & 0xff);
    }
    const QString strPath = dir.filePath("screenshot.png");
    image.save(strPath);
    return strPath;
}

void storeRecords(const QTemporaryDir &dir, int nCount)
{
    const QString strShot = makeScreenshot(dir);
    QVariantList lstStored;
    for (int i = 0; i < nCount; ++i) {
        const int nType = i % 4 == 0 ? 1 : i % 4 == 1 ? 0 : 2;
        const QString strExt = nType == 1 ? "mp4" : nType == 0 ? "png" : "mp3";
        const QString strName = QString("Record_%1.%2").arg(i, 4, 10, QChar('0')).arg(strExt);
        QFile file(dir.filePath(strName));
        // Every picture record names the one screenshot by a link of its own.
        if (nType != 0 || !QFile::link(strShot, file.fileName())) {
            file.open(QIODevice::WriteOnly);
            file.write(QByteArray(16, 'x'));
        }
        lstStored << QStringList{strName, file.fileName(), QString::number(nType), "1920*1080",
            nType == 0 ? QString() : QString("10000000"), "16KB", "2"};
    }
    YkSettings::instance()->setApplicationParam("Path/SavefilesHistroy", lstStored);
}

// Runs the event loop as the program's does, waiting for events (QTest's
// waits sleep 10 ms between their passes, which every figure here would
// count as the GUI held), until bDone() holds or nTimeoutMs have passed;
// bDone() is asked every nEveryMs.
template <typename Done> bool runUntil(Done bDone, int nTimeoutMs, int nEveryMs = 1)
{
    if (bDone())
        return true;
    QEventLoop loop;
    QTimer poll;
    poll.setTimerType(Qt::PreciseTimer);
    poll.setInterval(nEveryMs);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (bDone())
            loop.quit();
    });
    QTimer::singleShot(nTimeoutMs, &loop, &QEventLoop::quit);
    poll.start();
    loop.exec();
    return bDone();
}

void runFor(int nMs)
{
    QEventLoop loop;
    QTimer::singleShot(nMs, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char **argv)
{
    // As the program's launcher does: windows paint without OpenGL.
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    const QString strSkin = argc > 1 ? QString(argv[1]) : YkProductInfo::instance()->defaultSkin();
    const bool bAhead = argc > 2 && QString(argv[2]) == "ahead";
    if (strSkin != "none" && !YkResourceMgr::instance()->setCurrentSkin(strSkin))
        fprintf(stderr, "skin \"%s\" not found: the window is unstyled\n", qPrintable(strSkin));
    QTemporaryDir dir;
    QuietHost host;
    RecordHost::setInstance(&host);
    YkSettings::instance()->setApplicationParam("DeleteLocalFile", false);
    storeRecords(dir, 5000);
    // The program's main window, shown before the history can be.
    QLabel first("Recorder");
    first.show();
    QTest::qWaitForWindowExposed(&first);
    first.hide();
    const double dStartMb = residentMb();

    EndRecord *pWindow = nullptr;
    qint64 nMakeStall = -1;
    qint64 nMakeWork = -1;
    if (bAhead) {
        StallWatch makeStall;
        pWindow = new EndRecord;
        runFor(1000);
        nMakeStall = makeStall.longest();
        nMakeWork = makeStall.mostWorkMs();
    }
    QElapsedTimer clock;
    clock.start();
    StallWatch openStall;
    if (!pWindow)
        pWindow = new EndRecord;
    pWindow->showAndActivate();
    pWindow->initHistory();
    auto *pList = pWindow->findChild<HistoryFileListWidget *>("lstFiles");
    auto firstPage = [pList] {
        QWidget *pRow = pList->count() > 0 ? pList->itemWidget(pList->item(0)) : nullptr;
        return pRow && pRow->isVisible() && pList->item(0)->isSelected();
    };
    runUntil(firstPage, 60000);
    const qint64 nFirstPageMs = clock.elapsed();
    runFor(500);
    const qint64 nOpenStall = openStall.longest();
    const qint64 nOpenWork = openStall.mostWorkMs();

    StallWatch scrollStall;
    for (int i = 0; i < 20; ++i) {
        QWheelEvent wheel(QPointF(10, 10), pList->viewport()->mapToGlobal(QPoint(10, 10)), QPoint(), QPoint(0, -120),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(pList->verticalScrollBar(), &wheel);
        runFor(30);
    }
    qint64 nScrollStall = scrollStall.longest();
    qint64 nScrollWork = scrollStall.mostWorkMs();

    StallWatch filterStall;
    clock.restart();
    pWindow->findChild<QWidget *>("frmListTop")->findChild<QToolButton *>("btnAudio")->click();
    runUntil([pList] { return pList->visibleCount() == 2500; }, 60000, 10);
    const qint64 nFilterMs = clock.elapsed();
    runFor(300);
    const qint64 nFilterStall = filterStall.longest();
    const qint64 nFilterWork = filterStall.mostWorkMs();

    // The audio rows from top to bottom, a page at a time.
    StallWatch throughStall;
    QScrollBar *pBar = pList->verticalScrollBar();
    while (pBar->value() < pBar->maximum()) {
        pBar->setValue(pBar->value() + pBar->pageStep());
        runFor(10);
    }
    runFor(300);
    nScrollStall = qMax(nScrollStall, throughStall.longest());
    nScrollWork = qMax(nScrollWork, throughStall.mostWorkMs());

    // The confirmation is answered as soon as it is up.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
        if (auto *pBox = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            pBox->accept();
    });
    answer.start(10);
    StallWatch deleteStall;
    pList->removeSelected();
    runFor(300);
    const qint64 nDeleteStall = deleteStall.longest();
    const qint64 nDeleteWork = deleteStall.mostWorkMs();
    answer.stop();
    // What stays once the thumbnails still being made are done.
    runUntil([] { return WorkerThumbnailQThread::liveWorkers() == 0; }, 60000, 10);
    const double dGrowthMb = residentMb() - dStartMb;

    const QString strStyled = qApp->styleSheet().isEmpty() ? QString("none") : strSkin;
    if (bAhead)
        printf("history window made ahead: GUI held %lld ms while making it (its own work %lld ms); ", nMakeStall,
            nMakeWork);
    printf("history of 5000 records (skin %s): first page %lld ms; GUI held at most: opening %lld ms, "
           "scrolling %lld ms, audio filter %lld ms (all %d rows in %lld ms), deleting %lld ms; "
           "memory growth %.1f MB\n",
        qPrintable(strStyled), nFirstPageMs, nOpenStall, nScrollStall, nFilterStall, pList->visibleCount(), nFilterMs,
        nDeleteStall, dGrowthMb);
    // Its own work in the longest of those holds: what is left of each
    // figure once the machine's load (a CPU to wait for) is taken out.
    printf("  GUI thread's own work in one turn at most: opening %lld ms, scrolling %lld ms, audio filter %lld ms, "
           "deleting %lld ms\n",
        nOpenWork, nScrollWork, nFilterWork, nDeleteWork);
    delete pWindow;
    return 0;
}
