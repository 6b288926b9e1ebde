// The writer on its own, fed by real encoders with made-up pictures and
// sound (its packets one by one, or a round of them at once as the mixer
// hands them over): cuts armed before the packets reach them split the
// streams there,
// the ended files are finished and reported in order on one thread, without
// a warning from the libraries on the way, and a file whose header cannot be
// written is not left behind. The sound encoder's priming is left out by
// players: a file's sound plays from its first 10 ms on, each sample at its
// time, and the file lasts as long as what was recorded.

#include "LibavWarnings.h"
#include "SegmentCheck.h"

#include "AudioEncoder.h"
#include "FormatTable.h"
#include "MediaWriter.h"
#include "PictureConverter.h"
#include "VideoEncoder.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <csignal>
#include <mutex>
#include <sys/resource.h>
#include <thread>

using namespace capture;

namespace {

const int kFps = 30;
const int kRate = 48000;

// A video and a sound encoder as a recording opens them for MP4.
struct Encoders
{
    VideoEncoder video;
    AudioEncoder audio;
    bool open(AVCodecID nAudio = AV_CODEC_ID_AAC)
    {
        std::string strError;
        VideoSettings v;
        v.nWidth = 64;
        v.nHeight = 48;
        v.nFps = kFps;
        v.nKeyIntervalSec = 10;
        v.strPreset = "ultrafast";
        AudioSettings a;
        a.bSystem = true;
        return video.open(v, AV_CODEC_ID_H264, true, strError)
            && audio.open(nAudio, a, true, strError) && audio.rate() == kRate;
    }
};

// A tone rising from 200 to 2000 Hz over a second: no two places alike, so
// where it is found tells where it was put.
float sweep(int64_t nSample)
{
    const double t = double(nSample) / kRate;
    return float(0.5 * std::sin(2 * M_PI * (200 * t + 900 * t * t)));
}

// The sound a player plays, from the file's time 0 on (what comes before
// it is not played with the picture), mono, and where it ends.
struct PlayedSound
{
    std::vector<float> samples;
    double fEnd = -1; // seconds
    double fVideoStart = -1, fVideoEnd = -1;
};

PlayedSound playedSound(const QString &file)
{
    PlayedSound played;
    AVFormatContext *fmt = nullptr;
    if (avformat_open_input(&fmt, file.toLocal8Bit().constData(), nullptr, nullptr) < 0)
        return played;
    avformat_find_stream_info(fmt, nullptr);
    const int nAudio = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    const int nVideo = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const AVCodec *codec = nAudio >= 0 ? avcodec_find_decoder(fmt->streams[nAudio]->codecpar->codec_id) : nullptr;
    AVCodecContext *ctx = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!ctx || avcodec_parameters_to_context(ctx, fmt->streams[nAudio]->codecpar) < 0
        || avcodec_open2(ctx, codec, nullptr) < 0) {
        avcodec_free_context(&ctx);
        avformat_close_input(&fmt);
        return played;
    }
    const AVRational tb = fmt->streams[nAudio]->time_base;
    AVPacket *pkt = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    auto take = [&] {
        while (avcodec_receive_frame(ctx, frame) >= 0) {
            const int64_t nFirst = av_rescale_q(frame->best_effort_timestamp, tb, AVRational{1, kRate});
            played.fEnd = double(nFirst + frame->nb_samples) / kRate;
            const float *left = reinterpret_cast<const float *>(frame->extended_data[0]);
            for (int i = 0; i < frame->nb_samples; ++i) {
                if (nFirst + i >= 0)
                    played.samples.push_back(left[i]);
            }
        }
    };
    while (av_read_frame(fmt, pkt) >= 0) {
        if (pkt->stream_index == nVideo && pkt->pts != AV_NOPTS_VALUE) {
            const double t = pkt->pts * av_q2d(fmt->streams[nVideo]->time_base);
            played.fVideoStart = played.fVideoStart < 0 ? t : std::min(played.fVideoStart, t);
            played.fVideoEnd = std::max(played.fVideoEnd, t + pkt->duration * av_q2d(fmt->streams[nVideo]->time_base));
        }
        if (pkt->stream_index == nAudio && avcodec_send_packet(ctx, pkt) >= 0)
            take();
        av_packet_unref(pkt);
    }
    avcodec_send_packet(ctx, nullptr);
    take();
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&ctx);
    avformat_close_input(&fmt);
    return played;
}

double rms(const std::vector<float> &samples, size_t nFrom, size_t nCount)
{
    double fSum = 0;
    for (size_t i = nFrom; i < nFrom + nCount && i < samples.size(); ++i)
        fSum += double(samples[i]) * samples[i];
    return std::sqrt(fSum / double(nCount));
}

// Where, in samples, the sweep's first fifth of a second lies in what was
// played (0: at its time).
int sweepFoundAt(const std::vector<float> &played)
{
    const int nLength = kRate / 5;
    int nBest = 0;
    double fBest = -1e9;
    for (int nLag = -2048; nLag <= 2048; ++nLag) {
        double fSum = 0;
        for (int i = std::max(0, -nLag); i < nLength && size_t(i + nLag) < played.size(); ++i)
            fSum += double(played[size_t(i + nLag)]) * sweep(i);
        if (fSum > fBest) {
            fBest = fSum;
            nBest = nLag;
        }
    }
    return nBest;
}

struct Report
{
    SegmentResult result;
    std::thread::id thread;
};

} // namespace

class tst_MediaWriter : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cutsSplitTheStreams_data();
    void cutsSplitTheStreams();
    void unwritableHeaderLeavesNoFile();
    void soundPlaysFromTheStart_data();
    void soundPlaysFromTheStart();

private:
    std::unique_ptr<QTemporaryDir> m_pDir;
};

void tst_MediaWriter::init()
{
    m_pDir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_pDir->isValid());
}

void tst_MediaWriter::cutsSplitTheStreams_data()
{
    // Sound packets handed over together, every so many pictures (0: one
    // by one).
    QTest::addColumn<int>("soundRound");
    QTest::newRow("one by one") << 0;
    QTest::newRow("rounds of three pictures") << 3;
}

void tst_MediaWriter::cutsSplitTheStreams()
{
    QFETCH(int, soundRound);
    const LibavWarnings warnings;
    Encoders enc;
    QVERIFY(enc.open());
    const FormatSpec &mp4 = *FormatTable::format(FormatMp4);
    MediaWriter writer(mp4, enc.video.context(), enc.audio.context(), SessionEvents());
    const QStringList files{m_pDir->filePath("a.mp4"), m_pDir->filePath("b.mp4"), m_pDir->filePath("c.mp4")};
    std::string strError;
    std::unique_ptr<MuxFile> first = writer.createFile(files[0].toStdString(), strError);
    QVERIFY2(first, strError.c_str());
    writer.open(std::move(first));
    writer.start();

    std::mutex mutex;
    QList<Report> reports;
    auto done = [&](const SegmentResult &r) {
        std::lock_guard<std::mutex> lock(mutex);
        reports << Report{r, std::this_thread::get_id()};
    };
    // Both cuts are armed before any packet: at 10 and 20 pictures (a third
    // and two thirds of a second of sound).
    for (int i = 1; i <= 2; ++i) {
        std::unique_ptr<MuxFile> file = writer.createFile(files[i].toStdString(), strError);
        QVERIFY2(file, strError.c_str());
        QVERIFY(writer.addSegment(std::move(file), 10 * i, kRate / 3 * i, done));
    }
    auto videoSink = [&writer](AVPacket *pkt) { return writer.push(pkt, StreamVideo); };
    std::vector<AVPacket *> round;
    auto audioSink = [&](AVPacket *pkt) {
        if (soundRound == 0)
            return writer.push(pkt, StreamAudio);
        round.push_back(pkt);
        return true;
    };
    std::vector<uint8_t> picture(64 * 48 * 4, 0);
    std::vector<float> sound(size_t(kRate / kFps) * 2, 0.25f);
    PictureConverter converter(64, 48, enc.video.context()->pix_fmt);
    AVFrame *pPicture = converter.newPicture();
    for (int n = 0; n < 30; ++n) {
        memset(picture.data(), n * 8, picture.size());
        QVERIFY(converter.convert(picture.data(), 64 * 4, pPicture));
        QVERIFY(enc.video.encode(pPicture, n, n % 10 == 0, videoSink));
        QVERIFY(enc.audio.push(sound.data(), kRate / kFps, audioSink));
        if (soundRound > 0 && n % soundRound == soundRound - 1) {
            QVERIFY(writer.pushAll(round, StreamAudio));
            QVERIFY(round.empty());
        }
    }
    av_frame_free(&pPicture);
    QVERIFY(enc.video.flush(videoSink));
    QVERIFY(enc.audio.flush(audioSink));
    QVERIFY(writer.pushAll(round, StreamAudio));
    writer.finish();
    QVERIFY(!writer.hasFailed());
    // Once finished, the writer takes nothing more (and frees what it was
    // given).
    round.push_back(av_packet_alloc());
    QVERIFY(!writer.pushAll(round, StreamAudio));
    QVERIFY(round.empty());

    // The two ended files, in order, from one thread that is not ours.
    QCOMPARE(reports.size(), 2);
    QCOMPARE(reports[0].thread, reports[1].thread);
    QVERIFY(reports[0].thread != std::this_thread::get_id());
    for (int i = 0; i < 3; ++i) {
        const SegmentCheck check = SegmentCheck::inspect(files[i]);
        QVERIFY2(check.decodesAlone(), qPrintable(files[i]));
        QCOMPARE(check.videoPackets, 10);
        // Every file starts at 0. Fragments move every track later by the
        // sound encoder's priming (up to a packet); the first picture is
        // shown from 0 on, that much longer.
        const double fPacket = 1024.0 / kRate;
        QCOMPARE(qRound(check.videoStart * kFps), 0);
        QVERIFY2(check.videoEnd >= 10.0 / kFps - 0.001 && check.videoEnd <= 10.0 / kFps + fPacket + 0.001,
            qPrintable(QString::number(check.videoEnd)));
        // The sound is split at the same time, to within a packet (and the
        // encoder's priming and padding).
        QVERIFY2(
            std::abs(check.audioStart) <= fPacket + 0.001, qPrintable(QString::number(check.audioStart)));
        QVERIFY2(std::abs(check.audioEnd - 1.0 / 3) <= 2 * fPacket + 0.001,
            qPrintable(QString::number(check.audioEnd)));
        if (i < 2) {
            QCOMPARE(QString::fromStdString(reports[i].result.strPath), files[i]);
            QCOMPARE(reports[i].result.nError, 0);
            QCOMPARE(reports[i].result.nBytes, QFileInfo(files[i]).size());
        }
    }
    QVERIFY2(warnings.taken().isEmpty(), qPrintable(warnings.taken().join('\n')));
}

void tst_MediaWriter::unwritableHeaderLeavesNoFile()
{
    Encoders enc;
    QVERIFY(enc.open());
    MediaWriter writer(
        *FormatTable::format(FormatMp4), enc.video.context(), enc.audio.context(), SessionEvents());
    const QString file = m_pDir->filePath("full.mp4");
    // A file size limit of nothing stands in for a full disk.
    rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, SIG_IGN);
    rlimit none = old;
    none.rlim_cur = 0;
    setrlimit(RLIMIT_FSIZE, &none);
    std::string strError;
    std::unique_ptr<MuxFile> created = writer.createFile(file.toStdString(), strError);
    setrlimit(RLIMIT_FSIZE, &old);
    QVERIFY(!created);
    QVERIFY2(strError.find("header") != std::string::npos, strError.c_str());
    QVERIFY(!QFile::exists(file));
}

void tst_MediaWriter::soundPlaysFromTheStart_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("withPicture");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("codec");
    QTest::newRow("MP4") << int(FormatMp4) << true << "sound.mp4" << int(AV_CODEC_ID_AAC);
    QTest::newRow("MOV") << int(FormatMov) << true << "sound.mov" << int(AV_CODEC_ID_AAC);
    QTest::newRow("F4V") << int(FormatF4v) << true << "sound.f4v" << int(AV_CODEC_ID_AAC);
    QTest::newRow("M4A, sound only") << int(FormatM4a) << false << "sound.m4a" << int(AV_CODEC_ID_AAC);
    // Opus says how much of its head its decoder leaves out: no edit list.
    QTest::newRow("MP4 with Opus") << int(FormatMp4) << true << "opus.mp4" << int(AV_CODEC_ID_OPUS);
}

void tst_MediaWriter::soundPlaysFromTheStart()
{
    QFETCH(int, format);
    QFETCH(bool, withPicture);
    QFETCH(QString, name);
    QFETCH(int, codec);
    const LibavWarnings warnings;
    Encoders enc;
    QVERIFY(enc.open(AVCodecID(codec)));
    MediaWriter writer(*FormatTable::format(format), withPicture ? enc.video.context() : nullptr,
        enc.audio.context(), SessionEvents());
    const QString file = m_pDir->filePath(name);
    std::string strError;
    std::unique_ptr<MuxFile> created = writer.createFile(file.toStdString(), strError);
    QVERIFY2(created, strError.c_str());
    writer.open(std::move(created));
    writer.start();
    auto videoSink = [&writer](AVPacket *pkt) { return writer.push(pkt, StreamVideo); };
    auto audioSink = [&writer](AVPacket *pkt) { return writer.push(pkt, StreamAudio); };
    // A second of pictures and of sound that is loud from its first sample.
    std::vector<uint8_t> picture(64 * 48 * 4, 0);
    PictureConverter converter(64, 48, enc.video.context()->pix_fmt);
    AVFrame *pPicture = converter.newPicture();
    const int nPerPicture = kRate / kFps;
    std::vector<float> sound(size_t(nPerPicture) * 2);
    for (int n = 0; n < kFps; ++n) {
        if (withPicture) {
            memset(picture.data(), n * 8, picture.size());
            QVERIFY(converter.convert(picture.data(), 64 * 4, pPicture));
            QVERIFY(enc.video.encode(pPicture, n, n == 0, videoSink));
        }
        for (int i = 0; i < nPerPicture; ++i)
            sound[size_t(2 * i)] = sound[size_t(2 * i + 1)] = sweep(int64_t(n) * nPerPicture + i);
        QVERIFY(enc.audio.push(sound.data(), nPerPicture, audioSink));
    }
    av_frame_free(&pPicture);
    QVERIFY(enc.video.flush(videoSink));
    QVERIFY(enc.audio.flush(audioSink));
    writer.finish();
    QVERIFY(!writer.hasFailed());
    // Written without a warning (reading an Opus file warns of its own).
    QVERIFY2(warnings.taken().isEmpty(), qPrintable(warnings.taken().join('\n')));

    const PlayedSound played = playedSound(file);
    QVERIFY(played.samples.size() > size_t(kRate / 2));
    // The first 10 ms are the recorded sound, not the encoder's silence.
    const double fFirst = rms(played.samples, 0, kRate / 100);
    QVERIFY2(fFirst > 0.2, qPrintable(QString("first 10 ms at %1 RMS").arg(fFirst)));
    // Each sample at its time, the picture's too: nothing moved.
    const int nAt = sweepFoundAt(played.samples);
    QVERIFY2(std::abs(nAt) <= 2, qPrintable(QString("the sound is %1 samples late").arg(nAt)));
    // As long as what was recorded: the last packet is filled up to a whole
    // one.
    QVERIFY2(played.fEnd >= 1.0 && played.fEnd <= 1.0 + 1024.0 / kRate + 0.001,
        qPrintable(QString("sound ends at %1 s").arg(played.fEnd)));
    if (withPicture) {
        // An Opus file is moved later by its priming as a whole, the
        // picture's last one shown that much longer.
        const double fMoved = codec == AV_CODEC_ID_OPUS ? 312.0 / kRate : 0.0;
        QCOMPARE(played.fVideoStart, 0.0);
        QVERIFY2(std::abs(played.fVideoEnd - 1.0 - fMoved) < 0.001, qPrintable(QString::number(played.fVideoEnd)));
    }
}

QTEST_GUILESS_MAIN(tst_MediaWriter)
#include "tst_MediaWriter.moc"
