// The scrolling shot's stitching on made-up pictures, without any screen:
// views of a tall page taken at chosen scroll offsets are fed in order, and
// the tall picture that comes out is compared with the page itself.

#include "RowMatcher.h"
#include "ScrollStitcher.h"

#include <QTest>
#include <QObject>
#include <QVector>

#include <cstdint>
#include <vector>

using delmorra::RowMatcher;
using delmorra::ScrollStitcher;

namespace {

constexpr int kWidth = 40;
constexpr int kHeight = 100;

using Result = ScrollStitcher::Result;

// How the page's rows look.
enum class Page {
    Unique, // every row its own
    Repeating, // rows repeat every 20, with one marked row at 130
    Periodic, // rows repeat every 20, nothing else
    Blank, // one colour
};

std::uint32_t pixel(Page page, int y, int x)
{
    switch (page) {
    case Page::Unique:
        return std::uint32_t(y * 7919 + x * 31) & 0xffffffu;
    case Page::Repeating:
        return y == 130 && x < 5 ? 0xff0000u : std::uint32_t((y % 20) * 1000 + x);
    case Page::Periodic:
        return std::uint32_t((y % 20) * 1000 + x);
    case Page::Blank:
        return 0x336699u;
    }
    return 0;
}

// The view of the page scrolled down by offset; with a scroll bar, the last
// four columns show a thumb that moves with the offset.
std::vector<std::uint32_t> view(Page page, int offset, bool bScrollBar = false)
{
    std::vector<std::uint32_t> pixels(size_t(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const bool bBar = bScrollBar && x >= kWidth - 4;
            const bool bThumb = y >= offset / 10 && y < offset / 10 + 4;
            pixels[size_t(y) * kWidth + size_t(x)] = bBar ? (bThumb ? 0x808080u : 0xe0e0e0u) : pixel(page, y + offset, x);
        }
    }
    return pixels;
}

const std::uint8_t *bytes(const std::vector<std::uint32_t> &pixels)
{
    return reinterpret_cast<const std::uint8_t *>(pixels.data());
}

std::uint32_t pixelAt(const ScrollStitcher &stitcher, int x, int y)
{
    std::uint32_t value;
    memcpy(&value, stitcher.bits() + size_t(y) * size_t(stitcher.bytesPerLine()) + size_t(x) * 4, 4);
    return value & 0xffffffu;
}

// Whether the tall picture is the page's first rows (the scroll bar's
// columns left out).
bool isPageTop(const ScrollStitcher &stitcher, Page page, int nColumns)
{
    for (int y = 0; y < stitcher.height(); ++y)
        for (int x = 0; x < nColumns; ++x)
            if (pixelAt(stitcher, x, y) != pixel(page, y, x))
                return false;
    return true;
}

} // namespace

class TstRowMatcher : public QObject
{
    Q_OBJECT

private slots:
    void stitchesViews_data();
    void stitchesViews();
    void periodicRowsFollowTheLastScroll();
    void rowsInPlaceAtTheEdgesComeOnce();
    void stopsAtTheHeightLimit();
    void smallChangesInPlaceAreNoScroll();
    void refusesPicturesOfAnotherSize();
};

void TstRowMatcher::stitchesViews_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("scrollBar");
    QTest::addColumn<QVector<int>>("offsets");
    // What each view after the first gives.
    QTest::addColumn<QVector<int>>("results");
    // Height of the tall picture after the last view.
    QTest::addColumn<int>("height");

    const int added = int(Result::Added), same = int(Result::Unchanged), none = int(Result::NoMatch);
    QTest::newRow("scrolled in steps") << int(Page::Unique) << false << QVector<int>{0, 30, 90, 150}
                                       << QVector<int>{added, added, added} << 250;
    QTest::newRow("identical views add nothing") << int(Page::Unique) << false << QVector<int>{0, 0, 40, 40}
                                                 << QVector<int>{same, added, same} << 140;
    QTest::newRow("nearly a whole view scrolled") << int(Page::Unique) << false << QVector<int>{0, 90}
                                                  << QVector<int>{added} << 190;
    QTest::newRow("no overlap is no match") << int(Page::Unique) << false << QVector<int>{0, 40, 160}
                                            << QVector<int>{added, none} << 140;
    QTest::newRow("scroll bar thumb moving") << int(Page::Unique) << true << QVector<int>{0, 30, 60, 110}
                                             << QVector<int>{added, added, added} << 210;
    QTest::newRow("repeated rows placed by the one that differs")
        << int(Page::Repeating) << false << QVector<int>{50, 87} << QVector<int>{added} << 137;
    QTest::newRow("blank page") << int(Page::Blank) << false << QVector<int>{0, 50} << QVector<int>{same} << 100;
}

void TstRowMatcher::stitchesViews()
{
    QFETCH(int, page);
    QFETCH(bool, scrollBar);
    QFETCH(QVector<int>, offsets);
    QFETCH(QVector<int>, results);
    QFETCH(int, height);

    ScrollStitcher stitcher(kWidth, kHeight, 16000);
    const Result first = stitcher.add(bytes(view(Page(page), offsets[0], scrollBar)), kWidth * 4);
    QCOMPARE(int(first), int(Page(page) == Page::Blank ? Result::Blank : Result::Added));
    for (int i = 1; i < offsets.size(); ++i) {
        const Result result = stitcher.add(bytes(view(Page(page), offsets[i], scrollBar)), kWidth * 4);
        QCOMPARE(int(result), results[i - 1]);
    }
    QCOMPARE(stitcher.height(), height);
    if (offsets[0] == 0)
        QVERIFY(isPageTop(stitcher, Page(page), scrollBar ? kWidth - 4 : kWidth));
}

void TstRowMatcher::periodicRowsFollowTheLastScroll()
{
    // Rows that repeat every 20 fit shifts of 20, 40, 60 alike: with no
    // scroll before, the smallest is taken; after one, the nearest to it.
    const std::vector<std::uint64_t> top = RowMatcher::rowSignatures(bytes(view(Page::Periodic, 0)), kWidth, kHeight,
        kWidth * 4);
    const std::vector<std::uint64_t> down = RowMatcher::rowSignatures(bytes(view(Page::Periodic, 45)), kWidth,
        kHeight, kWidth * 4);
    QCOMPARE(RowMatcher::match(top, down, 0).nShift, 5);
    QCOMPARE(RowMatcher::match(top, down, 44).nShift, 45);
    QCOMPARE(int(RowMatcher::match(top, down, 44).kind), int(RowMatcher::Kind::Shifted));
}

void TstRowMatcher::rowsInPlaceAtTheEdgesComeOnce()
{
    // A header and a status line (8 rows each) that do not scroll.
    auto framed = [](int offset) {
        std::vector<std::uint32_t> pixels = view(Page::Unique, offset);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (y < 8 || y >= kHeight - 8)
                    pixels[size_t(y) * kWidth + size_t(x)] = (y < 8 ? 0x101000u : 0x002020u) + std::uint32_t(x);
        return pixels;
    };
    ScrollStitcher stitcher(kWidth, kHeight, 16000);
    for (int offset : {0, 30, 90, 150})
        QVERIFY(stitcher.add(bytes(framed(offset)), kWidth * 4) == Result::Added);
    QCOMPARE(stitcher.height(), kHeight + 150);
    // Header, then the page's rows from under the header on, then the
    // status line once.
    for (int y = 8; y < stitcher.height() - 8; ++y)
        QCOMPARE(pixelAt(stitcher, 1, y), pixel(Page::Unique, y, 1));
    for (int y = stitcher.height() - 8; y < stitcher.height(); ++y)
        QCOMPARE(pixelAt(stitcher, 1, y), 0x002021u);
    QCOMPARE(pixelAt(stitcher, 1, 0), 0x101001u);
}

void TstRowMatcher::stopsAtTheHeightLimit()
{
    ScrollStitcher stitcher(kWidth, kHeight, 230);
    QCOMPARE(int(stitcher.add(bytes(view(Page::Unique, 0)), kWidth * 4)), int(Result::Added));
    QCOMPARE(int(stitcher.add(bytes(view(Page::Unique, 80)), kWidth * 4)), int(Result::Added));
    QCOMPARE(int(stitcher.add(bytes(view(Page::Unique, 160)), kWidth * 4)), int(Result::Full));
    QCOMPARE(stitcher.height(), 230);
    QVERIFY(isPageTop(stitcher, Page::Unique, kWidth));
}

void TstRowMatcher::smallChangesInPlaceAreNoScroll()
{
    // A caret or a hover mark over a few rows, then a real scroll from there.
    ScrollStitcher stitcher(kWidth, kHeight, 16000);
    stitcher.add(bytes(view(Page::Unique, 0)), kWidth * 4);
    std::vector<std::uint32_t> marked = view(Page::Unique, 0);
    for (int y = 40; y < 44; ++y)
        marked[size_t(y) * kWidth + 3] = 0xffffffu;
    QCOMPARE(int(stitcher.add(bytes(marked), kWidth * 4)), int(Result::Unchanged));
    QCOMPARE(stitcher.height(), kHeight);
    QCOMPARE(int(stitcher.add(bytes(view(Page::Unique, 25)), kWidth * 4)), int(Result::Added));
    QCOMPARE(stitcher.height(), kHeight + 25);
}

void TstRowMatcher::refusesPicturesOfAnotherSize()
{
    const std::vector<std::uint64_t> rows = RowMatcher::rowSignatures(bytes(view(Page::Unique, 0)), kWidth, kHeight,
        kWidth * 4);
    const std::vector<std::uint64_t> shorter(rows.begin(), rows.begin() + 50);
    QCOMPARE(int(RowMatcher::match(rows, shorter, 0).kind), int(RowMatcher::Kind::NoMatch));
    QCOMPARE(int(RowMatcher::match({}, {}, 0).kind), int(RowMatcher::Kind::NoMatch));
}

QTEST_APPLESS_MAIN(TstRowMatcher)
#include "tst_RowMatcher.moc"
