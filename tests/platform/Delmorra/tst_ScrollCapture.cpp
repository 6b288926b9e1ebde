// The scrolling shot on the test X server, with the real engine: a list of
// numbered rows, each with a colour of its own, is scrolled by the wheel,
// Space or the shot's own wheel steps (a left click), and the tall picture
// that comes out is read back row by row by colour.

#include "engine/EngineApi.h"
#include "support/PointerReaches.h"
#include "support/XdoWidget.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWidget>
#include <QTest>
#include <QByteArray>
#include <QColor>
#include <QFrame>
#include <QIODevice>
#include <QLatin1String>
#include <QList>
#include <QObject>
#include <QPaintEvent>
#include <QPalette>
#include <QPoint>
#include <QRect>
#include <QRgb>
#include <QString>
#include <QStringLiteral>
#include <QVector>

#include <atomic>
#include <unistd.h>
#include <thread>

namespace {

constexpr int kRowHeight = 24;
constexpr int kViewWidth = 360;
constexpr int kViewHeight = 400;
constexpr int kSpaceStep = 150;

QRgb rowColour(int row)
{
    return qRgb(40 + (row % 10) * 20, 40 + ((row / 10) % 10) * 20, 40 + (row / 100) * 25);
}

// The row a colour belongs to, -1 for none.
int rowOfColour(QRgb rgb)
{
    const int r = (qRed(rgb) - 40) / 20, g = (qGreen(rgb) - 40) / 20, b = (qBlue(rgb) - 40) / 25;
    if (r < 0 || g < 0 || b < 0 || r > 9 || g > 9 || rowColour(b * 100 + g * 10 + r) != (rgb | 0xff000000u))
        return -1;
    return b * 100 + g * 10 + r;
}

// The rows, each numbered, then (when asked) a tail of one colour.
class RowsWidget : public QWidget
{
public:
    RowsWidget(int nRows, int nBlankTail)
        : m_nRows(nRows)
    {
        setFixedSize(kViewWidth, nRows * kRowHeight + nBlankTail);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), QColor(250, 250, 250));
        const int first = qMax(0, event->rect().top() / kRowHeight);
        const int last = qMin(m_nRows - 1, event->rect().bottom() / kRowHeight);
        for (int row = first; row <= last; ++row) {
            const QRect rc(0, row * kRowHeight, width(), kRowHeight);
            painter.fillRect(rc, QColor(rowColour(row)));
            painter.setPen(Qt::white);
            painter.drawText(rc.adjusted(40, 0, 0, 0), Qt::AlignVCenter, QStringLiteral("Row %1").arg(row));
        }
    }

private:
    const int m_nRows;
};

// A list window whose view is kViewWidth x kViewHeight; Space scrolls it
// down by kSpaceStep, as pages do.
class RowList : public QScrollArea
{
public:
    RowList(int nRows, int nBlankTail = 0)
    {
        // No frame: where the server has the window is where its view is.
        setWindowFlags(Qt::FramelessWindowHint);
        setFrameShape(QFrame::NoFrame);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setWidget(new RowsWidget(nRows, nBlankTail));
        verticalScrollBar()->setSingleStep(20);
        viewport()->setFixedSize(kViewWidth, kViewHeight);
        setFixedSize(kViewWidth + verticalScrollBar()->sizeHint().width(), kViewHeight);
        setMouseTracking(true);
        viewport()->setMouseTracking(true);
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Space)
            verticalScrollBar()->setValue(verticalScrollBar()->value() + kSpaceStep);
        else
            QScrollArea::keyPressEvent(event);
    }
};

class RecordingCallback : public CScreenshotWholeCallback
{
public:
    void OnCompleted(int code) override
    {
        m_thread = std::this_thread::get_id();
        m_nCalls.fetch_add(1);
        m_nCode.store(code);
    }

    std::atomic<int> m_nCode{0};
    std::atomic<int> m_nCalls{0};
    std::thread::id m_thread;
};

// Where the rows of a tall picture came from: one entry per run of rows of
// one colour, read down the left edge.
struct Run
{
    int row = -1;
    int height = 0;
};

QVector<Run> runsOf(const QImage &image)
{
    QVector<Run> runs;
    for (int y = 0; y < image.height(); ++y) {
        const int row = rowOfColour(image.pixel(2, y));
        if (!runs.isEmpty() && runs.last().row == row)
            ++runs.last().height;
        else
            runs.append({row, 1});
    }
    return runs;
}

// Every row from the first once, in order, whole but for the last; nRows of
// them.
bool rowsInOrder(const QImage &image, int nRows)
{
    const QVector<Run> runs = runsOf(image);
    if (runs.size() != nRows) {
        qWarning("%d runs of rows for %d rows", runs.size(), nRows);
        return false;
    }
    for (int i = 0; i < runs.size(); ++i) {
        const bool bWhole = runs[i].height == kRowHeight || i == runs.size() - 1;
        if (runs[i].row != i || !bWhole) {
            qWarning("run %d: row %d, %d pixels", i, runs[i].row, runs[i].height);
            return false;
        }
    }
    return true;
}

// CPU time (ms) the scrolling shot's own threads have used so far.
long shotCpuMs()
{
    long nTicks = 0;
    for (const QString &task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(task));
        if (!comm.open(QIODevice::ReadOnly) || !stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray name = comm.readAll().trimmed();
        if (name != "scroll-shot" && name != "rec-clicks")
            continue;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        nTicks += fields.value(11).toLong() + fields.value(12).toLong(); // utime, stime
    }
    return nTicks * 1000 / sysconf(_SC_CLK_TCK);
}

long peakMemoryKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

} // namespace

class TstScrollCapture : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void wheelAndSpaceThenEscapeGiveTheWholeList();
    void leftClickScrollsToTheBottom_data();
    void leftClickScrollsToTheBottom();
    void blankArea_data();
    void blankArea();
    void frameDrawsAroundTheArea();
    void savesAndCopiesThePicture();
    void releaseBeforeTheEndIsSilent();
    void windowsOverTheAreaAreLeftOut_data();
    void windowsOverTheAreaAreLeftOut();

private:
    // Shows a list and points at it; its view on the desktop.
    QRect showList(RowList &list);
    void start(const QRect &area);
    // Both, until the shot has its first picture.
    bool startOn(RowList &list, QRect &view);
    QImage picture();
    int height();

    RecordingCallback m_callback;
    EngineObjectPtr<CScrollCapture> m_capture;
};

void TstScrollCapture::initTestCase()
{
    scSetScrollCaptureBackColor(0x40303030);
    scSetScrollCaptureCrossLineColor(0xffff0000);
    scSetScrollCaptureBoxLineColor(0xffd77800);
}

void TstScrollCapture::cleanup()
{
    m_capture.reset();
    m_callback.m_nCode = 0;
    m_callback.m_nCalls = 0;
}

QRect TstScrollCapture::showList(RowList &list)
{
    // The pointer comes to the new window from outside it, as a user's does.
    xdo({"mousemove", "20", "20"});
    list.move(200, 200);
    list.show();
    list.activateWindow();
    if (!QTest::qWaitForWindowActive(&list)) {
        qWarning("the list window is not active");
        return QRect();
    }
    const QRect view(serverOrigin(&list) + list.viewport()->mapTo(&list, QPoint(0, 0)), list.viewport()->size());
    if (!pointerReaches(list.viewport(), view.center())) {
        qWarning("the pointer does not reach the list");
        return QRect();
    }
    return view;
}

void TstScrollCapture::start(const QRect &area)
{
    // The left display starts at the desktop's corner: its own coordinates
    // are the desktop's.
    const ScRect rc{area.left(), area.top(), area.right() + 1, area.bottom() + 1};
    m_capture = scCreateScrollCapture(&m_callback, 0, 0, &rc);
}

bool TstScrollCapture::startOn(RowList &list, QRect &view)
{
    view = showList(list);
    if (view.isEmpty())
        return false;
    start(view);
    return m_capture && QTest::qWaitFor([this] { return height() == kViewHeight; }, 5000);
}

int TstScrollCapture::height()
{
    int w = 0, h = 0;
    m_capture->GetImageSize(&w, &h);
    return h;
}

QImage TstScrollCapture::picture()
{
    int w = 0, h = 0;
    const std::uint8_t *bits = nullptr;
    int bytesPerLine = 0;
    m_capture->GetImageSize(&w, &h);
    m_capture->GetImageBits(&bits, &bytesPerLine);
    if (!bits || w <= 0 || h <= 0)
        return QImage();
    return QImage(bits, w, h, bytesPerLine, QImage::Format_RGB32).copy();
}

void TstScrollCapture::wheelAndSpaceThenEscapeGiveTheWholeList()
{
    const int nRows = 300;
    RowList list(nRows);
    QRect view;
    QVERIFY(startOn(list, view));
    QScrollBar *bar = list.verticalScrollBar();
    QElapsedTimer timer;
    timer.start();
    // Three wheel clicks at a time, a Space now and then; each scroll is
    // waited for in the picture before the next.
    for (int step = 0; bar->value() < bar->maximum(); ++step) {
        const int nBefore = bar->value();
        if (step % 4 == 3)
            QVERIFY(xdoKeys({"space"}));
        else
            QVERIFY(xdo({"click", "--repeat", "3", "--delay", "30", "5"}));
        QTRY_VERIFY(bar->value() > nBefore);
        QTRY_COMPARE_WITH_TIMEOUT(height(), kViewHeight + bar->value(), 10000);
    }
    QCOMPARE(m_callback.m_nCalls.load(), 0);
    qInfo("scrolled by hand for %lld ms: the shot used %ld ms of CPU", timer.elapsed(), shotCpuMs());
    QVERIFY(xdoKeys({"Escape"}));
    QTRY_COMPARE_WITH_TIMEOUT(m_callback.m_nCode.load(), 4, 10000);
    QVERIFY(m_callback.m_thread != std::this_thread::get_id());
    const QImage image = picture();
    QCOMPARE(image.width(), kViewWidth);
    QVERIFY(qAbs(image.height() - nRows * kRowHeight) <= kRowHeight);
    QVERIFY(rowsInOrder(image, nRows));
    QCOMPARE(m_callback.m_nCalls.load(), 1);
}

void TstScrollCapture::leftClickScrollsToTheBottom_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("expectedHeight");
    // Ten views tall: the figure of time and memory is printed.
    QTest::newRow("ten views") << 167 << 4 << 167 * kRowHeight;
    QTest::newRow("taller than the limit") << 800 << 3 << 16000;
}

void TstScrollCapture::leftClickScrollsToTheBottom()
{
    QFETCH(int, rows);
    QFETCH(int, code);
    QFETCH(int, expectedHeight);
    RowList list(rows);
    const long nMemoryBefore = peakMemoryKb();
    QRect view;
    QVERIFY(startOn(list, view));
    QElapsedTimer timer;
    timer.start();
    QVERIFY(xdo({"click", "1"}));
    QTRY_COMPARE_WITH_TIMEOUT(m_callback.m_nCode.load(), code, 120000);
    qInfo("%d px in %lld ms, peak memory %ld kB more", height(), timer.elapsed(), peakMemoryKb() - nMemoryBefore);
    const QImage image = picture();
    QCOMPARE(image.height(), expectedHeight);
    QVERIFY(rowsInOrder(image, (expectedHeight + kRowHeight - 1) / kRowHeight));
    // At the end the shot's wheel steps stop: the list stays where it is.
    const int nEnd = list.verticalScrollBar()->value();
    QTest::qWait(500);
    QCOMPARE(list.verticalScrollBar()->value(), nEnd);
    QCOMPARE(m_callback.m_nCalls.load(), 1);
}

void TstScrollCapture::blankArea_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("wheelClicks");
    // Nothing but one colour from the start; rows, then a blank tail
    // scrolled into whole.
    QTest::newRow("blank from the start") << 0 << 0;
    QTest::newRow("scrolled into a blank tail") << 20 << 20;
}

void TstScrollCapture::blankArea()
{
    QFETCH(int, rows);
    QFETCH(int, wheelClicks);
    RowList list(rows, 3 * kViewHeight);
    QRect view;
    QVERIFY(startOn(list, view));
    for (int i = 0; i < wheelClicks && m_callback.m_nCalls.load() == 0; i += 3) {
        QVERIFY(xdo({"click", "--repeat", "3", "--delay", "30", "5"}));
        QTest::qWait(300);
    }
    QTRY_COMPARE_WITH_TIMEOUT(m_callback.m_nCode.load(), 2, 10000);
    // The rows seen before the blank are kept.
    if (rows > 0)
        QVERIFY(rowsInOrder(picture().copy(0, 0, kViewWidth, rows * kRowHeight), rows));
}

void TstScrollCapture::frameDrawsAroundTheArea()
{
    RowList list(300);
    QRect view;
    QVERIFY(startOn(list, view));
    auto pixelAt = [](QPoint p) {
        return QApplication::primaryScreen()->grabWindow(0, p.x(), p.y(), 1, 1).toImage().pixel(0, 0) | 0xff000000u;
    };
    // The frame just outside the area, its edges drawn on across the
    // display, and the area itself untouched.
    QTRY_COMPARE(pixelAt(view.topLeft() + QPoint(-1, view.height() / 2)), qRgb(0xd7, 0x78, 0x00));
    QCOMPARE(pixelAt(QPoint(view.left() - 2, view.bottom() + 100)), qRgb(0xff, 0x00, 0x00));
    QCOMPARE(pixelAt(QPoint(view.right() + 300, view.top() - 2)), qRgb(0xff, 0x00, 0x00));
    QCOMPARE(pixelAt(view.topLeft() + QPoint(2, 2)), rowColour(0));
    // The frame takes no input: the wheel still reaches the list.
    QVERIFY(xdo({"click", "5"}));
    QTRY_VERIFY(list.verticalScrollBar()->value() > 0);
    QVERIFY(xdoKeys({"Escape"}));
    QTRY_COMPARE(m_callback.m_nCode.load(), 4);
    // Gone once the shot ends.
    QWidget *pFrame = nullptr;
    for (QWidget *pTop : QApplication::topLevelWidgets())
        if (pTop->objectName() == QLatin1String("DelmorraScrollFrame"))
            pFrame = pTop;
    QVERIFY(pFrame);
    QTRY_VERIFY(!pFrame->isVisible());
}

void TstScrollCapture::savesAndCopiesThePicture()
{
    RowList list(300);
    QRect view;
    QVERIFY(startOn(list, view));
    QVERIFY(xdo({"click", "--repeat", "3", "--delay", "30", "5"}));
    QTRY_VERIFY(list.verticalScrollBar()->value() > 0);
    QTRY_COMPARE_WITH_TIMEOUT(height(), kViewHeight + list.verticalScrollBar()->value(), 10000);
    QVERIFY(xdoKeys({"Escape"}));
    QTRY_COMPARE(m_callback.m_nCode.load(), 4);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("long.png"));
    char16_t path[kScFilePathLen] = {};
    file.toStdU16String().copy(path, kScFilePathLen - 1);
    QCOMPARE(m_capture->SaveImage(ImageFormat_Png, path), kHrOk);
    const QImage saved(file);
    QCOMPARE(saved.convertToFormat(QImage::Format_RGB32), picture());
    char16_t nowhere[kScFilePathLen] = {};
    QString(dir.filePath("missing/long.png")).toStdU16String().copy(nowhere, kScFilePathLen - 1);
    QCOMPARE(m_capture->SaveImage(ImageFormat_Png, nowhere), kHrFail);
    m_capture->CopyToClipboard();
    m_capture.reset();
    // The clipboard keeps its own copy after the shot is gone.
    const QImage copied = QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(copied, saved.convertToFormat(QImage::Format_RGB32));
}

void TstScrollCapture::releaseBeforeTheEndIsSilent()
{
    RowList list(300);
    QRect view;
    QVERIFY(startOn(list, view));
    QVERIFY(xdo({"click", "1"}));
    QTRY_VERIFY(list.verticalScrollBar()->value() > 0);
    m_capture.reset();
    // No end is reported, and no wheel step follows.
    const int nAt = list.verticalScrollBar()->value();
    QTest::qWait(800);
    QCOMPARE(list.verticalScrollBar()->value(), nAt);
    QCOMPARE(m_callback.m_nCalls.load(), 0);
}

void TstScrollCapture::windowsOverTheAreaAreLeftOut_data()
{
    QTest::addColumn<bool>("excluded"); // else a panel of the program shown once the shot runs
    QTest::newRow("window the user excluded") << true;
    QTest::newRow("program's panel over the area's top") << false;
}

// A window over the area's top is not in the picture: the list's rows show
// there, whole and in order, in the first picture and in every later one.
void TstScrollCapture::windowsOverTheAreaAreLeftOut()
{
    QFETCH(bool, excluded);
    const int nRows = 300;
    RowList list(nRows);
    // The excluded one a plain window (the program's own plain windows are
    // otherwise in the picture), the panel one kept on top.
    QWidget cover(nullptr,
        Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus | (excluded ? Qt::Widget : Qt::WindowStaysOnTopHint));
    cover.setAttribute(Qt::WA_ShowWithoutActivating);
    cover.setAutoFillBackground(true);
    cover.setPalette(QPalette(QColor(230, 0, 230)));
    const auto showCover = [&](const QRect &view) {
        cover.setGeometry(view.left() - 10, view.top() - 20, view.width() / 2, 80);
        cover.show();
        return QTest::qWaitForWindowExposed(&cover);
    };
    QRect view;
    if (excluded) {
        view = showList(list);
        QVERIFY(!view.isEmpty());
        QVERIFY(showCover(view));
        scAddExcludedWindow(ScWindow(cover.winId()));
        start(view);
        QVERIFY(m_capture);
        QTRY_COMPARE_WITH_TIMEOUT(height(), kViewHeight, 5000);
    } else {
        QVERIFY(startOn(list, view));
        QVERIFY(showCover(view));
    }
    QScrollBar *bar = list.verticalScrollBar();
    for (int i = 0; i < 3; ++i) {
        const int nBefore = bar->value();
        QVERIFY(xdo({"click", "--repeat", "3", "--delay", "30", "5"}));
        QTRY_VERIFY(bar->value() > nBefore);
        QTRY_COMPARE_WITH_TIMEOUT(height(), kViewHeight + bar->value(), 10000);
    }
    QVERIFY(xdoKeys({"Escape"}));
    QTRY_COMPARE_WITH_TIMEOUT(m_callback.m_nCode.load(), 4, 10000);
    if (excluded)
        scRemoveExcludedWindow(ScWindow(cover.winId()));
    const QImage image = picture();
    QCOMPARE(image.height(), kViewHeight + bar->value());
    QVERIFY(rowsInOrder(image, (image.height() + kRowHeight - 1) / kRowHeight));
}

QTEST_MAIN(TstScrollCapture)
#include "tst_ScrollCapture.moc"
