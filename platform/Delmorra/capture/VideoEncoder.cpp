#include "VideoEncoder.h"

#include "FormatTable.h"
#include "Utility/Log.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <libyuv.h>
#include <thread>

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace capture {

VideoEncoder::~VideoEncoder()
{
    avcodec_free_context(&m_pCtx);
    av_frame_free(&m_pFrame);
    av_packet_free(&m_pPacket);
    sws_freeContext(m_pSws);
    av_dict_free(&m_pOpts);
}

namespace {

// Timestamps of the warm-up pictures: below every real one.
const int64_t kWarmUpPts = -1000;

// Quality levels: 2 low, 3 normal, 4 high, 6 very high (1 is read as low).
int crfFor(int nQuality, AVCodecID id)
{
    static const int kX264[] = {30, 30, 30, 26, 23, 23, 20};
    static const int kAv1[] = {45, 45, 45, 40, 35, 35, 30};
    const int q = std::max(0, std::min(6, nQuality));
    if (id == AV_CODEC_ID_AV1)
        return kAv1[q];
    return kX264[q] + (id == AV_CODEC_ID_HEVC ? 2 : 0);
}

int qscaleFor(int nQuality)
{
    static const int kQ[] = {10, 10, 10, 6, 4, 4, 2};
    return kQ[std::max(0, std::min(6, nQuality))];
}

bool bitRateMode(const VideoSettings &s, AVCodecID id)
{
    return s.bCbr || s.nQuality == 5 || id == AV_CODEC_ID_MPEG2VIDEO;
}

} // namespace

void VideoEncoder::configureQuality(const VideoSettings &s, AVDictionary **ppOpts)
{
    const AVCodecID id = m_pCtx->codec_id;
    const int64_t nPixelRate = int64_t(s.nWidth) * s.nHeight * s.nFps;
    const int64_t k1080p30 = 1920LL * 1080 * 30;
    const unsigned nCores = std::max(1u, std::thread::hardware_concurrency());
    if (bitRateMode(s, id) && id != AV_CODEC_ID_GIF) {
        const int64_t nRate = s.nBitRate > 0 ? s.nBitRate : 8000000;
        m_pCtx->bit_rate = nRate;
        m_pCtx->rc_max_rate = nRate;
        m_pCtx->rc_buffer_size = int(std::min<int64_t>(INT32_MAX, nRate));
    }
    switch (id) {
    case AV_CODEC_ID_H264:
    case AV_CODEC_ID_HEVC: {
        // veryfast keeps 1080p30 well inside one core; faster pixel rates on
        // small machines need ultrafast to hold every frame slot.
        std::string strPreset = s.strPreset;
        if (strPreset.empty())
            strPreset = (s.nFps >= 50 || (nPixelRate > k1080p30 && nCores <= 2)) ? "ultrafast" : "veryfast";
        if (id == AV_CODEC_ID_HEVC && s.strPreset.empty())
            strPreset = "ultrafast";
        av_dict_set(ppOpts, "preset", strPreset.c_str(), 0);
        if (!bitRateMode(s, id))
            av_dict_set_int(ppOpts, "crf", s.nCrf >= 0 ? s.nCrf : crfFor(s.nQuality, id), 0);
        if (id == AV_CODEC_ID_HEVC)
            av_dict_set(ppOpts, "x265-params", "log-level=error:bframes=0", 0);
        // Screen content: more x264 threads cost more CPU than they save.
        int nThreads = s.nThreads;
        if (nThreads <= 0)
            nThreads = int(nPixelRate > k1080p30 ? std::min(nCores, 4u) : std::min(nCores, 2u));
        m_pCtx->thread_count = nThreads;
        break;
    }
    case AV_CODEC_ID_AV1:
        av_dict_set(ppOpts, "preset", "12", 0);
        if (!bitRateMode(s, id))
            av_dict_set_int(ppOpts, "crf", s.nCrf >= 0 ? s.nCrf : crfFor(s.nQuality, id), 0);
        break;
    case AV_CODEC_ID_MPEG2VIDEO:
    case AV_CODEC_ID_WMV2:
        if (!bitRateMode(s, id)) {
            m_pCtx->flags |= AV_CODEC_FLAG_QSCALE;
            m_pCtx->global_quality = FF_QP2LAMBDA * qscaleFor(s.nQuality);
        }
        m_pCtx->thread_count = std::min(nCores, 4u);
        break;
    default:
        break;
    }
}

bool VideoEncoder::open(const VideoSettings &s, AVCodecID id, bool bGlobalHeader, std::string &strError)
{
    return prepare(s, id, bGlobalHeader, strError) && openCodec(strError);
}

bool VideoEncoder::prepare(const VideoSettings &s, AVCodecID id, bool bGlobalHeader, std::string &strError)
{
    const char *szName = FormatTable::videoEncoderName(id);
    m_pCodec = szName ? avcodec_find_encoder_by_name(szName) : nullptr;
    if (!m_pCodec) {
        strError = std::string("no encoder ") + (szName ? szName : "?");
        return false;
    }
    m_pCtx = avcodec_alloc_context3(m_pCodec);
    m_pCtx->width = s.nWidth;
    m_pCtx->height = s.nHeight;
    m_pCtx->time_base = AVRational{1, std::max(1, s.nFps)};
    m_pCtx->framerate = AVRational{std::max(1, s.nFps), 1};
    m_pCtx->gop_size = std::max(1, s.nFps * std::max(1, s.nKeyIntervalSec));
    if (id == AV_CODEC_ID_GIF) {
        m_pCtx->pix_fmt = AV_PIX_FMT_RGB8;
    } else {
        m_pCtx->pix_fmt = AV_PIX_FMT_YUV420P;
        // libyuv converts with BT.601 limited-range coefficients: say so, or
        // players assume BT.709 for HD pictures.
        m_pCtx->color_range = AVCOL_RANGE_MPEG;
        m_pCtx->colorspace = AVCOL_SPC_SMPTE170M;
        m_pCtx->color_primaries = AVCOL_PRI_SMPTE170M;
        m_pCtx->color_trc = AVCOL_TRC_SMPTE170M;
    }
    // No reordered pictures: every timestamp stays >= 0 (fragmented MP4 would
    // otherwise shift the whole track) and a segment cut is a plain split.
    m_pCtx->max_b_frames = 0;
    if (bGlobalHeader)
        m_pCtx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    configureQuality(s, &m_pOpts);
    if (id == AV_CODEC_ID_H264)
        av_dict_set(&m_pOpts, "forced-idr", "1", 0);
    return true;
}

bool VideoEncoder::openCodec(std::string &strError)
{
    const int ret = avcodec_open2(m_pCtx, m_pCodec, &m_pOpts);
    av_dict_free(&m_pOpts);
    if (ret < 0) {
        char msg[128];
        av_strerror(ret, msg, sizeof msg);
        strError = std::string("cannot open ") + m_pCodec->name + ": " + msg;
        return false;
    }
    const int nWidth = m_pCtx->width, nHeight = m_pCtx->height;
    m_pFrame = av_frame_alloc();
    m_pFrame->format = m_pCtx->pix_fmt;
    m_pFrame->width = nWidth;
    m_pFrame->height = nHeight;
    if (av_frame_get_buffer(m_pFrame, 0) < 0) {
        strError = "out of memory";
        return false;
    }
    // Touch the picture once now rather than on the first frame.
    av_frame_make_writable(m_pFrame);
    for (int p = 0; p < 4 && m_pFrame->data[p]; ++p)
        memset(m_pFrame->data[p], 0, size_t(m_pFrame->linesize[p]) * (p == 0 ? nHeight : (nHeight + 1) / 2));
    m_pPacket = av_packet_alloc();
    if (m_pCtx->codec_id == AV_CODEC_ID_GIF)
        m_pSws = sws_getContext(nWidth, nHeight, AV_PIX_FMT_BGR0, nWidth, nHeight, AV_PIX_FMT_RGB8, SWS_POINT,
            nullptr, nullptr, nullptr);
    return true;
}

// x264 sets up its threads and allocates its picture pool (several MB per
// picture, slow to touch the first time) over the first pictures it gets. On
// the frame clock that costs the first tenth of a second and, at high frame
// rates, dropped frames; so a few black pictures go through now, before the
// clock starts. Their packets (negative timestamps) are thrown away, and the
// first real picture is a key frame that refers to none of them.
void VideoEncoder::warmUp()
{
    if (m_pCtx->codec_id != AV_CODEC_ID_H264)
        return;
    const int kMaxFrames = 40;
    const int kPacketsOut = 3; // the pipeline is full and recycling its pictures
    const auto tStart = std::chrono::steady_clock::now();
    int nOut = 0, i = 0;
    for (; i < kMaxFrames && nOut < kPacketsOut; ++i) {
        m_pFrame->pts = kWarmUpPts + i;
        m_pFrame->pict_type = AV_PICTURE_TYPE_NONE;
        if (avcodec_send_frame(m_pCtx, m_pFrame) < 0)
            break;
        while (avcodec_receive_packet(m_pCtx, m_pPacket) >= 0) {
            av_packet_unref(m_pPacket);
            ++nOut;
        }
    }
    m_bKeyPending = true;
    const auto nMs
        = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - tStart);
    Log("Delmorra", 1, "video encoder warmed up with %d pictures in %lld ms", i, (long long)nMs.count());
}

bool VideoEncoder::encode(const uint8_t *pBgrx, int nStride, int64_t nPts, bool bKey, const PacketSink &sink)
{
    if (av_frame_make_writable(m_pFrame) < 0)
        return false;
    if (m_pSws) {
        const uint8_t *src[1] = {pBgrx};
        const int srcStride[1] = {nStride};
        sws_scale(m_pSws, src, srcStride, 0, m_pCtx->height, m_pFrame->data, m_pFrame->linesize);
    } else {
        libyuv::ARGBToI420(pBgrx, nStride, m_pFrame->data[0], m_pFrame->linesize[0], m_pFrame->data[1],
            m_pFrame->linesize[1], m_pFrame->data[2], m_pFrame->linesize[2], m_pCtx->width, m_pCtx->height);
    }
    bKey = bKey || m_bKeyPending;
    m_bKeyPending = false;
    m_pFrame->pts = nPts;
    m_pFrame->pict_type = bKey ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
    m_pFrame->key_frame = bKey ? 1 : 0;
    const int ret = avcodec_send_frame(m_pCtx, m_pFrame);
    if (ret < 0) {
        Log("Delmorra", 1, "video encoder refused a frame (%d)", ret);
        return false;
    }
    return drain(sink);
}

bool VideoEncoder::repeat(int64_t nPts, const PacketSink &sink)
{
    // The encoder copied the picture it was given, so the frame still holds it.
    m_pFrame->pts = nPts;
    m_pFrame->pict_type = AV_PICTURE_TYPE_NONE;
    m_pFrame->key_frame = 0;
    if (avcodec_send_frame(m_pCtx, m_pFrame) < 0)
        return false;
    return drain(sink);
}

bool VideoEncoder::flush(const PacketSink &sink)
{
    if (avcodec_send_frame(m_pCtx, nullptr) < 0)
        return false;
    return drain(sink);
}

bool VideoEncoder::drain(const PacketSink &sink)
{
    for (;;) {
        const int ret = avcodec_receive_packet(m_pCtx, m_pPacket);
        if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF)
            return true;
        if (ret < 0)
            return false;
        if (m_pPacket->pts != AV_NOPTS_VALUE && m_pPacket->pts < 0) {
            av_packet_unref(m_pPacket); // a warm-up picture's
            continue;
        }
        // Each picture lasts one period; without this the last one has none.
        if (m_pPacket->duration == 0)
            m_pPacket->duration = 1;
        AVPacket *pkt = av_packet_clone(m_pPacket);
        av_packet_unref(m_pPacket);
        if (!sink(pkt))
            return false;
    }
}

} // namespace capture
