#include "MediaProbe.h"

#include <QFile>
#include <QFileInfo>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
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

qint64 toMicroseconds(int64_t value, AVRational timeBase)
{
    return value == AV_NOPTS_VALUE ? -1 : av_rescale_q(value, timeBase, AVRational{1, 1000000});
}

void readAllPackets(AVFormatContext *context, MediaProbeResult &result)
{
    AVPacket *packet = av_packet_alloc();
    while (av_read_frame(context, packet) >= 0) {
        if (packet->stream_index >= 0 && packet->stream_index < result.streams.size()) {
            MediaStreamInfo &stream = result.streams[packet->stream_index];
            const AVRational timeBase = context->streams[packet->stream_index]->time_base;
            ++stream.packets;
            if (packet->flags & AV_PKT_FLAG_KEY)
                ++stream.keyFrames;
            const qint64 pts = toMicroseconds(packet->pts, timeBase);
            if (pts >= 0) {
                if (stream.firstPtsUs < 0 || pts < stream.firstPtsUs)
                    stream.firstPtsUs = pts;
                if (pts > stream.lastPtsUs)
                    stream.lastPtsUs = pts;
            }
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
}

} // namespace

int MediaProbeResult::count(const QString &type) const
{
    int n = 0;
    for (const MediaStreamInfo &stream : streams)
        n += stream.type == type ? 1 : 0;
    return n;
}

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
    result.durationUs = context->duration == AV_NOPTS_VALUE ? -1 : context->duration;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVStream *avStream = context->streams[i];
        const AVCodecParameters *par = avStream->codecpar;
        MediaStreamInfo stream;
        stream.type = mediaType(par->codec_type);
        stream.codec = QString::fromUtf8(avcodec_get_name(par->codec_id));
        stream.width = par->width;
        stream.height = par->height;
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
