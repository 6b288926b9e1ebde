// Recordings of a screen that changes in places, while the frame clock
// grabs only what changed (and, to compare, with every grab taking the whole
// area): windows that change colour, move, map and unmap, a popup that opens
// and closes over them, text lines that scroll, most of the area changing
// at once between small changes, a window left out of the recording moving
// over others, thousands of dots drawn at
// once, and the pointer jumping about. Every decoded picture must show the
// screen as it was at one step of the scene or the next (a grab may fall
// between the two), never a part left from an older step, and every step
// must show whole in some picture. A still screen is hardly grabbed at all.

#include "CaptureSession.h"
#include "MediaProbe.h"

#include <QtTest>

#include <xcb/xcb.h>
#include <xcb/composite.h>
#include <xcb/xtest.h>

using namespace capture;

namespace {
const QRect kArea(40, 40, 400, 300); // what is recorded, root coordinates
const int kFps = 30;
const int kStepMs = 400;
const quint32 kBase = 0x305070;

struct Box
{
    QRect rc; // root coordinates
    quint32 rgb = 0;
    bool bMapped = true;
    bool bHidden = false; // left out of the recording
};

// One step of a scene: boxes from the bottom up (the last is the popup),
// the scrolling lines and where the pointer is.
struct Step
{
    QVector<Box> boxes;
    QVector<quint32> lines; // colours of the text lines, top first
    QPoint pointer;
};

const QRect kLines(260, 180, 160, 140);
const QRect kDots(140, 240, 260, 90);
const quint32 kDotColour = 0x808080;
const int kLineHeight = 20;

quint32 lineColour(int n)
{
    static const quint32 colours[] = {0xe0e0e0, 0x202020, 0xc03030, 0x30a030, 0xd0c020, 0x8040c0, 0x20b0b0};
    return colours[n % 7];
}

Step stepOf(const QString &scene, int k)
{
    Step step;
    step.pointer = QPoint(kArea.x() + 30 + (k * 97) % 320, kArea.y() + 30 + (k * 61) % 220);
    const quint32 palette[] = {0xd04040, 0x40c040, 0x4060e0, 0xe0c040, 0xc040c0, 0x40c0c0, 0xf0f0f0, 0x101010};
    if (scene == "colours") {
        step.boxes.push_back({QRect(60, 60, 100, 80), palette[k % 8]});
        step.boxes.push_back({QRect(200, 70, 60, 60), palette[(k + 3) % 8]});
        step.boxes.push_back({QRect(300, 200, 120, 100), palette[(k + 5) % 8], k % 2 == 0});
    } else if (scene == "moves") {
        step.boxes.push_back({QRect(60 + k * 30, 80 + (k % 3) * 40, 90, 70), 0xe0c040});
        step.boxes.push_back({QRect(250, 220, 140, 90), 0x40c040, k % 3 != 1});
        step.boxes.push_back({QRect(330 - k * 20, 60, 60, 120), 0xc040c0, k % 2 == 1});
    } else if (scene == "popup") {
        step.boxes.push_back({QRect(60, 60, 200, 160), 0x4060e0});
        step.boxes.push_back({QRect(220, 150, 180, 140), 0xd04040});
        step.boxes.push_back({QRect(120 + (k % 4) * 40, 100 + (k % 3) * 30, 150, 110), 0xf0f0f0, k % 2 == 1});
    } else if (scene == "large") {
        // Most of the area changes at some steps, a little at the others.
        step.boxes.push_back({QRect(40, 40, 380, 280), k % 3 == 1 ? 0x40c040 : 0x4060e0});
        step.boxes.push_back({QRect(100 + k * 20, 100, 60, 60), palette[k % 8]});
    } else if (scene == "hidden") {
        // A window left out of the recording, over another, beside one that
        // changes colour; a window over part of it goes away, and the part
        // of it the screen then shows must stay out too. (It stays where it
        // is: a window left out is found after the grab, so one that moves
        // at that moment shows in one picture.)
        step.boxes.push_back({QRect(80, 80, 200, 150), 0x40c040});
        step.boxes.push_back({QRect(320, 200, 100, 100), palette[k % 8]});
        step.boxes.push_back({QRect(100, 100, 120, 90), 0xf0f0f0, true, true});
        step.boxes.push_back({QRect(150, 130, 100, 80), 0xc040c0, k < 3});
    } else if (scene == "scroll") {
        step.boxes.push_back({QRect(60, 60, 120, 100), 0x40c040});
        for (int i = 0; i < kLines.height() / kLineHeight; ++i)
            step.lines.push_back(lineColour(k * 2 + i));
    }
    return step;
}

// What the screen shows at p (root coordinates) in a step, without the pointer.
quint32 colourAt(const Step &step, const QPoint &p)
{
    if (!step.lines.isEmpty() && kLines.contains(p))
        return step.lines[(p.y() - kLines.y()) / kLineHeight];
    for (int i = step.boxes.size() - 1; i >= 0; --i)
        if (step.boxes[i].bMapped && !step.boxes[i].bHidden && step.boxes[i].rc.contains(p))
            return step.boxes[i].rgb;
    return kBase;
}

// Near an edge of the step's picture, where compression blurs colours.
bool nearEdge(const Step &step, const QPoint &p)
{
    const quint32 c = colourAt(step, p);
    const int d = 6;
    for (const QPoint &o : {QPoint(-d, 0), QPoint(d, 0), QPoint(0, -d), QPoint(0, d), QPoint(d, d), QPoint(-d, -d)})
        if (colourAt(step, p + o) != c)
            return true;
    return false;
}

bool nearPointer(const Step &step, const QPoint &p)
{
    return QRect(step.pointer - QPoint(8, 8), QSize(48, 48)).contains(p);
}

bool sameColour(QRgb got, quint32 want)
{
    const int kTolerance = 40;
    return qAbs(qRed(got) - int(want >> 16 & 0xff)) <= kTolerance
        && qAbs(qGreen(got) - int(want >> 8 & 0xff)) <= kTolerance && qAbs(qBlue(got) - int(want & 0xff)) <= kTolerance;
}

// The scene's windows, drawn by this process straight through X: each
// change is one request, so that the server's pictures between steps are
// few and plain.
class Scene
{
public:
    Scene()
    {
        m_pConn = xcb_connect(nullptr, nullptr);
        m_screen = xcb_setup_roots_iterator(xcb_get_setup(m_pConn)).data;
        m_nBase = window(QRect(0, 0, kArea.right() + 60, kArea.bottom() + 60), kBase);
        xcb_map_window(m_pConn, m_nBase);
        m_nGc = xcb_generate_id(m_pConn);
        xcb_create_gc(m_pConn, m_nGc, m_screen->root, 0, nullptr);
        xcb_flush(m_pConn);
    }
    ~Scene()
    {
        xcb_disconnect(m_pConn);
    }
    bool ok() const { return m_pConn && !xcb_connection_has_error(m_pConn); }
    // As some programs do to read windows' pictures: what is drawn in them
    // then reaches the screen without the X server telling of the change.
    void redirectWindows()
    {
        free(xcb_composite_query_version_reply(m_pConn, xcb_composite_query_version(m_pConn, 0, 4), nullptr));
        xcb_composite_redirect_subwindows(m_pConn, m_screen->root, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
        xcb_flush(m_pConn);
    }
    // The windows left out, once shown.
    HiddenWindows hidden() const
    {
        HiddenWindows windows;
        for (const Shown &s : m_vecBoxes)
            if (s.box.bHidden)
                windows.vecWindows.push_back(s.nId);
        return windows;
    }

    void show(const Step &step)
    {
        for (int i = 0; i < step.boxes.size(); ++i) {
            const Box &b = step.boxes[i];
            if (i >= m_vecBoxes.size())
                m_vecBoxes.push_back({window(b.rc, b.rgb), b});
            Shown &s = m_vecBoxes[i];
            if (b.rc != s.box.rc) {
                const uint32_t values[] = {uint32_t(b.rc.x()), uint32_t(b.rc.y()), uint32_t(b.rc.width()),
                    uint32_t(b.rc.height())};
                xcb_configure_window(m_pConn, s.nId,
                    XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                    values);
            }
            if (b.rgb != s.box.rgb) {
                xcb_change_window_attributes(m_pConn, s.nId, XCB_CW_BACK_PIXEL, &b.rgb);
                xcb_clear_area(m_pConn, 0, s.nId, 0, 0, 0, 0);
            }
            if (b.bMapped != s.box.bMapped || !s.bShown) {
                if (b.bMapped)
                    xcb_map_window(m_pConn, s.nId);
                else
                    xcb_unmap_window(m_pConn, s.nId);
            }
            s.box = b;
            s.bShown = true;
        }
        showLines(step.lines);
        xcb_test_fake_input(m_pConn, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_screen->root,
            int16_t(step.pointer.x()), int16_t(step.pointer.y()), 0);
        xcb_flush(m_pConn);
    }

    // Thousands of dots at once on the top window, in its own colour: a
    // change of many tiny pieces that shows nothing new.
    void sprinkle(int nSeed)
    {
        if (m_vecBoxes.isEmpty())
            return;
        const Shown &top = m_vecBoxes.back();
        QVector<xcb_rectangle_t> dots;
        for (int i = 0; i < 4000; ++i)
            dots.push_back({int16_t((i * 37 + nSeed * 13) % top.box.rc.width()),
                int16_t((i * 53 + nSeed * 7) % top.box.rc.height()), 1, 1});
        xcb_change_gc(m_pConn, m_nGc, XCB_GC_FOREGROUND, &top.box.rgb);
        xcb_poly_fill_rectangle(m_pConn, top.nId, m_nGc, uint32_t(dots.size()), dots.data());
        xcb_flush(m_pConn);
    }

private:
    struct Shown
    {
        xcb_window_t nId = 0;
        Box box;
        bool bShown = false;
    };

    xcb_window_t window(const QRect &rc, quint32 rgb)
    {
        const xcb_window_t id = xcb_generate_id(m_pConn);
        const uint32_t values[] = {rgb, 1};
        xcb_create_window(m_pConn, XCB_COPY_FROM_PARENT, id, m_screen->root, int16_t(rc.x()), int16_t(rc.y()),
            uint16_t(rc.width()), uint16_t(rc.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, m_screen->root_visual,
            XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        return id;
    }

    // The lines scroll by copying the window's picture up by the lines that
    // left, then drawing the new ones at the bottom, as a text view does.
    void showLines(const QVector<quint32> &lines)
    {
        if (lines.isEmpty())
            return;
        const int w = kLines.width();
        int nScroll = 0;
        if (!m_nLines) {
            m_nLines = window(kLines, lines[0]);
            xcb_map_window(m_pConn, m_nLines);
            nScroll = lines.size();
        } else {
            while (nScroll < lines.size() && m_vecLines.mid(nScroll) != lines.mid(0, lines.size() - nScroll))
                ++nScroll;
            const int nKept = lines.size() - nScroll;
            if (nKept > 0)
                xcb_copy_area(m_pConn, m_nLines, m_nLines, m_nGc, 0, int16_t(nScroll * kLineHeight), 0, 0,
                    uint16_t(w), uint16_t(nKept * kLineHeight));
        }
        for (int i = lines.size() - nScroll; i < lines.size(); ++i) {
            const uint32_t rgb = lines[i];
            xcb_change_gc(m_pConn, m_nGc, XCB_GC_FOREGROUND, &rgb);
            const xcb_rectangle_t r{0, int16_t(i * kLineHeight), uint16_t(w), uint16_t(kLineHeight)};
            xcb_poly_fill_rectangle(m_pConn, m_nLines, m_nGc, 1, &r);
        }
        m_vecLines = lines;
    }

    xcb_connection_t *m_pConn = nullptr;
    xcb_screen_t *m_screen = nullptr;
    xcb_window_t m_nBase = 0, m_nLines = 0;
    xcb_gcontext_t m_nGc = 0;
    QVector<Shown> m_vecBoxes;
    QVector<quint32> m_vecLines;
};

struct Recording
{
    QString strPath;
    double fGrabbed = 0;
    int64_t nEncoded = 0;
};
} // namespace

class TstScreenChanges : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void picturesShowTheScreenAsItWas_data();
    void picturesShowTheScreenAsItWas();
    void stillScreenIsHardlyGrabbed_data();
    void stillScreenIsHardlyGrabbed();

private:
    // Records while tick(n) runs every step, nSteps steps.
    bool record(bool bChangedOnly, int nSteps, const std::function<void(int)> &tick, Recording &out,
        const HiddenWindows &hidden = HiddenWindows());
    QTemporaryDir m_dir;
};

void TstScreenChanges::init()
{
    QVERIFY(m_dir.isValid());
}

bool TstScreenChanges::record(bool bChangedOnly, int nSteps, const std::function<void(int)> &tick, Recording &out,
    const HiddenWindows &hidden)
{
    if (bChangedOnly)
        qunsetenv("DELMORRA_FULL_GRAB");
    else
        qputenv("DELMORRA_FULL_GRAB", "1");
    static int nRecording = 0;
    out.strPath = m_dir.filePath(QString("rec%1.mp4").arg(++nRecording));
    SessionConfig config;
    config.strPath = out.strPath.toStdString();
    config.video.x = kArea.x();
    config.video.y = kArea.y();
    config.video.nWidth = kArea.width();
    config.video.nHeight = kArea.height();
    config.video.nFps = kFps;
    config.video.strPreset = "ultrafast";
    config.video.nCrf = 12;
    config.video.bCursor = true;
    if (!hidden.empty())
        config.video.hiddenWindows = [hidden] { return hidden; };
    std::atomic<int> nError{0};
    SessionEvents events;
    events.onError = [&nError](int nCode) { nError = nCode; };
    CaptureSession session(config, events);
    std::string strError;
    if (!session.create(strError) || !session.start()) {
        qWarning("cannot record: %s", strError.c_str());
        return false;
    }
    for (int k = 0; k < nSteps; ++k) {
        tick(k);
        QTest::qWait(kStepMs);
    }
    session.release();
    out.fGrabbed = session.grabbedShare();
    out.nEncoded = session.encodedFrames();
    return nError == 0;
}

void TstScreenChanges::picturesShowTheScreenAsItWas_data()
{
    QTest::addColumn<QString>("scene");
    QTest::addColumn<bool>("bChangedOnly");
    for (const char *scene : {"colours", "moves", "popup", "scroll", "large", "hidden"}) {
        QTest::addRow("%s, changed parts", scene) << QString(scene) << true;
        QTest::addRow("%s, whole grabs", scene) << QString(scene) << false;
    }
    QTest::addRow("thousands of dots, changed parts") << QString("dots") << true;
    QTest::addRow("windows redirected by another program, changed parts") << QString("redirected") << true;
}

void TstScreenChanges::picturesShowTheScreenAsItWas()
{
    QFETCH(QString, scene);
    QFETCH(bool, bChangedOnly);
    Scene x;
    QVERIFY(x.ok());
    const bool bDots = scene == "dots";
    const bool bRedirected = scene == "redirected";
    if (bRedirected)
        x.redirectWindows();
    const QString strSteps = bDots || bRedirected ? QString("colours") : scene;
    const int nSteps = 7;
    QVector<Step> steps;
    for (int k = 0; k < nSteps; ++k) {
        steps.push_back(stepOf(strSteps, k));
        if (bDots)
            steps.back().boxes.push_back({kDots, kDotColour});
    }
    x.show(steps[0]);
    QTest::qWait(200);
    QTimer sprinkler;
    int nSprinkled = 0;
    if (bDots) {
        connect(&sprinkler, &QTimer::timeout, [&] { x.sprinkle(++nSprinkled); });
        sprinkler.start(10);
    }
    Recording rec;
    QVERIFY(record(bChangedOnly, nSteps, [&](int k) { x.show(steps[k]); }, rec, x.hidden()));
    sprinkler.stop();

    // Points every 20 px, and where the pointer sat at each step (they
    // must show the screen again once it left).
    QVector<QPoint> points;
    for (int y = kArea.top() + 10; y < kArea.bottom(); y += 20)
        for (int x = kArea.left() + 5; x < kArea.right(); x += 20)
            points.push_back(QPoint(x, y));
    for (const Step &step : steps)
        points.push_back(step.pointer + QPoint(4, 8));
    auto matches = [&](const QImage &img, int j, int j2) {
        for (const QPoint &p : points) {
            if (nearPointer(steps[j], p) || nearPointer(steps[j2], p) || nearEdge(steps[j], p)
                || nearEdge(steps[j2], p))
                continue;
            const QRgb got = img.pixel(p - kArea.topLeft());
            if (!sameColour(got, colourAt(steps[j], p)) && !sameColour(got, colourAt(steps[j2], p)))
                return false;
        }
        return true;
    };

    const QVector<MediaFrame> frames = MediaProbe::videoFrames(rec.strPath, 1000);
    QVERIFY(frames.size() >= nSteps * kStepMs * kFps / 1000 / 2);
    QVector<int> firstWhole(nSteps, -1);
    int nAt = 0; // the step the pictures have reached
    for (int i = 0; i < frames.size(); ++i) {
        const QImage &img = frames[i].image;
        QCOMPARE(img.size(), kArea.size());
        // Untold changes are found by the whole grab after a second (the
        // first picture's is straight after the start).
        if (bRedirected && frames[i].ptsUs < 1100000)
            continue;
        // The steps the picture shows whole, from the one reached on (steps
        // may look alike where the picture is sampled).
        int nFirst = -1;
        for (int j = nAt; j < nSteps; ++j) {
            if (matches(img, j, j)) {
                nFirst = nFirst < 0 ? j : nFirst;
                if (firstWhole[j] < 0)
                    firstWhole[j] = i;
            }
        }
        nAt = nFirst < 0 ? nAt : nFirst;
        bool bOk = false;
        for (int j = std::max(0, nAt - 1); j < nSteps && !bOk; ++j)
            bOk = matches(img, j, std::min(nSteps - 1, j + 1));
        if (!bOk)
            img.save(QString("%1/stale-%2.png").arg(qEnvironmentVariable("STALE_DIR", m_dir.path())).arg(i));
        QVERIFY2(bOk, qPrintable(QString("picture %1 of %2 (step %3 reached) shows a part of an older step")
                                      .arg(i)
                                      .arg(frames.size())
                                      .arg(nAt)));
    }
    for (int j = bRedirected ? 3 : 0; j < nSteps; ++j)
        QVERIFY2(firstWhole[j] >= 0, qPrintable(QString("step %1 never shows whole").arg(j)));
    // Windows left out are redirected, and what is drawn in redirected
    // windows reaches the screen untold: such pictures are grabbed whole.
    if (!bChangedOnly || scene == "hidden")
        QCOMPARE(rec.fGrabbed, 1.0);
    else if (bRedirected)
        QVERIFY2(rec.fGrabbed > 0.5, qPrintable(QString("grabbed %1 of the picture on average").arg(rec.fGrabbed)));
    else
        QVERIFY2(rec.fGrabbed < 0.5, qPrintable(QString("grabbed %1 of the picture on average").arg(rec.fGrabbed)));
}

void TstScreenChanges::stillScreenIsHardlyGrabbed_data()
{
    QTest::addColumn<bool>("bChangedOnly");
    QTest::addColumn<double>("fMost");
    QTest::newRow("changed parts") << true << 0.15;
    QTest::newRow("whole grabs") << false << 1.0;
}

// Nothing moves but the pointer, once: the grabs take its two places and a
// whole picture once a second.
void TstScreenChanges::stillScreenIsHardlyGrabbed()
{
    QFETCH(bool, bChangedOnly);
    QFETCH(double, fMost);
    Scene x;
    QVERIFY(x.ok());
    const Step still = stepOf("colours", 0);
    x.show(still);
    QTest::qWait(200);
    Recording rec;
    QVERIFY(record(bChangedOnly, 6, [&](int k) {
        Step step = still;
        step.pointer = k == 3 ? QPoint(300, 200) : still.pointer;
        x.show(step);
    }, rec));
    QVERIFY(rec.nEncoded >= 6 * kStepMs * kFps / 1000 / 2);
    QVERIFY2(rec.fGrabbed <= fMost && rec.fGrabbed >= fMost / 100,
        qPrintable(QString("grabbed %1 of the picture on average").arg(rec.fGrabbed)));
    // What was recorded is the still screen all through.
    const QVector<MediaFrame> frames = MediaProbe::videoFrames(rec.strPath, 1000);
    QVERIFY(!frames.isEmpty());
    for (const MediaFrame &f : frames) {
        const QPoint p(100, 100);
        QVERIFY(sameColour(f.image.pixel(p - kArea.topLeft()), colourAt(still, p)));
    }
}

QTEST_MAIN(TstScreenChanges)
#include "tst_ScreenChanges.moc"
