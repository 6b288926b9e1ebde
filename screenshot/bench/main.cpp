// snapshot-bench [-n runs] [-e] [-k] [-c] [-s skin]: starts the screenshot tool as the
// main window does (the tool made, then startCapture) again and again and
// prints, per run and as medians, how long it took until the selection
// overlay was on the screen. "On the screen" is what another client of the
// X server reads back: a thread with its own connection watches a pixel of
// the root window and notes when it changes (the overlay dims the frozen
// desktop). Between the start and that moment it notes the phases the
// program sees: the tool made, startCapture returned (the desktop read and
// the overlay shown), the first expose of the overlay (after the window
// manager has taken it), the start and the end of its first paint; and
// the CPU time the GUI thread spent meanwhile (steadier than the times on a
// busy machine). The first run also pays what is made once per process.
// -e leaves out the tool: scCreateImageCapture alone, as the engine sees it.
// -k starts from the user's key instead: the screenshot hotkey (Alt+C) is
// pressed through the X server as a keyboard would, the program's hotkeys
// hear it and make the tool as the main window does; the times then run
// from the key press, the "made" column from the key press to the hotkey's
// signal handled.
// Before the runs the bench makes ready what the program makes while it is
// idle after its start (DlgSnapshot::prepareAhead), with the skin's style
// sheet read and the accessibility bridge started as the home window's
// first polish and texts do, and prints the longest time the GUI thread was
// held meanwhile; -c leaves all that out (a first press that finds nothing
// made).
// Windows paint without OpenGL, as in the program (its launcher's choice).
// The desktop under the pixel must be steady (tools/bench-snapshot.sh makes
// it so): no pointer, no moving content.

#include "Framework/YkResourceMgr.h"
#include "engine/EngineApi.h"
#include "engine/EngineCallbacks.h"
#include "hotkeys/HotkeyManage.h"
#include "hotkeys/HotkeyType.h"
#include "screenshot/DlgSnapshot.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QScreen>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <sys/resource.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0, Clock::time_point t)
{
    return std::chrono::duration<double, std::milli>(t - t0).count();
}

// Reads one pixel of the root window over its own connection.
class PixelWatch
{
public:
    bool open(int x, int y)
    {
        m_pConn = xcb_connect(nullptr, nullptr);
        if (!m_pConn || xcb_connection_has_error(m_pConn))
            return false;
        m_nRoot = xcb_setup_roots_iterator(xcb_get_setup(m_pConn)).data->root;
        m_x = x;
        m_y = y;
        return read(m_nBaseline);
    }
    ~PixelWatch()
    {
        stop();
        if (m_pConn)
            xcb_disconnect(m_pConn);
    }
    bool read(uint32_t &value)
    {
        xcb_get_image_reply_t *reply = xcb_get_image_reply(m_pConn,
            xcb_get_image(m_pConn, XCB_IMAGE_FORMAT_Z_PIXMAP, m_nRoot, int16_t(m_x), int16_t(m_y), 1, 1, ~0u),
            nullptr);
        if (!reply)
            return false;
        std::memcpy(&value, xcb_get_image_data(reply), 4);
        free(reply);
        value &= 0xffffff;
        return true;
    }
    uint32_t baseline() const { return m_nBaseline; }
    // Presses and releases the keys (keysyms) through XTest, as a keyboard
    // does: modifiers first, released last. The moment the press left.
    Clock::time_point pressKeys(const std::vector<uint32_t> &keysyms)
    {
        std::vector<uint8_t> codes;
        for (uint32_t keysym : keysyms)
            codes.push_back(keycodeOf(keysym));
        for (uint8_t code : codes)
            xcb_test_fake_input(m_pConn, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(m_pConn);
        const Clock::time_point t = Clock::now();
        for (auto it = codes.rbegin(); it != codes.rend(); ++it)
            xcb_test_fake_input(m_pConn, XCB_KEY_RELEASE, *it, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(m_pConn);
        return t;
    }
    uint8_t keycodeOf(uint32_t keysym)
    {
        const xcb_setup_t *setup = xcb_get_setup(m_pConn);
        const uint8_t first = setup->min_keycode;
        const int count = setup->max_keycode - first + 1;
        xcb_get_keyboard_mapping_reply_t *reply = xcb_get_keyboard_mapping_reply(
            m_pConn, xcb_get_keyboard_mapping(m_pConn, first, uint8_t(count)), nullptr);
        if (!reply)
            return 0;
        const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(reply);
        const int per = reply->keysyms_per_keycode;
        uint8_t code = 0;
        for (int i = 0; i < count * per && !code; ++i) {
            if (syms[i] == keysym)
                code = uint8_t(first + i / per);
        }
        free(reply);
        return code;
    }
    // Watches for a change from the baseline on a thread of its own.
    void arm()
    {
        stop();
        m_bChanged = false;
        m_bStop = false;
        m_thread = std::thread([this] {
            uint32_t value = 0;
            while (!m_bStop) {
                if (read(value) && value != m_nBaseline) {
                    m_tChanged = Clock::now();
                    m_bChanged = true;
                    return;
                }
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
        });
    }
    bool changed() const { return m_bChanged; }
    Clock::time_point changedAt() const { return m_tChanged; }
    void stop()
    {
        m_bStop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    xcb_connection_t *m_pConn = nullptr;
    xcb_window_t m_nRoot = 0;
    int m_x = 0, m_y = 0;
    uint32_t m_nBaseline = 0;
    std::thread m_thread;
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bChanged{false};
    Clock::time_point m_tChanged;
};

// The moments of one run that the program's own events show.
struct Phases
{
    Clock::time_point tStart, tMade, tStarted, tExpose, tPaint, tPainted, tScreen;
    bool bExpose = false, bPaint = false, bPainted = false;
};

class BenchApp : public QApplication
{
public:
    using QApplication::QApplication;
    Phases *pPhases = nullptr;

    bool notify(QObject *pReceiver, QEvent *pEvent) override
    {
        if (!pPhases)
            return QApplication::notify(pReceiver, pEvent);
        auto *pWidget = pReceiver->isWidgetType() ? static_cast<QWidget *>(pReceiver) : nullptr;
        const bool bOverlay = pWidget && pWidget->objectName() == QLatin1String("DelmorraSelection");
        if (bOverlay && pEvent->type() == QEvent::Show)
            m_pOverlay = pWidget;
        if (m_pOverlay && pReceiver == m_pOverlay->windowHandle() && pEvent->type() == QEvent::Expose
            && !pPhases->bExpose) {
            pPhases->tExpose = Clock::now();
            pPhases->bExpose = true;
        }
        const bool bFirstPaint = bOverlay && pEvent->type() == QEvent::Paint && !pPhases->bPaint;
        if (bFirstPaint) {
            pPhases->tPaint = Clock::now();
            pPhases->bPaint = true;
        }
        const bool bResult = QApplication::notify(pReceiver, pEvent);
        if (bFirstPaint) {
            pPhases->tPainted = Clock::now();
            pPhases->bPainted = true;
        }
        return bResult;
    }
    void forgetOverlay() { m_pOverlay = nullptr; }

private:
    QWidget *m_pOverlay = nullptr;
};

// The engine's capture without the tool (-e): reports go nowhere.
class Quiet : public CImageCaptureCallback
{
public:
    void OnCanvasEvent(ScBool, ScBool) override {}
    void OnNumberChanged(int) override {}
    void OnShapeSelected(CCanvasShapeObject *) override {}
    void OnTextEditBegin() override {}
    void OnTextEditEnd() override {}
    void OnClose() override {}
    void OnBeginResize() override {}
    void OnScreenSelChanged(ScRect) override {}
    void OnEndResize() override {}
    void OnScreenSelComplete(int, ScRect) override {}
};

// CPU time of the calling thread (the GUI thread), ms.
double threadCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The longest single turn of the event loop in waitUntil, ms, and the CPU
// time the GUI thread spent in it (what an idle machine would take).
double g_dLongestTurn = 0;
double g_dLongestTurnCpu = 0;

bool waitUntil(const std::function<bool()> &done, int nMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > nMs)
            return false;
        const Clock::time_point t0 = Clock::now();
        const double dCpu0 = threadCpuMs();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (msSince(t0, Clock::now()) > g_dLongestTurn) {
            g_dLongestTurn = msSince(t0, Clock::now());
            g_dLongestTurnCpu = threadCpuMs() - dCpu0;
        }
        QThread::usleep(200);
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    int nRuns = 20;
    bool bEngineOnly = false;
    bool bHotkey = false;
    bool bPrepare = true;
    const char *pszSkin = "light";
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "-n") && i + 1 < argc)
            nRuns = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "-e"))
            bEngineOnly = true;
        else if (!std::strcmp(argv[i], "-k"))
            bHotkey = true;
        else if (!std::strcmp(argv[i], "-c"))
            bPrepare = false;
        else if (!std::strcmp(argv[i], "-s") && i + 1 < argc)
            pszSkin = argv[++i];
    }
    // As the program's launcher does: windows paint without OpenGL.
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    BenchApp app(argc, argv);
    if (!YkResourceMgr::instance()->setCurrentSkin(pszSkin))
        std::fprintf(stderr, "skin \"%s\" not found: the tool is unstyled\n", pszSkin);
    char16_t empty[kScFilePathLen] = {};
    if (scInit(empty, empty, nullptr, u"", 0, kScInterfaceVersion) != 0) {
        std::fprintf(stderr, "the engine did not start\n");
        return 1;
    }
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    PixelWatch watch;
    if (!watch.open(screen.center().x(), screen.center().y())) {
        std::fprintf(stderr, "cannot read the screen\n");
        return 1;
    }
    std::printf("%s at %dx%d, %d runs; times in ms from the %s\n",
        bEngineOnly ? "engine capture alone" : "screenshot tool", screen.width(), screen.height(), nRuns,
        bHotkey ? "hotkey press (Alt+C)" : "start call");
    // The hotkey as the main window takes it: queued, then the tool made
    // and started.
    std::unique_ptr<DlgSnapshot> pTool;
    Phases *pHotkeyPhases = nullptr;
    if (bHotkey) {
        QObject::connect(HotkeyManage::instance(), &HotkeyManage::hotkeyPressEvent, &app, [&](int nType) {
            if (nType != HotKeyShot || pTool || !pHotkeyPhases)
                return;
            pTool = std::make_unique<DlgSnapshot>();
            pHotkeyPhases->tMade = Clock::now();
            pTool->startCapture();
            pHotkeyPhases->tStarted = Clock::now();
        }, Qt::QueuedConnection);
    }
    if (bPrepare && !bEngineOnly) {
        // As the program does once its home window has settled; then a
        // calm moment, as before a user's first press. By then the program
        // has its hotkeys and a styled window with texts (the skin's style
        // sheet is read at the first polish of any widget; the first text
        // given to a widget starts the accessibility bridge, which joins the
        // session bus, at once or after starting one).
        HotkeyManage::instance();
        QLabel(QStringLiteral("Home")).ensurePolished();
        bool bPrepared = false;
        DlgSnapshot::prepareAhead([&bPrepared](bool) { bPrepared = true; });
        g_dLongestTurn = g_dLongestTurnCpu = 0;
        if (!waitUntil([&bPrepared] { return bPrepared; }, 20000)) {
            std::fprintf(stderr, "the preparation did not end\n");
            return 1;
        }
        waitUntil([] { return false; }, 1000);
        std::printf("made ready ahead: the GUI thread held %.1f ms at most (%.1f ms of its CPU time)\n",
            g_dLongestTurn, g_dLongestTurnCpu);
    }
    std::printf("%4s %8s %9s %8s %8s %9s %8s %8s\n", "run", "made", "started", "expose", "paint", "painted", "screen",
        "gui-cpu");
    std::vector<double> made, started, expose, paint, painted, shown, cpu;
    Quiet quiet;
    for (int nRun = 1; nRun <= nRuns; ++nRun) {
        // The desktop as it was before the previous run, and a calm moment.
        uint32_t value = 0;
        if (!waitUntil([&] { return watch.read(value) && value == watch.baseline(); }, 10000)) {
            std::fprintf(stderr, "the desktop did not come back\n");
            return 1;
        }
        waitUntil([] { return false; }, 300);
        Phases phases;
        app.pPhases = &phases;
        watch.arm();
        EngineObjectPtr<CImageCapture> pCapture;
        const double dCpuStart = threadCpuMs();
        phases.tStart = Clock::now();
        if (bHotkey) {
            pHotkeyPhases = &phases;
            phases.tStart = watch.pressKeys({0xffe9 /* Alt_L */, 'c'});
        } else if (bEngineOnly) {
            phases.tMade = phases.tStart;
            pCapture = scCreateImageCapture(&quiet);
        } else {
            pTool = std::make_unique<DlgSnapshot>();
            phases.tMade = Clock::now();
            pTool->startCapture();
        }
        if (!bHotkey)
            phases.tStarted = Clock::now();
        const bool bShown = waitUntil([&] { return watch.changed() && phases.bPainted; }, 10000);
        const double dCpu = threadCpuMs() - dCpuStart;
        watch.stop();
        app.pPhases = nullptr;
        pHotkeyPhases = nullptr;
        app.forgetOverlay();
        if (!bShown) {
            std::fprintf(stderr, "run %d: the overlay did not show\n", nRun);
            return 1;
        }
        phases.tScreen = watch.changedAt();
        made.push_back(msSince(phases.tStart, phases.tMade));
        started.push_back(msSince(phases.tStart, phases.tStarted));
        expose.push_back(msSince(phases.tStart, phases.tExpose));
        paint.push_back(msSince(phases.tStart, phases.tPaint));
        painted.push_back(msSince(phases.tStart, phases.tPainted));
        shown.push_back(msSince(phases.tStart, phases.tScreen));
        cpu.push_back(dCpu);
        std::printf("%4d %8.1f %9.1f %8.1f %8.1f %9.1f %8.1f %8.1f\n", nRun, made.back(), started.back(),
            expose.back(), paint.back(), painted.back(), shown.back(), cpu.back());
        std::fflush(stdout);
        if (pTool) {
            pTool->quitSnapshot();
            pTool->releaseCapture();
            pTool.reset();
        }
        pCapture.reset();
        QCoreApplication::processEvents();
    }
    std::printf("%4s %8.1f %9.1f %8.1f %8.1f %9.1f %8.1f %8.1f\n", "med", median(made), median(started),
        median(expose), median(paint), median(painted), median(shown), median(cpu));
    std::printf("on screen: median %.1f ms, fastest %.1f ms, slowest %.1f ms\n", median(shown),
        *std::min_element(shown.begin(), shown.end()), *std::max_element(shown.begin(), shown.end()));
    pTool.reset();
    scUninit();
    return 0;
}
