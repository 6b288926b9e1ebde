#include "ScrollStitcher.h"

#include "RowMatcher.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace delmorra {

ScrollStitcher::ScrollStitcher(int nWidth, int nFrameHeight, int nMaxHeight)
    : m_nWidth(std::max(0, nWidth))
    , m_nFrameHeight(std::max(0, nFrameHeight))
    , m_nMaxHeight(std::max(0, nMaxHeight))
    // Not zeroed: untouched pages cost no memory.
    , m_pBits(new (std::nothrow) std::uint8_t[size_t(m_nWidth) * 4 * size_t(m_nMaxHeight)])
{
}

ScrollStitcher::Result ScrollStitcher::add(const std::uint8_t *pBits, int nStride)
{
    return add(pBits, nStride, RowMatcher::rowSignatures(pBits, m_nWidth, m_nFrameHeight, nStride));
}

ScrollStitcher::Result ScrollStitcher::add(
    const std::uint8_t *pBits, int nStride, const std::vector<std::uint64_t> &rows)
{
    if (!m_pBits || rows.size() != size_t(m_nFrameHeight) || m_nFrameHeight == 0)
        return Result::NoMatch;
    if (m_vecLastRows.empty()) {
        m_vecLastRows = rows;
        const Result result = appendRows(pBits, nStride, 0);
        return RowMatcher::isBlank(rows) ? Result::Blank : result;
    }
    const RowMatcher::Match match = RowMatcher::match(m_vecLastRows, rows, m_nLastShift);
    switch (match.kind) {
    case RowMatcher::Kind::Same:
        // Small changes in place (a caret, a hover mark) are taken as they
        // are now, so that the next scroll is matched against them.
        m_vecLastRows = rows;
        return Result::Unchanged;
    case RowMatcher::Kind::NoMatch:
        return Result::NoMatch;
    case RowMatcher::Kind::Blank:
        return Result::Blank;
    case RowMatcher::Kind::Shifted:
        break;
    }
    m_vecLastRows = rows;
    m_nLastShift = match.nShift;
    // The rows that stayed at the bottom (a status line, the window's edge)
    // end the picture once: they are taken off and come again after the
    // new rows.
    m_nHeight.store(std::max(0, m_nHeight.load() - match.nFooter));
    return appendRows(pBits, nStride, m_nFrameHeight - match.nShift - match.nFooter);
}

ScrollStitcher::Result ScrollStitcher::appendRows(const std::uint8_t *pBits, int nStride, int nFirstRow)
{
    const int nHeight = m_nHeight.load();
    const int nWanted = m_nFrameHeight - nFirstRow;
    const int nCount = std::min(nWanted, m_nMaxHeight - nHeight);
    for (int y = 0; y < nCount; ++y) {
        memcpy(m_pBits.get() + size_t(nHeight + y) * size_t(bytesPerLine()),
            pBits + size_t(nFirstRow + y) * size_t(nStride), size_t(bytesPerLine()));
    }
    // Published after the rows are written: a reader never sees a row
    // before it is there.
    m_nHeight.store(nHeight + nCount);
    return nCount < nWanted || nHeight + nCount == m_nMaxHeight ? Result::Full : Result::Added;
}

} // namespace delmorra
