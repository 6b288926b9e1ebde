#include "VideoCapture.h"

#include "ThreadName.h"
#include "ThreadPriority.h"
#include "Utility/Log.h"
#include "WatermarkBlend.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

namespace capture {

namespace {
// Converted pictures waiting for the encoder ride out a slow key frame or a
// busy moment of the machine: a little over an eighth of a second of small
// ones, at least six. Large ones (a 1080p picture is 3 MB) start at what the
// steady flow needs whatever the rate (one being filled, one being encoded,
// two waiting): every picture made is resident from then on, and the pool
// grows by itself, within its bound, when the encoder falls behind. Made up
// front by the rate, a 60 fps recording kept twice the pictures of a 30 fps
// one for the whole recording.
const int kMaxPictures = 8;
const int kSmallPictures = 6;
const int kLargePictures = 4;
const size_t kLargeFrameBytes = 6u << 20;
// When the encoder falls behind (its thread kept from the CPU for a while
// on a busy machine) the pool grows, picture by picture, up to this much
// memory (a third of a second at 1080p30) or this many pictures.
const size_t kPoolBytes = 32u << 20;
const int kMostPictures = 12;
// Until the encoder has first caught up with the clock (it may still be
// opening when a recording starts at once, and its first pictures are slow),
// the pool grows only to this much: two more large pictures, or a little
// over a second of small ones at 10 fps. Later pictures of that wait are
// dropped rather than held for the whole recording.
const size_t kEarlyPoolBytes = 18u << 20;

int pictureCount(const VideoSettings &settings)
{
    const size_t nFrameBytes = size_t(settings.nWidth) * settings.nHeight * 4;
    if (nFrameBytes >= kLargeFrameBytes)
        return kLargePictures;
    const int nForTime = (std::max(1, settings.nFps) * 2 + 14) / 15;
    return std::max(kSmallPictures, std::min(kMaxPictures, nForTime));
}

int pictureLimit(const VideoSettings &settings, size_t nPoolBytes = kPoolBytes)
{
    const size_t nPictureBytes = std::max<size_t>(1, size_t(settings.nWidth) * settings.nHeight * 3 / 2);
    const int nForMemory = int(std::min<size_t>(kMostPictures, nPoolBytes / nPictureBytes));
    return std::max(pictureCount(settings), nForMemory);
}
} // namespace

VideoCapture::VideoCapture(MediaClock &clock, const VideoSettings &settings, AVPixelFormat nFormat,
    const SessionEvents &events, const decltype(SyntheticSources::paint) &paint)
    : m_clock(clock)
    , m_settings(settings)
    , m_events(events)
    , m_paint(paint)
    , m_converter(settings.nWidth, settings.nHeight, nFormat)
    , m_queFrames(size_t(pictureLimit(settings)))
    , m_queFree(size_t(pictureLimit(settings)))
{
    m_nPeriodNs = 1000000000LL / std::max(1, settings.nFps);
}

VideoCapture::~VideoCapture()
{
    stop();
    freePictures();
}

void VideoCapture::freePictures()
{
    for (AVFrame *&pPicture : m_vecPictures)
        av_frame_free(&pPicture);
    m_vecPictures.clear();
    m_nPictures = 0;
}

bool VideoCapture::prepare(std::string &strError)
{
    if (m_paint)
        return true;
    m_grabber.setMethod(m_settings.nCaptureMethod);
    if (!m_grabber.connect(m_settings.nWidth, m_settings.nHeight, strError))
        return false;
    if (m_settings.nSource == SourceWindow && m_settings.nCaptureMethod == CaptureComposite)
        m_grabber.setPictureWindow(m_settings.nWindow);
    Log("Delmorra", 1, "screen capture method %d: %s", m_settings.nCaptureMethod, m_grabber.methodName());
    m_pOverlay
        = std::make_shared<OverlayStage>(m_settings, m_grabber.screenWidth(), m_grabber.screenHeight());
    return true;
}

bool VideoCapture::open(std::string &strError)
{
    const size_t nFrameBytes = size_t(m_settings.nWidth) * m_settings.nHeight * 4;
    if (m_paint)
        m_vecPainted.assign(nFrameBytes, 0);
    else if (!m_grabber.createBuffers(1, strError))
        return false;
    // Room for every picture the pool may grow to, made now: the encoder
    // reads this list while the frame clock adds to it.
    m_vecPictures.assign(size_t(pictureLimit(m_settings)), nullptr);
    int nPicture = -1;
    if (!addPicture(nPicture)) {
        strError = "out of memory for the pictures";
        return false;
    }
    // The first conversion faults the screen buffer's pages into this
    // process and lets the converter set up its own buffers: here, not in
    // the frame clock's first slot, where it held a CPU at real-time
    // priority for some 20 ms, the program's windows waiting behind it.
    m_converter.convert(screenPixels(), stride(), m_vecPictures[size_t(nPicture)]);
    m_queFree.tryPush(nPicture);
    if (!m_paint && m_settings.hiddenWindows) {
        m_pHider = std::make_unique<WindowHider>(m_settings.hiddenWindows);
        m_grabber.setHider(m_pHider.get());
        m_pHider->warmUp(m_grabber, AreaRect{m_settings.x, m_settings.y, m_settings.nWidth, m_settings.nHeight});
    }
    return true;
}

void VideoCapture::fillPool()
{
    const int nPictures = pictureCount(m_settings);
    while (m_nPictures < nPictures) {
        int nPicture = -1;
        if (!addPicture(nPicture))
            return; // the clock grows the pool when it needs to
        m_queFree.tryPush(nPicture);
    }
}

bool VideoCapture::addPicture(int &nPicture)
{
    AVFrame *pPicture = m_converter.newPicture();
    if (!pPicture)
        return false;
    std::lock_guard<std::mutex> lock(m_mutexPool);
    if (m_nPictures >= int(m_vecPictures.size())) {
        av_frame_free(&pPicture);
        return false;
    }
    nPicture = m_nPictures++;
    m_vecPictures[size_t(nPicture)] = pPicture;
    return true;
}

// No free picture: the encoder is behind. The pool grows while it may, so
// that a stall of the encoder's thread costs memory rather than pictures.
bool VideoCapture::takeSparePicture(int64_t nSlot, int &nPicture)
{
    const bool bEarly = !m_bEncoderCaughtUp;
    if ((bEarly && m_nPictures >= pictureLimit(m_settings, kEarlyPoolBytes)) || !addPicture(nPicture)) {
        noteDropped(nSlot);
        return false;
    }
    Log("Delmorra", 1, "frame clock: the encoder is behind at slot %lld (%zu pictures waiting); %d pictures now",
        (long long)nSlot, m_queFrames.size(), m_nPictures.load());
    return true;
}

void VideoCapture::start()
{
    m_bStop = false;
    if (m_pOverlay)
        m_pOverlay->start();
    m_thread = std::thread(&VideoCapture::run, this);
}

void VideoCapture::noteWakeUp(int64_t nLateNs)
{
    m_nLongestLateNs = std::max(m_nLongestLateNs, nLateNs);
    if (nLateNs > m_nPeriodNs / 2)
        ++m_nLateWakeUps;
}

void VideoCapture::releasePicture(int nIndex)
{
    if (m_queFrames.size() == 0)
        m_bEncoderCaughtUp = true;
    m_nLastReleaseNs = MediaClock::nowNs();
    m_queFree.tryPush(nIndex);
}

// Each miss says whether the grab before it overran its slot or the clock
// itself woke late, for the first few of a recording; the counts of both
// are logged at the stop.
void VideoCapture::noteMissed(int64_t nSlot, int64_t nCount, int64_t nLateNs, int64_t nDeadlineNs)
{
    const bool bAfterGrab = m_nLastGrabEndNs > nDeadlineNs;
    (bAfterGrab ? m_nMissedAfterGrab : m_nMissedAfterWakeUp) += nCount;
    const int kLogged = 10;
    if (m_nMissEvents++ >= kLogged)
        return;
    Log("Delmorra", 1,
        "frame clock missed %lld slot(s) at slot %lld: woke %.1f ms after it, %s; the grab before took %.1f ms "
        "(screen %.1f ms, conversion %.1f ms)",
        (long long)nCount, (long long)nSlot, nLateNs / 1e6,
        bAfterGrab ? "the grab before ran past the slot" : "the wake-up came late",
        (m_nLastScreenNs + m_nLastConvertNs) / 1e6, m_nLastScreenNs / 1e6, m_nLastConvertNs / 1e6);
}

// A drop: every picture is with the encoder or waiting for it.
void VideoCapture::noteDropped(int64_t nSlot)
{
    ++m_nNoFreePicture;
    const int kLogged = 10;
    if (m_nDropEvents++ >= kLogged)
        return;
    const int64_t nRelease = m_nLastReleaseNs;
    if (nRelease <= 0) {
        Log("Delmorra", 1, "frame clock dropped slot %lld: no free picture, %zu waiting for the encoder to start",
            (long long)nSlot, m_queFrames.size());
        return;
    }
    Log("Delmorra", 1,
        "frame clock dropped slot %lld: no free picture, %zu waiting for the encoder, which gave the last one "
        "back %.1f ms ago",
        (long long)nSlot, m_queFrames.size(), (MediaClock::nowNs() - nRelease) / 1e6);
}

void VideoCapture::stop()
{
    m_bStop = true;
    wake();
    if (m_thread.joinable()) {
        m_thread.join();
        Log("Delmorra", 1,
            "frame clock: %lld wake-ups more than half a period late, the latest %.1f ms; the longest grab %.1f ms; "
            "missed slots %lld after a grab that ran past its slot, %lld after a late wake-up; "
            "dropped %lld with no free picture, %lld failed grabs; %d of at most %zu pictures",
            (long long)m_nLateWakeUps, m_nLongestLateNs / 1e6, m_nLongestGrabNs / 1e6,
            (long long)m_nMissedAfterGrab, (long long)m_nMissedAfterWakeUp, (long long)m_nNoFreePicture,
            (long long)(m_nDropped - m_nNoFreePicture), m_nPictures.load(), m_vecPictures.size());
    }
    if (m_pOverlay)
        m_pOverlay->stop();
    m_queFrames.close();
}

void VideoCapture::wake()
{
    std::lock_guard<std::mutex> lock(m_mutexWake);
    m_cvWake.notify_all();
}

void VideoCapture::sleepUntil(int64_t nRealNs)
{
    // Absolute deadlines keep the clock from drifting; long waits are cut
    // into short ones so that stop and pause are noticed.
    while (!m_bStop) {
        const int64_t nNow = MediaClock::nowNs();
        if (nNow >= nRealNs)
            return;
        const int64_t nTarget = std::min<int64_t>(nRealNs, nNow + 50000000LL);
        timespec ts{time_t(nTarget / 1000000000LL), long(nTarget % 1000000000LL)};
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr);
        if (m_clock.isPaused())
            return;
    }
}

bool VideoCapture::trackWindow(int &x, int &y, bool &bVisible)
{
    xcb_connection_t *c = m_grabber.connection();
    const xcb_window_t win = xcb_window_t(m_settings.nWindow);
    auto ckAttr = xcb_get_window_attributes(c, win);
    auto ckPos = xcb_translate_coordinates(c, win, m_grabber.root(), 0, 0);
    xcb_generic_error_t *err = nullptr;
    xcb_get_window_attributes_reply_t *attr = xcb_get_window_attributes_reply(c, ckAttr, &err);
    free(err);
    err = nullptr;
    xcb_translate_coordinates_reply_t *pos = xcb_translate_coordinates_reply(c, ckPos, &err);
    free(err);
    const bool bAlive = attr && pos;
    if (bAlive) {
        bVisible = attr->map_state == XCB_MAP_STATE_VIEWABLE;
        x = pos->dst_x;
        y = pos->dst_y;
    }
    free(attr);
    free(pos);
    return bAlive;
}

bool VideoCapture::grab(int nPicture, int &x, int &y, int64_t nSlot)
{
    AVFrame *pPicture = m_vecPictures[size_t(nPicture)];
    const int64_t nStart = MediaClock::nowNs();
    bool bOk = true;
    if (m_paint)
        m_paint(m_vecPainted.data(), stride(), m_settings.nWidth, m_settings.nHeight, nSlot);
    else {
        // Pointer effects, zoom and area following go through the overlay
        // stage; without them the plain grab.
        bOk = m_pOverlay->isIdle() ? m_grabber.grab(0, x, y, m_settings.bCursor)
                                   : m_pOverlay->grab(m_grabber, 0, x, y, m_settings.bCursor);
    }
    uint8_t *pScreen = screenPixels();
    // Each grab fills the whole buffer, so the watermark goes over a fresh
    // picture every time; its pixels were made before the recording began.
    if (bOk && m_settings.watermark)
        blendWatermark(pScreen, stride(), m_settings.nWidth, m_settings.nHeight, *m_settings.watermark);
    const int64_t nGrabbed = MediaClock::nowNs();
    bOk = bOk && m_converter.convert(pScreen, stride(), pPicture);
    m_nLastGrabEndNs = MediaClock::nowNs();
    m_nLastScreenNs = nGrabbed - nStart;
    m_nLastConvertNs = m_nLastGrabEndNs - nGrabbed;
    m_nLongestGrabNs = std::max(m_nLongestGrabNs, m_nLastGrabEndNs - nStart);
    return bOk;
}

void VideoCapture::run()
{
    nameThisThread("rec-grab");
    ThreadPriority::raiseForClock("frame clock");
    int64_t nSlot = 0;
    int x = m_settings.x, y = m_settings.y;
    int nPasses = 0;
    while (!m_bStop) {
        if (nPasses++ == 1)
            noteFirstSlotServed();
        if (m_clock.isPaused()) {
            std::unique_lock<std::mutex> lock(m_mutexWake);
            m_cvWake.wait_for(lock, std::chrono::milliseconds(20));
            continue;
        }
        const int64_t nDeadlineNs = m_clock.realNsForMedia((nSlot + 1) * m_nPeriodNs);
        sleepUntil(m_clock.realNsForMedia(nSlot * m_nPeriodNs));
        if (m_bStop)
            break;
        bool bInPause = false;
        const int64_t nMedia = m_clock.mediaNs(MediaClock::nowNs(), &bInPause);
        if (bInPause)
            continue;
        const int64_t nDue = nMedia / m_nPeriodNs;
        noteWakeUp(nMedia - nSlot * m_nPeriodNs);
        if (nDue > nSlot) {
            noteMissed(nSlot, nDue - nSlot, nMedia - nSlot * m_nPeriodNs, nDeadlineNs);
            m_nMissed += nDue - nSlot;
            nSlot = nDue;
        }
        if (m_settings.nSource == SourceWindow && !m_bWindowGone && !m_paint) {
            bool bVisible = true;
            if (!trackWindow(x, y, bVisible)) {
                m_bWindowGone = true;
                Log("Delmorra", 1, "recorded window %llu is gone", (unsigned long long)m_settings.nWindow);
                if (m_events.onError)
                    m_events.onError(ErrWindowGone);
            } else if (bVisible != m_bWindowVisible) {
                m_bWindowVisible = bVisible;
                if (!bVisible && m_events.onWindowMinimized)
                    m_events.onWindowMinimized();
                if (bVisible && m_events.onWindowRestored)
                    m_events.onWindowRestored();
            }
        }
        if (m_bWindowGone || !m_bWindowVisible) {
            ++nSlot;
            continue;
        }
        int nPicture = -1;
        if (!m_queFree.pop(nPicture, 0) && !takeSparePicture(nSlot, nPicture)) {
            ++m_nDropped;
            ++nSlot;
            continue;
        }
        if (!grab(nPicture, x, y, nSlot)) {
            m_queFree.tryPush(nPicture);
            ++m_nDropped;
            ++nSlot;
            continue;
        }
        ++m_nCaptured;
        m_queFrames.tryPush({nPicture, nSlot});
        ++nSlot;
    }
    noteFirstSlotServed();
}

void VideoCapture::noteFirstSlotServed()
{
    {
        std::lock_guard<std::mutex> lock(m_mutexWake);
        if (m_bFirstSlotServed)
            return;
        m_bFirstSlotServed = true;
    }
    m_cvWake.notify_all();
}

void VideoCapture::waitFirstSlot(int nTimeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutexWake);
    m_cvWake.wait_for(lock, std::chrono::milliseconds(nTimeoutMs), [this] { return m_bFirstSlotServed; });
}

} // namespace capture
