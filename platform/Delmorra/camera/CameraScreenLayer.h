#pragma once

// The webcam in a screen recording while its window is hidden but recorded:
// the camera's picture, with the drawing on it, put into every picture of
// the recording where the window lies. The camera window tells where it is
// and when its picture stands in for it; the frame clock's thread reads that
// under a short lock of its own, never waiting for the GUI thread. It is read
// once a picture, before the screen is: a window shown as a recording starts
// ends its stand-in once the X server has drawn it, which may fall between
// the grab of a picture that does not hold it yet and the drawing of the
// layers into that picture.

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

    // Frame clock's thread: empty while the window stands for nothing, and
    // the picture being taken has no stand-in either.
    bool isEmpty() const override;
    void beforeGrab() override;
    void draw(uint8_t *pFrame, int nStride, const capture::FrameMapping &map) override;

private:
    // Where the picture being taken shows the camera: the stand-in as it
    // was before the screen was read.
    QRect m_rcTaken;
    // The window's picture at its size in the frame, kept between frames.
    QImage m_picture;
};

} // namespace delmorra
