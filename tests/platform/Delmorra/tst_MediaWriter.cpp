// The writer on its own, fed by real encoders with made-up pictures and
// sound (its packets one by one, or a round of them at once as the mixer
// hands them over): cuts armed before the packets reach them split the
// streams there,
// the ended files are finished and reported in order on one thread, without
// a warning from the libraries on the way, and a file whose header cannot be
// written is not left behind.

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
    bool open()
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
            && audio.open(AV_CODEC_ID_AAC, a, true, strError) && audio.rate() == kRate;
    }
};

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

QTEST_GUILESS_MAIN(tst_MediaWriter)
#include "tst_MediaWriter.moc"
