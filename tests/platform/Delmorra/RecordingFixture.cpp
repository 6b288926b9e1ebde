/*
 * Supplies what the recorder tests feed in and measures what comes out: option blocks, moving
 * content and a tone on one side, decode() on the other. Engine callbacks land in the two spies,
 * whose lists are kept behind a mutex and handed out as copies, so a test can poll them while a
 * recording runs. A Tone has to be made before the recording it should be heard in: its
 * constructor waits for a playing stream, and the sound lasts until the object is destroyed or its
 * file ends.
 */
#include "RecordingFixture.h"

#include "MovingContent.h"

#include <QCoreApplication>
#include <QFile>
#include <QMutexLocker>
#include <QTest>
#include <QThread>
#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

void RecorderSpy::OnError(int code)
{
    QMutexLocker lock(&m_mutex);
    m_errors << code;
}

void RecorderSpy::OnAudioMeter(int device, float level)
{
    if (device != AudioDevice_SystemSound)
        return;
    ++nMeterSystem;
    if (level > fMaxSystemLevel)
        fMaxSystemLevel = level;
}

QList<int> RecorderSpy::errors() const
{
    QMutexLocker lock(&m_mutex);
    return m_errors;
}

void SegmentSpy::OnPreSegmentCompleted(const NextSegmentInfo *info)
{
    QMutexLocker lock(&m_mutex);
    m_reports << SegmentReport{
        fromEngineString(info->fileName), info->errorCode, info->fileSize, info->duration};
}

QList<SegmentReport> SegmentSpy::reports() const
{
    QMutexLocker lock(&m_mutex);
    return m_reports;
}

namespace recording {

// The edges are exclusive, so 400, 300, 1040, 660 records a picture of 640 x 360.
VideoOption screenArea(int left, int top, int right, int bottom, int codec, int fps)
{
    VideoOption v;
    v.source = CaptureSource_Screen;
    v.area = ScRect{left, top, right, bottom};
    v.codecType = codec;
    v.frameRate = fps;
    v.quality = 4;
    v.bitRate = 4000000;
    return v;
}

AudioOption sound(bool system, bool mic, int codec)
{
    AudioOption a;
    a.codecType = codec;
    a.quality = 6;
    a.systemSound = system ? 1 : 0;
    a.microphone = mic ? 1 : 0;
    a.bitRate = 128000;
    return a;
}

MouseOption withCursor()
{
    MouseOption m;
    m.recordCursor = 1;
    return m;
}

// The capacity counts char16_t units, not bytes. Used as path(file).get() in a call, the buffer
// lives until that full expression ends, so the pointer is good during the call and dangles after
// it.
std::unique_ptr<char16_t[]> path(const QString &file, size_t capacity)
{
    std::unique_ptr<char16_t[]> buffer(new char16_t[capacity]);
    toEngineString(file, buffer.get(), capacity);
    return buffer;
}

void runFor(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, int(ms - timer.elapsed()));
}

bool waitUntil(const std::function<bool()> &cond, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!cond()) {
        // The condition was tested just before this, after the last round of events, so a change
        // made by those events is still seen even when the time is up.
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return true;
}

std::unique_ptr<MovingContent> showMovingContent(const QRect &geometry)
{
    auto widget = std::make_unique<MovingContent>();
    widget->setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    widget->setGeometry(geometry);
    widget->show();
    QTest::qWaitForWindowExposed(widget.get());
    // At one change every 16 ms this gives about 12 repaints, so the content is already moving
    // when the caller starts to record.
    runFor(200);
    return widget;
}

// Writes tone.wav into the folder and plays it from there; a second Tone in the same folder writes
// over the file.
Tone::Tone(const QString &folder, int seconds, const QString &device)
{
    // A 440 Hz stereo WAV, 48 kHz, 16 bit.
    const QString file = folder + "/tone.wav";
    const int rate = 48000, frames = rate * seconds;
    QByteArray data;
    data.resize(frames * 4);
    qint16 *samples = reinterpret_cast<qint16 *>(data.data());
    // Both channels carry the same sample. The peak is 8000 / 32768, about 0.24 on the 0..1 scale
    // that decode() reports.
    for (int i = 0; i < frames; ++i)
        samples[2 * i] = samples[2 * i + 1] = qint16(8000 * std::sin(2 * M_PI * 440 * i / rate));
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    auto u32 = [&f](quint32 v) { f.write(reinterpret_cast<const char *>(&v), 4); };
    auto u16 = [&f](quint16 v) { f.write(reinterpret_cast<const char *>(&v), 2); };
    f.write("RIFF");
    // The RIFF size leaves out the first 8 bytes of the file: 44 header bytes less 8 is 36, plus
    // 5760000 for 30 seconds of sound.
    u32(quint32(36 + data.size()));
    f.write("WAVEfmt ");
    u32(16);
    u16(1);
    u16(2);
    u32(rate);
    u32(rate * 4);
    u16(4);
    u16(16);
    f.write("data");
    u32(quint32(data.size()));
    f.write(data);
    f.close();
    m_player.start("paplay", {"--latency-msec=20", "--device=" + device, file});
    m_player.waitForStarted(3000);
    // Recordings may start once the sound server plays the tone.
    for (int i = 0; i < 100; ++i) {
        // Up to 100 looks with 50 ms between them. Any stream in the list ends the wait, so it
        // relies on no other program playing; when none appears the constructor goes on without an
        // error.
        QProcess list;
        list.start("pactl", {"list", "short", "sink-inputs"});
        list.waitForFinished(3000);
        if (!list.readAllStandardOutput().trimmed().isEmpty())
            break;
        QThread::msleep(50);
    }
    QThread::msleep(300);
}

Tone::~Tone()
{
    m_player.kill();
    m_player.waitForFinished(3000);
}

// ok means that the file opened and its streams were found. Packets that fail to decode are passed
// over, so a test has to look at the counts and times too.
Decoded decode(const QString &file)
{
    Decoded d;
    AVFormatContext *fmt = nullptr;
    if (avformat_open_input(&fmt, file.toLocal8Bit().constData(), nullptr, nullptr) < 0)
        return d;
    if (avformat_find_stream_info(fmt, nullptr) < 0) {
        avformat_close_input(&fmt);
        return d;
    }
    QVector<AVCodecContext *> decoders(int(fmt->nb_streams), nullptr);
    for (unsigned i = 0; i < fmt->nb_streams; ++i) {
        const AVCodecParameters *par = fmt->streams[i]->codecpar;
        const AVCodec *codec = avcodec_find_decoder(par->codec_id);
        if (!codec || (par->codec_type != AVMEDIA_TYPE_VIDEO && par->codec_type != AVMEDIA_TYPE_AUDIO))
            continue;
        AVCodecContext *ctx = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(ctx, par);
        // Freeing also sets ctx to null, so the slot stays empty and the stream's packets are
        // skipped below.
        if (avcodec_open2(ctx, codec, nullptr) < 0)
            avcodec_free_context(&ctx);
        decoders[int(i)] = ctx;
    }
    AVPacket *pkt = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    auto take = [&](AVCodecContext *ctx, AVStream *st) {
        while (avcodec_receive_frame(ctx, frame) >= 0) {
            // -1 marks a frame without a time. The starts stay open while negative, so such a
            // frame, or one before zero, gives way to the next.
            const double t = frame->best_effort_timestamp == AV_NOPTS_VALUE
                ? -1
                : frame->best_effort_timestamp * av_q2d(st->time_base);
            if (ctx->codec_type == AVMEDIA_TYPE_VIDEO) {
                ++d.videoFrames;
                if (frame->key_frame)
                    ++d.videoKeyFrames;
                if (d.videoStart < 0)
                    d.videoStart = t;
                // The end is the last picture's time plus one frame: at 30 fps, 2.967 + 0.033
                // gives 3.0. Without an average rate 30 fps is assumed.
                d.videoEnd
                    = t + av_q2d(av_inv_q(st->avg_frame_rate.num ? st->avg_frame_rate : AVRational{30, 1}));
            } else {
                if (d.audioStart < 0)
                    d.audioStart = t;
                d.audioEnd = t + double(frame->nb_samples) / frame->sample_rate;
                const int channels = frame->ch_layout.nb_channels;
                const bool planar = av_sample_fmt_is_planar(AVSampleFormat(frame->format));
                // 1024 stereo samples are two planes of 1024 values when planar and one plane of
                // 2048 when interleaved.
                const int planes = planar ? channels : 1;
                const int count = frame->nb_samples * (planar ? 1 : channels);
                for (int p = 0; p < planes; ++p) {
                    for (int i = 0; i < count; ++i) {
                        double v = 0;
                        switch (frame->format) {
                        case AV_SAMPLE_FMT_FLTP:
                        case AV_SAMPLE_FMT_FLT:
                            v = reinterpret_cast<float *>(frame->extended_data[p])[i];
                            break;
                        case AV_SAMPLE_FMT_S16P:
                        case AV_SAMPLE_FMT_S16:
                            v = reinterpret_cast<qint16 *>(frame->extended_data[p])[i] / 32768.0;
                            break;
                        case AV_SAMPLE_FMT_S32P:
                        case AV_SAMPLE_FMT_S32:
                            v = reinterpret_cast<qint32 *>(frame->extended_data[p])[i] / 2147483648.0;
                            break;
                        // Other sample formats leave v at 0 and so count as silence.
                        default:
                            break;
                        }
                        d.audioPeak = std::max(d.audioPeak, std::fabs(v));
                        const double at = t + double(planar ? i : i / channels) / frame->sample_rate;
                        if (t >= 0 && at >= 0) {
                            // A sample at 1.234 s falls in tenth 12 and hundredth 123. Slots that
                            // a gap in the sound skips are filled with 0 by resize.
                            const int tenth = int(at * 10);
                            if (tenth >= d.audioPeaks.size())
                                d.audioPeaks.resize(tenth + 1);
                            d.audioPeaks[tenth] = std::max(d.audioPeaks[tenth], std::fabs(v));
                            const int hundredth = int(at * 100);
                            if (hundredth >= d.audioPeaksFine.size())
                                d.audioPeaksFine.resize(hundredth + 1);
                            d.audioPeaksFine[hundredth] = std::max(d.audioPeaksFine[hundredth], std::fabs(v));
                        }
                    }
                }
            }
        }
    };
    while (av_read_frame(fmt, pkt) >= 0) {
        AVCodecContext *ctx = decoders[pkt->stream_index];
        if (ctx && avcodec_send_packet(ctx, pkt) >= 0)
            take(ctx, fmt->streams[pkt->stream_index]);
        av_packet_unref(pkt);
    }
    for (int i = 0; i < decoders.size(); ++i) {
        if (!decoders[i])
            continue;
        // The null packet starts draining: pictures held back for reordering come out only now,
        // and without it the last ones would be missing from the count.
        avcodec_send_packet(decoders[i], nullptr);
        take(decoders[i], fmt->streams[i]);
        avcodec_free_context(&decoders[i]);
    }
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avformat_close_input(&fmt);
    d.ok = true;
    return d;
}

} // namespace recording
