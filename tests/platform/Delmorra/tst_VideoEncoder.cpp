// The video encoder on its own, without a screen: after the warm-up that
// keeps the frame clock from paying for x264's first pictures, the packets
// that come out are exactly the real pictures, the first one a key frame, and
// they decode on their own (nothing refers to a thrown-away picture), and the
// encoder has nothing to warn about on the way.

#include "LibavWarnings.h"
#include "PictureConverter.h"
#include "VideoEncoder.h"
#include "Utility/Log.h"

#include <QTest>
#include <QFile>
#include <QIODevice>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {

// Shared by the settings, the converters and the source pictures, which have to agree on size.
// Both sides are even because 4:2:0 chroma halves each of them.
const int kWidth = 320;
const int kHeight = 240;

// A picture that changes from one frame to the next, so that P frames
// really predict from their predecessors.
std::vector<uint8_t> picture(int nFrame)
{
    // Rows are packed without padding, four bytes a pixel, 320 * 240 * 4 = 307200 bytes in all.
    // The tests therefore pass kWidth * 4 as the stride when they convert it.
    std::vector<uint8_t> bgrx(size_t(kWidth) * kHeight * 4);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            uint8_t *p = &bgrx[(size_t(y) * kWidth + x) * 4];
            // The casts wrap at 256: x = 250 in frame 4 gives 262, stored as 6. Each colour shifts
            // by its own step per frame, so the picture changes in shape and not just in
            // brightness.
            p[0] = uint8_t(x + nFrame * 3);
            p[1] = uint8_t(y * 2 + nFrame);
            p[2] = uint8_t((x ^ y) + nFrame * 5);
            p[3] = 255;
        }
    return bgrx;
}

// Owns the packets the sinks push into it and frees them when the test function is left, also when
// a failed check returns early. A copy would free the same packets twice, so it is passed by
// reference.
struct Packets
{
    std::vector<AVPacket *> list;
    ~Packets()
    {
        for (AVPacket *pkt : list)
            av_packet_free(&pkt);
    }
};

// Decoded pictures and whether the decoder complained.
int decodeAll(const AVCodecContext *pEncoder, const Packets &packets, bool &bErrors)
{
    const AVCodec *codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    AVCodecContext *ctx = avcodec_alloc_context3(codec);
    // With a global header the parameter sets are only in the encoder's extradata, so the decoder
    // needs them before it is opened. The copy must come from av_mallocz: avcodec_free_context
    // frees it, and the bitstream reader may read into the zeroed padding behind it.
    if (pEncoder->extradata_size > 0) {
        ctx->extradata
            = static_cast<uint8_t *>(av_mallocz(pEncoder->extradata_size + AV_INPUT_BUFFER_PADDING_SIZE));
        memcpy(ctx->extradata, pEncoder->extradata, pEncoder->extradata_size);
        ctx->extradata_size = pEncoder->extradata_size;
    }
    // Makes the decoder report damage it detects instead of hiding it, so a reference to a picture
    // that is not there can come back as a failed send. It has to be set before avcodec_open2.
    ctx->err_recognition = AV_EF_EXPLODE;
    avcodec_open2(ctx, codec, nullptr);
    AVFrame *frame = av_frame_alloc();
    int nFrames = 0;
    bErrors = false;
    // Takes out whatever is ready after each packet, so the decoder has room for the next one. A
    // negative result ends the loop, be it a wish for more input or the end of the stream.
    auto receive = [&] {
        while (avcodec_receive_frame(ctx, frame) >= 0) {
            ++nFrames;
            bErrors = bErrors || frame->decode_error_flags != 0;
        }
    };
    for (AVPacket *pkt : packets.list) {
        if (avcodec_send_packet(ctx, pkt) < 0)
            bErrors = true;
        receive();
    }
    // A null packet starts draining: pictures the decoder still holds come out in the last
    // receive(). Without it the count could fall short of the packets sent.
    avcodec_send_packet(ctx, nullptr);
    receive();
    av_frame_free(&frame);
    avcodec_free_context(&ctx);
    return nFrames;
}

} // namespace

// Keeps no members: each test builds its own encoder, settings and folder, so the tests can run
// alone or in any order.
class tst_VideoEncoder : public QObject
{
    Q_OBJECT
private slots:
    void warmedEncoderGivesOnlyRealPictures_data();
    void warmedEncoderGivesOnlyRealPictures();
    void hardwareChoice_data();
    void hardwareChoice();
    void renderNodeThatDoesNotOpenFallsBackToSoftware();
};

// The expected result is the same for each row, so the rows differ only in how the encoder is set
// up and warmed.
void tst_VideoEncoder::warmedEncoderGivesOnlyRealPictures_data()
{
    QTest::addColumn<QString>("preset");
    QTest::addColumn<int>("threads");
    QTest::addColumn<bool>("globalHeader");
    QTest::addColumn<bool>("warmUp");
    QTest::addColumn<bool>("startAsked"); // the warm-up ends at once
    // ultrafast has no look-ahead; veryfast holds pictures back; the
    // headers travel in the file header (MP4) or in the key frames (TS).
    QTest::newRow("ultrafast, 2 threads, MP4") << "ultrafast" << 2 << true << true << false;
    QTest::newRow("veryfast, 4 threads, MP4") << "veryfast" << 4 << true << true << false;
    QTest::newRow("veryfast, 1 thread, TS") << "veryfast" << 1 << false << true << false;
    QTest::newRow("not warmed") << "ultrafast" << 2 << true << false << false;
    QTest::newRow("warm-up cut by the start") << "veryfast" << 4 << true << true << true;
}

void tst_VideoEncoder::warmedEncoderGivesOnlyRealPictures()
{
    QFETCH(QString, preset);
    QFETCH(int, threads);
    QFETCH(bool, globalHeader);
    QFETCH(bool, warmUp);
    QFETCH(bool, startAsked);
    capture::VideoSettings settings;
    settings.nWidth = kWidth;
    settings.nHeight = kHeight;
    settings.nFps = 30;
    settings.strPreset = preset.toStdString();
    settings.nThreads = threads;
    // Made before the encoder, so that it is there while the encoder opens, warms up and encodes.
    // Its list is checked before decodeAll runs, which keeps the decoder's messages out of it.
    const LibavWarnings warnings;
    capture::VideoEncoder encoder;
    std::string strError;
    QVERIFY2(encoder.open(settings, AV_CODEC_ID_H264, globalHeader, strError), strError.c_str());
    // Does not change during the test: in the last row it is already true when warmUp begins.
    const std::atomic<bool> bStartAsked{startAsked};
    if (warmUp)
        encoder.warmUp(bStartAsked);

    Packets packets;
    // The sink keeps the pointer it is given, and Packets frees it later.
    auto sink = [&packets](AVPacket *pkt) {
        packets.list.push_back(pkt);
        return true;
    };
    const int kFrames = 24;
    capture::PictureConverter converter(kWidth, kHeight, encoder.context()->pix_fmt);
    AVFrame *pPicture = converter.newPicture();
    // One frame is reused for all the pictures, and the loop number is the time stamp, so real
    // pictures count from 0 whatever the warm-up encoded.
    for (int i = 0; i < kFrames; ++i) {
        const std::vector<uint8_t> bgrx = picture(i);
        QVERIFY(converter.convert(bgrx.data(), kWidth * 4, pPicture));
        QVERIFY(encoder.encode(pPicture, i, false, sink));
    }
    av_frame_free(&pPicture);
    // Must come before the count: with look-ahead the last pictures are still inside the encoder
    // and reach the sink only now.
    QVERIFY(encoder.flush(sink));

    // Checked first because a failure leaves the function, which keeps front() off an empty list.
    QCOMPARE(int(packets.list.size()), kFrames);
    QCOMPARE(packets.list.front()->pts, int64_t(0));
    QVERIFY(packets.list.front()->flags & AV_PKT_FLAG_KEY);
    // Packets come in decoding order, so a time stamp equal to the index also shows that no
    // picture was reordered.
    for (size_t i = 0; i < packets.list.size(); ++i)
        QCOMPARE(packets.list[i]->pts, int64_t(i));
    bool bErrors = false;
    QVERIFY2(warnings.taken().isEmpty(), qPrintable(warnings.taken().join('\n')));
    QCOMPARE(decodeAll(encoder.context(), packets, bErrors), kFrames);
    QVERIFY(!bErrors);
}

void tst_VideoEncoder::hardwareChoice_data()
{
    QTest::addColumn<bool>("wanted");
    QTest::addColumn<bool>("node"); // a render node in the folder
    QTest::addColumn<int>("codec");
    QTest::addColumn<QString>("encoder");
    // Only the beginning of the reason is compared; what follows it can depend on the folder.
    QTest::addColumn<QString>("why");

    QTest::newRow("off") << false << true << int(AV_CODEC_ID_H264) << "libx264"
                         << "hardware encoding is off";
    QTest::newRow("no render node") << true << false << int(AV_CODEC_ID_H264) << "libx264"
                                    << "no VA-API render node in ";
    QTest::newRow("h264 on the card") << true << true << int(AV_CODEC_ID_H264) << "h264_vaapi"
                                      << "hardware encoding is on and ";
    QTest::newRow("hevc on the card") << true << true << int(AV_CODEC_ID_HEVC) << "hevc_vaapi"
                                      << "hardware encoding is on and ";
    QTest::newRow("av1 has no card encoder") << true << true << int(AV_CODEC_ID_AV1) << "libsvtav1"
                                             << "the graphics card has no encoder for av1";
}

// Which encoder a recording takes, with and without a render node (a file
// of that name stands in for the device).
void tst_VideoEncoder::hardwareChoice()
{
    QFETCH(bool, wanted);
    QFETCH(bool, node);
    QFETCH(int, codec);
    QFETCH(QString, encoder);
    QFETCH(QString, why);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Present in each row, so the folder is not empty even without a render node, and a name like
    // this must not be taken for one.
    QFile(dir.filePath("card0")).open(QIODevice::WriteOnly);
    if (node) {
        // Made before renderD128 on purpose: the lower number has to win, not the file that was
        // created first.
        QFile(dir.filePath("renderD129")).open(QIODevice::WriteOnly);
        QFile(dir.filePath("renderD128")).open(QIODevice::WriteOnly);
    }
    const capture::VideoEncoder::Choice choice
        = capture::VideoEncoder::choose(AVCodecID(codec), wanted, dir.path().toStdString());
    QCOMPARE(QString::fromStdString(choice.strEncoder), encoder);
    QVERIFY2(QString::fromStdString(choice.strWhy).startsWith(why), choice.strWhy.c_str());
    QCOMPARE(choice.hardware(), encoder.endsWith("_vaapi"));
    if (choice.hardware())
        QCOMPARE(QString::fromStdString(choice.strRenderNode), dir.filePath("renderD128"));
}

// A render node that is no graphics card: the recording is encoded in
// software, and the log says so and why, once.
void tst_VideoEncoder::renderNodeThatDoesNotOpenFallsBackToSoftware()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // An empty file passes the choice, which hardwareChoice shows goes by name, and fails only
    // when it is opened as a device.
    QFile(dir.filePath("renderD128")).open(QIODevice::WriteOnly);
    capture::VideoSettings settings;
    settings.nWidth = kWidth;
    settings.nHeight = kHeight;
    settings.bHardware = true;
    settings.strRenderNodes = dir.path().toStdString();
    const QString log = dir.filePath("log");
    SetLogfile(log.toLocal8Bit().constData());
    capture::VideoEncoder encoder;
    std::string strError;
    // The result is kept and checked only after the second SetLogfile, since a failing check would
    // return and skip that call.
    const bool bOpened = encoder.open(settings, AV_CODEC_ID_H264, true, strError);
    SetLogfile("");
    QVERIFY2(bOpened, strError.c_str());
    QCOMPARE(QString(encoder.context()->codec->name), QString("libx264"));
    QCOMPARE(encoder.pictureFormat(), AV_PIX_FMT_YUV420P);
    QFile file(log);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The encoder taken and the reason the card was passed over must stand in the same line, and
    // that line must occur once.
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n').filter("video encoder libx264 (software)");
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().contains("h264_vaapi cannot be used: cannot open " + dir.filePath("renderD128")),
        qPrintable(lines.first()));

    // It encodes.
    Packets packets;
    // Built from the format the encoder settled on after falling back, not from the one the card
    // would have wanted.
    capture::PictureConverter converter(kWidth, kHeight, encoder.pictureFormat());
    AVFrame *pPicture = converter.newPicture();
    const std::vector<uint8_t> bgrx = picture(0);
    QVERIFY(converter.convert(bgrx.data(), kWidth * 4, pPicture));
    QVERIFY(encoder.encode(pPicture, 0, false, [&packets](AVPacket *pkt) {
        packets.list.push_back(pkt);
        return true;
    }));
    av_frame_free(&pPicture);
    QVERIFY(encoder.flush([&packets](AVPacket *pkt) {
        packets.list.push_back(pkt);
        return true;
    }));
    // This encoder was not warmed, so one picture in gives one packet out once it is flushed.
    QCOMPARE(int(packets.list.size()), 1);
}

// Needs no display connection, only a QCoreApplication.
QTEST_GUILESS_MAIN(tst_VideoEncoder)
#include "tst_VideoEncoder.moc"
