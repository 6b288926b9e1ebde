/*
 * Reads a media file through FFmpeg's libraries in two independent ways: a summary of the
 * container and its streams, and a list of decoded pictures from one video stream. The summary can
 * also demux the whole file, without decoding, to count packets and find the range of their times.
 * Each way opens its own context and closes it before returning, so no state passes between calls.
 * A failed summary carries an error text; a file that cannot be opened or decoded gives an empty
 * picture list.
 */
#include "MediaProbe.h"

#include <QFile>
#include <QFileInfo>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace {

QString mediaType(AVMediaType type)
{
    switch (type) {
    case AVMEDIA_TYPE_VIDEO:
        return QStringLiteral("video");
    case AVMEDIA_TYPE_AUDIO:
        return QStringLiteral("audio");
    case AVMEDIA_TYPE_SUBTITLE:
        return QStringLiteral("subtitle");
    case AVMEDIA_TYPE_DATA:
        return QStringLiteral("data");
    default:
        return QStringLiteral("other");
    }
}

QString avError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof(text));
    return QString::fromUtf8(text);
}

// AV_NOPTS_VALUE is an ordinary int64 value, so it must be caught before rescaling. For example,
// 3600 in a 1/90000 time base gives 40000.
qint64 toMicroseconds(int64_t value, AVRational timeBase)
{
    return value == AV_NOPTS_VALUE ? -1 : av_rescale_q(value, timeBase, AVRational{1, 1000000});
}

// Reads until the end of the file or the first read error. The entries of result.streams must
// already stand in the context's stream order, since the packet's index is used for both.
void readAllPackets(AVFormatContext *context, MediaProbeResult &result)
{
    AVPacket *packet = av_packet_alloc();
    while (av_read_frame(context, packet) >= 0) {
        // Some demuxers add streams while reading; packets of those have no entry here and are
        // skipped.
        if (packet->stream_index >= 0 && packet->stream_index < result.streams.size()) {
            MediaStreamInfo &stream = result.streams[packet->stream_index];
            const AVRational timeBase = context->streams[packet->stream_index]->time_base;
            ++stream.packets;
            if (packet->flags & AV_PKT_FLAG_KEY)
                ++stream.keyFrames;
            const qint64 pts = toMicroseconds(packet->pts, timeBase);
            if (pts >= 0) {
                // Packets come in decoding order, so with B-frames the times may run 0, 120, 40,
                // 80 ms. Hence the smallest and largest are kept, not those of the first and last
                // packet.
                if (stream.firstPtsUs < 0 || pts < stream.firstPtsUs)
                    stream.firstPtsUs = pts;
                if (pts > stream.lastPtsUs)
                    stream.lastPtsUs = pts;
            }
        }
        // Each successful read hands over a new reference, which must be released before the
        // packet is reused.
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
}

// Turns decoded pictures into QImages.
class FrameConverter
{
public:
    ~FrameConverter() { sws_freeContext(m_sws); }
    QImage convert(const AVFrame *frame)
    {
        // Reuses the scaler while size and format stay the same and replaces it when they change,
        // so a stream may change size midway.
        m_sws = sws_getCachedContext(m_sws, frame->width, frame->height, AVPixelFormat(frame->format),
            frame->width, frame->height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!m_sws)
            return QImage();
        // The scaler's vector code converts whole blocks of pixels: where
        // the width is not a multiple of its block (360, say) it writes past
        // the row's end, and past the last row's end out of the buffer. It
        // writes into a picture with room after each row and one row more,
        // and the picture handed on is cut out of that.
        const int nPaddedWidth = (frame->width + kBlock - 1) / kBlock * kBlock;
        // A width of 360 is padded to (360 + 63) / 64 * 64 = 384. Format_RGB32 has the byte order
        // of BGRA on little-endian machines.
        QImage padded(nPaddedWidth, frame->height + 1, QImage::Format_RGB32);
        if (padded.isNull())
            return QImage();
        uint8_t *dst[4] = {padded.bits(), nullptr, nullptr, nullptr};
        int dstStride[4] = {int(padded.bytesPerLine()), 0, 0, 0};
        sws_scale(m_sws, frame->data, frame->linesize, 0, frame->height, dst, dstStride);
        // The copy owns its pixels, so neither the padding nor the decoder's frame has to outlive
        // this call.
        return padded.copy(0, 0, frame->width, frame->height);
    }

private:
    static constexpr int kBlock = 64; // pixels, more than any block of the scaler's
    SwsContext *m_sws = nullptr;
};

} // namespace

int MediaProbeResult::count(const QString &type) const
{
    int n = 0;
    for (const MediaStreamInfo &stream : streams)
        n += stream.type == type ? 1 : 0;
    return n;
}

// The pointer leads into this result's own list: it is valid only while the result lives and its
// streams stay unchanged.
const MediaStreamInfo *MediaProbeResult::first(const QString &type) const
{
    for (const MediaStreamInfo &stream : streams) {
        if (stream.type == type)
            return &stream;
    }
    return nullptr;
}

MediaProbeResult MediaProbe::probe(const QString &path, bool readPackets)
{
    MediaProbeResult result;
    const QFileInfo file(path);
    if (!file.exists()) {
        result.error = QStringLiteral("no such file");
        return result;
    }
    result.fileSize = file.size();

    AVFormatContext *context = nullptr;
    // A failed open frees the context itself; after a successful one, every return must close it.
    int code = avformat_open_input(&context, QFile::encodeName(path).constData(), nullptr, nullptr);
    if (code < 0) {
        result.error = avError(code);
        return result;
    }
    code = avformat_find_stream_info(context, nullptr);
    if (code < 0) {
        result.error = avError(code);
        avformat_close_input(&context);
        return result;
    }
    result.formatName = QString::fromUtf8(context->iformat->name);
    // The container's duration is already in microseconds (AV_TIME_BASE), unlike the streams'
    // durations, which need their time base.
    result.durationUs = context->duration == AV_NOPTS_VALUE ? -1 : context->duration;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVStream *avStream = context->streams[i];
        const AVCodecParameters *par = avStream->codecpar;
        MediaStreamInfo stream;
        stream.type = mediaType(par->codec_type);
        stream.codec = QString::fromUtf8(avcodec_get_name(par->codec_id));
        stream.width = par->width;
        stream.height = par->height;
        // The format field is a pixel format for video only; for audio the same number means a
        // sample format.
        if (par->codec_type == AVMEDIA_TYPE_VIDEO && par->format >= 0)
            stream.pixelFormat = QString::fromUtf8(av_get_pix_fmt_name(AVPixelFormat(par->format)));
        if (const char *profile = avcodec_profile_name(par->codec_id, par->profile))
            stream.profile = QString::fromUtf8(profile);
        if (avStream->avg_frame_rate.den > 0 && avStream->avg_frame_rate.num > 0)
            stream.frameRate = av_q2d(avStream->avg_frame_rate);
        stream.sampleRate = par->sample_rate;
        stream.channels = par->ch_layout.nb_channels;
        stream.durationUs = toMicroseconds(avStream->duration, avStream->time_base);
        result.streams << stream;
    }
    if (readPackets)
        readAllPackets(context, result);
    avformat_close_input(&context);
    result.ok = true;
    return result;
}

QVector<MediaFrame> MediaProbe::videoFrames(const QString &path, int maxFrames)
{
    QVector<MediaFrame> frames;
    AVFormatContext *context = nullptr;
    if (avformat_open_input(&context, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return frames;
    const int index = avformat_find_stream_info(context, nullptr) < 0
        ? -1
        : av_find_best_stream(context, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const AVCodec *codec
        = index < 0 ? nullptr : avcodec_find_decoder(context->streams[index]->codecpar->codec_id);
    AVCodecContext *decoder = codec ? avcodec_alloc_context3(codec) : nullptr;
    // A null decoder also covers a missing stream or codec, so the index is valid once the first
    // test passes.
    if (!decoder || avcodec_parameters_to_context(decoder, context->streams[index]->codecpar) < 0
        || avcodec_open2(decoder, codec, nullptr) < 0) {
        avcodec_free_context(&decoder);
        avformat_close_input(&context);
        return frames;
    }
    const AVRational timeBase = context->streams[index]->time_base;
    AVPacket *packet = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    FrameConverter converter;
    // One packet may yield no picture or several, so the decoder is emptied after each packet it
    // accepts, up to maxFrames.
    auto receive = [&] {
        while (frames.size() < maxFrames && avcodec_receive_frame(decoder, frame) >= 0)
            frames.append({toMicroseconds(frame->best_effort_timestamp, timeBase), converter.convert(frame)});
    };
    while (frames.size() < maxFrames && av_read_frame(context, packet) >= 0) {
        if (packet->stream_index == index && avcodec_send_packet(decoder, packet) >= 0)
            receive();
        av_packet_unref(packet);
    }
    // A null packet makes the decoder give up the pictures it still holds back for reordering;
    // without it the last ones would be missing. Once maxFrames is reached, nothing more is added.
    avcodec_send_packet(decoder, nullptr);
    receive();
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&context);
    return frames;
}
