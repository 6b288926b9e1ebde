// Every format and codec pair of the format table: each records and probes
// back with the right container and codecs, or is refused at creation.

#include "MovingContent.h"
#include "RecordingFixture.h"
#include "support/DecodeFrames.h"
#include "Utility/Log.h"

#include "MediaProbe.h"

#include <QFileInfo>
#include <QTest>
#include <QWidget>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
}

using namespace recording;

// Records short pieces of the screen and of the system sound through the recorder interface, then
// probes and decodes the files and holds container, codecs, length, colour and loudness against
// expected values. The moving picture and the tone are set up once and run behind the whole set;
// the files share one temporary directory, so their names must differ between rows. A test creates
// a recorder with a spy, starts it, lets it run, and releases it before it opens the file. The
// 10-bit, encoder type and log settings are made without naming a recorder, so they are set back
// before a check can leave the test early.
class tst_RecorderFormats : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    // Qt Test finds the rows of a test by its name with _data added, and runs the test once for
    // each row. Renaming one of the two without the other leaves the test without its columns.
    void videoFormats_data();
    void videoFormats();
    void tenBitColour_data();
    void tenBitColour();
    void colourIsTaggedAsConverted_data();
    void colourIsTaggedAsConverted();
    void hardwareEncodingWithoutACard();
    void soundFormats_data();
    void soundFormats();
    void microphoneAndSystemSoundMixed();
    void soundSegments();

private:
    // Declared first, so it is destroyed after the tone, which was given its path.
    QTemporaryDir m_dir;
    std::unique_ptr<MovingContent> m_pContent;
    std::unique_ptr<Tone> m_pTone;
};

namespace {

// Records video alone for ms; whether it went without an error.
bool recordWithoutSound(const QString &file, int format, const VideoOption &video, int ms)
{
    // Declared before the recorder and so destroyed after it: the recorder holds a pointer to the
    // spy, also on the early return below.
    RecorderSpy spy;
    auto recorder = scCreateVideoRecorder(
        &spy, 0, format, path(file).get(), video, sound(false, false), withCursor(), 0, false);
    // A refused creation and a failed start both count as a failed recording; the caller sees just
    // false.
    if (!recorder || startRecording(recorder) != 0)
        return false;
    runFor(ms);
    recorder->Stop();
    // The quit is reported to the spy, so the end is waited for rather than taken from the return
    // of Stop(). Errors are read after the release, so one reported that late still counts.
    const bool bQuit = waitUntil([&spy] { return spy.nQuit > 0; }, 20000);
    recorder.reset();
    return bQuit && spy.errors().isEmpty();
}

// How long a recording ran, seen from the test: from the start (at most)
// and from its begin as seen (at least, as the begin is seen a moment after
// it came) to the pause. A file's length is held against both, 0.2 s either
// way.
struct RecordingSpan
{
    // fromStart runs from construction and fromBegin from begun(), so begun() has to come before
    // paused(): an elapsed timer that was never started has no defined value.
    QElapsedTimer fromStart, fromBegin;
    double dMost = 0, dLeast = 0;

    RecordingSpan() { fromStart.start(); }
    void begun() { fromBegin.start(); }
    void paused()
    {
        // With the begin seen 0.3 s after the start and the pause at 1.5 s, dMost is 1.5 and
        // dLeast 1.2, so holds() takes lengths from 1.0 to 1.7 s.
        dMost = fromStart.elapsed() / 1000.0;
        dLeast = fromBegin.elapsed() / 1000.0;
    }
    bool holds(double dSeconds) const { return dSeconds >= dLeast - 0.2 && dSeconds <= dMost + 0.2; }
    QString text(double dSeconds) const
    {
        return QString("%1 s, recorded %2 to %3 s").arg(dSeconds).arg(dLeast).arg(dMost);
    }
};

// A file's colour tags and the YUV values (in 8-bit steps) of its last
// picture around a point, read as the decoder hands them out.
struct ColourProbe
{
    // Stays false when no picture was decoded, or when the last one is RGB or has other than three
    // components. The values below mean something only when it is true.
    bool ok = false;
    QString space, primaries, transfer, range;
    double y = 0, u = 0, v = 0;
};

// x and y are in the file's picture, not on the screen, and must lie at least 4 pixels inside its
// edges, as a block of 8 by 8 around them is read.
ColourProbe probeColour(const QString &file, int x, int y)
{
    ColourProbe probe;
    // Runs for each decoded picture and overwrites the probe, so what is left at the end belongs
    // to the last one.
    decodeframes::eachFrame(file, AVMEDIA_TYPE_VIDEO, [&](const AVFrame *frame, const AVStream *stream) {
        // The tags are taken from the stream's parameters, while the sample layout below comes
        // from the decoded frame.
        const AVCodecParameters *par = stream->codecpar;
        probe.space = av_color_space_name(par->color_space);
        probe.primaries = av_color_primaries_name(par->color_primaries);
        probe.transfer = av_color_transfer_name(par->color_trc);
        probe.range = av_color_range_name(par->color_range);
        const AVPixFmtDescriptor *desc = av_pix_fmt_desc_get(AVPixelFormat(frame->format));
        // Samples deeper than 8 bits take two bytes each. The division by 4 below fits 10 bits:
        // 940 there is 235 in 8-bit steps.
        const bool bWide = desc && desc->comp[0].depth > 8;
        auto at = [&](int plane, int px, int py) {
            // linesize counts bytes, so the row is found on the byte pointer before it is read as
            // 16-bit samples.
            const uint8_t *row = frame->data[plane] + py * frame->linesize[plane];
            return bWide ? reinterpret_cast<const uint16_t *>(row)[px] / 4.0 : double(row[px]);
        };
        double sum[3] = {0, 0, 0};
        for (int dy = -4; dy < 4; ++dy)
            for (int dx = -4; dx < 4; ++dx) {
                // An average over 64 reads evens out the encoder's noise. The two colour planes
                // are read at half the coordinates, as in 4:2:0: x from 696 to 703 reads columns
                // 348 to 351, each twice.
                sum[0] += at(0, x + dx, y + dy);
                sum[1] += at(1, (x + dx) / 2, (y + dy) / 2);
                sum[2] += at(2, (x + dx) / 2, (y + dy) / 2);
            }
        probe.y = sum[0] / 64;
        probe.u = sum[1] / 64;
        probe.v = sum[2] / 64;
        probe.ok = desc && !(desc->flags & AV_PIX_FMT_FLAG_RGB) && desc->nb_components == 3;
    });
    return probe;
}

} // namespace

void tst_RecorderFormats::initTestCase()
{
    // A failure here makes Qt Test skip the test functions, which could not write their files.
    QVERIFY(m_dir.isValid());
    // The moving picture covers the same 320 by 240 corner that most of the tests here record, so
    // their pictures have something to show.
    m_pContent = showMovingContent(QRect(0, 0, 320, 240));
    m_pTone = std::make_unique<Tone>(m_dir.path(), 120);
}

void tst_RecorderFormats::cleanupTestCase()
{
    m_pTone.reset();
    m_pContent.reset();
}

void tst_RecorderFormats::videoFormats_data()
{
    // Formats and codecs are given as the plain numbers the recorder takes. A sound codec of 0
    // leaves the choice to the format: the rows expect aac in mp4, opus in webm and mkv, ac3 in
    // ts.
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("videoCodec");
    QTest::addColumn<int>("audioCodec");
    QTest::addColumn<QString>("container"); // empty: refused at creation
    QTest::addColumn<QString>("videoName");
    QTest::addColumn<QString>("audioName"); // empty: no sound track

    QTest::newRow("mp4 h264 aac") << 1 << 1 << 0 << "mp4"
                                  << "h264"
                                  << "aac";
    QTest::newRow("mp4 hevc aac") << 1 << 2 << 1 << "mp4"
                                  << "hevc"
                                  << "aac";
    QTest::newRow("mp4 av1 aac") << 1 << 4 << 1 << "mp4"
                                 << "av1"
                                 << "aac";
    QTest::newRow("mp4 h264 opus") << 1 << 1 << 5 << "mp4"
                                   << "h264"
                                   << "opus";
    QTest::newRow("mp4 h264 flac") << 1 << 1 << 6 << "mp4"
                                   << "h264"
                                   << "flac";
    QTest::newRow("mov h264 aac") << 2 << 1 << 0 << "mov"
                                  << "h264"
                                  << "aac";
    QTest::newRow("mov hevc pcm") << 2 << 2 << 7 << "mov"
                                  << "hevc"
                                  << "pcm_s16le";
    // Probed as mp4: f4v has no name of its own in the result.
    QTest::newRow("f4v h264 aac") << 3 << 1 << 0 << "mp4"
                                  << "h264"
                                  << "aac";
    QTest::newRow("wmv") << 4 << 5 << 0 << "asf"
                         << "wmv2"
                         << "wmav2";
    QTest::newRow("ts") << 5 << 3 << 0 << "mpegts"
                        << "mpeg2video"
                        << "ac3";
    QTest::newRow("webm av1 opus") << 6 << 4 << 0 << "webm"
                                   << "av1"
                                   << "opus";
    // The test asks for system sound in this row too: a format without sound drops it and still
    // records, where a sound codec that does not fit is refused.
    QTest::newRow("gif") << 14 << 6 << 0 << "gif"
                         << "gif"
                         << "";
    QTest::newRow("mkv h264 opus") << 15 << 1 << 0 << "matroska"
                                   << "h264"
                                   << "opus";
    QTest::newRow("mkv hevc aac") << 15 << 2 << 1 << "matroska"
                                  << "hevc"
                                  << "aac";
    QTest::newRow("mkv av1 flac") << 15 << 4 << 6 << "matroska"
                                  << "av1"
                                  << "flac";
    // Pairs the container cannot hold, or the format does not offer.
    QTest::newRow("webm h264") << 6 << 1 << 0 << ""
                               << ""
                               << "";
    QTest::newRow("mp4 wmv") << 1 << 5 << 0 << ""
                             << ""
                             << "";
    QTest::newRow("mov av1") << 2 << 4 << 0 << ""
                             << ""
                             << "";
    // Refused for its sound alone: the same format and picture codec record in the first row.
    // Codec 4 itself is accepted for an mp3 file in soundFormats.
    QTest::newRow("mp4 with mp3 sound") << 1 << 1 << 4 << ""
                                        << ""
                                        << "";
    QTest::newRow("wmv with aac sound") << 4 << 5 << 1 << ""
                                        << ""
                                        << "";
    QTest::newRow("gif h264") << 14 << 1 << 0 << ""
                              << ""
                              << "";
}

void tst_RecorderFormats::videoFormats()
{
    QFETCH(int, format);
    QFETCH(int, videoCodec);
    QFETCH(int, audioCodec);
    QFETCH(QString, container);
    QFETCH(QString, videoName);
    QFETCH(QString, audioName);
    // The name ends in the format's number, as in "mp4 h264 aac.1", so the container has to follow
    // from the format passed in and cannot be taken from the file's extension.
    const QString file = m_dir.filePath(QString("%1.%2").arg(QTest::currentDataTag()).arg(format));
    RecorderSpy spy;
    VideoOption video = screenArea(0, 0, 320, 240, videoCodec, format == MediaFormat_Gif ? 10 : 30);
    if (format == MediaFormat_Ts)
        video.cbr = 1;
    auto recorder = scCreateVideoRecorder(
        &spy, 0, format, path(file).get(), video, sound(true, false, audioCodec), withCursor(), 0, false);
    // A refusal shows twice: no recorder, and no file left behind. The row ends here, as there is
    // nothing to start.
    if (container.isEmpty()) {
        QVERIFY(!recorder);
        QVERIFY(!QFileInfo::exists(file));
        return;
    }
    QVERIFY(recorder);
    // The wait further down reads the level the spy was told, so the meter is started before the
    // recording.
    if (!audioName.isEmpty())
        recorder->StartAudioMeter();
    startRecording(recorder);
    runFor(1200);
    // On a busy machine the tone can reach the recorder after the picture has run
    // for a while: stop only once the recorder has heard it.
    if (!audioName.isEmpty())
        QVERIFY(waitUntil([&spy] { return spy.fMaxSystemLevel > 0.05f; }, 10000));
    recorder->Pause();
    recorder->Stop();
    // The file is complete only once the recorder has quit; the release comes before the errors
    // are read and the file is opened.
    QVERIFY(waitUntil([&spy] { return spy.nQuit > 0; }, 20000));
    recorder.reset();
    QVERIFY(spy.errors().isEmpty());

    const MediaProbeResult probe = MediaProbe::probe(file);
    QVERIFY2(probe.ok, qPrintable(probe.error));
    // libavformat names some demuxers with a list, such as "mov,mp4,m4a,3gp,3g2,mj2", so the
    // expected name is looked for inside the text and not compared with the whole of it.
    QVERIFY2(probe.formatName.contains(container), qPrintable(probe.formatName));
    const MediaStreamInfo *v = probe.first("video");
    QVERIFY(v);
    QCOMPARE(v->codec, videoName);
    QCOMPARE(v->width, 320);
    QCOMPARE(v->height, 240);
    QCOMPARE(probe.count("audio"), audioName.isEmpty() ? 0 : 1);
    const Decoded d = decode(file);
    // At 10 and 30 pictures a second, 1.2 s would give 12 and 36. The floors of 6 and 15 leave
    // room for pictures a busy machine did not deliver.
    QVERIFY2(
        d.videoFrames >= (format == MediaFormat_Gif ? 6 : 15), qPrintable(QString::number(d.videoFrames)));
    if (!audioName.isEmpty()) {
        QCOMPARE(probe.first("audio")->codec, audioName);
        // The codec's name alone would also fit a silent track; the peak tells that the tone is in
        // it.
        QVERIFY2(d.audioPeak > 0.05, qPrintable(QString::number(d.audioPeak)));
    }
}

void tst_RecorderFormats::tenBitColour_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("videoCodec");
    QTest::addColumn<bool>("tenBit");
    QTest::addColumn<QString>("pixels");
    QTest::addColumn<QString>("profile"); // empty: not looked at

    QTest::newRow("hevc 10-bit") << 1 << 2 << true << "yuv420p10le"
                                 << "Main 10";
    QTest::newRow("hevc 8-bit") << 1 << 2 << false << "yuv420p"
                                << "Main";
    QTest::newRow("av1 10-bit") << 15 << 4 << true << "yuv420p10le"
                                << "";
    // With 10 bits asked for, this codec still records, in 8 bits: the setting is passed over and
    // does not make the recording fail.
    QTest::newRow("h264 has no 10-bit here") << 1 << 1 << true << "yuv420p"
                                             << "";
}

void tst_RecorderFormats::tenBitColour()
{
    QFETCH(int, format);
    QFETCH(int, videoCodec);
    QFETCH(bool, tenBit);
    QFETCH(QString, pixels);
    QFETCH(QString, profile);
    const QString file = m_dir.filePath(QString("tenbit-%1-%2.%3").arg(videoCodec).arg(tenBit).arg(format));
    scSetUse10Bit(tenBit);
    const bool bRecorded = recordWithoutSound(file, format, screenArea(0, 0, 320, 240, videoCodec), 800);
    // Set back before the result is checked: QVERIFY returns from the test when it fails, and the
    // rows after it would then record in 10 bits.
    scSetUse10Bit(false);
    QVERIFY(bRecorded);

    const MediaProbeResult probe = MediaProbe::probe(file);
    QVERIFY2(probe.ok, qPrintable(probe.error));
    const MediaStreamInfo *v = probe.first("video");
    QVERIFY(v);
    QCOMPARE(v->pixelFormat, pixels);
    if (!profile.isEmpty())
        QCOMPARE(v->profile, profile);
    // The pictures decode, and show the screen rather than black.
    const QVector<MediaFrame> frames = MediaProbe::videoFrames(file);
    QVERIFY2(frames.size() >= 10, qPrintable(QString::number(frames.size())));
    const QImage &last = frames.last().image;
    QCOMPARE(last.size(), QSize(320, 240));
    // The grid has 20 by 15 points, 300 in all, and more than 10 must be brighter than 64. Black
    // stays far below that, even when limited-range black is shown as 16.
    int nBright = 0;
    for (int y = 8; y < 240; y += 16)
        for (int x = 8; x < 320; x += 16)
            nBright += qGray(last.pixel(x, y)) > 64 ? 1 : 0;
    QVERIFY2(nBright > 10, qPrintable(QString::number(nBright)));
}

void tst_RecorderFormats::colourIsTaggedAsConverted_data()
{
    QTest::addColumn<int>("videoCodec");
    QTest::addColumn<bool>("tenBit");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QString>("space"); // the tag, also of primaries and transfer

    // Both areas contain the patch, which covers 600 to 799 across and 300 to 499 down. The small
    // one runs from 560 to 879 and from 280 to 519.
    const QRect hd(0, 0, 1280, 720), sd(560, 280, 320, 240);
    QTest::newRow("h264 8-bit HD") << 1 << false << hd << "bt709";
    QTest::newRow("hevc 10-bit HD") << 2 << true << hd << "bt709";
    QTest::newRow("h264 8-bit small") << 1 << false << sd << "smpte170m";
    QTest::newRow("hevc 10-bit small") << 2 << true << sd << "smpte170m";
}

// A patch of a known colour on the screen comes out as the YUV values the
// file's colour tags say it has: its tags name the matrix the pictures were
// converted with (BT.709 for HD sizes), in 8 and 10 bit.
void tst_RecorderFormats::colourIsTaggedAsConverted()
{
    QFETCH(int, videoCodec);
    QFETCH(bool, tenBit);
    QFETCH(QRect, area);
    QFETCH(QString, space);
    // The three parts differ widely, so the two matrices give clearly different values: brightness
    // comes to 91.2 by BT.709 and to 100.5 by the other.
    const QColor colour(200, 60, 30);
    QWidget patch(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    patch.setAutoFillBackground(true);
    QPalette palette;
    palette.setColor(QPalette::Window, colour);
    patch.setPalette(palette);
    patch.setGeometry(600, 300, 200, 200);
    patch.show();
    // The recording must not begin before the patch is on the screen; the events processed next
    // let a pending paint through.
    QVERIFY(QTest::qWaitForWindowExposed(&patch));
    QCoreApplication::processEvents();

    const QString file
        = m_dir.filePath(QString("colour-%1.mp4").arg(QString(QTest::currentDataTag()).replace(' ', '-')));
    scSetUse10Bit(tenBit);
    // QRect::right() is left plus width less one, and screenArea() takes the edge just past the
    // area: 879 becomes 880 for the small one, which is 320 wide.
    const bool bRecorded = recordWithoutSound(file, MediaFormat_Mp4,
        screenArea(area.left(), area.top(), area.right() + 1, area.bottom() + 1, videoCodec), 800);
    scSetUse10Bit(false);
    QVERIFY(bRecorded);

    // The middle of the patch is at 700, 400 on the screen. In the small area's file that is 140,
    // 120.
    const ColourProbe probe = probeColour(file, 700 - area.left(), 400 - area.top());
    QVERIFY(probe.ok);
    QCOMPARE(probe.space, space);
    QCOMPARE(probe.primaries, space);
    QCOMPARE(probe.transfer, space == "bt709" ? space : QString("smpte170m"));
    // "tv" is FFmpeg's name for limited range, in which brightness runs from 16 to 235; the sums
    // below depend on it.
    QCOMPARE(probe.range, QString("tv"));
    // Limited-range YUV of the colour by the tagged matrix.
    const double kr = space == "bt709" ? 0.2126 : 0.299, kb = space == "bt709" ? 0.0722 : 0.114;
    // Green's weight is what the other two leave of 1. By BT.709 the colour gives 42.5 + 42.9 +
    // 2.2 = 87.6, and y below is 16 + 87.6 * 219 / 255 = 91.2.
    const double luma = kr * colour.red() + (1 - kr - kb) * colour.green() + kb * colour.blue();
    const double y = 16 + luma * 219 / 255;
    // The divisor scales the largest difference to half the range: pure blue gives 127.5, times
    // 224 / 255 is 112, so u ends at 240. For this colour u is 100.7 by BT.709 and 94.1 by the
    // other matrix.
    const double u = 128 + (colour.blue() - luma) / (2 * (1 - kb)) * 224 / 255;
    const double v = 128 + (colour.red() - luma) / (2 * (1 - kr)) * 224 / 255;
    const QString text = QString("YUV %1 %2 %3, the %4 matrix gives %5 %6 %7")
                             .arg(probe.y, 0, 'f', 1)
                             .arg(probe.u, 0, 'f', 1)
                             .arg(probe.v, 0, 'f', 1)
                             .arg(space)
                             .arg(y, 0, 'f', 1)
                             .arg(u, 0, 'f', 1)
                             .arg(v, 0, 'f', 1);
    // 2.5 steps cover rounding and the encoder's loss, yet stay well below the 9.3 steps in y and
    // 6.6 in u between the two matrices. v differs by less than one step and could not tell them
    // apart.
    QVERIFY2(
        qAbs(probe.y - y) <= 2.5 && qAbs(probe.u - u) <= 2.5 && qAbs(probe.v - v) <= 2.5, qPrintable(text));
}

// Hardware encoding asked for on a machine without a render node: the
// recording is encoded in software, and the log says which encoder and why.
void tst_RecorderFormats::hardwareEncodingWithoutACard()
{
    // With a render node present the encoder chosen depends on the machine, so the expected log
    // line could not be relied on.
    if (QFileInfo::exists("/dev/dri"))
        QSKIP("this machine has render nodes");
    const QString file = m_dir.filePath("hardware.mp4");
    const QString log = m_dir.filePath("hardware.log");
    scSetVideoEncoderType(2);
    SetLogfile(log.toLocal8Bit().constData());
    const bool bRecorded
        = recordWithoutSound(file, MediaFormat_Mp4, screenArea(0, 0, 320, 240, VideoCodec_Hevc), 600);
    SetLogfile("");
    // Both settings are changed again before the first check, which would leave the test on
    // failure and pass them on to the next one.
    scSetVideoEncoderType(1);
    QVERIFY(bRecorded);
    QFile f(log);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QStringList lines
        = QString::fromUtf8(f.readAll()).split('\n').filter("video encoder libx265 (software)");
    // One recording must log its encoder exactly once. The count is checked first, as first() on
    // an empty list is not allowed.
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().endsWith("no VA-API render node in /dev/dri"), qPrintable(lines.first()));
    const MediaProbeResult probe = MediaProbe::probe(file);
    QVERIFY(probe.ok && probe.first("video"));
    QCOMPARE(probe.first("video")->codec, QString("hevc"));
    QVERIFY(MediaProbe::videoFrames(file).size() >= 8);
}

void tst_RecorderFormats::soundFormats_data()
{
    // The format numbers are those of videoFormats, and a sound codec of 0 again leaves the choice
    // to the format.
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("audioCodec");
    QTest::addColumn<QString>("container"); // empty: refused at creation
    QTest::addColumn<QString>("audioName");

    QTest::newRow("m4a") << 7 << 0 << "mp4"
                         << "aac";
    QTest::newRow("opus") << 8 << 0 << "ogg"
                          << "opus";
    QTest::newRow("mp3") << 9 << 4 << "mp3"
                         << "mp3";
    QTest::newRow("wma") << 10 << 0 << "asf"
                         << "wmav2";
    QTest::newRow("aac") << 11 << 1 << "aac"
                         << "aac";
    QTest::newRow("flac") << 12 << 0 << "flac"
                          << "flac";
    QTest::newRow("wav 16 bit") << 13 << 7 << "wav"
                                << "pcm_s16le";
    QTest::newRow("wav float") << 13 << 8 << "wav"
                               << "pcm_f32le";
    QTest::newRow("mp3 with aac") << 9 << 1 << ""
                                  << "";
    // Format 1 records with this sound codec in videoFormats; it is the recorder for sound alone
    // that refuses it.
    QTest::newRow("video format") << 1 << 0 << ""
                                  << "";
}

void tst_RecorderFormats::soundFormats()
{
    QFETCH(int, format);
    QFETCH(int, audioCodec);
    QFETCH(QString, container);
    QFETCH(QString, audioName);
    const QString file = m_dir.filePath(QString("sound_%1.%2").arg(QTest::currentDataTag()).arg(format));
    RecorderSpy spy;
    auto recorder = scCreateAudioRecorder(&spy, format, path(file).get(), sound(true, false, audioCodec));
    if (container.isEmpty()) {
        QVERIFY(!recorder);
        QVERIFY(!QFileInfo::exists(file));
        return;
    }
    QVERIFY(recorder);
    // The length is held against the time to the pause from the start (at
    // most) and from the recording's begin as seen (at least): on a busy
    // machine the wait runs over, and the begin is seen late.
    RecordingSpan span;
    startRecording(recorder);
    span.begun();
    runFor(1200);
    RecordResultInfo info;
    recorder->Pause();
    span.paused();
    recorder->GetInfo(&info);
    // The time told is in whole seconds, so it is held against the longest possible span cut to
    // whole seconds: with 1.3 s to the pause only 1 passes, with 2.1 s either 1 or 2.
    QVERIFY2(info.seconds >= 1 && info.seconds <= int(span.dMost),
        qPrintable(QString("%1 s told of %2 s").arg(info.seconds).arg(span.dMost)));
    recorder.reset(); // Release finishes a sound file
    QVERIFY(spy.errors().isEmpty());

    const MediaProbeResult probe = MediaProbe::probe(file);
    QVERIFY2(probe.ok, qPrintable(probe.error));
    QVERIFY2(probe.formatName.contains(container), qPrintable(probe.formatName));
    QCOMPARE(probe.count("video"), 0);
    QCOMPARE(probe.count("audio"), 1);
    QCOMPARE(probe.first("audio")->codec, audioName);
    QVERIFY2(span.holds(probe.durationSeconds()), qPrintable(span.text(probe.durationSeconds())));
    const Decoded d = decode(file);
    QVERIFY2(d.audioPeak > 0.05, qPrintable(QString::number(d.audioPeak)));
}

void tst_RecorderFormats::microphoneAndSystemSoundMixed()
{
    // The test microphone delivers its sine in two-second blocks, each
    // stamped two seconds back: a recording of 2.5 s holds at least one.
    const QString file = m_dir.filePath("mixed.m4a");
    RecorderSpy spy;
    auto recorder = scCreateAudioRecorder(&spy, MediaFormat_M4a, path(file).get(), sound(true, true));
    QVERIFY(recorder);
    RecordingSpan span;
    startRecording(recorder);
    span.begun();
    runFor(2500);
    recorder->Pause();
    span.paused();
    recorder.reset();
    QVERIFY(spy.errors().isEmpty());
    const MediaProbeResult probe = MediaProbe::probe(file);
    QVERIFY2(probe.ok, qPrintable(probe.error));
    QVERIFY2(span.holds(probe.durationSeconds()), qPrintable(span.text(probe.durationSeconds())));
    const Decoded d = decode(file);
    // The sine source (one channel at half scale) comes in at 0.35 on each
    // channel, the 440 Hz tone at 0.25. Together, at whatever phase the
    // sine's 880 Hz meets the tone, they peak at 0.53 to 0.6; either alone
    // stays under 0.4.
    QStringList tenths;
    // The peaks of the single tenths go into the failure message, where they show whether one of
    // the two sounds came late or not at all.
    for (double dPeak : d.audioPeaks)
        tenths << QString::number(dPeak, 'f', 2);
    // 0.45 lies between the loudest that either sound reaches alone and the quietest peak of both
    // together, so passing it takes both.
    QVERIFY2(
        d.audioPeak > 0.45, qPrintable(QString("%1; tenths: %2").arg(d.audioPeak).arg(tenths.join(' '))));
}

void tst_RecorderFormats::soundSegments()
{
    const QString first = m_dir.filePath("talk.mp3");
    const QString second = m_dir.filePath("talk_Segment(1).mp3");
    // Both spies are declared before the recorder, which is given pointers to them, and so are
    // destroyed after it.
    RecorderSpy spy;
    SegmentSpy segments;
    auto recorder = scCreateAudioRecorder(&spy, MediaFormat_Mp3, path(first).get(), sound(true, false));
    QVERIFY(recorder);
    startRecording(recorder);
    runFor(1500);
    // The recording goes on into the second file without a new start; 0 means the switch was
    // accepted.
    QCOMPARE(recorder->NextSegment(&segments, path(second).get()), 0);
    RecordResultInfo info;
    recorder->GetInfo(&info);
    // The time told begins again with the segment. It would be 1 here if it still counted from the
    // start of the recording.
    QCOMPARE(info.seconds, 0);
    runFor(1500);
    recorder.reset();
    // The release finishes the second file; the report waited for is the first segment's, sent
    // because of the switch.
    QVERIFY(waitUntil([&segments] { return segments.reports().size() == 1; }, 5000));
    const SegmentReport report = segments.reports().first();
    QCOMPARE(report.file, first);
    QCOMPARE(report.error, 0);
    // The size reported must be that of the finished file, so a report made before the last bytes
    // were written would fail here.
    QCOMPARE(report.size, QFileInfo(first).size());
    QCOMPARE(report.duration, qint64(2)); // 1.5 s, rounded
    double sum = 0;
    for (const QString &file : {first, second}) {
        const MediaProbeResult probe = MediaProbe::probe(file);
        QVERIFY2(probe.ok, qPrintable(probe.error));
        QVERIFY2(qAbs(probe.durationSeconds() - 1.5) <= 0.15,
            qPrintable(QString::number(probe.durationSeconds())));
        sum += probe.durationSeconds();
        QVERIFY(decode(file).audioPeak > 0.05);
    }
    // Narrower than the two lengths allow together: files of 1.38 s each pass on their own, but
    // their sum of 2.76 s does not. Sound lost or doubled at the switch shows here.
    QVERIFY2(qAbs(sum - 3.0) <= 0.2, qPrintable(QString::number(sum)));
}

// The tests show widgets, so this main has to set up a full QApplication; one without a GUI would
// not do.
QTEST_MAIN(tst_RecorderFormats)
#include "tst_RecorderFormats.moc"
