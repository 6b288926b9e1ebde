/*
 * Passes each call on to its layers in list order, so later layers paint over earlier ones; the
 * layer pointers must not be null.
 */
#include "FrameLayerStack.h"

namespace capture {

FrameLayerStack::FrameLayerStack(std::vector<std::shared_ptr<FrameLayer>> vecLayers)
    : m_vecLayers(std::move(vecLayers))
{
}

bool FrameLayerStack::isEmpty() const
{
    for (const std::shared_ptr<FrameLayer> &pLayer : m_vecLayers) {
        if (!pLayer->isEmpty())
            return false;
    }
    return true;
}

void FrameLayerStack::beforeGrab()
{
    // Empty layers are told too, unlike in draw(): one may have something to show by the time it
    // is drawn.
    for (const std::shared_ptr<FrameLayer> &pLayer : m_vecLayers)
        pLayer->beforeGrab();
}

void FrameLayerStack::draw(uint8_t *pFrame, int nStride, const FrameMapping &map)
{
    for (const std::shared_ptr<FrameLayer> &pLayer : m_vecLayers) {
        if (!pLayer->isEmpty())
            pLayer->draw(pFrame, nStride, map);
    }
}

} // namespace capture
