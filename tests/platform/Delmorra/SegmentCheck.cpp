/*
 * Reads one segment file on its own and notes where its streams start and end, whether its first
 * picture is a key picture and how many pictures decode. inspect() walks the packets once and
 * hands the video ones to Decoder, which counts into the same SegmentCheck; audio is timed from
 * its packets without decoding. The decoder is drained at the end, because decodesAlone() compares
 * pictures with packets.
 */
#include "SegmentCheck.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

// Owns the context and the frame; feed() needs an open() that succeeded.
struct Decoder
{
    AVCodecContext *ctx = nullptr;
    AVFrame *frame = av_frame_alloc();
    ~Decoder()
    {
        avcodec_free_context(&ctx);
        av_frame_free(&frame);
    }
    bool open(const AVCodecParameters *par)
    {
        const AVCodec *codec = avcodec_find_decoder(par->codec_id);
        ctx = codec ? avcodec_alloc_context3(codec) : nullptr;
        return ctx && avcodec_parameters_to_context(ctx, par) >= 0 && avcodec_open2(ctx, codec, nullptr) >= 0;
    }
    // Sends pkt (null: the end) and counts what comes out.
    void feed(const AVPacket *pkt, SegmentCheck &check)
    {
        if (avcodec_send_packet(ctx, pkt) < 0)
            ++check.decodeErrors;
        for (;;) {
            const int ret = avcodec_receive_frame(ctx, frame);
            if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF)
                return;
            if (ret < 0) {
                ++check.decodeErrors;
                return;
            }
            // A damaged picture counts as decoded and as an error, so decodesAlone() fails even
            // when the counts match.
            if (frame->decode_error_flags || (frame->flags & AV_FRAME_FLAG_CORRUPT))
                ++check.decodeErrors;
            ++check.videoDecoded;
        }
    }
};

} // namespace

SegmentCheck SegmentCheck::inspect(const QString &path)
{
    SegmentCheck check;
    AVFormatContext *fmt = nullptr;
    if (avformat_open_input(&fmt, path.toUtf8().constData(), nullptr, nullptr) < 0) {
        check.error = "cannot open " + path;
        return check;
    }
    const int nVideo = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const int nAudio = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    Decoder decoder;
    // A file without video is no error here: videoPackets stays 0 and decodesAlone() is false.
    if (nVideo >= 0 && !decoder.open(fmt->streams[nVideo]->codecpar)) {
        check.error = "no decoder";
        avformat_close_input(&fmt);
        return check;
    }
    AVPacket *pkt = av_packet_alloc();
    while (av_read_frame(fmt, pkt) >= 0) {
        const AVStream *st = fmt->streams[pkt->stream_index];
        if (pkt->stream_index == nVideo) {
            if (check.videoPackets++ == 0)
                check.firstVideoKey = (pkt->flags & AV_PKT_FLAG_KEY) != 0;
            const double fStart = pkt->pts * av_q2d(st->time_base);
            if (check.videoPackets == 1)
                check.videoStart = fStart;
            // Packets come in decoding order, so with reordered pictures the last packet need not
            // end last; hence the maximum.
            check.videoEnd = std::max(check.videoEnd, (pkt->pts + pkt->duration) * av_q2d(st->time_base));
            decoder.feed(pkt, check);
        } else if (pkt->stream_index == nAudio) {
            const double fStart = pkt->pts * av_q2d(st->time_base);
            const double fEnd = (pkt->pts + pkt->duration) * av_q2d(st->time_base);
            if (check.audioPackets++ == 0)
                check.audioStart = fStart;
            check.audioEnd = std::max(check.audioEnd, fEnd);
        }
        av_packet_unref(pkt);
    }
    if (nVideo >= 0)
        decoder.feed(nullptr, check);
    av_packet_free(&pkt);
    avformat_close_input(&fmt);
    check.ok = true;
    return check;
}
