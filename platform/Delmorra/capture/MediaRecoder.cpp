/*
 * Joins cut parts of media files into one new file, decoding their pictures and sound and coding
 * them again, or copying the pictures of a single whole file. recode first lets makePlan choose
 * size, rate and codecs, then openOutput sets up the muxer and encoders, runParts reads the parts
 * in order and finishOutput flushes. In a part, readPart hands packets to decodeInto, which passes
 * frames to takePicture or takeSound. closePart then fills both streams up to the part's end, so
 * that the next part starts with picture and sound together. One Output lives through the whole
 * run, while each part has its own Input, whose times are microseconds from the part's first
 * picture.
 */
#include "MediaRecoder.h"

#include "NewFileOutput.h"
#include "Utility/PartFile.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <type_traits>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/avstring.h>
#include <libavutil/imgutils.h>
#include <libavutil/mathematics.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace capture {

namespace {

const AVRational kUs{1, AV_TIME_BASE};
// Half a millisecond: a picture this close to a cut counts as on it.
const int64_t kTouchUs = 500;
// The time base of pictures that keep their own times: fine enough for any
// source's, so no two pictures share a tick.
const AVRational kExactBase{1, 90000};

// ---- the files -------------------------------------------------------------

// The output with its encoders and where each stream stands.
struct Output
{
    AVFormatContext *pCtx = nullptr;
    // Set once the part file exists by this run's own doing; recode deletes the file on failure
    // only then, so a file that was there before is left alone.
    bool bCreated = false;
    AVCodecContext *pVideo = nullptr;
    AVStream *pVideoStream = nullptr;
    AVCodecContext *pAudio = nullptr;
    AVStream *pAudioStream = nullptr;
    AVAudioFifo *pFifo = nullptr;
    AVPacket *pPacket = av_packet_alloc();
    AVFrame *pLastPicture = nullptr; // the picture last coded, held over gaps
    // Counted in ticks of the encoder's time base, so with pictures at their own times it is a
    // number of 1/90000 s steps. The start at -1 lets a first picture take number 0.
    int64_t nLastIndex = -1; // its number, in frames of the output's rate
    // Pictures at their own times rather than on a grid of the output's
    // rate (where the container carries each picture's time): none is left
    // out or shown twice. Each waits for the next one's time, which gives
    // its length.
    bool bExactTimes = false;
    AVFrame *pPending = nullptr;
    // Keyed by time because an encoder can hand packets back late and in another order than the
    // pictures went in.
    std::map<int64_t, int64_t> lengths; // a sent picture's length by its time
    AVPixelFormat sourceFormat = AV_PIX_FMT_NONE; // of the first picture part
    // The sound encoder's lead-in, in samples, where the container cannot
    // place it before the start (its muxer would shift every stream by it):
    // the sound's packets start at zero instead. Where the container does
    // not tell players to skip the lead-in, the sound's first samples give
    // way to it, so that the sound stays with the pictures.
    int nSoundLead = 0;
    int nSoundDrop = 0; // samples still to be dropped from the sound's start
    // This counts samples going into the fifo, silence included, and nCodedSamples those sent on
    // to the encoder. Samples dropped for the lead-in appear in this count but not in the other.
    int64_t nSoundSamples = 0; // the sound laid into the fifo so far
    int64_t nCodedSamples = 0;
    int nFrameSamples = 1024;
    double dGain = 1.0; // of the sound's samples
    bool bCopyVideo = false; // pictures copied into pVideoStream, no encoder
    bool bFailed = false;

    // avformat_free_context does not close the file behind pb, so that has to happen first. The
    // same path serves a run that failed halfway, where several of the pointers are still null.
    ~Output()
    {
        av_frame_free(&pLastPicture);
        av_frame_free(&pPending);
        av_packet_free(&pPacket);
        avcodec_free_context(&pVideo);
        avcodec_free_context(&pAudio);
        if (pFifo)
            av_audio_fifo_free(pFifo);
        if (pCtx) {
            if (pCtx->pb)
                NewFileOutput::close(&pCtx->pb);
            avformat_free_context(pCtx);
        }
    }
};

// One part's input with its decoders and converters.
struct Input
{
    AVFormatContext *pCtx = nullptr;
    int nVideo = -1;
    int nAudio = -1;
    AVCodecContext *pVideoDec = nullptr;
    AVCodecContext *pAudioDec = nullptr;
    SwsContext *pSws = nullptr;
    SwrContext *pSwr = nullptr;
    AVFrame *pFrame = av_frame_alloc();
    AVFrame *pBeforeStart = nullptr; // the latest picture before the start
    int64_t nInputStart = 0; // the file's own first time, microseconds
    int64_t nFrameUs = 40000; // one picture's length
    // Start and end are in the part's own time, with 0 at its first picture. An end of 0 means up
    // to the end of the file.
    int64_t nStartUs = 0;
    int64_t nEndUs = 0;
    int64_t nOffsetUs = 0; // where the part starts in the output
    // -1 says that nothing has been kept yet, which partLengthUs and takePicture tell apart from
    // an end at 0.
    int64_t nSeenEndUs = -1; // the end of the last picture or sound kept
    int64_t nPictureEndUs = -1; // the end of the last picture kept
    // Both streams begin as ended and openPart clears the flag for each one it has a decoder for.
    // A file without sound would otherwise keep readPart going past the picture cut to the end of
    // the file.
    bool bVideoEnded = true;
    bool bAudioEnded = true;
    bool bSoundStarted = false;
    bool bStill = false;
    bool bPictureDecoded = false; // any picture, also one before the start

    ~Input()
    {
        av_frame_free(&pBeforeStart);
        av_frame_free(&pFrame);
        sws_freeContext(pSws);
        swr_free(&pSwr);
        avcodec_free_context(&pVideoDec);
        avcodec_free_context(&pAudioDec);
        avformat_close_input(&pCtx);
    }
};

// When the second call fails the context stays open, and the caller has to close it: Input does so
// in its destructor, the others with avformat_close_input, which accepts a null context.
bool openInputFile(AVFormatContext **ppCtx, const std::string &strPath)
{
    return avformat_open_input(ppCtx, strPath.c_str(), nullptr, nullptr) >= 0
        && avformat_find_stream_info(*ppCtx, nullptr) >= 0;
}

// A cover image in a sound file is reported by FFmpeg as a video stream. It is treated as no
// stream at all, so such a file counts as sound alone.
int bestStream(AVFormatContext *pCtx, AVMediaType type)
{
    const int nStream = av_find_best_stream(pCtx, type, -1, -1, nullptr, 0);
    if (nStream < 0 || (pCtx->streams[nStream]->disposition & AV_DISPOSITION_ATTACHED_PIC))
        return -1;
    return nStream;
}

// An unknown duration is AV_NOPTS_VALUE, a large negative number, and so comes out as 0.
int64_t fileDurationUs(AVFormatContext *pCtx)
{
    return pCtx->duration > 0 ? pCtx->duration : 0;
}

AVCodecContext *openDecoder(AVStream *pStream)
{
    const AVCodec *pCodec = avcodec_find_decoder(pStream->codecpar->codec_id);
    AVCodecContext *pDec = pCodec ? avcodec_alloc_context3(pCodec) : nullptr;
    if (!pDec)
        return nullptr;
    // Between one and four threads; hardware_concurrency may return 0 when it cannot tell, which
    // the inner max turns into 1.
    pDec->thread_count = int(std::min(4u, std::max(1u, std::thread::hardware_concurrency())));
    pDec->pkt_timebase = pStream->time_base;
    // avcodec_free_context also sets the pointer to null, so a decoder that does not open is
    // returned as null like one that does not exist.
    if (avcodec_parameters_to_context(pDec, pStream->codecpar) < 0 || avcodec_open2(pDec, pCodec, nullptr) < 0)
        avcodec_free_context(&pDec);
    return pDec;
}

// ---- choosing and opening the encoders ---------------------------------------

// Codecs worth keeping when the output takes them (no picture formats).
bool keepable(AVCodecID id)
{
    switch (id) {
    case AV_CODEC_ID_H264: case AV_CODEC_ID_HEVC: case AV_CODEC_ID_MPEG4: case AV_CODEC_ID_VP8:
    case AV_CODEC_ID_VP9: case AV_CODEC_ID_WMV2: case AV_CODEC_ID_AAC: case AV_CODEC_ID_MP3:
    case AV_CODEC_ID_FLAC: case AV_CODEC_ID_OPUS: case AV_CODEC_ID_VORBIS: case AV_CODEC_ID_PCM_S16LE:
    case AV_CODEC_ID_WMAV2: case AV_CODEC_ID_AC3:
        return true;
    default:
        return false;
    }
}

// The two x26x encoders are asked for by name because the lookup by id may return another encoder
// for the same codec, while setVideoRate chooses its options by these names. Null when FFmpeg was
// built without the encoder.
const AVCodec *encoderFor(AVCodecID id)
{
    if (id == AV_CODEC_ID_H264)
        return avcodec_find_encoder_by_name("libx264");
    if (id == AV_CODEC_ID_HEVC)
        return avcodec_find_encoder_by_name("libx265");
    return avcodec_find_encoder(id);
}

// An encoder asked for by name is taken or the call returns null; there is no quiet switch to
// another. Without a name the source's codec is kept where the container accepts it and an encoder
// exists, else the container's default is used. An MP4 source written to a WebM file, for
// instance, cannot keep H.264 and gets WebM's default.
const AVCodec *pickEncoder(const std::string &strName, AVCodecID sourceId, const AVOutputFormat *pFormat, bool bVideo)
{
    if (!strName.empty())
        return avcodec_find_encoder_by_name(strName.c_str());
    if (keepable(sourceId) && avformat_query_codec(pFormat, sourceId, FF_COMPLIANCE_NORMAL) == 1) {
        if (const AVCodec *pCodec = encoderFor(sourceId))
            return pCodec;
    }
    const AVCodecID fallback = bVideo ? pFormat->video_codec : pFormat->audio_codec;
    return fallback == AV_CODEC_ID_NONE ? nullptr : encoderFor(fallback);
}

int bitDepth(AVPixelFormat format)
{
    const AVPixFmtDescriptor *pDesc = av_pix_fmt_desc_get(format);
    return pDesc && pDesc->nb_components > 0 ? pDesc->comp[0].depth : 8;
}

// The list ends with AV_PIX_FMT_NONE. It must not be null, which pictureFormat checks before it
// calls this.
bool offers(const AVCodec *pCodec, AVPixelFormat format)
{
    for (const AVPixelFormat *p = pCodec->pix_fmts; *p != AV_PIX_FMT_NONE; ++p) {
        if (*p == format)
            return true;
    }
    return false;
}

// 4:2:0 at the source's bit depth where the encoder has it (a 12-bit
// source at 10 where it has only that), else at 8 bits.
AVPixelFormat pictureFormat(const AVCodec *pCodec, AVPixelFormat source)
{
    if (!pCodec->pix_fmts)
        return AV_PIX_FMT_YUV420P;
    // A 12-bit source with an encoder that lists 8 and 10 bits fails the first test and passes the
    // second, so it is coded at 10. An 8-bit source skips both and stays at 8 even where more is
    // offered.
    const int nDepth = bitDepth(source);
    if (nDepth > 10 && offers(pCodec, AV_PIX_FMT_YUV420P12))
        return AV_PIX_FMT_YUV420P12;
    if (nDepth > 8 && offers(pCodec, AV_PIX_FMT_YUV420P10))
        return AV_PIX_FMT_YUV420P10;
    return offers(pCodec, AV_PIX_FMT_YUV420P) ? AV_PIX_FMT_YUV420P : pCodec->pix_fmts[0];
}

// Constant quality near the source's, or the asked average rate.
void setVideoRate(AVCodecContext *pEnc, const char *szName, int64_t nBitRate, double dFps)
{
    const std::string strName(szName);
    const bool bX26x = strName == "libx264" || strName == "libx265";
    if (bX26x)
        av_opt_set(pEnc->priv_data, "preset", strName == "libx265" ? "ultrafast" : "veryfast", 0);
    // x265 prints its settings and totals straight to the terminal, past
    // FFmpeg's log: only its errors are wanted there.
    if (strName == "libx265")
        av_opt_set(pEnc->priv_data, "x265-params", "log-level=error", 0);
    // rfind with position 0 tests for a prefix, so this takes in both libvpx and libvpx-vp9.
    if (strName.rfind("libvpx", 0) == 0 || strName == "libaom-av1") {
        av_opt_set(pEnc->priv_data, "deadline", "realtime", 0);
        av_opt_set_int(pEnc->priv_data, "cpu-used", 8, 0);
    }
    // For an asked 4,000,000 bits a second the peak is 6,000,000 and the buffer 8,000,000 bits,
    // two seconds at the average. The buffer size is an int, hence the cap. The return keeps the
    // constant quality settings below from being mixed in.
    if (nBitRate > 0) {
        pEnc->bit_rate = nBitRate;
        pEnc->rc_buffer_size = int(std::min<int64_t>(INT32_MAX, nBitRate * 2));
        pEnc->rc_max_rate = nBitRate * 3 / 2;
        return;
    }
    if (bX26x) {
        av_opt_set_int(pEnc->priv_data, "crf", strName == "libx265" ? 24 : 20, 0);
    } else if (strName == "libvpx-vp9" || strName == "libaom-av1") {
        av_opt_set_int(pEnc->priv_data, "crf", 32, 0);
        // These encoders treat crf as plain constant quality only with a bit rate of 0; any other
        // value would act as a limit on it.
        pEnc->bit_rate = 0;
    } else if (strName == "libvpx") {
        av_opt_set_int(pEnc->priv_data, "crf", 10, 0);
        // VP8 needs a rate beside its crf, as a ceiling. It grows with the picture: 1920 x 1080 at
        // 25 a second gives 2,073,600 x 25 x 0.15, or 7,776,000 bits a second.
        pEnc->bit_rate = int64_t(pEnc->width * int64_t(pEnc->height) * dFps * 0.15);
    } else {
        // The remaining encoders get a fixed quantiser of 3, which global_quality expects in
        // lambda units, hence the factor.
        pEnc->flags |= AV_CODEC_FLAG_QSCALE;
        pEnc->global_quality = FF_QP2LAMBDA * 3;
    }
}

// The encoder must already be open: opening is what fills in its headers, and these are copied
// into the stream here. The time base is a wish that the muxer may change when the header is
// written, which is why drainEncoder rescales each packet.
AVStream *addStream(Output &out, AVCodecContext *pEnc)
{
    AVStream *pStream = avformat_new_stream(out.pCtx, nullptr);
    if (!pStream || avcodec_parameters_from_context(pStream->codecpar, pEnc) < 0)
        return nullptr;
    pStream->time_base = pEnc->time_base;
    return pStream;
}

bool openVideoEncoder(Output &out, const AVCodec *pCodec, int nWidth, int nHeight, AVRational fps, int64_t nBitRate)
{
    out.pVideo = avcodec_alloc_context3(pCodec);
    if (!out.pVideo)
        return false;
    AVCodecContext *pEnc = out.pVideo;
    pEnc->width = nWidth;
    pEnc->height = nHeight;
    pEnc->pix_fmt = pictureFormat(pCodec, out.sourceFormat);
    // On the grid one tick is one picture, so picture numbers serve directly as times. With
    // pictures at their own times a tick is 1/90000 s, and fps then only tells the encoder the
    // rate to expect.
    pEnc->time_base = out.bExactTimes ? kExactBase : av_inv_q(fps);
    pEnc->framerate = fps;
    pEnc->sample_aspect_ratio = AVRational{1, 1};
    pEnc->thread_count = int(std::min(4u, std::max(1u, std::thread::hardware_concurrency())));
    pEnc->strict_std_compliance = FF_COMPLIANCE_EXPERIMENTAL;
    // Such containers keep the codec's headers once at the front rather than in the stream. The
    // flag has to be set before the encoder is opened, since the headers are made there.
    if (out.pCtx->oformat->flags & AVFMT_GLOBALHEADER)
        pEnc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    setVideoRate(pEnc, pCodec->name, nBitRate, av_q2d(fps));
    if (avcodec_open2(pEnc, pCodec, nullptr) < 0)
        return false;
    out.pVideoStream = addStream(out, pEnc);
    return out.pVideoStream != nullptr;
}

// Picks the rate nearest to 48000 from a list that ends with 0; of two equally near the earlier
// one stays. A list of 44100, 32000 and 22050 gives 44100. An encoder without a list takes any
// rate and gets 48000.
int soundRate(const AVCodec *pCodec)
{
    if (!pCodec->supported_samplerates)
        return 48000;
    int nBest = pCodec->supported_samplerates[0];
    for (const int *p = pCodec->supported_samplerates; *p; ++p) {
        if (std::abs(*p - 48000) < std::abs(nBest - 48000))
            nBest = *p;
    }
    return nBest;
}

bool openAudioEncoder(Output &out, const AVCodec *pCodec, int64_t nBitRate)
{
    out.pAudio = avcodec_alloc_context3(pCodec);
    if (!out.pAudio)
        return false;
    AVCodecContext *pEnc = out.pAudio;
    pEnc->sample_rate = soundRate(pCodec);
    pEnc->sample_fmt = pCodec->sample_fmts ? pCodec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    const AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    // The encoder's first layout is the fallback; the loop below replaces it with stereo wherever
    // stereo is listed. An encoder that lists nothing gets stereo at once.
    av_channel_layout_copy(&pEnc->ch_layout, pCodec->ch_layouts ? &pCodec->ch_layouts[0] : &stereo);
    for (const AVChannelLayout *p = pCodec->ch_layouts; p && p->nb_channels; ++p) {
        if (av_channel_layout_compare(p, &stereo) == 0)
            av_channel_layout_copy(&pEnc->ch_layout, &stereo);
    }
    pEnc->bit_rate = nBitRate > 0 ? nBitRate : 128000;
    pEnc->time_base = AVRational{1, pEnc->sample_rate};
    pEnc->strict_std_compliance = FF_COMPLIANCE_EXPERIMENTAL;
    if (out.pCtx->oformat->flags & AVFMT_GLOBALHEADER)
        pEnc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(pEnc, pCodec, nullptr) < 0)
        return false;
    // Encoders with a fixed frame size must be fed exactly that many samples, 1024 for common AAC.
    // The others take what comes, and 1024 is then just a handy portion for codeSound.
    const bool bAnySize = pCodec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE;
    out.nFrameSamples = pEnc->frame_size > 0 && !bAnySize ? pEnc->frame_size : 1024;
    // Room for four frames is a starting size: av_audio_fifo_write enlarges the fifo when more
    // comes in.
    out.pFifo = av_audio_fifo_alloc(pEnc->sample_fmt, pEnc->ch_layout.nb_channels, out.nFrameSamples * 4);
    out.pAudioStream = addStream(out, pEnc);
    return out.pFifo && out.pAudioStream;
}

// ---- coding ----------------------------------------------------------------

// Writes what the encoder has ready (all of it when flushed).
bool drainEncoder(Output &out, AVCodecContext *pEnc, AVStream *pStream)
{
    // EAGAIN means that the encoder wants more input and EOF that a flush is complete; both end
    // the loop as success.
    while (true) {
        const int nGot = avcodec_receive_packet(pEnc, out.pPacket);
        if (nGot == AVERROR(EAGAIN) || nGot == AVERROR_EOF)
            return true;
        if (nGot < 0)
            return false;
        // A picture lasts one frame of the output's rate, or until the next
        // one at its own time (the muxer would otherwise guess the last
        // one's length, and the file come short).
        if (pEnc == out.pVideo && out.bExactTimes) {
            // The lookup has to come before the rescaling below, because the map's keys are in the
            // encoder's time base. The entry is removed once used, so the map holds no more than
            // the pictures still inside the encoder.
            const auto length = out.lengths.find(out.pPacket->pts);
            out.pPacket->duration = length == out.lengths.end() ? 1 : length->second;
            if (length != out.lengths.end())
                out.lengths.erase(length);
        } else if (pEnc == out.pVideo && out.pPacket->duration <= 0) {
            out.pPacket->duration = 1;
        }
        av_packet_rescale_ts(out.pPacket, pEnc->time_base, pStream->time_base);
        out.pPacket->stream_index = pStream->index;
        // The call takes over the packet's data and leaves the packet blank, so the same one
        // serves the next round.
        if (av_interleaved_write_frame(out.pCtx, out.pPacket) < 0)
            return false;
    }
}

// A null frame starts the flush, and an error on it is ignored so that what is ready can still be
// written. As each send is followed by a full drain, the encoder does not refuse a picture for
// want of room.
bool encode(Output &out, AVCodecContext *pEnc, AVStream *pStream, const AVFrame *pFrame)
{
    if (avcodec_send_frame(pEnc, pFrame) < 0 && pFrame)
        return false;
    return drainEncoder(out, pEnc, pStream);
}

// Sends the picture waiting for its length: it lasts until nUntil.
bool sendPending(Output &out, int64_t nUntil)
{
    if (!out.pPending)
        return true;
    // At least one tick, since a length of 0 would give two pictures the same time. With a picture
    // at tick 3600 and the next at 7200 the length is 3600 ticks, or 40 ms.
    out.lengths[out.pPending->pts] = std::max<int64_t>(1, nUntil - out.pPending->pts);
    const bool bOk = encode(out, out.pVideo, out.pVideoStream, out.pPending);
    av_frame_free(&out.pPending);
    return bOk;
}

bool codePicture(Output &out, AVFrame *pPicture, int64_t nIndex)
{
    pPicture->pts = nIndex;
    pPicture->pict_type = AV_PICTURE_TYPE_NONE;
    // The time of this picture settles the length of the one before it, which is therefore sent
    // now, while this one waits in turn. The final one is sent by runParts.
    if (out.bExactTimes) {
        if (!sendPending(out, nIndex))
            return false;
        out.pPending = av_frame_clone(pPicture);
        out.nLastIndex = nIndex;
        return out.pPending != nullptr;
    }
    if (!encode(out, out.pVideo, out.pVideoStream, pPicture))
        return false;
    out.nLastIndex = nIndex;
    av_frame_free(&out.pLastPicture);
    // The clone shares the picture's data by reference count, so keeping it for holdPicture costs
    // no copy.
    out.pLastPicture = av_frame_clone(pPicture);
    return true;
}

// Rounds to the nearest tick. At 25 pictures a second 59,000 us is 1.475 frames and gives 1, while
// 61,000 us is 1.525 and gives 2; in 1/90000 s ticks 40,000 us gives 3600.
int64_t frameIndex(const Output &out, int64_t nOutUs)
{
    return av_rescale_q_rnd(nOutUs, kUs, out.pVideo->time_base, AV_ROUND_NEAR_INF);
}

// The picture starts out black all over, so that whatever scalePicture does not cover shows as
// black bars, and holdPicture can use it as it is. The caller owns it and gets null when no memory
// can be had for the data.
AVFrame *newPicture(const Output &out)
{
    AVFrame *pPicture = av_frame_alloc();
    pPicture->format = out.pVideo->pix_fmt;
    pPicture->width = out.pVideo->width;
    pPicture->height = out.pVideo->height;
    if (av_frame_get_buffer(pPicture, 0) < 0) {
        av_frame_free(&pPicture);
        return nullptr;
    }
    ptrdiff_t lines[4];
    for (int i = 0; i < 4; ++i)
        lines[i] = pPicture->linesize[i];
    av_image_fill_black(pPicture->data, lines, AVPixelFormat(pPicture->format), AVCOL_RANGE_MPEG, pPicture->width,
        pPicture->height);
    return pPicture;
}

// The picture's place inside the output: whole, centred, even.
void fitInto(int nSrcW, int nSrcH, int nW, int nH, int *pX, int *pY, int *pFitW, int *pFitH)
{
    // The full width is tried first and the full height if that comes out too tall. A 1080 x 1920
    // source in 1280 x 720 would need a height of 2276, so the height becomes 720 and the width
    // 405, cut to 404. It is then placed at x = 438, y = 0.
    int nFitW = nW;
    int nFitH = int(std::lround(double(nW) * nSrcH / std::max(1, nSrcW)));
    if (nFitH > nH) {
        nFitH = nH;
        nFitW = int(std::lround(double(nH) * nSrcW / std::max(1, nSrcH)));
    }
    *pFitW = std::max(2, nFitW & ~1);
    *pFitH = std::max(2, nFitH & ~1);
    *pX = ((nW - *pFitW) / 2) & ~1;
    *pY = ((nH - *pFitH) / 2) & ~1;
}

AVFrame *scalePicture(const Output &out, Input &in, const AVFrame *pSource)
{
    AVFrame *pPicture = newPicture(out);
    if (!pPicture)
        return nullptr;
    int nX = 0, nY = 0, nFitW = 0, nFitH = 0;
    fitInto(pSource->width, pSource->height, pPicture->width, pPicture->height, &nX, &nY, &nFitW, &nFitH);
    // The converter is kept in the part's input and reused while sizes and formats stay the same.
    // A source that changes its size midway gets a new one here.
    in.pSws = sws_getCachedContext(in.pSws, pSource->width, pSource->height, AVPixelFormat(pSource->format), nFitW,
        nFitH, AVPixelFormat(pPicture->format), SWS_BICUBIC, nullptr, nullptr, nullptr);
    const AVPixFmtDescriptor *pDesc = av_pix_fmt_desc_get(AVPixelFormat(pPicture->format));
    if (!in.pSws || !pDesc) {
        av_frame_free(&pPicture);
        return nullptr;
    }
    // The scaler writes straight into the fitted area, so each plane's pointer is moved to that
    // area's corner. In 4:2:0 an x of 438 is 438 samples into the brightness plane and 219 into
    // the colour planes. That halving is exact because fitInto gives even places; an odd one would
    // put colour and brightness out of line.
    uint8_t *dst[4] = {};
    for (int c = 0; c < pDesc->nb_components; ++c) {
        const int nPlane = pDesc->comp[c].plane;
        const bool bChroma = c == 1 || c == 2;
        const int nShiftX = bChroma ? pDesc->log2_chroma_w : 0;
        const int nShiftY = bChroma ? pDesc->log2_chroma_h : 0;
        dst[nPlane] = pPicture->data[nPlane] + (nY >> nShiftY) * pPicture->linesize[nPlane]
            + (nX >> nShiftX) * pDesc->comp[c].step;
    }
    sws_scale(in.pSws, pSource->data, pSource->linesize, 0, pSource->height, dst, pPicture->linesize);
    return pPicture;
}

// Codes a picture of the part at nOutUs in the output; on the output rate's
// grid, a picture that falls on a frame already coded is left out (at their
// own times, one that comes no later than the last is put right after it).
bool putPicture(Output &out, Input &in, const AVFrame *pSource, int64_t nOutUs)
{
    int64_t nIndex = frameIndex(out, nOutUs);
    // Thins out a source that is faster than the output. With 50 pictures a second into 25, the
    // times 0, 20, 40 and 60 ms give the numbers 0, 1, 1 and 2, and the third picture is left out.
    if (nIndex <= out.nLastIndex && !out.bExactTimes)
        return true;
    // This changes something only with pictures at their own times; on the grid the check above
    // has already made sure of it. Encoders need times that keep rising.
    nIndex = std::max(nIndex, out.nLastIndex + 1);
    AVFrame *pPicture = scalePicture(out, in, pSource);
    const bool bOk = pPicture && codePicture(out, pPicture, nIndex);
    av_frame_free(&pPicture);
    return bOk;
}

// The last picture coded stays up until nUntilUs (a part without pictures
// shows black). At their own times a picture lasts until the next one: it
// is not coded again.
bool holdPicture(Output &out, int64_t nFromUs, int64_t nUntilUs)
{
    // The last frame that still belongs to the part. An end at 1 s and 25 pictures a second gives
    // 24, as frame 25 is the first of the next part.
    const int64_t nLast = frameIndex(out, nUntilUs) - 1;
    // The second test finds a part that has coded no picture of its own: if it starts at frame 25
    // and the last number is still 24, a black one goes in at 25. Without that the picture of the
    // part before would stay up through this one.
    if ((!out.pLastPicture && !out.bExactTimes) || frameIndex(out, nFromUs) > out.nLastIndex) {
        AVFrame *pBlack = newPicture(out);
        const int64_t nFirst = std::max(out.nLastIndex + 1, frameIndex(out, nFromUs));
        // A part too short for a single frame has nFirst past nLast, and nothing is coded for it.
        const bool bOk = pBlack && (nFirst > nLast || codePicture(out, pBlack, nFirst));
        av_frame_free(&pBlack);
        if (!bOk)
            return false;
    }
    if (out.bExactTimes || nLast <= out.nLastIndex)
        return true;
    // One copy on the last frame is enough. If the last picture coded was number 10 and the part
    // runs to 24, the copy at 24 gives the stream its full length, and until then number 10 stays
    // on screen.
    AVFrame *pHeld = av_frame_clone(out.pLastPicture);
    const bool bOk = pHeld && codePicture(out, pHeld, nLast);
    av_frame_free(&pHeld);
    return bOk;
}

// best_effort_timestamp is preferred because FFmpeg fills it by guesswork where a frame's own time
// is missing or does not fit. The result is in the part's time and is negative for a frame before
// the first picture, such as sound that starts earlier.
int64_t frameTimeUs(const Input &in, const AVFrame *pFrame, int nStream)
{
    const int64_t nTs = pFrame->best_effort_timestamp != AV_NOPTS_VALUE ? pFrame->best_effort_timestamp : pFrame->pts;
    if (nTs == AV_NOPTS_VALUE)
        return AV_NOPTS_VALUE;
    return av_rescale_q(nTs, in.pCtx->streams[nStream]->time_base, kUs) - in.nInputStart;
}

bool takePicture(Output &out, Input &in, const AVFrame *pFrame)
{
    int64_t nUs = frameTimeUs(in, pFrame, in.nVideo);
    // A picture without a time is put where the last one ended, or at the part's start if it is
    // the first.
    if (nUs == AV_NOPTS_VALUE)
        nUs = in.nSeenEndUs < 0 ? in.nStartUs : in.nSeenEndUs;
    // A picture that begins on the end belongs after the cut. With an end at 2,000,000 us one at
    // 1,999,700 is already left out, so rounding in a file's times cannot let an extra picture
    // through. The flag lets readPart stop before the end of the file.
    if (in.nEndUs > 0 && nUs >= in.nEndUs - kTouchUs) {
        in.bVideoEnded = true;
        return true;
    }
    if (nUs < in.nStartUs - kTouchUs) {
        // Shown at the start unless a picture falls right on it.
        av_frame_free(&in.pBeforeStart);
        in.pBeforeStart = av_frame_clone(pFrame);
        return true;
    }
    in.nSeenEndUs = std::max(in.nSeenEndUs, nUs + in.nFrameUs);
    in.nPictureEndUs = std::max(in.nPictureEndUs, nUs + in.nFrameUs);
    // In an output of sound alone the pictures are decoded just to measure the part, since
    // partLengthUs goes by them.
    if (!out.pVideo)
        return true;
    if (in.pBeforeStart) {
        // With a cut between two pictures the earlier one is what a viewer sees at that moment, so
        // it goes in at the part's very start. It is dropped when the first kept picture lies
        // within kTouchUs of the start and takes that place itself.
        const bool bOk = nUs <= in.nStartUs + kTouchUs || putPicture(out, in, in.pBeforeStart, in.nOffsetUs);
        av_frame_free(&in.pBeforeStart);
        if (!bOk)
            return false;
    }
    // A picture up to half a millisecond early passes the test above, and the max puts it on the
    // start rather than before it.
    return putPicture(out, in, pFrame, in.nOffsetUs + std::max<int64_t>(0, nUs - in.nStartUs));
}

// A copied picture keeps its coding; only its times move to the output's
// start.
bool copyPicture(Output &out, Input &in, AVPacket *pPacket)
{
    const AVRational base = in.pCtx->streams[in.nVideo]->time_base;
    const int64_t nShift = av_rescale_q(in.nInputStart, kUs, base);
    if (pPacket->dts != AV_NOPTS_VALUE)
        pPacket->dts -= nShift;
    if (pPacket->pts != AV_NOPTS_VALUE) {
        pPacket->pts -= nShift;
        // The end is worked out before the packet is rescaled, while its times are still in the
        // input's base. partLengthUs needs it because copied pictures do not pass through
        // takePicture.
        const int64_t nEndUs = av_rescale_q(pPacket->pts + std::max<int64_t>(0, pPacket->duration), base, kUs);
        in.nSeenEndUs = std::max(in.nSeenEndUs, nEndUs);
        in.nPictureEndUs = std::max(in.nPictureEndUs, nEndUs);
    }
    av_packet_rescale_ts(pPacket, base, out.pVideoStream->time_base);
    pPacket->stream_index = out.pVideoStream->index;
    // The position in the old file means nothing in the new one; -1 marks it as unknown.
    pPacket->pos = -1;
    return av_interleaved_write_frame(out.pCtx, pPacket) >= 0;
}

// ---- sound -----------------------------------------------------------------

bool codeSound(Output &out, bool bFlush)
{
    AVCodecContext *pEnc = out.pAudio;
    // Takes whole frames as long as the fifo has them; with bFlush also the short rest at the end.
    // Between calls up to one frame less a sample stays behind, so sound from two parts can share
    // a frame.
    while (av_audio_fifo_size(out.pFifo) >= out.nFrameSamples || (bFlush && av_audio_fifo_size(out.pFifo) > 0)) {
        if (out.nSoundDrop > 0) {
            const int nDrop = std::min(out.nSoundDrop, av_audio_fifo_size(out.pFifo));
            av_audio_fifo_drain(out.pFifo, nDrop);
            out.nSoundDrop -= nDrop;
            continue;
        }
        AVFrame *pFrame = av_frame_alloc();
        const int nTake = std::min(out.nFrameSamples, av_audio_fifo_size(out.pFifo));
        // An encoder with a fixed size gets a full last frame too, the rest of it silent: with 300
        // samples left of 1024, the other 724 stay as the silence laid in below. Other encoders
        // get a frame of just the samples there are.
        const bool bFixed = !(pEnc->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) && pEnc->frame_size > 0;
        pFrame->nb_samples = bFixed ? out.nFrameSamples : nTake;
        pFrame->format = pEnc->sample_fmt;
        pFrame->sample_rate = pEnc->sample_rate;
        av_channel_layout_copy(&pFrame->ch_layout, &pEnc->ch_layout);
        bool bOk = av_frame_get_buffer(pFrame, 0) >= 0;
        if (bOk) {
            av_samples_set_silence(pFrame->extended_data, 0, pFrame->nb_samples, pEnc->ch_layout.nb_channels,
                pEnc->sample_fmt);
            bOk = av_audio_fifo_read(out.pFifo, reinterpret_cast<void **>(pFrame->extended_data), nTake) == nTake;
        }
        // The encoder puts its first packet earlier by the lead-in. With a lead of 1024 the first
        // frame is therefore sent at 1024, and its packet comes out at 0.
        pFrame->pts = out.nCodedSamples + out.nSoundLead;
        out.nCodedSamples += pFrame->nb_samples;
        bOk = bOk && encode(out, pEnc, out.pAudioStream, pFrame);
        av_frame_free(&pFrame);
        if (!bOk)
            return false;
    }
    return true;
}

// Silence up to nUntilUs of the output (nothing when the sound is there).
bool soundSilenceTo(Output &out, int64_t nUntilUs)
{
    // The target is a total from the output's start, compared with all sound laid in so far, so
    // rounding does not add up from part to part. With 47,000 samples there and a target of 1 s at
    // 48,000 Hz, 1,000 silent ones follow. Sound already past the target is not cut back.
    const int64_t nTarget = av_rescale_q(nUntilUs, kUs, out.pAudio->time_base);
    const int nChannels = out.pAudio->ch_layout.nb_channels;
    while (out.nSoundSamples < nTarget) {
        const int nCount = int(std::min<int64_t>(nTarget - out.nSoundSamples, 4096));
        uint8_t **ppData = nullptr;
        if (av_samples_alloc_array_and_samples(&ppData, nullptr, nChannels, nCount, out.pAudio->sample_fmt, 0) < 0)
            return false;
        av_samples_set_silence(ppData, 0, nCount, nChannels, out.pAudio->sample_fmt);
        const int nWritten = av_audio_fifo_write(out.pFifo, reinterpret_cast<void **>(ppData), nCount);
        // The samples lie in one block that the first pointer owns; the array of pointers is a
        // second allocation and is freed after it.
        av_freep(&ppData[0]);
        av_freep(&ppData);
        if (nWritten != nCount)
            return false;
        out.nSoundSamples += nCount;
    }
    return codeSound(out, false);
}

bool openResampler(const Output &out, Input &in, const AVFrame *pFrame)
{
    AVChannelLayout layout;
    // Some files give a number of channels without saying which they are. The resampler needs a
    // real layout, so the usual one for that number is assumed.
    if (pFrame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&layout, pFrame->ch_layout.nb_channels);
    else
        av_channel_layout_copy(&layout, &pFrame->ch_layout);
    const int nRet = swr_alloc_set_opts2(&in.pSwr, &out.pAudio->ch_layout, out.pAudio->sample_fmt,
        out.pAudio->sample_rate, &layout, AVSampleFormat(pFrame->format), pFrame->sample_rate, 0, nullptr);
    const bool bMonoToStereo = layout.nb_channels == 1 && out.pAudio->ch_layout.nb_channels == 2;
    av_channel_layout_uninit(&layout);
    // Mono sound goes to both sides whole, as a player plays a mono file:
    // the resampler's own mix would put it 3 dB lower on each.
    static const double kBothSides[2] = {1.0, 1.0};
    // The matrix has to be set between the allocation and swr_init, which would otherwise build
    // the resampler's own.
    if (nRet >= 0 && bMonoToStereo && swr_set_matrix(in.pSwr, kBothSides, 1) < 0)
        return false;
    return nRet >= 0 && swr_init(in.pSwr) >= 0;
}

template <typename T>
void scaleSamples(uint8_t *pData, size_t nCount, double dGain, double dZero, double dLow, double dHigh)
{
    T *pSample = reinterpret_cast<T *>(pData);
    for (size_t i = 0; i < nCount; ++i) {
        // dZero is the value of silence, 128 for unsigned 8-bit samples and 0 for the rest. With a
        // gain of 2 an 8-bit sample of 200 becomes (200 - 128) x 2 + 128 = 272 and is held at 255.
        const double dValue = std::clamp((double(pSample[i]) - dZero) * dGain + dZero, dLow, dHigh);
        if constexpr (std::is_integral_v<T>)
            pSample[i] = T(std::llround(dValue));
        else
            pSample[i] = T(dValue);
    }
}

// Samples in the encoder's format made louder (or softer) by dGain; what
// would pass full scale is held at it rather than wrapping round.
void applyGain(uint8_t **ppData, int nSamples, const AVCodecContext *pEnc, double dGain)
{
    const bool bPlanar = av_sample_fmt_is_planar(pEnc->sample_fmt);
    const int nChannels = pEnc->ch_layout.nb_channels;
    // Planar sound has one block for each channel, packed sound one block with the channels
    // interleaved. For 1,000 stereo samples that is two rounds of 1,000 values or one round of
    // 2,000.
    const size_t nCount = size_t(nSamples) * size_t(bPlanar ? 1 : nChannels);
    for (int i = 0; i < (bPlanar ? nChannels : 1); ++i) {
        switch (av_get_packed_sample_fmt(pEnc->sample_fmt)) {
        case AV_SAMPLE_FMT_U8: scaleSamples<uint8_t>(ppData[i], nCount, dGain, 128, 0, 255); break;
        case AV_SAMPLE_FMT_S16: scaleSamples<int16_t>(ppData[i], nCount, dGain, 0, INT16_MIN, INT16_MAX); break;
        case AV_SAMPLE_FMT_S32: scaleSamples<int32_t>(ppData[i], nCount, dGain, 0, INT32_MIN, INT32_MAX); break;
        // The highest 64-bit integer has no exact double and would round up past the type's range,
        // so the limits are set a little inside it.
        case AV_SAMPLE_FMT_S64: scaleSamples<int64_t>(ppData[i], nCount, dGain, 0, -9.2e18, 9.2e18); break;
        case AV_SAMPLE_FMT_FLT: scaleSamples<float>(ppData[i], nCount, dGain, 0, -1, 1); break;
        case AV_SAMPLE_FMT_DBL: scaleSamples<double>(ppData[i], nCount, dGain, 0, -1, 1); break;
        default: break;
        }
    }
}

// Converts nCount samples from nSkip on (all the resampler holds for a
// null frame) into the fifo.
bool convertSound(Output &out, Input &in, const AVFrame *pFrame, int nSkip, int nCount)
{
    const uint8_t *source[AV_NUM_DATA_POINTERS] = {};
    int nPlanes = 0;
    if (pFrame) {
        const int nBytes = av_get_bytes_per_sample(AVSampleFormat(pFrame->format));
        const bool bPlanar = av_sample_fmt_is_planar(AVSampleFormat(pFrame->format));
        const int nChannels = pFrame->ch_layout.nb_channels;
        nPlanes = std::min(bPlanar ? nChannels : 1, AV_NUM_DATA_POINTERS);
        // Moves the start of each plane past the samples cut off. Skipping 100 samples of 16-bit
        // stereo is 400 bytes in packed sound and 200 in each plane of planar sound.
        for (int i = 0; i < nPlanes; ++i)
            source[i] = pFrame->extended_data[i] + size_t(nSkip) * nBytes * (bPlanar ? 1 : nChannels);
    }
    // An upper bound that counts what the resampler still holds as well as the new samples. For a
    // flush nCount is 0, and a result of 0 means that nothing is left inside.
    const int nRoom = swr_get_out_samples(in.pSwr, nCount);
    if (nRoom <= 0)
        return true;
    uint8_t **ppData = nullptr;
    const int nChannels = out.pAudio->ch_layout.nb_channels;
    if (av_samples_alloc_array_and_samples(&ppData, nullptr, nChannels, nRoom, out.pAudio->sample_fmt, 0) < 0)
        return false;
    const int nMade = swr_convert(in.pSwr, ppData, nRoom, pFrame ? source : nullptr, pFrame ? nCount : 0);
    // The gain comes after the conversion, so applyGain has a single format to deal with, the
    // encoder's.
    if (nMade > 0 && out.dGain != 1.0)
        applyGain(ppData, nMade, out.pAudio, out.dGain);
    const bool bOk = nMade >= 0 && av_audio_fifo_write(out.pFifo, reinterpret_cast<void **>(ppData), nMade) == nMade;
    av_freep(&ppData[0]);
    av_freep(&ppData);
    out.nSoundSamples += std::max(0, nMade);
    return bOk && codeSound(out, false);
}

bool takeSound(Output &out, Input &in, const AVFrame *pFrame)
{
    const int64_t nUs = frameTimeUs(in, pFrame, in.nAudio);
    // Sound without a time cannot be placed against the cuts and is passed over.
    if (nUs == AV_NOPTS_VALUE || pFrame->sample_rate <= 0 || pFrame->nb_samples <= 0)
        return true;
    if (in.nEndUs > 0 && nUs >= in.nEndUs) {
        in.bAudioEnded = true;
        return true;
    }
    const int64_t nRate = pFrame->sample_rate;
    // Cuts are made to the sample. With a start at 1,000,000 us and a frame of 1024 samples at
    // 990,000 us and 48,000 Hz, the first 480 are skipped and 544 kept. The clamp gives 0 for a
    // frame after the start and the whole frame for one that ends before it.
    const int nSkip = int(std::clamp<int64_t>((in.nStartUs - nUs) * nRate / AV_TIME_BASE, 0, pFrame->nb_samples));
    int nCount = pFrame->nb_samples - nSkip;
    if (in.nEndUs > 0)
        nCount = int(std::min<int64_t>(nCount, (in.nEndUs - nUs) * nRate / AV_TIME_BASE - nSkip));
    if (nCount <= 0)
        return true;
    const int64_t nKeptUs = nUs + nSkip * AV_TIME_BASE / nRate;
    // Noted before the check for an encoder, so a file of sound alone has a length even when the
    // output takes no sound.
    in.nSeenEndUs = std::max(in.nSeenEndUs, nKeptUs + nCount * AV_TIME_BASE / nRate);
    if (!out.pAudio)
        return true;
    // The first sound kept opens the resampler with the format the decoder really delivers and
    // fills the time before it with silence, including a late start within the part. After that
    // the sound is laid end to end, and its times matter just for the cuts and the length.
    if (!in.bSoundStarted) {
        in.bSoundStarted = true;
        if (!openResampler(out, in, pFrame)
            || !soundSilenceTo(out, in.nOffsetUs + std::max<int64_t>(0, nKeptUs - in.nStartUs)))
            return false;
    }
    return convertSound(out, in, pFrame, nSkip, nCount);
}

// ---- one part --------------------------------------------------------------

// Where the part's times count from: the first picture, as the preview
// shows it at 0 (a sound that starts earlier is cut there), else the file's
// start.
int64_t timelineStartUs(const AVFormatContext *pCtx, int nVideo)
{
    const AVStream *pVideo = nVideo >= 0 ? pCtx->streams[nVideo] : nullptr;
    if (pVideo && pVideo->start_time != AV_NOPTS_VALUE)
        return av_rescale_q(pVideo->start_time, pVideo->time_base, kUs);
    return pCtx->start_time == AV_NOPTS_VALUE ? 0 : pCtx->start_time;
}

// Fills in for one part; on failure pError holds the reason and Input's destructor frees what was
// opened. A stream without a usable decoder is passed over as long as the other one has one.
bool openPart(Input &in, const MediaRecoder::Part &part, std::string *pError)
{
    if (!openInputFile(&in.pCtx, part.strPath)) {
        *pError = "The file cannot be read: " + part.strPath;
        return false;
    }
    in.nStartUs = std::max<int64_t>(0, part.nStartUs);
    in.nEndUs = std::max<int64_t>(0, part.nEndUs);
    in.nVideo = bestStream(in.pCtx, AVMEDIA_TYPE_VIDEO);
    in.nAudio = bestStream(in.pCtx, AVMEDIA_TYPE_AUDIO);
    in.nInputStart = timelineStartUs(in.pCtx, in.nVideo);
    if (in.nVideo >= 0) {
        AVStream *pStream = in.pCtx->streams[in.nVideo];
        in.pVideoDec = openDecoder(pStream);
        // The average rate comes first, with r_frame_rate as the fallback. 25 a second makes
        // nFrameUs 40,000; without any rate the default of the same value stays, and the floor of
        // 1 ms keeps absurd rates from giving pictures no length.
        const AVRational rate = pStream->avg_frame_rate.num > 0 ? pStream->avg_frame_rate : pStream->r_frame_rate;
        if (rate.num > 0 && rate.den > 0)
            in.nFrameUs = std::max<int64_t>(1000, av_rescale_q(1, av_inv_q(rate), kUs));
        in.bVideoEnded = !in.pVideoDec;
    }
    if (in.nAudio >= 0) {
        in.pAudioDec = openDecoder(in.pCtx->streams[in.nAudio]);
        in.bAudioEnded = !in.pAudioDec;
    }
    in.bStill = in.pVideoDec && !in.pAudioDec
        && (in.pCtx->iformat->flags & AVFMT_NOTIMESTAMPS || in.pCtx->streams[in.nVideo]->nb_frames == 1
            || std::string(in.pCtx->iformat->name).find("_pipe") != std::string::npos
            || std::string(in.pCtx->iformat->name) == "image2");
    if (!in.pVideoDec && !in.pAudioDec) {
        *pError = "The file holds no picture or sound that can be read: " + part.strPath;
        return false;
    }
    // The seek goes to a point at or before the start, from which the decoders can build their
    // pictures; takePicture and takeSound then drop what lies ahead of the cut. That also covers a
    // seek that fails, as reading then runs from the file's beginning. The file's own first time
    // is added because the demuxer does not count from the first picture.
    if (in.nStartUs > 0 && !in.bStill)
        av_seek_frame(in.pCtx, -1, in.nInputStart + in.nStartUs, AVSEEK_FLAG_BACKWARD);
    return true;
}

// A null packet makes the decoder give out what it still holds. False means that the output
// failed, not that the input was damaged.
bool decodeInto(Output &out, Input &in, AVCodecContext *pDec, const AVPacket *pPacket, bool bVideo)
{
    if (avcodec_send_packet(pDec, pPacket) < 0 && pPacket)
        return true; // a damaged packet is skipped
    while (avcodec_receive_frame(pDec, in.pFrame) == 0) {
        // Noted before any cut is applied, so that runParts can tell pictures that were all cut
        // away from pictures that could not be decoded.
        in.bPictureDecoded = in.bPictureDecoded || bVideo;
        const bool bOk = bVideo ? takePicture(out, in, in.pFrame) : takeSound(out, in, in.pFrame);
        av_frame_unref(in.pFrame);
        if (!bOk)
            return false;
    }
    return true;
}

struct Progress
{
    const std::function<void(int)> *pReport = nullptr;
    int64_t nTotalUs = 1;
    int nLast = -1;

    void at(int64_t nDoneUs)
    {
        // Stops at 99, because recode reports 100 itself once the file has its final name. The
        // callback runs only when the number changes, not for each packet.
        const int nPercent = int(std::clamp<int64_t>(nDoneUs * 100 / std::max<int64_t>(1, nTotalUs), 0, 99));
        if (nPercent != nLast && pReport && *pReport) {
            nLast = nPercent;
            (*pReport)(nPercent);
        }
    }
};

MediaRecoder::Result readPart(Output &out, Input &in, const std::atomic<bool> &bAbort, Progress &progress)
{
    AVPacket *pPacket = av_packet_alloc();
    MediaRecoder::Result result = MediaRecoder::Done;
    bool bEof = false;
    // Reading stops early once both streams have passed the cut, so a short piece of a long file
    // does not cost a read to its end.
    while (pPacket && !(in.bVideoEnded && in.bAudioEnded)) {
        if (bAbort) {
            result = MediaRecoder::Aborted;
            break;
        }
        // Any failure to read is taken as the end of the file, so a file broken off in the middle
        // still gives what came before.
        if (av_read_frame(in.pCtx, pPacket) < 0) {
            bEof = true;
            break;
        }
        const int nIn = pPacket->stream_index;
        bool bOk = true;
        // A copied stream needs no decoding, so this test has to come before the one that would
        // decode it.
        if (nIn == in.nVideo && out.bCopyVideo)
            bOk = copyPicture(out, in, pPacket);
        else if (nIn == in.nVideo && !in.bVideoEnded)
            bOk = decodeInto(out, in, in.pVideoDec, pPacket, true);
        else if (nIn == in.nAudio && !in.bAudioEnded)
            bOk = decodeInto(out, in, in.pAudioDec, pPacket, false);
        av_packet_unref(pPacket);
        if (!bOk) {
            result = MediaRecoder::Failed;
            break;
        }
        progress.at(in.nOffsetUs + std::max<int64_t>(0, in.nSeenEndUs - in.nStartUs));
    }
    av_packet_free(&pPacket);
    // What the decoders still hold belongs to the part when the file ended.
    if (result == MediaRecoder::Done && bEof) {
        // Decoders hold back pictures to put them in order, so without this the last few would be
        // missing. A stream that already reached its cut is not drained, as what it holds lies
        // past the end.
        if ((in.pVideoDec && !in.bVideoEnded && !out.bCopyVideo && !decodeInto(out, in, in.pVideoDec, nullptr, true))
            || (in.pAudioDec && !in.bAudioEnded && !decodeInto(out, in, in.pAudioDec, nullptr, false)))
            result = MediaRecoder::Failed;
    }
    return result;
}

// The part's length in the output once it has been read.
int64_t partLengthUs(const Input &in)
{
    if (in.bStill)
        return MediaRecoder::kStillUs;
    // The pictures set the length where there are any: coded sound runs a
    // little past them.
    int64_t nEnd = in.nPictureEndUs >= 0 ? in.nPictureEndUs : in.nSeenEndUs;
    // With a cut from 1 s to 3 s, a last picture ending at 3.02 s is held to 3 s and the length is
    // 2 s; if the file's pictures end at 2.4 s the length is 1.4 s. When nothing was kept, the
    // asked end counts.
    if (in.nEndUs > 0 && (nEnd < 0 || nEnd > in.nEndUs))
        nEnd = in.nEndUs;
    return std::max<int64_t>(0, nEnd - in.nStartUs);
}

// Brings pictures and sound to the same end before the next part begins; a stream left short here
// would run early for the rest of the output.
bool closePart(Output &out, Input &in, int64_t nLengthUs)
{
    const int64_t nEndUs = in.nOffsetUs + nLengthUs;
    if (out.pVideo && !holdPicture(out, in.nOffsetUs, nEndUs))
        return false;
    if (!out.pAudio)
        return true;
    // Changing the rate leaves a few samples in the resampler. They have to come out before the
    // silence, or they would be lost with the part's input. A part without sound has no resampler
    // and gets silence for its whole length.
    if (in.pSwr && !convertSound(out, in, nullptr, 0, 0))
        return false;
    return soundSilenceTo(out, nEndUs);
}

// ---- the whole output ----------------------------------------------------------

struct Plan
{
    std::vector<MediaRecoder::Probe> probes;
    int nWidth = 0;
    int nHeight = 0;
    // Stays at 25 when the first part with pictures is a still or gives no usable rate.
    AVRational fps{25, 1};
    AVCodecID videoSource = AV_CODEC_ID_NONE;
    AVCodecID audioSource = AV_CODEC_ID_NONE;
    AVPixelFormat pictureFormat = AV_PIX_FMT_NONE; // of the first picture part
    bool bVideo = false;
    bool bAudio = false;
    int64_t nTotalUs = 0;
    std::string strCopyVideoFrom; // the whole file whose pictures may be copied
};

// At most 60 pictures a second, a whole number where the source is close
// to one (encoders of the older codecs take small time bases only).
AVRational outputRate(double dFps)
{
    dFps = std::min(60.0, dFps);
    // A measured 24.995 becomes 25/1, while 29.97 is 0.03 away from 30 and is kept as a fraction.
    // A source with 120 pictures a second comes out at 60.
    if (std::fabs(dFps - std::round(dFps)) < 0.01)
        return AVRational{int(std::lround(dFps)), 1};
    return av_d2q(dFps, 60000);
}

// Returns AV_CODEC_ID_NONE when the file or the stream is missing. pFps is left as it was for a
// rate outside 5 to 120, so the caller's own default holds then.
AVCodecID codecOf(
    const std::string &strPath, AVMediaType type, AVRational *pFps, AVPixelFormat *pFormat = nullptr)
{
    AVFormatContext *pCtx = nullptr;
    AVCodecID id = AV_CODEC_ID_NONE;
    if (openInputFile(&pCtx, strPath)) {
        const int nStream = bestStream(pCtx, type);
        if (nStream >= 0) {
            id = pCtx->streams[nStream]->codecpar->codec_id;
            if (pFormat)
                *pFormat = AVPixelFormat(pCtx->streams[nStream]->codecpar->format);
            const AVRational rate = pCtx->streams[nStream]->avg_frame_rate;
            if (pFps && rate.num > 0 && rate.den > 0 && av_q2d(rate) >= 5 && av_q2d(rate) <= 120)
                *pFps = outputRate(av_q2d(rate));
        }
    }
    avformat_close_input(&pCtx);
    return id;
}

// The first part with pictures settles size, rate, codec and format for the whole output, and the
// first with sound the sound's codec. Later parts are fitted into that. Every part is probed
// before anything is written, so an unreadable one ends the run before a file exists.
bool makePlan(const std::vector<MediaRecoder::Part> &parts, const MediaRecoder::Options &options, Plan *pPlan,
    std::string *pError)
{
    for (const MediaRecoder::Part &part : parts) {
        const MediaRecoder::Probe probe = MediaRecoder::probe(part.strPath);
        if (!probe.bOk) {
            *pError = "The file cannot be read: " + part.strPath;
            return false;
        }
        if (probe.bVideo && !pPlan->bVideo && options.bVideo) {
            pPlan->bVideo = true;
            pPlan->nWidth = options.nWidth > 0 ? options.nWidth : probe.nWidth;
            pPlan->nHeight = options.nHeight > 0 ? options.nHeight : probe.nHeight;
            pPlan->videoSource = codecOf(part.strPath, AVMEDIA_TYPE_VIDEO,
                probe.bStill ? nullptr : &pPlan->fps, &pPlan->pictureFormat);
            // Copied packets cannot be cut or joined to others here, so copying needs a single
            // part that runs from the start to the end of its file.
            if (options.bCopyVideo && parts.size() == 1 && part.nStartUs <= 0 && part.nEndUs <= 0 && !probe.bStill)
                pPlan->strCopyVideoFrom = part.strPath;
        }
        if (probe.bAudio && !pPlan->bAudio && options.bAudio) {
            pPlan->bAudio = true;
            pPlan->audioSource = codecOf(part.strPath, AVMEDIA_TYPE_AUDIO, nullptr);
        }
        const int64_t nEnd = part.nEndUs > 0 ? part.nEndUs : probe.nDurationUs;
        // The sum serves the progress report alone; the real length is measured as the parts are
        // read.
        pPlan->nTotalUs += probe.bStill ? MediaRecoder::kStillUs : std::max<int64_t>(0, nEnd - part.nStartUs);
        pPlan->probes.push_back(probe);
    }
    // In 4:2:0 two pixels share a colour sample in each direction, so both sides must be even:
    // 1281 becomes 1280.
    pPlan->nWidth = std::max(2, pPlan->nWidth & ~1);
    pPlan->nHeight = std::max(2, pPlan->nHeight & ~1);
    if (!pPlan->bVideo && !pPlan->bAudio) {
        *pError = "The files hold nothing to write.";
        return false;
    }
    return true;
}

// The output's picture stream takes the coding of the file's own.
bool addCopiedVideo(Output &out, const std::string &strPath)
{
    // The file is opened here just for its stream's description, which the header needs; runParts
    // opens it again for the packets.
    AVFormatContext *pIn = nullptr;
    bool bOk = false;
    if (openInputFile(&pIn, strPath)) {
        const int nStream = bestStream(pIn, AVMEDIA_TYPE_VIDEO);
        AVStream *pStream = nStream >= 0 ? avformat_new_stream(out.pCtx, nullptr) : nullptr;
        bOk = pStream && avcodec_parameters_copy(pStream->codecpar, pIn->streams[nStream]->codecpar) >= 0;
        if (bOk) {
            // The tag belongs to the old container and may be refused by the new one. With 0 the
            // muxer chooses its own.
            pStream->codecpar->codec_tag = 0;
            pStream->time_base = pIn->streams[nStream]->time_base;
            out.pVideoStream = pStream;
            out.bCopyVideo = true;
        }
    }
    avformat_close_input(&pIn);
    return bOk;
}

// Encoders that take any time base, in a container that carries each
// picture's time (an AVI file counts pictures at one rate).
bool keepsOwnTimes(const AVCodec *pCodec, const AVOutputFormat *pFormat)
{
    static const char *const kEncoders[] = {"libx264", "libx265", "libvpx", "libvpx-vp9", "libaom-av1"};
    const bool bEncoder = std::any_of(std::begin(kEncoders), std::end(kEncoders),
        [pCodec](const char *pszName) { return std::string(pCodec->name) == pszName; });
    return bEncoder && !(pFormat->flags & AVFMT_NOTIMESTAMPS) && std::string(pFormat->name) != "avi";
}

// Where the sound encoder's lead-in (its first packet's time before zero)
// would make the muxer shift every stream, the sound starts at zero instead
// (MP4 and MOV keep the lead-in in an edit list); Matroska tells players to
// skip an Opus lead-in, otherwise the lead-in takes the sound's first samples.
void placeLeadIn(Output &out, const AVOutputFormat *pFormat)
{
    // Without pictures there is no other stream for the sound to stay in step with, so the
    // encoder's own times are left alone.
    if (!out.pVideoStream || out.pAudio->initial_padding <= 0 || (pFormat->flags & AVFMT_TS_NEGATIVE))
        return;
    out.nSoundLead = out.pAudio->initial_padding;
    const bool bSkipped
        = out.pAudio->codec_id == AV_CODEC_ID_OPUS && av_match_name(pFormat->name, "matroska,webm");
    // With a lead-in of 1024 samples that players do not skip, the first 1024 samples of sound are
    // dropped. Sample 1024 then follows right after the lead-in and plays at its own time.
    out.nSoundDrop = bSkipped ? 0 : out.nSoundLead;
}

// The kind of file is the one strOutput names; it is written into strPart.
bool openOutput(Output &out, const std::string &strOutput, const std::string &strPart,
    const MediaRecoder::Options &options, const Plan &plan, std::string *pError)
{
    if (avformat_alloc_output_context2(&out.pCtx, nullptr, nullptr, strOutput.c_str()) < 0 || !out.pCtx) {
        *pError = "This kind of file cannot be written: " + strOutput;
        return false;
    }
    const AVOutputFormat *pFormat = out.pCtx->oformat;
    // Sound files take a picture only as cover art: no pictures there.
    const bool bMovingPictures = pFormat->video_codec != AV_CODEC_ID_NONE && pFormat->video_codec != AV_CODEC_ID_PNG
        && pFormat->video_codec != AV_CODEC_ID_MJPEG;
    // Where the container does not take the source's codec, the pictures are coded again instead
    // of the run failing.
    const bool bCopy = !plan.strCopyVideoFrom.empty()
        && avformat_query_codec(pFormat, plan.videoSource, FF_COMPLIANCE_NORMAL) == 1;
    if (plan.bVideo && bMovingPictures && bCopy) {
        if (!addCopiedVideo(out, plan.strCopyVideoFrom)) {
            *pError = "The pictures cannot be copied.";
            return false;
        }
    } else if (plan.bVideo && bMovingPictures) {
        const AVCodec *pCodec = pickEncoder(options.strVideoEncoder, plan.videoSource, pFormat, true);
        out.sourceFormat = plan.pictureFormat;
        out.bExactTimes = pCodec && keepsOwnTimes(pCodec, pFormat);
        if (!pCodec || !openVideoEncoder(out, pCodec, plan.nWidth, plan.nHeight, plan.fps, options.nVideoBitRate)) {
            *pError = "The picture encoder cannot be opened.";
            return false;
        }
    }
    out.dGain = options.dSoundGain;
    if (plan.bAudio && pFormat->audio_codec != AV_CODEC_ID_NONE) {
        const AVCodec *pCodec = pickEncoder(options.strAudioEncoder, plan.audioSource, pFormat, false);
        if (!pCodec || !openAudioEncoder(out, pCodec, options.nAudioBitRate)) {
            *pError = "The sound encoder cannot be opened.";
            return false;
        }
        // Needs the opened sound encoder, which is what sets initial_padding, and the picture
        // stream, so it comes after both.
        placeLeadIn(out, pFormat);
    }
    if (!out.pVideoStream && !out.pAudio) {
        *pError = "The output holds nothing to write.";
        return false;
    }
    struct stat st;
    // lstat also finds a symbolic link whose target is missing, so a name that is taken in any way
    // is refused before the part file is created.
    if (lstat(strOutput.c_str(), &st) == 0 || NewFileOutput::open(&out.pCtx->pb, strPart) < 0) {
        *pError = "The output file cannot be created: " + strOutput;
        return false;
    }
    out.bCreated = true;
    // All streams must have been added by now. The muxer may set other time bases for them here,
    // and packets are rescaled to these.
    if (avformat_write_header(out.pCtx, nullptr) < 0) {
        *pError = "The output file could not be started.";
        return false;
    }
    return true;
}

bool finishOutput(Output &out)
{
    // The picture encoder is flushed first, then the fifo's short rest goes into the sound encoder
    // before that one is flushed too. The trailer needs the packets of both, and closing counts as
    // part of success because recode commits the file right after.
    if (out.pVideo && !encode(out, out.pVideo, out.pVideoStream, nullptr))
        return false;
    if (out.pAudio && (!codeSound(out, true) || !encode(out, out.pAudio, out.pAudioStream, nullptr)))
        return false;
    return av_write_trailer(out.pCtx) >= 0 && NewFileOutput::close(&out.pCtx->pb) >= 0;
}

MediaRecoder::Result runParts(Output &out, const std::vector<MediaRecoder::Part> &parts,
    const std::atomic<bool> &bAbort, Progress &progress, int64_t *pLengthUs, std::string *pError)
{
    int64_t nOffsetUs = 0;
    for (const MediaRecoder::Part &part : parts) {
        // A new input for each round, so one part's decoders and file are closed before the next
        // are opened.
        Input in;
        if (!openPart(in, part, pError))
            return MediaRecoder::Failed;
        in.nOffsetUs = nOffsetUs;
        const MediaRecoder::Result result = readPart(out, in, bAbort, progress);
        if (result != MediaRecoder::Done) {
            if (result == MediaRecoder::Failed)
                *pError = "The file could not be coded again: " + part.strPath;
            return result;
        }
        // A file whose pictures cannot be decoded would otherwise leave its
        // sound alone (or a still picture over it) as if that were the file.
        if (out.pVideo && in.nVideo >= 0 && !in.bPictureDecoded) {
            *pError = "The picture of this file cannot be read: " + part.strPath;
            return MediaRecoder::Failed;
        }
        const int64_t nLengthUs = partLengthUs(in);
        if (!closePart(out, in, nLengthUs)) {
            *pError = "The file could not be written.";
            return MediaRecoder::Failed;
        }
        // Adds the length as read, not as planned, so a file shorter than it claims leaves no hole
        // before the next part.
        nOffsetUs += nLengthUs;
    }
    // The last picture lasts to the end.
    if (out.pVideo && out.bExactTimes && !sendPending(out, frameIndex(out, nOffsetUs))) {
        *pError = "The file could not be written.";
        return MediaRecoder::Failed;
    }
    *pLengthUs = nOffsetUs;
    // A run that laid down no time at all counts as failed, so no empty file is left under the
    // output's name.
    return nOffsetUs > 0 ? MediaRecoder::Done : MediaRecoder::Failed;
}

} // namespace

MediaRecoder::Probe MediaRecoder::probe(const std::string &strPath)
{
    Probe probe;
    AVFormatContext *pCtx = nullptr;
    if (openInputFile(&pCtx, strPath)) {
        probe.bOk = true;
        probe.nDurationUs = fileDurationUs(pCtx);
        probe.nBitRate = pCtx->bit_rate;
        const int nVideo = bestStream(pCtx, AVMEDIA_TYPE_VIDEO);
        const int nAudio = bestStream(pCtx, AVMEDIA_TYPE_AUDIO);
        if (nVideo >= 0) {
            const AVCodecParameters *pPar = pCtx->streams[nVideo]->codecpar;
            // A picture stream without a size cannot be scaled or coded, so it counts as none.
            probe.bVideo = pPar->width > 0 && pPar->height > 0;
            probe.nWidth = pPar->width;
            probe.nHeight = pPar->height;
            probe.strVideoCodec = avcodec_get_name(pPar->codec_id);
        }
        if (nAudio >= 0) {
            probe.bAudio = true;
            probe.strAudioCodec = avcodec_get_name(pCtx->streams[nAudio]->codecpar->codec_id);
        }
        const std::string strFormat = pCtx->iformat->name;
        // bVideo is tested first, which guarantees that nVideo is a valid index in the last test.
        // A video of a single picture counts as a still like an image file does.
        probe.bStill = probe.bVideo && !probe.bAudio
            && (strFormat == "image2" || strFormat.find("_pipe") != std::string::npos
                || pCtx->streams[nVideo]->nb_frames == 1);
    }
    avformat_close_input(&pCtx);
    return probe;
}

MediaRecoder::Result MediaRecoder::recode(const std::vector<Part> &parts, const std::string &strOutput,
    const Options &options, const std::atomic<bool> &bAbort, const std::function<void(int)> &progress, Info *pInfo)
{
    Info info;
    Result result = Failed;
    {
        // The inner block ends the life of Output, with its encoders and file, before the caller
        // hears of 100 percent.
        Output out;
        Plan plan;
        const std::string strPart = PartFile::pathFor(strOutput);
        if (parts.empty())
            info.strError = "Nothing to write.";
        else if (makePlan(parts, options, &plan, &info.strError)
            && openOutput(out, strOutput, strPart, options, plan, &info.strError)) {
            Progress report{&progress, std::max<int64_t>(1, plan.nTotalUs)};
            int64_t nLengthUs = 0;
            result = runParts(out, parts, bAbort, report, &nLengthUs, &info.strError);
            if (result == Done && !finishOutput(out)) {
                info.strError = "The file could not be written.";
                result = Failed;
            }
            // Comes after finishOutput has closed the file, so the output's name is not given to a
            // file that is still being written.
            if (result == Done && !PartFile::commit(strPart, strOutput)) {
                info.strError = "The output file cannot be created: " + strOutput;
                result = Failed;
            }
            info.nDurationUs = nLengthUs;
            info.bHasVideo = out.pVideoStream != nullptr;
            info.bHasAudio = out.pAudio != nullptr;
            info.nWidth = out.pVideoStream ? out.pVideoStream->codecpar->width : 0;
            info.nHeight = out.pVideoStream ? out.pVideoStream->codecpar->height : 0;
        }
        // An abort ends up here as well, since any result but Done discards the part file.
        if (result != Done && out.bCreated)
            unlink(strPart.c_str());
    }
    if (result == Done && progress)
        progress(100);
    if (pInfo)
        *pInfo = info;
    return result;
}

} // namespace capture
