#pragma once

// Several layers drawn into a screen recording's pictures as one, the first
// one lowest (the webcam's picture under the drawing shown over the screen).

#include "FrameLayer.h"

#include <memory>
#include <vector>

namespace capture {

class FrameLayerStack : public FrameLayer
{
public:
    explicit FrameLayerStack(std::vector<std::shared_ptr<FrameLayer>> vecLayers);

    bool isEmpty() const override;
    void beforeGrab() override;
    void draw(uint8_t *pFrame, int nStride, const FrameMapping &map) override;

private:
    const std::vector<std::shared_ptr<FrameLayer>> m_vecLayers;
};

} // namespace capture
