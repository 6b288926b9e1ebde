#include "VideoCapture.h"

#include "ThreadName.h"
#include "Utility/Log.h"

#include <cstdlib>
#include <ctime>

namespace capture {

namespace {
const int kBuffers = 6;
// Pictures of 1080p and more: five buffers still ride out a slow second of the
// encoder and keep the memory down.
const size_t kLargeFrameBytes = 6u << 20;
} // namespace

VideoCapture::VideoCapture(MediaClock &clock, const VideoSettings &settings, const SessionEvents &events,
    const decltype(SyntheticSources::paint) &paint)
    : m_clock(clock)
    , m_settings(settings)
    , m_events(events)
    , m_paint(paint)
    , m_queFrames(kBuffers)
    , m_queFree(kBuffers)
{
    m_nPeriodNs = 1000000000LL / std::max(1, settings.nFps);
}

VideoCapture::~VideoCapture()
{
    stop();
}

bool VideoCapture::prepare(std::string &strError)
{
    if (m_paint)
        return true;
    if (!m_grabber.connect(m_settings.nWidth, m_settings.nHeight, strError))
        return false;
    m_pOverlay
        = std::make_shared<OverlayStage>(m_settings, m_grabber.screenWidth(), m_grabber.screenHeight());
    return true;
}

bool VideoCapture::open(std::string &strError)
{
    const size_t nFrameBytes = size_t(m_settings.nWidth) * m_settings.nHeight * 4;
    const int nBuffers = nFrameBytes >= kLargeFrameBytes ? kBuffers - 1 : kBuffers;
    if (m_paint)
        m_vecPainted.assign(size_t(nBuffers), std::vector<uint8_t>(nFrameBytes, 0));
    else if (!m_grabber.createBuffers(nBuffers, strError))
        return false;
    for (int i = 0; i < nBuffers; ++i)
        m_queFree.tryPush(i);
    if (!m_paint && m_settings.hiddenWindows) {
        m_pHider = std::make_unique<WindowHider>(m_settings.hiddenWindows);
        m_grabber.setHider(m_pHider.get());
    }
    return true;
}

void VideoCapture::start()
{
    m_bStop = false;
    if (m_pOverlay)
        m_pOverlay->start();
    m_thread = std::thread(&VideoCapture::run, this);
}

void VideoCapture::stop()
{
    m_bStop = true;
    wake();
    if (m_thread.joinable())
        m_thread.join();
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

bool VideoCapture::grab(int nBuffer, int &x, int &y, int64_t nSlot)
{
    if (m_paint) {
        m_paint(m_vecPainted[size_t(nBuffer)].data(), stride(), m_settings.nWidth, m_settings.nHeight, nSlot);
        return true;
    }
    // Pointer effects, zoom and area following go through the overlay
    // stage; without them the plain grab.
    return m_pOverlay->isIdle() ? m_grabber.grab(nBuffer, x, y, m_settings.bCursor)
                                : m_pOverlay->grab(m_grabber, nBuffer, x, y, m_settings.bCursor);
}

void VideoCapture::run()
{
    nameThisThread("rec-grab");
    int64_t nSlot = 0;
    int x = m_settings.x, y = m_settings.y;
    while (!m_bStop) {
        if (m_clock.isPaused()) {
            std::unique_lock<std::mutex> lock(m_mutexWake);
            m_cvWake.wait_for(lock, std::chrono::milliseconds(20));
            continue;
        }
        sleepUntil(m_clock.realNsForMedia(nSlot * m_nPeriodNs));
        if (m_bStop)
            break;
        bool bInPause = false;
        const int64_t nMedia = m_clock.mediaNs(MediaClock::nowNs(), &bInPause);
        if (bInPause)
            continue;
        const int64_t nDue = nMedia / m_nPeriodNs;
        if (nDue > nSlot) {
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
        int nBuffer = -1;
        if (!m_queFree.pop(nBuffer, 0)) {
            ++m_nDropped;
            ++nSlot;
            continue;
        }
        if (!grab(nBuffer, x, y, nSlot)) {
            m_queFree.tryPush(nBuffer);
            ++m_nDropped;
            ++nSlot;
            continue;
        }
        ++m_nCaptured;
        m_queFrames.tryPush({nBuffer, nSlot});
        ++nSlot;
    }
}

} // namespace capture
