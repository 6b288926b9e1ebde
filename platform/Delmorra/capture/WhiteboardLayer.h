#pragma once

#include "FrameLayer.h"

#include <atomic>
#include <cstdint>

namespace capture {

// A plain white board over part of a screen recording's pictures, under the
// drawing made on it. Switched from any thread; drawn on the frame clock's.
class WhiteboardLayer : public FrameLayer
{
public:
    // The board's choices: 0 none, 1 the whole area, 2 its left half, 3 its
    // right half, 4 its top half, 5 its bottom half. The part of area (root
    // coordinates) that a choice covers; empty for none or an unknown one.
    static AreaRect part(const AreaRect &area, int nChoice);

    // rcBoard in root coordinates; empty = no board.
    void setBoard(const AreaRect &rcBoard);

    bool isEmpty() const override;
    void draw(uint8_t *pFrame, int nStride, const FrameMapping &map) override;

private:
    // x, y, width, height, 16 bits each; 0 = no board.
    std::atomic<uint64_t> m_nBoard{0};
};

} // namespace capture
