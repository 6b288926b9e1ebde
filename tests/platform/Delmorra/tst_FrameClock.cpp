// The frame clock on its own, fed made-up pictures: when the encoder stops
// taking pictures (its thread kept from the CPU on a busy machine) the
// pictures waiting for it grow in number up to the pool's memory bound before
// any frame is dropped; once the encoder takes them again, pictures flow
// again, their slots in order.

#include "VideoCapture.h"

#include <QTest>
#include <QObject>

using namespace capture;

class TstFrameClock : public QObject
{
    Q_OBJECT

private slots:
    void stalledEncoderGrowsThePoolBeforeDropping_data();
    void stalledEncoderGrowsThePoolBeforeDropping();
};

void TstFrameClock::stalledEncoderGrowsThePoolBeforeDropping_data()
{
    QTest::addColumn<int>("nWidth");
    QTest::addColumn<int>("nHeight");
    QTest::addColumn<int>("nFps");
    QTest::addColumn<int>("nFirst"); // pictures made at the open
    QTest::addColumn<int>("nMost"); // what the pool may grow to
    // Small pictures: the count bounds the pool; large ones: the memory
    // (32 MB of 3 MB pictures).
    QTest::newRow("small") << 64 << 48 << 100 << 8 << 12;
    QTest::newRow("1080p") << 1920 << 1080 << 100 << 4 << 10;
}

void TstFrameClock::stalledEncoderGrowsThePoolBeforeDropping()
{
    QFETCH(int, nWidth);
    QFETCH(int, nHeight);
    QFETCH(int, nFps);
    QFETCH(int, nFirst);
    QFETCH(int, nMost);
    MediaClock clock;
    VideoSettings settings;
    settings.nWidth = nWidth;
    settings.nHeight = nHeight;
    settings.nFps = nFps;
    auto paint = [](uint8_t *pBgrx, int nStride, int, int nHeight, int64_t nPts) {
        memset(pBgrx, int(nPts & 0xff), size_t(nStride) * nHeight);
    };
    VideoCapture capture(clock, settings, AV_PIX_FMT_YUV420P, SessionEvents(), paint);
    std::string strError;
    QVERIFY(capture.prepare(strError));
    QVERIFY2(capture.open(strError), strError.c_str());
    clock.start(MediaClock::nowNs());
    capture.start();

    // The encoder stalls: nothing is taken. The first pictures fill, then
    // the pool grows to its bound; only then are frames dropped.
    QTRY_VERIFY_WITH_TIMEOUT(capture.droppedFrames() > 0, 10000);
    QCOMPARE(capture.capturedFrames(), int64_t(nMost));
    QCOMPARE(int(capture.frames().size()), nMost);
    QVERIFY(nMost > nFirst);

    // The encoder takes them again: every slot from here on has its picture.
    int64_t nLastPts = -1;
    int nTaken = 0;
    CapturedFrame frame;
    while (nTaken < nMost + 20 && capture.frames().pop(frame, 5000)) {
        QVERIFY(frame.nPts > nLastPts);
        nLastPts = frame.nPts;
        capture.releasePicture(frame.nPicture);
        ++nTaken;
    }
    capture.stop();
    QCOMPARE(nTaken, nMost + 20);
    while (capture.frames().pop(frame, 0))
        capture.releasePicture(frame.nPicture);
}

QTEST_GUILESS_MAIN(TstFrameClock)
#include "tst_FrameClock.moc"
