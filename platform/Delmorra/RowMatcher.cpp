#include "RowMatcher.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>

namespace delmorra {

namespace {

// One disagreeing row in this many is tolerated inside an overlap.
constexpr int kToleratedShare = 8;
// An overlap must hold at least this many different rows to tell where it
// lies: a band of one colour fits anywhere.
constexpr size_t kMinDistinctRows = 3;

std::uint64_t mixRow(const std::uint8_t *pRow, int nWidth)
{
    // FNV-1a over the colour bytes (the fourth byte of a pixel is unused).
    std::uint64_t h = 1469598103934665603ull;
    for (int x = 0; x < nWidth; ++x) {
        std::uint32_t pixel;
        memcpy(&pixel, pRow + size_t(x) * 4, 4);
        h ^= pixel & 0x00ffffffu;
        h *= 1099511628211ull;
    }
    return h;
}

int mismatches(const std::vector<std::uint64_t> &before, const std::vector<std::uint64_t> &after, int nShift,
    int nLimit)
{
    const int nOverlap = int(after.size()) - nShift;
    int nBad = 0;
    for (int y = 0; y < nOverlap && nBad <= nLimit; ++y)
        nBad += after[size_t(y)] != before[size_t(y + nShift)] ? 1 : 0;
    return nBad;
}

bool hasDistinctRows(const std::vector<std::uint64_t> &rows, int nCount)
{
    std::set<std::uint64_t> seen;
    for (int y = 0; y < nCount && seen.size() < kMinDistinctRows; ++y)
        seen.insert(rows[size_t(y)]);
    return seen.size() >= kMinDistinctRows;
}

} // namespace

std::vector<std::uint64_t> RowMatcher::rowSignatures(
    const std::uint8_t *pBits, int nWidth, int nHeight, int nStride)
{
    std::vector<std::uint64_t> rows(size_t(std::max(0, nHeight)));
    for (int y = 0; y < nHeight; ++y)
        rows[size_t(y)] = mixRow(pBits + size_t(y) * size_t(nStride), nWidth);
    return rows;
}

bool RowMatcher::isBlank(const std::vector<std::uint64_t> &rows)
{
    return std::all_of(rows.begin(), rows.end(), [&](std::uint64_t r) { return r == rows.front(); });
}

int RowMatcher::minOverlap(int nHeight)
{
    return std::max(4, nHeight / 16);
}

namespace {

// Rows equal at the same place, counted from the top (or the bottom).
int rowsInPlace(const std::vector<std::uint64_t> &before, const std::vector<std::uint64_t> &after, bool bFromTop)
{
    const int nHeight = int(after.size());
    int n = 0;
    while (n < nHeight) {
        const size_t y = size_t(bFromTop ? n : nHeight - 1 - n);
        if (before[y] != after[y])
            break;
        ++n;
    }
    return n;
}

} // namespace

RowMatcher::Match RowMatcher::match(
    const std::vector<std::uint64_t> &before, const std::vector<std::uint64_t> &after, int nLikelyShift)
{
    const int nHeight = int(after.size());
    if (before.size() != after.size() || nHeight == 0)
        return {Kind::NoMatch, 0, 0};
    if (before == after)
        return {Kind::Same, 0, 0};
    if (isBlank(after))
        return {Kind::Blank, 0, 0};
    // What stayed in place at the edges is matched no more; at most half
    // the area is taken for such edges.
    int nHeader = rowsInPlace(before, after, true);
    int nFooter = rowsInPlace(before, after, false);
    if (nHeader + nFooter > nHeight / 2)
        nHeader = nFooter = 0;
    const std::vector<std::uint64_t> beforeBand(before.begin() + nHeader, before.end() - nFooter);
    const std::vector<std::uint64_t> afterBand(after.begin() + nHeader, after.end() - nFooter);
    Match best = matchBand(beforeBand, afterBand, nLikelyShift);
    best.nFooter = nFooter;
    return best;
}

RowMatcher::Match RowMatcher::matchBand(
    const std::vector<std::uint64_t> &before, const std::vector<std::uint64_t> &after, int nLikelyShift)
{
    const int nHeight = int(after.size());
    Match best{Kind::NoMatch, 0, 0};
    // Disagreeing rows of the best fit, per overlap row (as a fraction
    // nBestBad / nBestOverlap, compared without division).
    long nBestBad = 1, nBestOverlap = 0;
    for (int nShift = 0; nShift <= nHeight - minOverlap(nHeight); ++nShift) {
        const int nOverlap = nHeight - nShift;
        const int nLimit = nOverlap / kToleratedShare;
        const int nBad = mismatches(before, after, nShift, nLimit);
        if (nBad > nLimit || !hasDistinctRows(after, nOverlap))
            continue;
        const long lhs = long(nBad) * nBestOverlap;
        const long rhs = nBestBad * long(nOverlap);
        bool bBetter = best.kind == Kind::NoMatch || lhs < rhs;
        if (!bBetter && lhs == rhs && nLikelyShift > 0)
            bBetter = std::abs(nShift - nLikelyShift) < std::abs(best.nShift - nLikelyShift);
        if (bBetter) {
            best = {nShift == 0 ? Kind::Same : Kind::Shifted, nShift, 0};
            nBestBad = nBad;
            nBestOverlap = nOverlap;
        }
    }
    return best;
}

} // namespace delmorra
