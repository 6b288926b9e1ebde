/*
 * Plays a camera from a small filter graph. open consults the test camera's switch, settles the
 * size and builds the graph; read then waits until the next picture is due, pulls it from the
 * graph's sink and stamps it with the due time. The beat is kept as a start time and a count of
 * pictures since then.
 */
#include "PatternSource.h"

#include "EngineLog.h"
#include "TestPatternCamera.h"

#include "LateFilters.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

namespace delmorra {

namespace {

// The switch is read every few pictures: unplugging shows within 0.2 s.
constexpr int kSwitchEvery = 6;

} // namespace

PatternSource::PatternSource(const std::atomic<bool> &stop)
    : m_stop(stop)
{
}

PatternSource::~PatternSource()
{
    close();
}

void PatternSource::close()
{
    if (m_pGraph)
        LateFilters::get()->graph_free(&m_pGraph);
    // The sink belongs to the graph and went with it, so the pointer must not outlive it.
    m_pSink = nullptr;
}

std::vector<ScSize> PatternSource::sizes() const
{
    return TestPatternCamera::sizes();
}

ScHResult PatternSource::open(ScSize size)
{
    close();
    switch (TestPatternCamera::state()) {
    case TestPatternCamera::Busy:
        return kHrCameraInUse;
    case TestPatternCamera::Denied:
        return kHrAccessDenied;
    case TestPatternCamera::Absent:
    case TestPatternCamera::Unplugged:
        return kHrCameraGone;
    case TestPatternCamera::Working:
        break;
    }
    const std::vector<ScSize> offered = sizes();
    // A size that is not offered, 0x0 included, becomes the default 640x480 instead of an error.
    const bool listed = std::any_of(
        offered.begin(), offered.end(), [&](const ScSize &s) { return s.cx == size.cx && s.cy == size.cy; });
    m_size = listed ? size : TestPatternCamera::defaultSize();
    const LateFilters *pAv = LateFilters::get();
    if (!pAv)
        return kHrFail;
    m_pGraph = pAv->graph_alloc();
    AVFilterContext *source = nullptr;
    AVFilterContext *format = nullptr;
    const std::string args = "size=" + std::to_string(m_size.cx) + "x" + std::to_string(m_size.cy)
        + ":rate=" + std::to_string(TestPatternCamera::kFrameRate);
    // The chain is testsrc2, conversion to yuv420p, then the sink. The first step that fails skips
    // the rest, and close frees the half-built graph.
    if (pAv->graph_create_filter(&source, pAv->get_by_name("testsrc2"), "in", args.c_str(), nullptr, m_pGraph)
            < 0
        || pAv->graph_create_filter(
               &format, pAv->get_by_name("format"), "format", "pix_fmts=yuv420p", nullptr, m_pGraph)
            < 0
        || pAv->graph_create_filter(&m_pSink, pAv->get_by_name("buffersink"), "out", nullptr, nullptr, m_pGraph)
            < 0
        || pAv->link(source, 0, format, 0) < 0 || pAv->link(format, 0, m_pSink, 0) < 0
        || pAv->graph_config(m_pGraph, nullptr) < 0) {
        engineLog("test pattern camera: the pattern cannot be made");
        close();
        return kHrFail;
    }
    m_nStartUs = nowUs();
    m_nFrames = 0;
    engineLog("test pattern camera: %dx%d at %d fps", m_size.cx, m_size.cy, TestPatternCamera::kFrameRate);
    return kHrOk;
}

ScHResult PatternSource::read(AVFrame *frame, std::int64_t *captureUs)
{
    if (!m_pGraph)
        return kHrFail;
    if (m_nFrames % kSwitchEvery == 0 && TestPatternCamera::state() == TestPatternCamera::Unplugged)
        return kHrCameraGone;
    // Each picture is handed out when a camera would take it, not earlier; a
    // reader that fell far behind (a busy machine) starts a new beat rather
    // than hand out the missed pictures at once.
    const std::int64_t interval = 1000000 / TestPatternCamera::kFrameRate;
    // At 30 pictures a second the interval is 33333 us, so a new beat starts when the reader is
    // more than 99999 us late.
    if (nowUs() - (m_nStartUs + m_nFrames * interval) > 3 * interval) {
        m_nStartUs = nowUs();
        m_nFrames = 0;
    }
    // Multiplied before dividing, so rounding does not add up: picture 30 is due at 1000000 us,
    // not at 30 * 33333 = 999990.
    const std::int64_t due = m_nStartUs + m_nFrames * 1000000 / TestPatternCamera::kFrameRate;
    while (!m_stop.load()) {
        const std::int64_t wait = due - nowUs();
        if (wait <= 0)
            break;
        // Sleeps at most 50 ms at a time, so that a stop is noticed soon.
        std::this_thread::sleep_for(std::chrono::microseconds(std::min<std::int64_t>(wait, 50000)));
    }
    if (m_stop.load())
        return kHrFail;
    if (LateFilters::get()->buffersink_get_frame(m_pSink, frame) < 0)
        return kHrFail;
    ++m_nFrames;
    *captureUs = due;
    return kHrOk;
}

} // namespace delmorra
