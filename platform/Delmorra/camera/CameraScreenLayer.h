#pragma once

// The webcam in a screen recording while its window is hidden but recorded:
// the camera's picture, with the drawing on it, put into every picture of
// the recording where the window lies. The camera window tells where it is
// and when its picture stands in for it; the frame clock's thread reads that
// under a short lock of its own, never waiting for the GUI thread.

#include "FrameLayer.h"

#include <QImage>
#include <QRect>

namespace delmorra {

class CameraScreenLayer : public capture::FrameLayer
{
public:
    // GUI thread (the camera window): the window's place on the screen while
    // its picture stands in for it; an empty rectangle when it does not.
    static void setStandIn(const QRect &rcWindow);
    static QRect standIn();

    bool isEmpty() const override;
    void draw(uint8_t *pFrame, int nStride, const capture::FrameMapping &map) override;

private:
    // The window's picture at its size in the frame, kept between frames.
    QImage m_picture;
};

} // namespace delmorra
