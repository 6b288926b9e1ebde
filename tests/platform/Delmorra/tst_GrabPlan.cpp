// What a grab of the changed parts of the screen takes, and what the
// converted picture then shows: changed rectangles made even for 4:2:0,
// clipped to the picture, bounded in number (thousands of tiny changes cost
// no more than one grab of the whole picture); and a picture brought up to
// date piece by piece is the same, byte for byte, as one converted whole.

#include "GrabPlan.h"
#include "PictureConverter.h"

#include <QtTest>

#include <random>

using namespace capture;

Q_DECLARE_METATYPE(std::vector<AreaRect>)

class TstGrabPlan : public QObject
{
    Q_OBJECT

private slots:
    void plan_data();
    void plan();
    void manyPiecesCostNoMoreThanTheWhole();
    void piecesConvertLikeTheWhole_data();
    void piecesConvertLikeTheWhole();
};

using Rects = std::vector<AreaRect>;

void TstGrabPlan::plan_data()
{
    QTest::addColumn<int>("nWidth");
    QTest::addColumn<int>("nHeight");
    QTest::addColumn<Rects>("changed");
    QTest::addColumn<bool>("bWhole");
    QTest::addColumn<Rects>("expected");
    QTest::newRow("nothing") << 640 << 480 << Rects{} << false << Rects{};
    QTest::newRow("even already") << 640 << 480 << Rects{{10, 20, 30, 40}} << false << Rects{{10, 20, 30, 40}};
    QTest::newRow("odd sides out to even") << 640 << 480 << Rects{{11, 21, 3, 5}} << false << Rects{{10, 20, 4, 6}};
    QTest::newRow("one pixel") << 640 << 480 << Rects{{7, 9, 1, 1}} << false << Rects{{6, 8, 2, 2}};
    QTest::newRow("poking out, clipped") << 640 << 480 << Rects{{-5, -7, 20, 20}, {630, 470, 50, 50}} << false
                                         << Rects{{0, 0, 16, 14}, {630, 470, 10, 10}};
    QTest::newRow("odd picture, last column and row") << 641 << 481 << Rects{{639, 479, 2, 2}} << false
                                                      << Rects{{638, 478, 3, 3}};
    QTest::newRow("outside, dropped") << 640 << 480 << Rects{{700, 10, 20, 20}, {10, 10, 0, 5}} << false << Rects{};
    QTest::newRow("half exactly") << 640 << 480 << Rects{{0, 0, 320, 480}} << false << Rects{{0, 0, 320, 480}};
    QTest::newRow("more than half") << 640 << 480 << Rects{{0, 0, 322, 480}} << true << Rects{{0, 0, 640, 480}};
    QTest::newRow("huge") << 640 << 480 << Rects{{-30000, -30000, 65535, 65535}} << true
                          << Rects{{0, 0, 640, 480}};
}

void TstGrabPlan::plan()
{
    QFETCH(int, nWidth);
    QFETCH(int, nHeight);
    QFETCH(Rects, changed);
    QFETCH(bool, bWhole);
    QFETCH(Rects, expected);
    const GrabPlan plan = GrabPlan::make(changed, nWidth, nHeight);
    QCOMPARE(plan.bWhole, bWhole);
    QCOMPARE(int(plan.vecRects.size()), int(expected.size()));
    int64_t nPixels = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        const AreaRect &r = plan.vecRects[i];
        QVERIFY2(r == expected[i],
            qPrintable(QString("rect %1: %2,%3 %4x%5").arg(i).arg(r.x).arg(r.y).arg(r.nWidth).arg(r.nHeight)));
        nPixels += int64_t(r.nWidth) * r.nHeight;
    }
    QCOMPARE(plan.nPixels, nPixels);
}

// A change drawn as thousands of scattered dots: few rectangles, none of
// them outside the picture, and never more pixels than the picture.
void TstGrabPlan::manyPiecesCostNoMoreThanTheWhole()
{
    std::mt19937 rng(7);
    for (const QSize &area : {QSize(1920, 1080), QSize(1920, 1080), QSize(64, 48)}) {
        for (const int nSpread : {area.width(), 200}) {
            Rects dots;
            for (int i = 0; i < 5000; ++i)
                dots.push_back({int(rng() % nSpread), int(rng() % area.height()), 1, 1});
            const GrabPlan plan = GrabPlan::make(dots, area.width(), area.height());
            QVERIFY(int(plan.vecRects.size()) <= GrabPlan::kMostRects);
            QVERIFY(plan.nPixels <= int64_t(area.width()) * area.height());
            for (const AreaRect &r : plan.vecRects)
                QVERIFY(r.x >= 0 && r.y >= 0 && r.x + r.nWidth <= area.width() && r.y + r.nHeight <= area.height());
            // Every dot of the picture is inside what is grabbed.
            for (const AreaRect &d : dots) {
                bool bIn = d.x >= area.width();
                for (const AreaRect &r : plan.vecRects)
                    bIn = bIn || r.contains(d.x, d.y);
                QVERIFY(bIn);
            }
        }
    }
}

void TstGrabPlan::piecesConvertLikeTheWhole_data()
{
    QTest::addColumn<int>("nWidth");
    QTest::addColumn<int>("nHeight");
    QTest::newRow("even") << 320 << 240;
    QTest::newRow("odd") << 321 << 241;
}

// A picture converted whole, then parts of the screen change and only the
// changed parts are converted again: the result equals the new screen
// converted whole.
void TstGrabPlan::piecesConvertLikeTheWhole()
{
    QFETCH(int, nWidth);
    QFETCH(int, nHeight);
    const int nStride = nWidth * 4;
    std::mt19937 rng(11);
    std::vector<uint8_t> screen(size_t(nStride) * nHeight);
    for (uint8_t &b : screen)
        b = uint8_t(rng());
    PictureConverter converter(nWidth, nHeight, AV_PIX_FMT_YUV420P);
    QVERIFY(converter.convertsRects());
    AVFrame *pKept = converter.newPicture();
    AVFrame *pWhole = converter.newPicture();
    QVERIFY(pKept && pWhole);
    QVERIFY(converter.convert(screen.data(), nStride, pKept));
    for (int round = 0; round < 20; ++round) {
        Rects changed;
        for (int i = 0; i < 1 + round % 4; ++i) {
            const int x = int(rng() % nWidth), y = int(rng() % nHeight);
            changed.push_back({x, y, 1 + int(rng() % 40), 1 + int(rng() % 40)});
        }
        for (const AreaRect &r : changed)
            for (int y = r.y; y < std::min(nHeight, r.y + r.nHeight); ++y)
                for (int x = r.x; x < std::min(nWidth, r.x + r.nWidth); ++x)
                    for (int c = 0; c < 3; ++c)
                        screen[size_t(y) * nStride + size_t(x) * 4 + c] = uint8_t(rng());
        const GrabPlan plan = GrabPlan::make(changed, nWidth, nHeight);
        QVERIFY(!plan.bWhole);
        QVERIFY(converter.convertRects(screen.data(), nStride, plan.vecRects, pKept));
        QVERIFY(converter.convert(screen.data(), nStride, pWhole));
        for (int p = 0; p < 3; ++p) {
            const int nRows = p == 0 ? nHeight : (nHeight + 1) / 2;
            const int nCols = p == 0 ? nWidth : (nWidth + 1) / 2;
            for (int y = 0; y < nRows; ++y)
                QVERIFY2(memcmp(pKept->data[p] + size_t(y) * pKept->linesize[p],
                             pWhole->data[p] + size_t(y) * pWhole->linesize[p], size_t(nCols))
                        == 0,
                    qPrintable(QString("round %1 plane %2 row %3").arg(round).arg(p).arg(y)));
        }
    }
    AVFrame *pCopy = converter.newPicture();
    QVERIFY(PictureConverter::copy(pKept, pCopy));
    QCOMPARE(memcmp(pCopy->data[0], pKept->data[0], size_t(pKept->linesize[0]) * nHeight), 0);
    av_frame_free(&pCopy);
    av_frame_free(&pKept);
    av_frame_free(&pWhole);
}

QTEST_GUILESS_MAIN(TstGrabPlan)
#include "tst_GrabPlan.moc"
