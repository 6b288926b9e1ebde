#pragma once

// The work of a scrolling shot, on a thread of its own: the area is taken
// once at the start and again after every scroll the user makes (wheel,
// Space), each picture adding the rows that scrolled into view; a left click
// inside the area scrolls the window there by wheel steps until nothing
// moves any more; Escape ends the shot. Input is read through XInput2 raw
// events (only those buttons and keys, and only while the shot runs); wheel
// steps are made with XTest, only while the pointer rests on the window that
// was clicked, inside the area.
//
// The end is reported once through the done function, on the shot's
// thread, with a ScrollShotResult code.

#include "ScrollStitcher.h"

#include "capture/CaptureTypes.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <xcb/xcb.h>

namespace capture {
class ClickWatcher;
class ScreenGrabber;
class WindowHider;
} // namespace capture

namespace delmorra {

class ScrollShooter
{
public:
    struct Setup
    {
        int x = 0, y = 0, nWidth = 0, nHeight = 0; // the area, root coordinates
        std::uint32_t nTarget = 0; // the window to scroll; 0 = the one clicked
        int nMaxHeight = 16000;
        capture::HiddenWindowsFn fnHidden; // empty: nothing left out
    };

    ScrollShooter(const Setup &setup, std::function<void(int)> fnDone);
    ~ScrollShooter();
    ScrollShooter(const ScrollShooter &) = delete;
    ScrollShooter &operator=(const ScrollShooter &) = delete;

    // Starts the thread; an area that cannot be taken ends it at once.
    void start();
    // Ends the shot without reporting; safe to call twice.
    void stop();

    const ScrollStitcher &image() const { return m_stitcher; }

private:
    // What a look at the area found.
    enum Step { Still = -1, Moved = 0 };

    void run();
    int open();
    bool canCompose();
    int mainLoop();
    void readInput();
    bool sleepMs(int nMs);
    bool grab(std::vector<std::uint64_t> &rows);
    int addPicture(const std::vector<std::uint64_t> &rows);
    int follow(int nChangeTimeoutMs);
    int autoScroll();
    bool pointerOnTarget();
    void wheelDown(int nClicks);
    void adaptClicks(int nClicks);
    void wake();
    bool stopping();

    const Setup m_setup;
    const std::function<void(int)> m_fnDone;
    ScrollStitcher m_stitcher;
    std::unique_ptr<capture::WindowHider> m_pHider;
    std::unique_ptr<capture::ScreenGrabber> m_pGrabber;
    std::unique_ptr<capture::ClickWatcher> m_pWatcher;
    std::vector<std::uint64_t> m_vecSeen; // rows of the last picture looked at
    xcb_window_t m_nTarget = 0;
    int m_nClicksPerStep = 1;
    bool m_bEscape = false, m_bScrolled = false, m_bClicked = false;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_bStop = false, m_bWoken = false;
};

} // namespace delmorra
