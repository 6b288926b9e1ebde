#pragma once

#include "BoundedQueue.h"
#include "CaptureTypes.h"
#include "MediaClock.h"
#include "OverlayStage.h"
#include "PictureConverter.h"
#include "ScreenGrabber.h"
#include "WindowHider.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace capture {

struct CapturedFrame
{
    int nPicture = -1;
    int64_t nPts = 0; // in frame periods of media time
};

// The frame clock: wakes at fixed slots of media time, grabs the screen area
// (or the followed window), converts it into a free picture of the
// encoder's format and hands that on. A late wake-up skips the slots it
// missed; with no free picture the pool grows within a memory bound, and
// beyond it the frame is dropped. Both are counted; neither ever
// makes the clock wait.
class VideoCapture
{
public:
    // nFormat: the encoder's picture format. paint: pictures made up in
    // place of the screen (empty: the screen).
    VideoCapture(MediaClock &clock, const VideoSettings &settings, AVPixelFormat nFormat,
        const SessionEvents &events, const decltype(SyntheticSources::paint) &paint = {});
    ~VideoCapture();

    // Connects to the screen and checks the area (quick); open() then makes
    // the screen buffer and the pictures (slower).
    bool prepare(std::string &strError);
    // The screen buffer and the first picture: what the first grab needs.
    bool open(std::string &strError);
    // The rest of the pool's first pictures; after open(), while the clock
    // may already run.
    void fillPool();
    void start();
    // Until the clock has served its first slot (taken the recording's
    // first picture, or found it paused or stopped), at most nTimeoutMs.
    void waitFirstSlot(int nTimeoutMs);
    void stop(); // joins the thread
    // Media time of the first slot not yet served; set before start so that a
    // new recording starts at 0.
    BoundedQueue<CapturedFrame> &frames() { return m_queFrames; }
    // A picture handed on; it stays the taker's until released.
    AVFrame *picture(int nIndex) const { return m_vecPictures[size_t(nIndex)]; }
    void releasePicture(int nIndex);
    // Once stopped and every picture handed on is back: their memory goes.
    void freePictures();
    int stride() const { return m_settings.nWidth * 4; }
    void wake(); // after a pause ends
    // The pointer effects, zoom and area following; null before open.
    std::shared_ptr<OverlayStage> overlay() const { return m_pOverlay; }

    int64_t missedSlots() const { return m_nMissed; }
    int64_t droppedFrames() const { return m_nDropped; }
    int64_t capturedFrames() const { return m_nCaptured; }
    int64_t periodNs() const { return m_nPeriodNs; }

private:
    // Where a grab (or the painter standing in for the screen) leaves the
    // screen's pixels, stride() bytes a row.
    uint8_t *screenPixels() { return m_paint ? m_vecPainted.data() : m_grabber.buffer(0); }
    void run();
    void noteFirstSlotServed();
    // Where the followed window is now; false when it is gone.
    bool trackWindow(int &x, int &y, bool &bVisible);
    void sleepUntil(int64_t nRealNs);
    // Into the screen buffer, then converted into picture nPicture; an area
    // that follows the pointer moves (x, y).
    bool grab(int nPicture, int &x, int &y, int64_t nSlot);
    // Timing of the frame clock, logged when it stops: how late it woke and
    // how long its grabs took, and the cause of each missed slot and drop.
    void noteWakeUp(int64_t nLateNs);
    void noteMissed(int64_t nSlot, int64_t nCount, int64_t nLateNs, int64_t nDeadlineNs);
    void noteDropped(int64_t nSlot);
    // A new picture in the pool, while it has room; false when full or out
    // of memory.
    bool addPicture(int &nPicture);
    // When no picture is free: a new one, or false (counted as a drop).
    bool takeSparePicture(int64_t nSlot, int &nPicture);

    MediaClock &m_clock;
    VideoSettings m_settings;
    SessionEvents m_events;
    ScreenGrabber m_grabber;
    decltype(SyntheticSources::paint) m_paint;
    std::vector<uint8_t> m_vecPainted; // the buffer of made-up pictures
    PictureConverter m_converter;
    // Sized once at open() to the most the pool may hold; the first
    // m_nPictures are made (or being made). The frame clock and fillPool()
    // add pictures, each taking its index under m_mutexPool; a picture's
    // index reaches the other threads through the queues, after it is made.
    std::vector<AVFrame *> m_vecPictures;
    std::atomic<int> m_nPictures{0};
    // The encoder has given back a picture with none waiting: it keeps up
    // (the pool's early bound is over).
    std::atomic<bool> m_bEncoderCaughtUp{false};
    std::mutex m_mutexPool;
    std::unique_ptr<WindowHider> m_pHider;
    std::shared_ptr<OverlayStage> m_pOverlay;
    BoundedQueue<CapturedFrame> m_queFrames;
    BoundedQueue<int> m_queFree;
    std::thread m_thread;
    std::atomic<bool> m_bStop{false};
    std::mutex m_mutexWake;
    bool m_bFirstSlotServed = false; // under m_mutexWake
    std::condition_variable m_cvWake;
    int64_t m_nPeriodNs = 0;
    std::atomic<int64_t> m_nMissed{0}, m_nDropped{0}, m_nCaptured{0};
    int64_t m_nLateWakeUps = 0, m_nLongestLateNs = 0, m_nLongestGrabNs = 0;
    // The last grab: the X server's part (the screen and the pointer), the
    // conversion, and when it ended.
    int64_t m_nLastScreenNs = 0, m_nLastConvertNs = 0, m_nLastGrabEndNs = 0;
    // Missed slots after a grab that overran its slot, and after a late
    // wake-up; drops with no free picture.
    int64_t m_nMissedAfterGrab = 0, m_nMissedAfterWakeUp = 0, m_nNoFreePicture = 0;
    // When the encoder last gave a picture back.
    std::atomic<int64_t> m_nLastReleaseNs{0};
    int m_nMissEvents = 0, m_nDropEvents = 0;
    bool m_bWindowVisible = true;
    bool m_bWindowGone = false;
};

} // namespace capture
