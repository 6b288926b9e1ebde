// Drawing over a screen recording: the recorder's canvas takes the pointer
// over the recorded area while a tool is on, shows the drawing on the screen
// and puts it into the recording from the moment it was drawn; with no tool
// clicks reach the window below. The pointer is driven with xdotool.

#include "RecordingFixture.h"

#include "MediaProbe.h"
#include "engine/EngineColor.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QWidget>

using namespace recording;

namespace {

const QColor kGrey(0x80, 0x80, 0x80);
const QColor kRed(230, 20, 20);
const QColor kDesktop(0x2a, 0x7f, 0x3f);

// A still grey window under the recorded area that counts clicks.
class Backdrop : public QWidget
{
public:
    Backdrop()
    {
        setWindowFlags(Qt::FramelessWindowHint);
        setGeometry(0, 0, 800, 600);
        show();
        if (!QTest::qWaitForWindowExposed(this))
            qWarning("the backdrop was not shown");
        runFor(300);
    }
    int presses() const { return m_nPresses; }

protected:
    void mousePressEvent(QMouseEvent *) override { ++m_nPresses; }
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), kGrey); }

private:
    int m_nPresses = 0;
};

bool near(const QColor &a, const QColor &b, int tolerance = 60)
{
    return qAbs(a.red() - b.red()) < tolerance && qAbs(a.green() - b.green()) < tolerance
        && qAbs(a.blue() - b.blue()) < tolerance;
}

void xdotool(const QStringList &args)
{
    QCOMPARE(QProcess::execute("xdotool", args), 0);
    runFor(50);
}

QColor onScreen(const QPoint &point)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, point.x(), point.y(), 1, 1).toImage().pixelColor(0, 0);
}

} // namespace

class tst_CanvasRecording : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void drawingShowsFromItsMomentOnAndClicksPassWithoutATool();
    void typedTextShowsOverTheRecording();
    void drawingLeavesTheDesktopAsItIs();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Backdrop> m_pBackdrop;
};

void tst_CanvasRecording::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_pBackdrop = std::make_unique<Backdrop>();
}

void tst_CanvasRecording::drawingShowsFromItsMomentOnAndClicksPassWithoutATool()
{
    RecorderSpy spy;
    MouseOption mouse;
    mouse.recordCursor = 0;
    const QString file = m_dir.filePath("canvas.mp4");
    EngineObjectPtr<CVideoRecorder> recorder = scCreateVideoRecorder(
        &spy, 0, MediaFormat_Mp4, path(file).get(), screenArea(0, 0, 640, 480), sound(false, false), mouse, 0, false);
    QVERIFY(recorder);
    CCanvas *canvas = recorder->GetCanvas();
    QVERIFY(canvas);
    QVERIFY(!canvas->HasContent());
    QElapsedTimer clock;
    QCOMPARE(startRecording(recorder), 0);
    clock.start();

    // With no tool a click reaches the window under the area.
    runFor(300);
    const int before = m_pBackdrop->presses();
    xdotool({"mousemove", "400", "400", "click", "1"});
    QTRY_COMPARE(m_pBackdrop->presses(), before + 1);

    // A second in, a rectangle is drawn with the mouse.
    runFor(std::max<qint64>(0, 1000 - clock.elapsed()));
    canvas->SetTool(CanvasShape_Rectangle);
    canvas->SetColor(engineColor(kRed));
    canvas->SetFillColor(engineColor(kRed));
    canvas->SetPenSize(8);
    runFor(200);
    const qint64 drawnFrom = clock.elapsed();
    xdotool({"mousemove", "100", "100", "mousedown", "1"});
    xdotool({"mousemove", "200", "180"});
    xdotool({"mousemove", "300", "250", "mouseup", "1"});
    QTRY_VERIFY(canvas->HasContent());
    const qint64 drawnAt = clock.elapsed();
    // The tool took the clicks: the window below saw none.
    QCOMPARE(m_pBackdrop->presses(), before + 1);
    // The drawing is on the screen too.
    QTRY_VERIFY(near(onScreen(QPoint(100, 175)), kRed));

    // Tool off: clicks pass again, the drawing stays.
    canvas->SetTool(CanvasShape_None);
    runFor(200);
    xdotool({"mousemove", "400", "400", "click", "1"});
    QTRY_COMPARE(m_pBackdrop->presses(), before + 2);

    runFor(std::max<qint64>(0, std::max<qint64>(3000, drawnAt + 1500) - clock.elapsed()));
    recorder->Stop();
    QVERIFY(waitUntil([&spy] { return spy.nQuit > 0; }, 20000));
    recorder.reset();

    const QVector<MediaFrame> frames = MediaProbe::videoFrames(file);
    QVERIFY(frames.size() > 30);
    int without = 0, with = 0;
    for (const MediaFrame &frame : frames) {
        const QColor edge = frame.image.pixelColor(100, 175);
        // Inside the rectangle (and beside it while it was dragged out).
        const QColor inside = frame.image.pixelColor(220, 200);
        if (!near(inside, kGrey, 30)) frame.image.save("/tmp/canvas-frame.png");
        QVERIFY2(near(inside, kGrey, 30), qPrintable(QString("%1 at %2 ms").arg(inside.name()).arg(frame.ptsUs / 1000)));
        // A little room for the frame clock's lag at either side.
        if (frame.ptsUs < (drawnFrom - 150) * 1000) {
            QVERIFY2(near(edge, kGrey, 30), qPrintable(QString("drawn at %1 ms").arg(frame.ptsUs / 1000)));
            ++without;
        } else if (frame.ptsUs > (drawnAt + 300) * 1000) {
            QVERIFY2(near(edge, kRed), qPrintable(QString("not drawn at %1 ms").arg(frame.ptsUs / 1000)));
            ++with;
        }
    }
    QVERIFY2(without > 10 && with > 10, qPrintable(QString("%1 frames before, %2 after; drawn from %3 to %4 ms")
                      .arg(without).arg(with).arg(drawnFrom).arg(drawnAt)));
}

void tst_CanvasRecording::typedTextShowsOverTheRecording()
{
    RecorderSpy spy;
    MouseOption mouse;
    mouse.recordCursor = 0;
    const QString file = m_dir.filePath("text.mp4");
    EngineObjectPtr<CVideoRecorder> recorder = scCreateVideoRecorder(
        &spy, 0, MediaFormat_Mp4, path(file).get(), screenArea(0, 0, 640, 480), sound(false, false), mouse, 0, false);
    QVERIFY(recorder);
    CCanvas *canvas = recorder->GetCanvas();
    QCOMPARE(startRecording(recorder), 0);
    const QColor blue(20, 40, 220);
    canvas->SetTool(CanvasShape_Text);
    canvas->SetColor(engineColor(blue));
    canvas->SetFillColor(engineColor(blue.red(), blue.green(), blue.blue(), 0));
    canvas->SetPenSize(40);
    runFor(200);
    xdotool({"mousemove", "300", "300", "click", "1"});
    runFor(300);
    xdotool({"type", "--delay", "30", "HHH"});
    // The letters show while typed, and stay once the box is closed.
    auto blueOnScreen = [&blue] {
        const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0, 300, 300, 120, 60).toImage();
        int count = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                count += near(shot.pixelColor(x, y), blue) ? 1 : 0;
        return count;
    };
    QTRY_VERIFY(blueOnScreen() > 100);
    QVERIFY(!canvas->HasContent());
    canvas->FinishEdit();
    QVERIFY(canvas->HasContent());
    canvas->SetTool(CanvasShape_None);
    runFor(500);
    QVERIFY(blueOnScreen() > 100);
    recorder->Stop();
    QVERIFY(waitUntil([&spy] { return spy.nQuit > 0; }, 20000));
    recorder.reset();
    const QVector<MediaFrame> frames = MediaProbe::videoFrames(file);
    QVERIFY(!frames.isEmpty());
    int count = 0;
    const QImage &last = frames.last().image;
    for (int y = 300; y < 360; ++y)
        for (int x = 300; x < 420; ++x)
            count += near(last.pixelColor(x, y), blue) ? 1 : 0;
    QVERIFY2(count > 100, qPrintable(QString("%1 blue pixels").arg(count)));
}

// The drawing shown over the screen is left out of the pictures (the canvas
// is drawn into them itself); where it lies over the bare desktop the
// pictures show the desktop's colour, from the first tool to the stop.
void tst_CanvasRecording::drawingLeavesTheDesktopAsItIs()
{
    QCOMPARE(QProcess::execute("xsetroot", {"-solid", kDesktop.name()}), 0);
    RecorderSpy spy;
    MouseOption mouse;
    mouse.recordCursor = 0;
    const QString file = m_dir.filePath("desktop.mp4");
    // Beyond the backdrop's right and bottom edges lies the bare desktop.
    EngineObjectPtr<CVideoRecorder> recorder = scCreateVideoRecorder(&spy, 0, MediaFormat_Mp4, path(file).get(),
        screenArea(0, 0, 1280, 720), sound(false, false), mouse, 0, false);
    QVERIFY(recorder);
    CCanvas *canvas = recorder->GetCanvas();
    QVERIFY(canvas);
    QElapsedTimer clock;
    QCOMPARE(startRecording(recorder), 0);
    clock.start();
    runFor(500);
    canvas->SetTool(CanvasShape_Rectangle);
    canvas->SetColor(engineColor(kRed));
    canvas->SetFillColor(engineColor(kRed));
    canvas->SetPenSize(8);
    runFor(200);
    xdotool({"mousemove", "100", "100", "mousedown", "1"});
    xdotool({"mousemove", "300", "250", "mouseup", "1"});
    QTRY_VERIFY(canvas->HasContent());
    const qint64 drawnAt = clock.elapsed();
    // Drawn on a window and on the desktop, the tool still on.
    xdotool({"mousemove", "900", "620", "mousedown", "1"});
    xdotool({"mousemove", "1000", "680", "mouseup", "1"});
    runFor(1500);
    recorder->Stop();
    QVERIFY(waitUntil([&spy] { return spy.nQuit > 0; }, 20000));
    recorder.reset();

    const QVector<MediaFrame> frames = MediaProbe::videoFrames(file);
    QVERIFY(frames.size() > 30);
    int drawn = 0;
    for (const MediaFrame &frame : frames) {
        const QString when = QString(" at %1 ms").arg(frame.ptsUs / 1000);
        for (const QPoint &bare : {QPoint(1100, 300), QPoint(1200, 690), QPoint(400, 660), QPoint(850, 650)}) {
            const QColor seen = frame.image.pixelColor(bare);
            QVERIFY2(near(seen, kDesktop, 40), qPrintable(seen.name() + when));
        }
        QVERIFY2(near(frame.image.pixelColor(500, 400), kGrey, 30), qPrintable("backdrop" + when));
        if (frame.ptsUs > (drawnAt + 300) * 1000) {
            QVERIFY2(near(frame.image.pixelColor(100, 175), kRed), qPrintable("no drawing" + when));
            ++drawn;
        }
    }
    QVERIFY(drawn > 10);
}

QTEST_MAIN(tst_CanvasRecording)
#include "tst_CanvasRecording.moc"
