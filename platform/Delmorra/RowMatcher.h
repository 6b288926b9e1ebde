#pragma once

// Finds how far a scrolled picture moved: the pictures of one screen area
// before and after a scroll are compared row by row (a signature per pixel
// row), and the shift whose overlap agrees best wins. A few disagreeing rows
// are allowed, so that a scroll bar's moving thumb, a blinking caret or a
// hover mark inside the area do not spoil the match. Rows that stay where
// they are at the top and the bottom of the area (a table's header, a status
// line, the window's edge) are left out of the match. No X, no Qt: the
// scrolling shot's decisions are tested on made-up pictures.

#include <cstdint>
#include <vector>

namespace delmorra {

class RowMatcher
{
public:
    enum class Kind {
        Same, // nothing moved (shift 0)
        Shifted, // moved up by nShift rows (the content scrolled down)
        NoMatch, // no shift explains the new picture
        Blank, // the new picture has nothing to match on (one colour)
    };
    struct Match
    {
        Kind kind = Kind::NoMatch;
        int nShift = 0;
        int nFooter = 0; // rows at the bottom that stayed in place
    };

    // The signature of each row of a 32-bit picture (nWidth x nHeight pixels,
    // nStride bytes a row).
    static std::vector<std::uint64_t> rowSignatures(
        const std::uint8_t *pBits, int nWidth, int nHeight, int nStride);

    // Whether every row looks alike: a picture without anything to find.
    static bool isBlank(const std::vector<std::uint64_t> &rows);

    // How after lies against before (both of the same area, so of the same
    // height). Where several shifts fit equally well (rows that repeat),
    // the one nearest nLikelyShift wins (> 0: the last scroll's), else the
    // smallest.
    static Match match(
        const std::vector<std::uint64_t> &before, const std::vector<std::uint64_t> &after, int nLikelyShift);

    // The least overlap (rows) a shift must leave for an area nHeight tall.
    static int minOverlap(int nHeight);

private:
    // match() over the rows between the edges that stayed in place.
    static Match matchBand(
        const std::vector<std::uint64_t> &before, const std::vector<std::uint64_t> &after, int nLikelyShift);
};

} // namespace delmorra
