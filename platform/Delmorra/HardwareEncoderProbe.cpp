/*
 * Probes for hardware H.264 and HEVC encoders once, on a background thread, and shares the kept
 * answer with later callers.
 */
#include "HardwareEncoderProbe.h"

#include "VideoEncoder.h"

#include <future>
#include <mutex>

namespace delmorra {

namespace {

struct Answer
{
    bool bH264 = false;
    bool bHevc = false;
};

std::once_flag g_started;
std::shared_future<Answer> g_answer;

Answer probe()
{
    const char *const szNodes = "/dev/dri";
    Answer answer;
    answer.bH264 = capture::VideoEncoder::choose(AV_CODEC_ID_H264, true, szNodes).hardware();
    answer.bHevc = capture::VideoEncoder::choose(AV_CODEC_ID_HEVC, true, szNodes).hardware();
    return answer;
}

} // namespace

void HardwareEncoderProbe::start()
{
    std::call_once(g_started, [] { g_answer = std::async(std::launch::async, probe).share(); });
}

bool HardwareEncoderProbe::available(AVCodecID id)
{
    // Makes sure g_answer is valid, as get() needs a started probe.
    start();
    const Answer &answer = g_answer.get();
    // Codecs other than these two count as unavailable.
    return id == AV_CODEC_ID_H264 ? answer.bH264 : id == AV_CODEC_ID_HEVC ? answer.bHevc : false;
}

} // namespace delmorra
