#include "VideoEncoder.h"

#include "EncoderTuning.h"
#include "FormatTable.h"
#include "PictureConverter.h"
#include "Utility/Log.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <dirent.h>
#include <thread>
#include <vector>

extern "C" {
#include <libavutil/hwcontext.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
}

namespace capture {

VideoEncoder::VideoEncoder(std::function<int()> cpus)
    : m_cpus(std::move(cpus))
{
}

VideoEncoder::~VideoEncoder()
{
    av_frame_free(&m_pUpload);
    avcodec_free_context(&m_pCtx);
    av_buffer_unref(&m_pDevice);
    av_packet_free(&m_pPacket);
    av_dict_free(&m_pOpts);
}

namespace {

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

// The first render node ("renderD128", ...) of the folder, as a path; empty
// for none.
std::string firstRenderNode(const std::string &strFolder)
{
    std::vector<std::string> vecNodes;
    if (DIR *pDir = opendir(strFolder.c_str())) {
        while (const dirent *pEntry = readdir(pDir))
            if (std::strncmp(pEntry->d_name, "renderD", 7) == 0)
                vecNodes.push_back(pEntry->d_name);
        closedir(pDir);
    }
    if (vecNodes.empty())
        return std::string();
    std::sort(vecNodes.begin(), vecNodes.end());
    return strFolder + "/" + vecNodes.front();
}

// 10-bit colour where asked and the codec has it (HEVC Main 10, AV1 Main);
// any other codec stays 8-bit, and says so.
AVPixelFormat softwareFormat(const VideoSettings &s, AVCodecID id)
{
    if (!s.bTenBit)
        return AV_PIX_FMT_YUV420P;
    if (id == AV_CODEC_ID_HEVC || id == AV_CODEC_ID_AV1)
        return AV_PIX_FMT_YUV420P10LE;
    Log("Delmorra", 1, "10-bit colour needs HEVC or AV1: %s records 8-bit", avcodec_get_name(id));
    return AV_PIX_FMT_YUV420P;
}

} // namespace

void VideoEncoder::configureQuality(const VideoSettings &s, AVDictionary **ppOpts)
{
    const AVCodecID id = m_pCtx->codec_id;
    const int nCpus = std::max(1, m_cpus ? m_cpus() : 1);
    if (bitRateMode(s, id) && id != AV_CODEC_ID_GIF) {
        const int64_t nRate = s.nBitRate > 0 ? s.nBitRate : 8000000;
        m_pCtx->bit_rate = nRate;
        m_pCtx->rc_max_rate = nRate;
        m_pCtx->rc_buffer_size = int(std::min<int64_t>(INT32_MAX, nRate));
    }
    switch (id) {
    case AV_CODEC_ID_H264:
    case AV_CODEC_ID_HEVC: {
        const EncoderTuning::Choice choice = EncoderTuning::choose(s, id, nCpus);
        av_dict_set(ppOpts, "preset", choice.strPreset.c_str(), 0);
        if (!bitRateMode(s, id))
            av_dict_set_int(ppOpts, "crf", s.nCrf >= 0 ? s.nCrf : crfFor(s.nQuality, id), 0);
        if (id == AV_CODEC_ID_HEVC)
            av_dict_set(ppOpts, "x265-params", "log-level=error:bframes=0", 0);
        if (id == AV_CODEC_ID_HEVC && m_pCtx->pix_fmt == AV_PIX_FMT_YUV420P10LE)
            av_dict_set(ppOpts, "profile", "main10", 0);
        const std::string strParams = id == AV_CODEC_ID_H264 ? choice.x264Params() : std::string();
        if (!strParams.empty())
            av_dict_set(ppOpts, "x264-params", strParams.c_str(), 0);
        m_pCtx->thread_count = choice.nThreads;
        Log("Delmorra", 1, "video encoder %s: %dx%d at %d fps, %s%s%s, %d thread(s) on %d usable CPU(s)",
            avcodec_get_name(id), s.nWidth, s.nHeight, s.nFps, choice.strPreset.c_str(),
            strParams.empty() ? "" : " ", strParams.c_str(), choice.nThreads, nCpus);
        break;
    }
    case AV_CODEC_ID_AV1:
        av_dict_set(ppOpts, "preset", "12", 0);
        // By default SVT-AV1 starts threads for every CPU of the machine
        // (hundreds of them, with their memory), whatever the process may
        // use; on a few usable CPUs their start keeps the recording's own
        // set-up from running.
        av_dict_set(ppOpts, "svtav1-params", ("lp=" + std::to_string(nCpus)).c_str(), 0);
        Log("Delmorra", 1, "video encoder av1: %dx%d at %d fps, preset 12, on %d usable CPU(s)", s.nWidth,
            s.nHeight, s.nFps, nCpus);
        if (!bitRateMode(s, id))
            av_dict_set_int(ppOpts, "crf", s.nCrf >= 0 ? s.nCrf : crfFor(s.nQuality, id), 0);
        break;
    case AV_CODEC_ID_MPEG2VIDEO:
    case AV_CODEC_ID_WMV2:
        if (!bitRateMode(s, id)) {
            m_pCtx->flags |= AV_CODEC_FLAG_QSCALE;
            m_pCtx->global_quality = FF_QP2LAMBDA * qscaleFor(s.nQuality);
        }
        m_pCtx->thread_count = std::min(nCpus, 4);
        break;
    default:
        break;
    }
}

bool VideoEncoder::open(const VideoSettings &s, AVCodecID id, bool bGlobalHeader, std::string &strError)
{
    return prepare(s, id, bGlobalHeader, strError) && openCodec(strError);
}

VideoEncoder::Choice VideoEncoder::choose(AVCodecID id, bool bWantHardware, const std::string &strRenderNodes)
{
    const char *szSoftware = FormatTable::videoEncoderName(id);
    Choice choice{szSoftware ? szSoftware : "", "", ""};
    if (!bWantHardware) {
        choice.strWhy = "hardware encoding is off";
        return choice;
    }
    const char *szHardware = id == AV_CODEC_ID_H264 ? "h264_vaapi"
        : id == AV_CODEC_ID_HEVC                    ? "hevc_vaapi"
                                                    : nullptr;
    if (!szHardware) {
        choice.strWhy = std::string("the graphics card has no encoder for ") + avcodec_get_name(id) + " here";
        return choice;
    }
    if (!avcodec_find_encoder_by_name(szHardware)) {
        choice.strWhy = std::string("this FFmpeg has no ") + szHardware;
        return choice;
    }
    const std::string strNode = firstRenderNode(strRenderNodes);
    if (strNode.empty()) {
        choice.strWhy = "no VA-API render node in " + strRenderNodes;
        return choice;
    }
    choice.strEncoder = szHardware;
    choice.strRenderNode = strNode;
    choice.strWhy = "hardware encoding is on and " + strNode + " is there";
    return choice;
}

AVPixelFormat VideoEncoder::pictureFormat() const
{
    if (m_pCtx->pix_fmt == AV_PIX_FMT_VAAPI && m_pCtx->hw_frames_ctx)
        return reinterpret_cast<AVHWFramesContext *>(m_pCtx->hw_frames_ctx->data)->sw_format;
    return m_pCtx->pix_fmt;
}

bool VideoEncoder::prepareHardware(AVPixelFormat nSoftware, std::string &strWhy)
{
    int nRet = av_hwdevice_ctx_create(
        &m_pDevice, AV_HWDEVICE_TYPE_VAAPI, m_choice.strRenderNode.c_str(), nullptr, 0);
    if (nRet < 0) {
        char msg[128];
        av_strerror(nRet, msg, sizeof msg);
        strWhy = "cannot open " + m_choice.strRenderNode + ": " + msg;
        return false;
    }
    AVBufferRef *pFrames = av_hwframe_ctx_alloc(m_pDevice);
    if (!pFrames) {
        strWhy = "out of memory";
        return false;
    }
    auto *pPool = reinterpret_cast<AVHWFramesContext *>(pFrames->data);
    pPool->format = AV_PIX_FMT_VAAPI;
    // The card takes 4:2:0 with interleaved chroma, 10-bit as P010.
    pPool->sw_format = nSoftware == AV_PIX_FMT_YUV420P10LE ? AV_PIX_FMT_P010LE : AV_PIX_FMT_NV12;
    pPool->width = m_pCtx->width;
    pPool->height = m_pCtx->height;
    pPool->initial_pool_size = 8;
    nRet = av_hwframe_ctx_init(pFrames);
    if (nRet < 0) {
        av_buffer_unref(&pFrames);
        strWhy = "the card has no pictures of " + std::to_string(m_pCtx->width) + "x"
            + std::to_string(m_pCtx->height);
        return false;
    }
    m_pCtx->pix_fmt = AV_PIX_FMT_VAAPI;
    m_pCtx->hw_frames_ctx = pFrames;
    m_pUpload = av_frame_alloc();
    return m_pUpload != nullptr;
}

bool VideoEncoder::prepare(const VideoSettings &s, AVCodecID id, bool bGlobalHeader, std::string &strError)
{
    m_choice = choose(id, s.bHardware, s.strRenderNodes);
    // The card's encoder is opened here already: one that will not open
    // leaves the recording to the software encoder before the pictures'
    // format is fixed.
    if (m_choice.hardware() && !(prepareEncoder(s, id, bGlobalHeader, strError) && openCodec(strError))) {
        // The card would not take it: software, saying why.
        const std::string strWhy = m_choice.strEncoder + " cannot be used: " + strError;
        avcodec_free_context(&m_pCtx);
        av_buffer_unref(&m_pDevice);
        av_frame_free(&m_pUpload);
        av_dict_free(&m_pOpts);
        m_choice = choose(id, false, s.strRenderNodes);
        m_choice.strWhy = strWhy;
    } else if (m_choice.hardware()) {
        logChoice();
        return true;
    }
    if (!prepareEncoder(s, id, bGlobalHeader, strError))
        return false;
    logChoice();
    return true;
}

void VideoEncoder::logChoice() const
{
    Log("Delmorra", 1, "video encoder %s (%s): %s", m_choice.strEncoder.c_str(),
        m_choice.hardware() ? "graphics card" : "software", m_choice.strWhy.c_str());
}

bool VideoEncoder::prepareEncoder(
    const VideoSettings &s, AVCodecID id, bool bGlobalHeader, std::string &strError)
{
    const char *szName = m_choice.strEncoder.empty() ? nullptr : m_choice.strEncoder.c_str();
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
        m_pCtx->pix_fmt = softwareFormat(s, id);
        // Tagged as the converter made the pictures: BT.709 for HD sizes,
        // BT.601 below, limited range, in 8 and 10 bit alike.
        const bool bHd = PictureConverter::colourSpace(s.nWidth, s.nHeight) == AVCOL_SPC_BT709;
        m_pCtx->color_range = AVCOL_RANGE_MPEG;
        m_pCtx->colorspace = bHd ? AVCOL_SPC_BT709 : AVCOL_SPC_SMPTE170M;
        m_pCtx->color_primaries = bHd ? AVCOL_PRI_BT709 : AVCOL_PRI_SMPTE170M;
        m_pCtx->color_trc = bHd ? AVCOL_TRC_BT709 : AVCOL_TRC_SMPTE170M;
    }
    if (m_choice.hardware() && !prepareHardware(m_pCtx->pix_fmt, strError))
        return false;
    // No reordered pictures: every timestamp stays >= 0 (fragmented MP4 would
    // otherwise shift the whole track) and a segment cut is a plain split.
    m_pCtx->max_b_frames = 0;
    if (bGlobalHeader)
        m_pCtx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (m_choice.hardware())
        configureHardwareQuality(s);
    else
        configureQuality(s, &m_pOpts);
    if (id == AV_CODEC_ID_H264)
        av_dict_set(&m_pOpts, "forced-idr", "1", 0);
    return true;
}

void VideoEncoder::configureHardwareQuality(const VideoSettings &s)
{
    const AVCodecID id = m_pCtx->codec_id;
    if (bitRateMode(s, id)) {
        m_pCtx->bit_rate = s.nBitRate > 0 ? s.nBitRate : 8000000;
        m_pCtx->rc_max_rate = m_pCtx->bit_rate;
    } else {
        // A constant quantiser close to the software encoder's quality.
        m_pCtx->global_quality = crfFor(s.nQuality, id);
    }
}

bool VideoEncoder::openCodec(std::string &strError)
{
    if (avcodec_is_open(m_pCtx))
        return true;
    const int ret = avcodec_open2(m_pCtx, m_pCodec, &m_pOpts);
    av_dict_free(&m_pOpts);
    if (ret < 0) {
        char msg[128];
        av_strerror(ret, msg, sizeof msg);
        strError = std::string("cannot open ") + m_pCodec->name + ": " + msg;
        return false;
    }
    m_pPacket = av_packet_alloc();
    return m_pPacket != nullptr;
}

// x264 sets up its threads and allocates its picture pool (several MB per
// picture, slow to touch the first time) over the first pictures it gets. On
// the frame clock that costs the first tenth of a second and, at high frame
// rates, dropped frames; so a few black pictures go through while nothing is
// asked of it yet (during a countdown, say); a start asked for ends it, the
// real pictures waiting in the pool then. They take the first timestamps
// (the encoder wants them rising), the real pictures follow them; their
// packets are thrown away, and the first real picture is a key frame that
// refers to none of them.
void VideoEncoder::warmUp(const std::atomic<bool> &bEnd)
{
    if (m_pCtx->codec_id != AV_CODEC_ID_H264 || m_choice.hardware())
        return;
    AVFrame *pBlack = PictureConverter(m_pCtx->width, m_pCtx->height, m_pCtx->pix_fmt).newPicture();
    if (!pBlack)
        return;
    const int kMaxFrames = 40;
    const int kPacketsOut = 3; // the pipeline is full and recycling its pictures
    const auto tStart = std::chrono::steady_clock::now();
    int nOut = 0, i = 0;
    for (; i < kMaxFrames && nOut < kPacketsOut && !bEnd; ++i) {
        pBlack->pts = i;
        pBlack->pict_type = AV_PICTURE_TYPE_NONE;
        if (avcodec_send_frame(m_pCtx, pBlack) < 0)
            break;
        while (avcodec_receive_packet(m_pCtx, m_pPacket) >= 0) {
            av_packet_unref(m_pPacket);
            ++nOut;
        }
    }
    av_frame_free(&pBlack);
    m_nPtsShift = i;
    m_bKeyPending = true;
    const auto nMs
        = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - tStart);
    Log("Delmorra", 1, "video encoder warmed up with %d pictures in %lld ms", i, (long long)nMs.count());
}

bool VideoEncoder::encode(AVFrame *pPicture, int64_t nPts, bool bKey, const PacketSink &sink)
{
    bKey = bKey || m_bKeyPending;
    m_bKeyPending = false;
    if (m_pUpload) {
        // The picture goes to the card first.
        av_frame_unref(m_pUpload);
        if (av_hwframe_get_buffer(m_pCtx->hw_frames_ctx, m_pUpload, 0) < 0
            || av_hwframe_transfer_data(m_pUpload, pPicture, 0) < 0) {
            Log("Delmorra", 1, "the picture could not go to the graphics card");
            return false;
        }
        pPicture = m_pUpload;
    }
    pPicture->pts = nPts + m_nPtsShift;
    pPicture->pict_type = bKey ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
    pPicture->key_frame = bKey ? 1 : 0;
    const int ret = avcodec_send_frame(m_pCtx, pPicture);
    if (ret < 0) {
        Log("Delmorra", 1, "video encoder refused a frame (%d)", ret);
        return false;
    }
    return drain(sink);
}

bool VideoEncoder::flush(const PacketSink &sink)
{
    if (avcodec_send_frame(m_pCtx, nullptr) < 0)
        return false;
    return drain(sink);
}

void VideoEncoder::close()
{
    if (m_pCtx && avcodec_is_open(m_pCtx))
        avcodec_close(m_pCtx);
}

bool VideoEncoder::drain(const PacketSink &sink)
{
    for (;;) {
        const int ret = avcodec_receive_packet(m_pCtx, m_pPacket);
        if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF)
            return true;
        if (ret < 0)
            return false;
        if (m_pPacket->pts != AV_NOPTS_VALUE && m_pPacket->pts < m_nPtsShift) {
            av_packet_unref(m_pPacket); // a warm-up picture's
            continue;
        }
        if (m_pPacket->pts != AV_NOPTS_VALUE)
            m_pPacket->pts -= m_nPtsShift;
        if (m_pPacket->dts != AV_NOPTS_VALUE)
            m_pPacket->dts -= m_nPtsShift;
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
