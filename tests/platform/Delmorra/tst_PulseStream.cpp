// A sound stream on the test sound server: it hands out its sound as it
// comes on a thread of its own, in whole chunks of the stream's format; its
// watch never waits beyond its bound (and a stop cuts a wait short); it fails
// when its device goes instead of moving to another one, and opens again
// once the device is back; it names the defaults. A recording of the system
// sound starts at once while a player with a large buffer plays, and holds
// what the player plays from its first 10 ms when a stream of the output's
// monitor (the program's level meter) kept the output close behind.

#include "CaptureSession.h"
#include "PulseStream.h"
#include "MediaProbe.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <QTest>
#include <cmath>
#include <cstring>
#include <mutex>
#include <pulse/pulseaudio.h>
#include <thread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

using capture::PulseStream;

namespace {

const int kChunkFrames = 480;

QString pactl(const QStringList &args)
{
    QProcess p;
    p.start("pactl", args);
    p.waitForFinished(5000);
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

// A sine source of the test's own, unloaded whatever happens.
class OwnSource
{
public:
    OwnSource() { load(); }
    ~OwnSource() { unload(); }
    void load()
    {
        bool ok = false;
        m_nIndex
            = pactl({"load-module", "module-sine-source", "source_name=ps_mic", "rate=48000"}).toInt(&ok);
        if (!ok)
            m_nIndex = -1;
    }
    void unload()
    {
        if (m_nIndex >= 0)
            pactl({"unload-module", QString::number(m_nIndex)});
        m_nIndex = -1;
    }
    bool isLoaded() const { return m_nIndex >= 0; }

private:
    int m_nIndex = -1;
};

// What a stream handed out, looked at as it came.
class Received
{
public:
    struct Seen
    {
        int nChunks = 0;
        bool bWrongSize = false;
        bool bOnCaller = false;
        float fPeak = 0;
        // Chunks with the latency told. A new sine source sends a backlog
        // of seconds first, so the value itself says little here.
        int nLatencies = 0;
    };

    // Takes what stream hands out from its next open(), nChannels a frame.
    void attachTo(PulseStream &stream, int nChannels)
    {
        const std::thread::id caller = std::this_thread::get_id();
        stream.deliverTo(kChunkFrames, [this, caller, nChannels](const float *pSamples, int nFrames,
                                            int64_t nLatency) {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_seen.nChunks;
            m_seen.bWrongSize |= nFrames != kChunkFrames;
            m_seen.bOnCaller |= std::this_thread::get_id() == caller;
            // Every sample of the chunk is read: one beyond the stream's
            // format would be found by the sanitizers.
            for (int i = 0; i < nFrames * nChannels; ++i)
                m_seen.fPeak = std::max(m_seen.fPeak, std::abs(pSamples[i]));
            m_seen.nLatencies += nLatency != PulseStream::kUnknownLatency;
        });
    }
    Seen seen() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_seen;
    }
    bool waitForChunks(int nCount, int nTimeoutMs) const
    {
        return QTest::qWaitFor([&] { return seen().nChunks >= nCount; }, nTimeoutMs);
    }

private:
    mutable std::mutex m_mutex;
    Seen m_seen;
};

// Watches until the stream fails or the time is up; true when it failed.
bool failsWithin(PulseStream &stream, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        if (!stream.watch(100))
            return true;
    }
    return false;
}

// A player of the test's own on the system sound output, at the sound
// server's default buffering (as most players ask for: seconds of sound
// ahead). It plays a short beep every kBeepEveryMs and knows, from the
// server's account of how far it has played, when each beep sounds.
class BeepPlayer
{
public:
    static const int kRate = 48000;
    static const int kBeepEveryMs = 250;
    static const int kBeepMs = 20;

    BeepPlayer()
    {
        m_pLoop = pa_threaded_mainloop_new();
        m_pContext = pa_context_new(pa_threaded_mainloop_get_api(m_pLoop), "beeps");
        pa_context_set_state_callback(m_pContext, &BeepPlayer::wake, this);
        pa_threaded_mainloop_lock(m_pLoop);
        pa_context_connect(m_pContext, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr);
        pa_threaded_mainloop_start(m_pLoop);
        while (pa_context_get_state(m_pContext) != PA_CONTEXT_READY && PA_CONTEXT_IS_GOOD(pa_context_get_state(m_pContext)))
            pa_threaded_mainloop_wait(m_pLoop);
        if (pa_context_get_state(m_pContext) == PA_CONTEXT_READY) {
            const pa_sample_spec format{PA_SAMPLE_FLOAT32LE, kRate, 2};
            m_pStream = pa_stream_new(m_pContext, "beeps", &format, nullptr);
            pa_stream_set_state_callback(m_pStream, &BeepPlayer::wakeStream, this);
            pa_stream_set_write_callback(m_pStream, &BeepPlayer::write, this);
            // No latency asked for: two seconds of sound ahead, what a
            // player at its default latency gets from the server.
            pa_buffer_attr attr;
            memset(&attr, 0xff, sizeof attr);
            attr.tlength = uint32_t(2 * kRate * 8);
            pa_stream_connect_playback(m_pStream, "rec_sink", &attr,
                pa_stream_flags_t(PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE
                    | PA_STREAM_NOT_MONOTONIC),
                nullptr, nullptr);
            while (pa_stream_get_state(m_pStream) == PA_STREAM_CREATING)
                pa_threaded_mainloop_wait(m_pLoop);
            m_bPlaying = pa_stream_get_state(m_pStream) == PA_STREAM_READY;
        }
        pa_threaded_mainloop_unlock(m_pLoop);
    }
    ~BeepPlayer()
    {
        pa_threaded_mainloop_stop(m_pLoop);
        if (m_pStream) {
            pa_stream_disconnect(m_pStream);
            pa_stream_unref(m_pStream);
        }
        pa_context_disconnect(m_pContext);
        pa_context_unref(m_pContext);
        pa_threaded_mainloop_free(m_pLoop);
    }
    bool isPlaying() const { return m_bPlaying; }
    // The server's buffer for the player, in ms.
    int bufferMs()
    {
        pa_threaded_mainloop_lock(m_pLoop);
        const pa_buffer_attr *attr = pa_stream_get_buffer_attr(m_pStream);
        const int ms = attr ? int(attr->tlength / 8 * 1000 / kRate) : 0;
        pa_threaded_mainloop_unlock(m_pLoop);
        return ms;
    }
    // Asks the server where the player is and notes when its first sample
    // sounded (monotonic ns); called often, the median is taken. The
    // server's own account is used as it came: the library's smoothed time
    // was off by up to 50 ms from one run to the next, where each answer of
    // the server's agrees with the others to a fraction of a millisecond.
    void sample()
    {
        pa_threaded_mainloop_lock(m_pLoop);
        pa_operation *op = pa_stream_update_timing_info(m_pStream, &BeepPlayer::wakeStreamOp, this);
        while (op && pa_operation_get_state(op) == PA_OPERATION_RUNNING)
            pa_threaded_mainloop_wait(m_pLoop);
        const pa_timing_info *t = op ? pa_stream_get_timing_info(m_pStream) : nullptr;
        // The server's time of its answer is on the wall clock; the
        // recording's is monotonic.
        timespec mono, wall;
        clock_gettime(CLOCK_MONOTONIC, &mono);
        clock_gettime(CLOCK_REALTIME, &wall);
        if (t && t->synchronized_clocks && t->playing && !t->read_index_corrupt) {
            const int64_t nToMono = (int64_t(mono.tv_sec) - wall.tv_sec) * 1000000000LL + mono.tv_nsec - wall.tv_nsec;
            const int64_t nAnswerNs = int64_t(t->timestamp.tv_sec) * 1000000000LL + t->timestamp.tv_usec * 1000LL + nToMono;
            // What the output plays at that moment: all the player handed
            // over less what the output holds still to be played.
            const int64_t nPlayingNs = t->read_index / 8 * 1000000000LL / kRate - int64_t(t->sink_usec) * 1000;
            m_vecOffsets.push_back(nAnswerNs - nPlayingNs);
        }
        if (op)
            pa_operation_unref(op);
        pa_threaded_mainloop_unlock(m_pLoop);
    }
    bool hasSamples() const { return !m_vecOffsets.empty(); }
    // When the first beep at or after nNs sounds (monotonic ns).
    int64_t beepAfter(int64_t nNs)
    {
        std::sort(m_vecOffsets.begin(), m_vecOffsets.end());
        const int64_t nZero = m_vecOffsets[m_vecOffsets.size() / 2];
        const int64_t nEvery = int64_t(kBeepEveryMs) * 1000000;
        const int64_t k = (nNs - nZero + nEvery - 1) / nEvery;
        return nZero + k * nEvery;
    }

private:
    static void wake(pa_context *, void *self) { pa_threaded_mainloop_signal(static_cast<BeepPlayer *>(self)->m_pLoop, 0); }
    static void wakeStream(pa_stream *, void *self)
    {
        pa_threaded_mainloop_signal(static_cast<BeepPlayer *>(self)->m_pLoop, 0);
    }
    static void wakeStreamOp(pa_stream *, int, void *self)
    {
        pa_threaded_mainloop_signal(static_cast<BeepPlayer *>(self)->m_pLoop, 0);
    }
    static void write(pa_stream *stream, size_t nBytes, void *user)
    {
        BeepPlayer *self = static_cast<BeepPlayer *>(user);
        const int64_t nEvery = int64_t(kRate) * kBeepEveryMs / 1000, nBeep = int64_t(kRate) * kBeepMs / 1000;
        while (nBytes >= 8) {
            void *pData = nullptr;
            size_t nLen = nBytes;
            if (pa_stream_begin_write(stream, &pData, &nLen) < 0 || nLen < 8)
                return;
            float *p = static_cast<float *>(pData);
            const size_t nFrames = nLen / 8;
            for (size_t i = 0; i < nFrames; ++i, ++self->m_nWritten) {
                const int64_t nIn = self->m_nWritten % nEvery;
                p[2 * i] = p[2 * i + 1] = nIn < nBeep ? float(0.5 * std::sin(2 * M_PI * 1000 * nIn / kRate)) : 0.0f;
            }
            pa_stream_write(stream, pData, nFrames * 8, nullptr, 0, PA_SEEK_RELATIVE);
            nBytes -= nFrames * 8;
        }
    }

    pa_threaded_mainloop *m_pLoop = nullptr;
    pa_context *m_pContext = nullptr;
    pa_stream *m_pStream = nullptr;
    bool m_bPlaying = false;
    int64_t m_nWritten = 0;
    std::vector<int64_t> m_vecOffsets;
};

// Sample i of a decoded frame's first channel, in [-1, 1]; NaN for a sample
// format the recordings here do not use.
float firstChannelSample(const AVFrame *frame, int i)
{
    const int n = frame->ch_layout.nb_channels;
    const uint8_t *pData = frame->extended_data[0];
    switch (frame->format) {
    case AV_SAMPLE_FMT_FLT:
        return reinterpret_cast<const float *>(pData)[i * n];
    case AV_SAMPLE_FMT_FLTP:
        return reinterpret_cast<const float *>(pData)[i];
    case AV_SAMPLE_FMT_S16:
        return reinterpret_cast<const int16_t *>(pData)[i * n] / 32768.0f;
    case AV_SAMPLE_FMT_S16P:
        return reinterpret_cast<const int16_t *>(pData)[i] / 32768.0f;
    case AV_SAMPLE_FMT_S32:
        return float(reinterpret_cast<const int32_t *>(pData)[i * n] / 2147483648.0);
    case AV_SAMPLE_FMT_S32P:
        return float(reinterpret_cast<const int32_t *>(pData)[i] / 2147483648.0);
    default:
        return std::nanf("");
    }
}

// Where the first sound louder than fLevel at or after fromSec is in a
// recording's sound track, in seconds of media time; -1 when there is none.
double firstSoundAt(const QString &file, float fLevel, double fromSec)
{
    double at = -1;
    AVFormatContext *fmt = nullptr;
    if (avformat_open_input(&fmt, file.toLocal8Bit().constData(), nullptr, nullptr) < 0)
        return at;
    const int nStream = avformat_find_stream_info(fmt, nullptr) < 0
        ? -1
        : av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    const AVCodec *codec = nStream < 0 ? nullptr : avcodec_find_decoder(fmt->streams[nStream]->codecpar->codec_id);
    AVCodecContext *ctx = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (ctx && (avcodec_parameters_to_context(ctx, fmt->streams[nStream]->codecpar) < 0 || avcodec_open2(ctx, codec, nullptr) < 0))
        avcodec_free_context(&ctx);
    AVPacket *pkt = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    while (ctx && at < 0 && av_read_frame(fmt, pkt) >= 0) {
        if (pkt->stream_index == nStream && avcodec_send_packet(ctx, pkt) >= 0) {
            while (at < 0 && avcodec_receive_frame(ctx, frame) >= 0) {
                const double t = frame->best_effort_timestamp * av_q2d(fmt->streams[nStream]->time_base);
                if (std::isnan(firstChannelSample(frame, 0)))
                    break;
                for (int i = 0; i < frame->nb_samples && at < 0; ++i)
                    if (std::abs(firstChannelSample(frame, i)) > fLevel && t + double(i) / frame->sample_rate >= fromSec)
                        at = t + double(i) / frame->sample_rate;
            }
        }
        av_packet_unref(pkt);
    }
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&ctx);
    avformat_close_input(&fmt);
    return at;
}

} // namespace

class tst_PulseStream : public QObject
{
    Q_OBJECT

private slots:
    void handsOutSoundAsItComes_data();
    void handsOutSoundAsItComes();
    void unknownDeviceFailsAtOnce();
    void silentDeviceIsWatchedToItsBoundAndStopCutsTheWaitShort();
    void goneDeviceFailsTheStreamUntilItIsBack();
    void namesTheDefaults();
    void recordsThePlayersSoundFromTheStart_data();
    void recordsThePlayersSoundFromTheStart();
};

void tst_PulseStream::handsOutSoundAsItComes_data()
{
    QTest::addColumn<int>("channels");
    QTest::newRow("stereo") << 2;
    QTest::newRow("mono") << 1;
}

void tst_PulseStream::handsOutSoundAsItComes()
{
    QFETCH(int, channels);
    OwnSource source;
    QVERIFY(source.isLoaded());
    PulseStream stream;
    Received received;
    received.attachTo(stream, channels);
    std::string error;
    QVERIFY2(stream.open("ps_mic", 48000, channels, 10, 3000, error), error.c_str());
    QVERIFY(stream.openedNs() > 0);
    // 10 ms chunks: a second of sound is plenty of them.
    QVERIFY(received.waitForChunks(50, 5000));
    const Received::Seen seen = received.seen();
    // Every chunk tells where its sound belongs: the backlog waits for the
    // server's timing instead of going out before it, placed as heard when
    // it was read.
    QCOMPARE(seen.nLatencies, seen.nChunks);
    QVERIFY(!seen.bWrongSize);
    QVERIFY(!seen.bOnCaller);
    QVERIFY(seen.fPeak > 0.05f);
    // A stream that delivers is no news to its watch.
    QVERIFY(stream.watch(50));
}

void tst_PulseStream::unknownDeviceFailsAtOnce()
{
    PulseStream stream;
    Received received;
    received.attachTo(stream, 2);
    std::string error;
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!stream.open("no_such_source", 48000, 2, 10, 3000, error));
    QVERIFY(timer.elapsed() < 1000);
    QVERIFY2(QString::fromStdString(error).contains("no_such_source"), error.c_str());
    QVERIFY(!stream.isOpen());
    // Nothing to watch: no wait at all.
    timer.restart();
    QVERIFY(!stream.watch(3000));
    QVERIFY(timer.elapsed() < 500);
    QCOMPARE(received.seen().nChunks, 0);
}

void tst_PulseStream::silentDeviceIsWatchedToItsBoundAndStopCutsTheWaitShort()
{
    OwnSource source;
    QVERIFY(source.isLoaded());
    pactl({"suspend-source", "ps_mic", "1"});
    PulseStream stream;
    Received received;
    received.attachTo(stream, 2);
    std::string error;
    QVERIFY2(stream.open("ps_mic", 48000, 2, 10, 3000, error), error.c_str());
    // Whatever was there before the device fell silent, then nothing: a
    // watch of 300 ms with no sound handed out, which waited its time and
    // found the stream still usable.
    bool bUsable = true;
    bool bQuiet = false;
    qint64 waited = 0;
    QElapsedTimer timer;
    for (int i = 0; i < 10 && bUsable && !bQuiet; ++i) {
        const int before = received.seen().nChunks;
        timer.restart();
        bUsable = stream.watch(300);
        waited = timer.elapsed();
        bQuiet = received.seen().nChunks == before;
    }
    QVERIFY(bUsable);
    QVERIFY(bQuiet);
    QVERIFY2(waited >= 250 && waited < 1000, qPrintable(QString::number(waited)));

    std::thread stopper([&stream] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        stream.interrupt();
    });
    timer.restart();
    bUsable = stream.watch(5000);
    waited = timer.elapsed();
    stopper.join();
    // Cut short, not failed.
    QVERIFY(bUsable);
    QVERIFY2(waited < 1000, qPrintable(QString::number(waited)));
    // Once stopping, nothing waits any more.
    timer.restart();
    QVERIFY(stream.watch(3000));
    QVERIFY(timer.elapsed() < 500);
}

void tst_PulseStream::goneDeviceFailsTheStreamUntilItIsBack()
{
    OwnSource source;
    QVERIFY(source.isLoaded());
    PulseStream stream;
    Received received;
    received.attachTo(stream, 2);
    std::string error;
    QVERIFY2(stream.open("ps_mic", 48000, 2, 10, 3000, error), error.c_str());
    QVERIFY(received.waitForChunks(1, 3000));
    source.unload();
    // The server would rather move the stream to its default input; this
    // one fails instead.
    QVERIFY(failsWithin(stream, 3000));
    QVERIFY(!pactl({"list", "short", "source-outputs"}).contains("\t"));

    // The device is back: the same stream opens on it and delivers again.
    source.load();
    QVERIFY(source.isLoaded());
    QVERIFY2(stream.open("ps_mic", 48000, 2, 10, 3000, error), error.c_str());
    const int before = received.seen().nChunks;
    QVERIFY(received.waitForChunks(before + 10, 3000));
    QVERIFY(!received.seen().bWrongSize);
    QVERIFY(stream.watch(50));
}

void tst_PulseStream::namesTheDefaults()
{
    PulseStream stream;
    QCOMPARE(QString::fromStdString(stream.defaultSource(true, 3000)), QString("rec_sink.monitor"));
    QCOMPARE(QString::fromStdString(stream.defaultSource(false, 3000)), QString("fake_mic"));
    // A monitor as the default input is no microphone; changing the default
    // is counted.
    const uint64_t before = stream.serverChanges();
    pactl({"set-default-source", "rec_sink.monitor"});
    // The server's report of the change is the sign it has been made.
    const bool bCounted = QTest::qWaitFor([&] { return stream.serverChanges() > before; }, 5000);
    const std::string input = stream.defaultSource(false, 3000);
    pactl({"set-default-source", "fake_mic"});
    QVERIFY(bCounted);
    QCOMPARE(QString::fromStdString(input), QString());
}

void tst_PulseStream::recordsThePlayersSoundFromTheStart_data()
{
    // meter: a stream of the output's monitor reads it at the level meter's
    // pace until the recording's own stream is open, as the program's meter
    // does (it stays a while after the program lets it go). Without, the
    // output renders two seconds ahead and a new stream gets nothing of
    // that: the recording starts without it. The player is made just before
    // the recording in that row: the output has just rendered its first two
    // seconds, and the next sound for a new stream is that far away.
    // picture: a screen recording (made-up pictures) whose encoder takes a
    // while to open (AV1): the recording begins without waiting for it.
    QTest::addColumn<bool>("meter");
    QTest::addColumn<bool>("picture");
    QTest::newRow("player just started") << false << false;
    QTest::newRow("meter shown before") << true << false;
    QTest::newRow("meter shown before, an encoder slow to open") << true << true;
}

void tst_PulseStream::recordsThePlayersSoundFromTheStart()
{
    QFETCH(bool, meter);
    QFETCH(bool, picture);
    // The test sound server's low-latency setting is for the players of the
    // other tests: here the player and the recording choose their own
    // buffering, as on a user's machine.
    const QByteArray latency = qgetenv("PULSE_LATENCY_MSEC");
    qunsetenv("PULSE_LATENCY_MSEC");
    BeepPlayer player;
    QVERIFY(player.isPlaying());
    qInfo("the player's buffer: %d ms", player.bufferMs());
    PulseStream meterStream;
    Received heard;
    if (meter) {
        // At the meter's pace (a tenth of a second); it has the output
        // render no further ahead once it hears the player.
        heard.attachTo(meterStream, 2);
        std::string error;
        QVERIFY2(meterStream.open("rec_sink.monitor", 48000, 2, 100, 3000, error), error.c_str());
        QVERIFY(QTest::qWaitFor([&] { return heard.seen().fPeak > 0.1f; }, 5000));
    }
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    capture::SessionConfig config;
    // Samples as they were mixed, with no encoder's delay or smearing.
    config.nFormat = capture::FormatWav;
    config.audio.nCodec = capture::ACodecPcmFloat;
    config.bVideo = false;
    config.strPath = (dir.path() + "/sound.wav").toStdString();
    config.audio.bSystem = true;
    config.audio.strSinkName = "rec_sink";
    if (picture) {
        // Each slot's picture is grey at a level of its own, so the file's
        // first picture tells which slot it was.
        config.nFormat = capture::FormatMkv;
        config.audio.nCodec = capture::ACodecFlac;
        config.strPath = (dir.path() + "/screen.mkv").toStdString();
        config.bVideo = true;
        config.video.nWidth = 1280;
        config.video.nHeight = 720;
        config.video.nFps = 10;
        config.video.nCodec = capture::VCodecAv1;
        config.synthetic.paint = [](uint8_t *pBgrx, int nStride, int, int nHeight, int64_t nPts) {
            memset(pBgrx, int(std::min<int64_t>(250, 40 + nPts * 20)), size_t(nStride) * nHeight);
        };
    }
    std::atomic<int> nErrors{0};
    capture::SessionEvents events;
    events.onError = [&nErrors](int) { ++nErrors; };
    capture::CaptureSession session(config, events);
    std::string error;
    const int64_t nAsked = capture::MediaClock::nowNs();
    QVERIFY2(session.create(error), error.c_str());
    QVERIFY(session.start());
    QVERIFY(QTest::qWaitFor([&] { return session.startedNs() > 0; }, 10000));
    meterStream.disconnect();
    // By the recording's own account of its start: it does not wait for
    // the output's next two seconds of sound.
    const double dStartMs = (session.startedNs() - nAsked) / 1e6;
    qInfo("started %.0f ms after it was asked", dStartMs);
    QVERIFY2(dStartMs <= 500, qPrintable(QString("started %1 ms after it was asked").arg(dStartMs)));
    if (picture) {
        // Nor for the encoder: the recording's time 0 came before the
        // encoder and the file were ready (its first pictures waited in the
        // pool meanwhile).
        QVERIFY(QTest::qWaitFor([&] { return session.writingNs() > 0; }, 20000));
        const double dWritingMs = (session.writingNs() - nAsked) / 1e6;
        qInfo("written from %.0f ms after it was asked", dWritingMs);
        QVERIFY2(session.startedNs() < session.writingNs(), qPrintable(QString("written from %1 ms").arg(dWritingMs)));
    }
    // Two seconds from the recording's start, the player's timing sampled
    // all along.
    while (capture::MediaClock::nowNs() - session.startedNs() < 2000000000LL) {
        player.sample();
        QTest::qWait(5);
    }
    session.release();
    qputenv("PULSE_LATENCY_MSEC", latency);
    QCOMPARE(nErrors.load(), 0);
    if (picture) {
        // The pictures taken while the encoder opened are in the file, from
        // time 0 on, each at its slot's time.
        const QVector<MediaFrame> frames = MediaProbe::videoFrames(QString::fromStdString(config.strPath), 3);
        QCOMPARE(frames.size(), 3);
        for (int i = 0; i < frames.size(); ++i) {
            QCOMPARE(frames[i].ptsUs, qint64(i) * 100000);
            const int grey = qGray(frames[i].image.pixel(640, 360));
            QVERIFY2(std::abs(grey - (40 + 20 * i)) <= 4, qPrintable(QString("picture %1 grey %2").arg(i).arg(grey)));
        }
    }
    if (!meter)
        return;
    // The first beep that begins after the start's first 10 ms (sound lost
    // at the start would take it away) is in the file at its time, looked
    // for from half-way between it and the one before (or from the start):
    // sound lost at the start moves the beep found by a beep's period or
    // more. So is a beep a second later, when the recording's stream alone
    // has the output render ahead: the output renders in blocks of the
    // monitor's fragments, and a sound placed one block off is a fault.
    QVERIFY(player.hasSamples());
    const int64_t nStart = session.startedNs();
    for (const int64_t nAfter : {10000000LL, 1000000000LL}) {
        const double expected = (player.beepAfter(nStart + nAfter) - nStart) / 1e9;
        const double found = firstSoundAt(QString::fromStdString(config.strPath), 0.1f,
            std::max(0.0, expected - BeepPlayer::kBeepEveryMs / 2000.0));
        qInfo("beep expected at %.3f s, found at %.3f s", expected, found);
        QVERIFY(found >= 0);
        QVERIFY2(std::abs(found - expected) <= 0.020, qPrintable(QString("%1 s off").arg(found - expected)));
    }
}

QTEST_GUILESS_MAIN(tst_PulseStream)

#include "tst_PulseStream.moc"
