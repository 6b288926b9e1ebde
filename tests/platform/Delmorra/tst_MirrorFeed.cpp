// What a recording takes of the live phone, without a phone: the picture
// fitted into frames of any size (black before the first picture, pictures
// far larger than the frame), and the phone's sound: kept only while a
// recording listens, taken once a cushion has gathered, silence where
// nothing came, and bounded however much a phone sends.

#include "mirror/MirrorFeed.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/samplefmt.h>
}

#include <QTest>
#include <QObject>
#include <QPoint>
#include <QString>

#include <cstring>
#include <vector>

using delmorra::MirrorFeed;

namespace {

// A grey picture of the phone (I420).
AVFrame *picture(int nWidth, int nHeight, int nGrey)
{
    AVFrame *pFrame = av_frame_alloc();
    pFrame->format = AV_PIX_FMT_YUV420P;
    pFrame->width = nWidth;
    pFrame->height = nHeight;
    av_frame_get_buffer(pFrame, 0);
    for (int nRow = 0; nRow < nHeight; ++nRow)
        std::memset(pFrame->data[0] + nRow * pFrame->linesize[0], nGrey, size_t(nWidth));
    for (int nPlane = 1; nPlane < 3; ++nPlane)
        for (int nRow = 0; nRow < (nHeight + 1) / 2; ++nRow)
            std::memset(pFrame->data[nPlane] + nRow * pFrame->linesize[nPlane], 128, size_t((nWidth + 1) / 2));
    return pFrame;
}

// nSamples of 16-bit stereo sound at the rate, all at the value.
AVFrame *sound(int nSamples, int nRate, short nValue)
{
    AVFrame *pFrame = av_frame_alloc();
    pFrame->format = AV_SAMPLE_FMT_S16;
    pFrame->sample_rate = nRate;
    pFrame->nb_samples = nSamples;
    av_channel_layout_default(&pFrame->ch_layout, 2);
    if (nSamples > 0) {
        av_frame_get_buffer(pFrame, 0);
        auto *pData = reinterpret_cast<short *>(pFrame->data[0]);
        std::fill(pData, pData + nSamples * 2, nValue);
    }
    return pFrame;
}

int greyAt(const std::vector<uint8_t> &bgrx, int nStride, int x, int y)
{
    return bgrx[size_t(y) * nStride + size_t(x) * 4 + 1];
}

// How many of the stereo samples read carry sound.
int heard(const std::vector<float> &samples)
{
    int n = 0;
    for (float f : samples)
        n += std::abs(f) > 0.01f ? 1 : 0;
    return n / 2;
}

} // namespace

class tst_MirrorFeed : public QObject
{
    Q_OBJECT
private slots:
    void pictureFitted_data();
    void pictureFitted();
    void soundOnlyWhileListened();
    void soundCushionAndGaps();
    void soundBoundedAndOddFrames();
};

void tst_MirrorFeed::pictureFitted_data()
{
    QTest::addColumn<int>("picW");
    QTest::addColumn<int>("picH");
    QTest::addColumn<int>("frameW");
    QTest::addColumn<int>("frameH");
    QTest::addColumn<QPoint>("inside");
    QTest::addColumn<QPoint>("outside"); // (-1, -1): none
    QTest::newRow("portrait into its 1080p output") << 1080 << 2340 << 498 << 1080 << QPoint(249, 540) << QPoint(-1, -1);
    QTest::newRow("portrait into a square: bars left and right") << 1080 << 2340 << 400 << 400 << QPoint(200, 200)
                                                                  << QPoint(10, 200);
    QTest::newRow("landscape into portrait: bars above and below") << 2340 << 1080 << 498 << 1080 << QPoint(249, 540)
                                                                    << QPoint(249, 10);
    QTest::newRow("4096x4096 into 16x16") << 4096 << 4096 << 16 << 16 << QPoint(8, 8) << QPoint(-1, -1);
    QTest::newRow("odd sizes") << 721 << 1279 << 17 << 33 << QPoint(8, 16) << QPoint(-1, -1);
    // A width the scaler's vector code does not divide: it writes past the row.
    QTest::newRow("360p of a portrait phone") << 200 << 360 << 200 << 360 << QPoint(100, 359) << QPoint(-1, -1);
    QTest::newRow("360p picture into a 1080p output") << 200 << 360 << 608 << 1080 << QPoint(304, 540)
                                                      << QPoint(-1, -1);
}

void tst_MirrorFeed::pictureFitted()
{
    QFETCH(int, picW);
    QFETCH(int, picH);
    QFETCH(int, frameW);
    QFETCH(int, frameH);
    QFETCH(QPoint, inside);
    QFETCH(QPoint, outside);
    MirrorFeed feed;
    const int nStride = frameW * 4 + 64;
    std::vector<uint8_t> bgrx(size_t(nStride) * frameH, 0x55);
    // Before the first picture: black.
    feed.paint(bgrx.data(), nStride, frameW, frameH);
    QCOMPARE(greyAt(bgrx, nStride, inside.x(), inside.y()), 0);
    AVFrame *pFrame = picture(picW, picH, 200);
    feed.putPicture(pFrame);
    av_frame_free(&pFrame);
    // The feed keeps its own reference: the phone's frame is gone.
    for (int i = 0; i < 2; ++i) {
        feed.paint(bgrx.data(), nStride, frameW, frameH);
        QVERIFY2(greyAt(bgrx, nStride, inside.x(), inside.y()) > 150,
            qPrintable(QString::number(greyAt(bgrx, nStride, inside.x(), inside.y()))));
        if (outside.x() >= 0)
            QCOMPARE(greyAt(bgrx, nStride, outside.x(), outside.y()), 0);
    }
    // The padding past each row is left alone.
    QCOMPARE(int(bgrx[size_t(frameW) * 4]), 0x55);
}

void tst_MirrorFeed::soundOnlyWhileListened()
{
    MirrorFeed feed;
    AVFrame *pFrame = sound(48000, 48000, 8000);
    feed.putSound(pFrame);
    feed.listen(true);
    std::vector<float> samples(4800 * 2);
    feed.readSound(samples.data(), 4800);
    QCOMPARE(heard(samples), 0);
    feed.putSound(pFrame);
    feed.readSound(samples.data(), 4800);
    QCOMPARE(heard(samples), 4800);
    // No one listens: what was gathered is dropped.
    feed.listen(false);
    feed.listen(true);
    feed.readSound(samples.data(), 4800);
    QCOMPARE(heard(samples), 0);
    av_frame_free(&pFrame);
}

void tst_MirrorFeed::soundCushionAndGaps()
{
    MirrorFeed feed;
    feed.listen(true);
    std::vector<float> samples(1920 * 2);
    // 40 ms at 44.1 kHz: under the cushion, nothing is taken yet.
    AVFrame *pShort = sound(1764, 44100, 8000);
    feed.putSound(pShort);
    feed.readSound(samples.data(), 1920);
    QCOMPARE(heard(samples), 0);
    // A cushion gathered: taken; once it runs dry the rest is silence.
    for (int i = 0; i < 3; ++i)
        feed.putSound(pShort);
    int nHeard = 0;
    for (int i = 0; i < 5; ++i) {
        feed.readSound(samples.data(), 1920);
        nHeard += heard(samples);
    }
    QVERIFY2(nHeard > 7000 && nHeard <= 4 * 1920, qPrintable(QString::number(nHeard)));
    av_frame_free(&pShort);
}

void tst_MirrorFeed::soundBoundedAndOddFrames()
{
    MirrorFeed feed;
    feed.listen(true);
    // A phone that sends ten seconds at once: at most half a second waits.
    AVFrame *pBurst = sound(480000, 48000, 8000);
    feed.putSound(pBurst);
    std::vector<float> samples(48000 * 2);
    feed.readSound(samples.data(), 48000);
    QVERIFY2(heard(samples) <= 24000, qPrintable(QString::number(heard(samples))));
    // Empty frames, and a rate change in the middle, are taken in stride.
    AVFrame *pEmpty = sound(0, 48000, 0);
    AVFrame *pOther = sound(800, 8000, 8000);
    feed.putSound(pEmpty);
    for (int i = 0; i < 4; ++i)
        feed.putSound(pOther);
    feed.readSound(samples.data(), 4800);
    QVERIFY(heard(samples) > 0);
    av_frame_free(&pBurst);
    av_frame_free(&pEmpty);
    av_frame_free(&pOther);
}

QTEST_APPLESS_MAIN(tst_MirrorFeed)
#include "tst_MirrorFeed.moc"
