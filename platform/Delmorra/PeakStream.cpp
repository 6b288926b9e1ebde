/*
 * Wraps one PulseAudio record stream and turns what it delivers into peak values for a callback.
 * The constructor asks for the stream and returns before it is connected, so isOpen() tells only
 * that the request went out, while isAlive() follows the state later. Data reaches onReadable()
 * through a callback that holds a raw pointer to the object, which the destructor clears before it
 * lets go of the stream.
 */
#include "PeakStream.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <cmath>

namespace delmorra {

PeakStream::PeakStream(pa_context *pContext, const std::string &strSource, std::function<void(float)> onPeak)
    : m_strSource(strSource)
    , m_onPeak(std::move(onPeak))
{
    const pa_sample_spec format{PA_SAMPLE_FLOAT32NE, kReportsPerSecond, 1};
    pa_stream *stream = pa_stream_new(pContext, "Level meter", &format, nullptr);
    if (!stream)
        return;
    pa_buffer_attr attr;
    attr.maxlength = uint32_t(-1);
    attr.fragsize = sizeof(float); // every peak as it comes
    attr.tlength = attr.prebuf = attr.minreq = uint32_t(-1);
    pa_stream_set_read_callback(
        stream, [](pa_stream *, size_t nBytes, void *user) { static_cast<PeakStream *>(user)->onReadable(nBytes); },
        this);
    // DONT_MOVE ties the stream to this source: when the source goes, the stream ends instead of
    // being moved, and isAlive() turns false.
    const auto flags = pa_stream_flags_t(PA_STREAM_DONT_MOVE | PA_STREAM_PEAK_DETECT | PA_STREAM_ADJUST_LATENCY);
    if (pa_stream_connect_record(stream, strSource.c_str(), &attr, flags) < 0) {
        pa_stream_set_read_callback(stream, nullptr, nullptr);
        pa_stream_unref(stream);
        return;
    }
    m_pStream = stream;
}

PeakStream::~PeakStream()
{
    if (!m_pStream)
        return;
    pa_stream_set_read_callback(m_pStream, nullptr, nullptr);
    pa_stream_disconnect(m_pStream);
    pa_stream_unref(m_pStream);
}

bool PeakStream::isAlive() const
{
    if (!m_pStream)
        return false;
    const pa_stream_state_t state = pa_stream_get_state(m_pStream);
    return state == PA_STREAM_READY || state == PA_STREAM_CREATING;
}

void PeakStream::onReadable(size_t nReadable)
{
    // nReadable is all there is: the stream need not be asked again.
    const void *data = nullptr;
    size_t nBytes = 0;
    float fPeak = 0.0f;
    bool bGot = false;
    while (nReadable > 0 && pa_stream_peek(m_pStream, &data, &nBytes) == 0 && nBytes > 0) {
        if (data) {
            const float *samples = static_cast<const float *>(data);
            for (size_t i = 0; i < nBytes / sizeof(float); ++i)
                fPeak = std::max(fPeak, std::fabs(samples[i]));
            bGot = true;
        }
        // A hole has a size but null data; it adds no peak, yet must be dropped too, or the next
        // peek returns it again.
        pa_stream_drop(m_pStream);
        nReadable -= std::min(nReadable, nBytes);
    }
    if (bGot && m_onPeak)
        m_onPeak(std::min(1.0f, fPeak));
}

} // namespace delmorra
