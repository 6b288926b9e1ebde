#include "ScrollShooter.h"

#include "EngineLog.h"
#include "RowMatcher.h"

#include "capture/ClickWatcher.h"
#include "capture/ScreenGrabber.h"
#include "capture/ThreadName.h"
#include "capture/WindowHider.h"

#include "engine/EngineTypes.h"

#include <X11/keysym.h>
#include <xcb/composite.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace delmorra {

namespace {

// A look at the area this often while something may be moving.
constexpr int kGrabIntervalMs = 30;
// How long a scroll may take to show: the user's, and a wheel step of the
// shot's own (no change in that time twice over = the bottom).
constexpr int kUserChangeTimeoutMs = 1000;
constexpr int kStepChangeTimeoutMs = 1500;
// The most a moving picture is waited for to come to rest.
constexpr int kSettleTimeoutMs = 1500;
constexpr int kStillStepsAtBottom = 2;
constexpr int kMaxClicksPerStep = 10;
constexpr int kWheelDown = 5;

using Clock = std::chrono::steady_clock;

int elapsedMs(Clock::time_point since)
{
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

} // namespace

ScrollShooter::ScrollShooter(const Setup &setup, std::function<void(int)> fnDone)
    : m_setup(setup)
    , m_fnDone(std::move(fnDone))
    , m_stitcher(setup.nWidth, setup.nHeight, setup.nMaxHeight)
    , m_nTarget(setup.nTarget)
{
}

ScrollShooter::~ScrollShooter()
{
    stop();
}

void ScrollShooter::start()
{
    // Input is watched from here on, before the first picture: a scroll made
    // right away is not missed.
    std::string strError;
    m_pWatcher = std::make_unique<capture::ClickWatcher>();
    m_pWatcher->setKeys({XK_space, XK_Escape});
    m_pWatcher->setWake([this] { wake(); });
    if (!m_pWatcher->start(strError)) {
        engineLog("scrolling shot: cannot read the input (%s)", strError.c_str());
        m_pWatcher.reset();
    }
    m_thread = std::thread(&ScrollShooter::run, this);
}

void ScrollShooter::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

bool ScrollShooter::stopping()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bStop;
}

void ScrollShooter::wake()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bWoken = true;
    }
    m_wake.notify_all();
}

bool ScrollShooter::sleepMs(int nMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_wake.wait_for(lock, std::chrono::milliseconds(nMs), [this] { return m_bStop; });
    return !m_bStop;
}

void ScrollShooter::run()
{
    capture::nameThisThread("scroll-shot");
    int nCode = open();
    if (nCode == 0)
        nCode = mainLoop();
    if (m_pWatcher)
        m_pWatcher->stop();
    m_pWatcher.reset();
    m_pGrabber.reset();
    m_pHider.reset();
    if (nCode > 0) {
        engineLog("scrolling shot: ended with %d at %dx%d", nCode, m_stitcher.width(), m_stitcher.height());
        m_fnDone(nCode);
    }
}

int ScrollShooter::open()
{
    if (m_setup.nWidth <= 0 || m_setup.nHeight <= 0 || !m_stitcher.bits()) {
        engineLog("scrolling shot: no area to take (%dx%d)", m_setup.nWidth, m_setup.nHeight);
        return ScrollShot_Unknown;
    }
    std::string strError;
    m_pGrabber = std::make_unique<capture::ScreenGrabber>();
    if (!m_pGrabber->open(m_setup.nWidth, m_setup.nHeight, 1, strError)) {
        engineLog("scrolling shot: cannot read the screen (%s)", strError.c_str());
        return ScrollShot_Unknown;
    }
    if (!m_pWatcher)
        return ScrollShot_Unknown;
    if (m_setup.fnHidden && canCompose()) {
        m_pHider = std::make_unique<capture::WindowHider>(m_setup.fnHidden);
        m_pGrabber->setHider(m_pHider.get());
        m_pHider->warmUp(*m_pGrabber, capture::AreaRect{m_setup.x, m_setup.y, m_setup.nWidth, m_setup.nHeight});
    }
    // The first picture once the area is at rest: right after the selection
    // closes, the window under it may still be repainting what the overlay
    // covered, and a picture taken then matches nothing the page shows next.
    std::vector<std::uint64_t> rows;
    std::vector<std::uint64_t> previous;
    const Clock::time_point start = Clock::now();
    if (!grab(rows))
        return ScrollShot_Unknown;
    do {
        previous.swap(rows);
        if (!sleepMs(kGrabIntervalMs))
            return 0;
        if (!grab(rows))
            return ScrollShot_Unknown;
    } while (rows != previous && elapsedMs(start) < kSettleTimeoutMs);
    m_vecSeen = rows;
    return addPicture(rows);
}

// Windows are left out by showing the windows' own pictures in their
// place; the shot's frame counts among them (what is around its shape), so
// a server that keeps no such pictures would leave only a fill.
bool ScrollShooter::canCompose()
{
    xcb_connection_t *c = m_pGrabber->connection();
    // A request of a missing extension would close the grabber's connection.
    const xcb_query_extension_reply_t *composite = xcb_get_extension_data(c, &xcb_composite_id);
    xcb_composite_query_version_reply_t *version = composite && composite->present
        ? xcb_composite_query_version_reply(
            c, xcb_composite_query_version(c, XCB_COMPOSITE_MAJOR_VERSION, XCB_COMPOSITE_MINOR_VERSION), nullptr)
        : nullptr;
    const bool bCan = version && (version->major_version > 0 || version->minor_version >= 2);
    free(version);
    if (!bCan)
        engineLog("scrolling shot: no composition on this X server, no window is left out");
    return bCan;
}

int ScrollShooter::mainLoop()
{
    while (!stopping()) {
        readInput();
        int nCode = 0;
        if (m_bEscape) {
            // A scroll not yet looked at still counts.
            nCode = follow(kGrabIntervalMs);
            return nCode > 0 ? nCode : ScrollShot_Completed;
        }
        if (m_bClicked)
            nCode = autoScroll();
        else if (m_bScrolled)
            nCode = follow(kUserChangeTimeoutMs);
        m_bClicked = m_bScrolled = false;
        if (nCode > 0)
            return nCode;
        if (m_bEscape)
            continue;
        std::unique_lock<std::mutex> lock(m_mutex);
        m_wake.wait(lock, [this] { return m_bStop || m_bWoken; });
        m_bWoken = false;
    }
    return 0;
}

void ScrollShooter::readInput()
{
    const capture::AreaRect area{m_setup.x, m_setup.y, m_setup.nWidth, m_setup.nHeight};
    for (const capture::ClickWatcher::Click &click : m_pWatcher->take()) {
        if (click.nKeysym == XK_Escape)
            m_bEscape = true;
        else if (click.nKeysym == XK_space || click.nButton == 4 || click.nButton == kWheelDown)
            m_bScrolled = true;
        else if (click.nButton == 1 && area.contains(click.x, click.y))
            m_bClicked = true;
    }
}

bool ScrollShooter::grab(std::vector<std::uint64_t> &rows)
{
    if (!m_pGrabber->grab(0, m_setup.x, m_setup.y, false)) {
        engineLog("scrolling shot: the screen could not be read");
        return false;
    }
    rows = RowMatcher::rowSignatures(m_pGrabber->buffer(0), m_setup.nWidth, m_setup.nHeight, m_pGrabber->stride());
    return true;
}

int ScrollShooter::addPicture(const std::vector<std::uint64_t> &rows)
{
    switch (m_stitcher.add(m_pGrabber->buffer(0), m_pGrabber->stride(), rows)) {
    case ScrollStitcher::Result::Added:
    case ScrollStitcher::Result::Unchanged:
        return 0;
    case ScrollStitcher::Result::NoMatch:
        return ScrollShot_RecognitionFailed;
    case ScrollStitcher::Result::Blank:
        return ScrollShot_BlankArea;
    case ScrollStitcher::Result::Full:
        return ScrollShot_TooHigh;
    }
    return ScrollShot_Unknown;
}

// Waits up to nChangeTimeoutMs for the area to change, then for it to come
// to rest, and adds that picture. Moved or Still, or a code that ends the
// shot.
int ScrollShooter::follow(int nChangeTimeoutMs)
{
    std::vector<std::uint64_t> rows;
    const Clock::time_point start = Clock::now();
    do {
        if (!sleepMs(kGrabIntervalMs))
            return Still;
        if (!grab(rows))
            return ScrollShot_Unknown;
    } while (rows == m_vecSeen && elapsedMs(start) < nChangeTimeoutMs);
    if (rows == m_vecSeen)
        return Still;
    const Clock::time_point changed = Clock::now();
    std::vector<std::uint64_t> previous;
    do {
        previous.swap(rows);
        if (!sleepMs(kGrabIntervalMs))
            return Still;
        if (!grab(rows))
            return ScrollShot_Unknown;
    } while (rows != previous && elapsedMs(changed) < kSettleTimeoutMs);
    m_vecSeen = rows;
    const int nCode = addPicture(rows);
    return nCode > 0 ? nCode : Moved;
}

int ScrollShooter::autoScroll()
{
    int nStill = 0;
    while (!stopping()) {
        readInput();
        // The shot's own wheel steps come back as scrolls: already looked at.
        m_bScrolled = m_bClicked = false;
        if (m_bEscape || !pointerOnTarget())
            return 0;
        const int nClicks = m_nClicksPerStep;
        const int nHeightBefore = m_stitcher.height();
        wheelDown(nClicks);
        const int nStep = follow(kStepChangeTimeoutMs);
        if (nStep > 0)
            return nStep;
        if (nStep == Still && ++nStill >= kStillStepsAtBottom)
            return ScrollShot_Completed;
        if (nStep == Moved) {
            nStill = 0;
            if (m_stitcher.height() > nHeightBefore)
                adaptClicks(nClicks);
        }
    }
    return 0;
}

// As many wheel clicks a step as move the content about half the area.
void ScrollShooter::adaptClicks(int nClicks)
{
    const int nPerClick = std::max(1, m_stitcher.lastShift() / nClicks);
    m_nClicksPerStep = std::clamp(m_setup.nHeight / 2 / nPerClick, 1, kMaxClicksPerStep);
}

bool ScrollShooter::pointerOnTarget()
{
    xcb_connection_t *c = m_pGrabber->connection();
    xcb_query_pointer_reply_t *reply = xcb_query_pointer_reply(c, xcb_query_pointer(c, m_pGrabber->root()), nullptr);
    if (!reply)
        return false;
    const capture::AreaRect area{m_setup.x, m_setup.y, m_setup.nWidth, m_setup.nHeight};
    const bool bInside = reply->same_screen && area.contains(reply->root_x, reply->root_y) && reply->child != 0;
    const xcb_window_t nUnder = reply->child;
    free(reply);
    if (!bInside)
        return false;
    // The window first clicked is the one scrolled; another one under the
    // pointer (a pop-up, a window moved over the area) gets no wheel.
    if (m_nTarget == 0)
        m_nTarget = nUnder;
    return nUnder == m_nTarget;
}

void ScrollShooter::wheelDown(int nClicks)
{
    xcb_connection_t *c = m_pGrabber->connection();
    for (int i = 0; i < nClicks; ++i) {
        xcb_test_fake_input(c, XCB_BUTTON_PRESS, kWheelDown, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(c, XCB_BUTTON_RELEASE, kWheelDown, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }
    xcb_flush(c);
}

} // namespace delmorra
