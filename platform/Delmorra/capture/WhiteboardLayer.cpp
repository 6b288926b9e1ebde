/*
 * Whitens one rectangle of each picture. setBoard() packs the rectangle into a single atomic word
 * that draw() loads once, so the two need no lock and a half-changed board is never drawn.
 */
#include "WhiteboardLayer.h"

#include <algorithm>
#include <cstring>

namespace capture {

AreaRect WhiteboardLayer::part(const AreaRect &area, int nChoice)
{
    // The second half takes the odd pixel: 101 splits into 50 and 51.
    const int nHalfWidth = area.nWidth / 2, nHalfHeight = area.nHeight / 2;
    switch (nChoice) {
    case 1:
        return area;
    case 2:
        return {area.x, area.y, nHalfWidth, area.nHeight};
    case 3:
        return {area.x + nHalfWidth, area.y, area.nWidth - nHalfWidth, area.nHeight};
    case 4:
        return {area.x, area.y, area.nWidth, nHalfHeight};
    case 5:
        return {area.x, area.y + nHalfHeight, area.nWidth, area.nHeight - nHalfHeight};
    default:
        return {};
    }
}

void WhiteboardLayer::setBoard(const AreaRect &rc)
{
    // Clamping keeps a value out of its neighbour's 16 bits; width and height are at least 1 here,
    // so a board never packs to 0.
    auto field = [](int n) { return uint64_t(uint16_t(std::max(0, std::min(0xffff, n)))); };
    m_nBoard = rc.nWidth <= 0 || rc.nHeight <= 0
        ? 0
        : field(rc.x) << 48 | field(rc.y) << 32 | field(rc.nWidth) << 16 | field(rc.nHeight);
}

bool WhiteboardLayer::isEmpty() const
{
    return m_nBoard == 0;
}

void WhiteboardLayer::draw(uint8_t *pFrame, int nStride, const FrameMapping &map)
{
    const uint64_t n = m_nBoard;
    if (n == 0)
        return;
    const int x = int((n >> 48) & 0xffff), y = int((n >> 32) & 0xffff);
    const int w = int((n >> 16) & 0xffff), h = int(n & 0xffff);
    const int x0 = std::max(0, map.toFrameX(x)), x1 = std::min(map.nWidth, map.toFrameX(x + w));
    const int y0 = std::max(0, map.toFrameY(y)), y1 = std::min(map.nHeight, map.toFrameY(y + h));
    // A negative width would become a huge size_t in memset; for rows the loop simply does not
    // run.
    if (x1 <= x0)
        return;
    for (int row = y0; row < y1; ++row)
        std::memset(pFrame + size_t(row) * size_t(nStride) + size_t(x0) * 4, 0xff, size_t(x1 - x0) * 4);
}

} // namespace capture
