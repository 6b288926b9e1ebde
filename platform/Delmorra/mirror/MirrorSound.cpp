/*
 * Turns decoded sound frames into 48 kHz stereo 16-bit samples and writes them to PulseAudio. play
 * drops frames while muted, has prepare fit the resampler to the frame, opens the output when
 * there is none yet, then converts and writes. A failed open or write sets m_bOutputFailed, which
 * nothing here clears, so later frames are dropped at once.
 */
#include "MirrorSound.h"

#include "EngineLog.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
}

#include <pulse/error.h>
#include <pulse/simple.h>

namespace delmorra {

namespace {

constexpr int kOutRate = 48000;
constexpr int kOutChannels = 2;

} // namespace

MirrorSound::~MirrorSound()
{
    swr_free(&m_pSwr);
    if (m_pOutput)
        pa_simple_free(m_pOutput);
}

bool MirrorSound::prepare(const AVFrame *pFrame)
{
    if (m_pSwr && pFrame->sample_rate == m_nInRate && pFrame->format == m_nInFormat
        && pFrame->ch_layout.nb_channels == m_nInChannels)
        return true;
    swr_free(&m_pSwr);
    AVChannelLayout outLayout;
    av_channel_layout_default(&outLayout, kOutChannels);
    if (swr_alloc_set_opts2(&m_pSwr, &outLayout, AV_SAMPLE_FMT_S16, kOutRate, const_cast<AVChannelLayout *>(&pFrame->ch_layout),
            AVSampleFormat(pFrame->format), pFrame->sample_rate, 0, nullptr)
            < 0
        || swr_init(m_pSwr) < 0) {
        // swr_free also nulls the pointer, so a failed setup leaves no half-made resampler behind
        // and the next frame tries again.
        swr_free(&m_pSwr);
        return false;
    }
    m_nInRate = pFrame->sample_rate;
    m_nInFormat = pFrame->format;
    m_nInChannels = pFrame->ch_layout.nb_channels;
    return true;
}

void MirrorSound::play(const AVFrame *pFrame)
{
    if (m_bMuted.load() || m_bOutputFailed || !prepare(pFrame))
        return;
    if (!m_pOutput) {
        const pa_sample_spec format{PA_SAMPLE_S16LE, kOutRate, kOutChannels};
        // A short buffer: the sound should stay with the picture.
        pa_buffer_attr attr;
        attr.maxlength = std::uint32_t(-1);
        // 48000 * 2 * 2 / 10 = 19200 bytes, a tenth of a second; the fields set to -1 are left to
        // the server.
        attr.tlength = std::uint32_t(kOutRate * kOutChannels * 2 / 10);
        attr.prebuf = std::uint32_t(-1);
        attr.minreq = std::uint32_t(-1);
        attr.fragsize = std::uint32_t(-1);
        int nError = 0;
        m_pOutput = pa_simple_new(nullptr, "Phone mirror", PA_STREAM_PLAYBACK, nullptr, "Phone sound", &format, nullptr,
            &attr, &nError);
        if (!m_pOutput) {
            engineLog("MirrorSound: no output (%s)", pa_strerror(nError));
            m_bOutputFailed = true;
            return;
        }
    }
    // An upper bound that also counts samples the resampler still holds. The buffer is sized by
    // it, but the write below takes just the nConverted frames really made.
    const int nOut = swr_get_out_samples(m_pSwr, pFrame->nb_samples);
    if (nOut <= 0)
        return;
    m_samples.resize(std::size_t(nOut) * kOutChannels * 2);
    std::uint8_t *pOut = m_samples.data();
    const int nConverted = swr_convert(m_pSwr, &pOut, nOut, const_cast<const std::uint8_t **>(pFrame->extended_data),
        pFrame->nb_samples);
    if (nConverted <= 0)
        return;
    int nError = 0;
    if (pa_simple_write(m_pOutput, pOut, std::size_t(nConverted) * kOutChannels * 2, &nError) < 0) {
        engineLog("MirrorSound: output lost (%s)", pa_strerror(nError));
        pa_simple_free(m_pOutput);
        m_pOutput = nullptr;
        m_bOutputFailed = true;
    }
}

} // namespace delmorra
