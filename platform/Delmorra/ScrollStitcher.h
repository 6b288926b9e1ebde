#pragma once

// The tall picture of a scrolling shot, built from pictures of one screen
// area taken after each scroll: the first is kept whole, each later one
// adds only the rows that scrolled into view (RowMatcher finds them). The
// picture never grows past a height limit. No X, no Qt.
//
// One thread adds; another may ask height() meanwhile. The rows are read
// once the adding is over (the last rows, those that stayed in place at
// the bottom of the area, are written anew with each picture).

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace delmorra {

class ScrollStitcher
{
public:
    enum class Result {
        Added, // new rows were added (or the first picture was taken)
        Unchanged, // nothing scrolled
        NoMatch, // the picture does not continue the last one
        Blank, // the picture is of one colour: nothing to go by
        Full, // the height limit was reached; the rows up to it were added
    };

    // Pictures are nWidth x nFrameHeight; the tall one at most nMaxHeight.
    ScrollStitcher(int nWidth, int nFrameHeight, int nMaxHeight);

    // A picture of the area, 32-bit pixels, nStride bytes a row.
    Result add(const std::uint8_t *pBits, int nStride);
    // The same with its row signatures already made.
    Result add(const std::uint8_t *pBits, int nStride, const std::vector<std::uint64_t> &rows);

    int width() const { return m_nWidth; }
    int height() const { return m_nHeight.load(); }
    int bytesPerLine() const { return m_nWidth * 4; }
    // The picture's first row; the buffer stays where it is.
    const std::uint8_t *bits() const { return m_pBits.get(); }
    // The last shift found (rows), 0 before any.
    int lastShift() const { return m_nLastShift; }

private:
    Result appendRows(const std::uint8_t *pBits, int nStride, int nFirstRow);

    const int m_nWidth;
    const int m_nFrameHeight;
    const int m_nMaxHeight;
    // Room for the whole limit, reserved at once: the pages are only taken
    // as rows are written, and the rows never move.
    std::unique_ptr<std::uint8_t[]> m_pBits;
    std::atomic<int> m_nHeight{0};
    std::vector<std::uint64_t> m_vecLastRows;
    int m_nLastShift = 0;
};

} // namespace delmorra
