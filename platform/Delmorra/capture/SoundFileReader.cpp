/*
 * Decodes the best audio stream of a file and resamples it to interleaved floats, up to a length
 * limit. read() opens the decoder and then the resampler, which needs the decoder's sample format
 * and rate. Packets then pass through the decoder into the resampler, whose output is appended to
 * the caller's vector. At the end both are flushed in that same order, since each may still hold
 * sound.
 */
#include "SoundFileReader.h"

#include <algorithm>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace capture {

namespace {

// Owns the FFmpeg objects of one read. The free functions accept null pointers, so read() can
// return at any stage, however little has been set up.
struct Decoding
{
    AVFormatContext *pFormat = nullptr;
    AVCodecContext *pCodec = nullptr;
    SwrContext *pSwr = nullptr;
    AVPacket *pPacket = av_packet_alloc();
    AVFrame *pFrame = av_frame_alloc();
    ~Decoding()
    {
        swr_free(&pSwr);
        avcodec_free_context(&pCodec);
        avformat_close_input(&pFormat);
        av_packet_free(&pPacket);
        av_frame_free(&pFrame);
    }
};

bool openDecoder(Decoding &d, const std::string &strPath, int &nStream, std::string &strError)
{
    if (avformat_open_input(&d.pFormat, strPath.c_str(), nullptr, nullptr) < 0) {
        strError = "cannot open " + strPath;
        return false;
    }
    if (avformat_find_stream_info(d.pFormat, nullptr) < 0) {
        strError = "no streams in " + strPath;
        return false;
    }
    const AVCodec *pDecoder = nullptr;
    // Picks the stream and its decoder together; pictures or video in the file are passed over.
    nStream = av_find_best_stream(d.pFormat, AVMEDIA_TYPE_AUDIO, -1, -1, &pDecoder, 0);
    if (nStream < 0 || !pDecoder) {
        strError = "no sound in " + strPath;
        return false;
    }
    d.pCodec = avcodec_alloc_context3(pDecoder);
    if (!d.pCodec || avcodec_parameters_to_context(d.pCodec, d.pFormat->streams[nStream]->codecpar) < 0
        || avcodec_open2(d.pCodec, pDecoder, nullptr) < 0) {
        strError = "cannot decode " + strPath;
        return false;
    }
    return true;
}

bool openResampler(Decoding &d, int nRate, int nChannels)
{
    AVChannelLayout out;
    av_channel_layout_default(&out, nChannels);
    AVChannelLayout in;
    if (d.pCodec->ch_layout.nb_channels > 0)
        av_channel_layout_copy(&in, &d.pCodec->ch_layout);
    else
        av_channel_layout_default(&in, 1);
    // AV_SAMPLE_FMT_FLT is the packed layout: all channels lie in one plane, which is why read()
    // passes a single output pointer.
    const int nRet = swr_alloc_set_opts2(&d.pSwr, &out, AV_SAMPLE_FMT_FLT, nRate, &in, d.pCodec->sample_fmt,
        d.pCodec->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&in);
    av_channel_layout_uninit(&out);
    return nRet >= 0 && d.pCodec->sample_rate > 0 && swr_init(d.pSwr) >= 0;
}

} // namespace

bool SoundFileReader::read(const std::string &strPath, int nRate, int nChannels, double fMaxSeconds,
    std::vector<float> &vecSamples, std::string &strError)
{
    vecSamples.clear();
    if (strPath.empty() || nRate <= 0 || nChannels <= 0) {
        strError = "no sound file";
        return false;
    }
    Decoding d;
    int nStream = -1;
    if (!d.pPacket || !d.pFrame || !openDecoder(d, strPath, nStream, strError))
        return false;
    if (!openResampler(d, nRate, nChannels)) {
        strError = "cannot convert the sound of " + strPath;
        return false;
    }
    // Counted in frames, one sample per channel: 2.5 s at 48000 Hz gives 120000. A negative limit
    // becomes 0, as a negative double must not be cast to size_t.
    const size_t nMaxFrames = size_t(std::max(0.0, fMaxSeconds) * nRate);
    // Appends one decoded frame, or with null the resampler's remainder. Once the limit is
    // reached, further frames are dropped.
    auto take = [&](const AVFrame *pIn) {
        const size_t nHave = vecSamples.size() / size_t(nChannels);
        if (nHave >= nMaxFrames)
            return;
        const int nOut = swr_get_out_samples(d.pSwr, pIn ? pIn->nb_samples : 0);
        if (nOut <= 0)
            return;
        // Grown to the most that may come, then cut to what came. With 1000 stereo frames there,
        // room for 1100 and 1050 received, the size goes from 2000 floats to 4200 and back to
        // 4100.
        vecSamples.resize((nHave + size_t(nOut)) * size_t(nChannels));
        uint8_t *pOut = reinterpret_cast<uint8_t *>(vecSamples.data() + nHave * size_t(nChannels));
        const int nGot = swr_convert(d.pSwr, &pOut, nOut, pIn ? const_cast<const uint8_t **>(pIn->extended_data) : nullptr,
            pIn ? pIn->nb_samples : 0);
        vecSamples.resize(std::min(nMaxFrames, nHave + size_t(std::max(0, nGot))) * size_t(nChannels));
    };
    auto drain = [&] {
        // One packet may give several frames or none; a negative result means that the decoder
        // wants more input or has ended.
        while (avcodec_receive_frame(d.pCodec, d.pFrame) >= 0) {
            take(d.pFrame);
            av_frame_unref(d.pFrame);
        }
    };
    // Ends at the limit, the end of the file or a read error; what was decoded until then is kept.
    // A packet the decoder refuses is skipped.
    while (vecSamples.size() / size_t(nChannels) < nMaxFrames && av_read_frame(d.pFormat, d.pPacket) >= 0) {
        if (d.pPacket->stream_index == nStream && avcodec_send_packet(d.pCodec, d.pPacket) >= 0)
            drain();
        av_packet_unref(d.pPacket);
    }
    // The null packet makes the decoder release its last frames. They must pass through the
    // resampler before take(nullptr) empties it.
    avcodec_send_packet(d.pCodec, nullptr);
    drain();
    take(nullptr);
    // Also the outcome of a limit of 0, as take() then stores nothing.
    if (vecSamples.empty()) {
        strError = "no sound decoded from " + strPath;
        return false;
    }
    return true;
}

} // namespace capture
