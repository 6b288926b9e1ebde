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
    QTest::addColumn<int>("nEarly"); // what the pool may grow to before the encoder first kept up
    QTest::addColumn<int>("nMost"); // what the pool may grow to later
    // Small pictures: the count bounds the pool; large ones: the memory
    // (18 MB of 3 MB pictures while the encoder is still opening, 32 MB
    // later).
    QTest::newRow("small") << 64 << 48 << 100 << 12 << 12;
    QTest::newRow("1080p") << 1920 << 1080 << 100 << 6 << 10;
}

void TstFrameClock::stalledEncoderGrowsThePoolBeforeDropping()
{
    QFETCH(int, nWidth);
    QFETCH(int, nHeight);
    QFETCH(int, nFps);
    QFETCH(int, nEarly);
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
    capture.fillPool();

    // The encoder is still opening: nothing is taken. The pool grows to its
    // early bound; only then are frames dropped.
    QTRY_VERIFY_WITH_TIMEOUT(capture.droppedFrames() > 0, 10000);
    QCOMPARE(capture.capturedFrames(), int64_t(nEarly));
    QCOMPARE(int(capture.frames().size()), nEarly);

    // The encoder runs and catches up: every picture waiting is taken.
    int64_t nLastPts = -1;
    CapturedFrame frame;
    bool bCaughtUp = false;
    for (int i = 0; i < 2000 && !bCaughtUp && capture.frames().pop(frame, 5000); ++i) {
        QVERIFY(frame.nPts > nLastPts);
        nLastPts = frame.nPts;
        capture.releasePicture(frame.nPicture);
        bCaughtUp = capture.frames().size() == 0;
    }
    QVERIFY(bCaughtUp);

    // It stalls later: now the pool grows to its whole bound before a
    // frame is dropped.
    const int64_t nDropped = capture.droppedFrames();
    QTRY_VERIFY_WITH_TIMEOUT(capture.droppedFrames() > nDropped, 10000);
    QCOMPARE(int(capture.frames().size()), nMost);

    // The encoder takes them again: every slot from here on has its picture.
    int nTaken = 0;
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
