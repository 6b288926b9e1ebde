#pragma once

#include "CaptureTypes.h"

namespace capture {

// The zoom of a recorded area. A zoom value of -300..300 sets how much of the
// screen fills the picture: below 0 a smaller part around the pointer is
// magnified (-300: four times), above 0 a larger part around the area is
// shrunk in (300: four times the area, as far as the screen allows). Each
// picture moves the shown part a step towards the wanted one, so the zoom
// glides rather than jumps. Plain geometry, no X; one thread steps it.
class ZoomState
{
public:
    static constexpr int kMinZoom = -300;
    static constexpr int kMaxZoom = 300;

    // fStepShare: the share of the remaining way covered by one picture.
    explicit ZoomState(double fStepShare);

    void setZoom(int nZoom);
    int zoom() const { return m_nZoom; }
    void reset() { setZoom(0); }

    // Source size over picture size for a zoom value (clamped to the range).
    static double scaleFor(int nZoom);

    // The part of the screen that fills the next picture of area, with the
    // pointer at (px, py); bounds is where a part larger than the area may
    // reach. Returns area itself once the zoom has settled at 0.
    AreaRect step(const AreaRect &area, int px, int py, const AreaRect &bounds);

    // True while the shown part differs from the area (zoomed or gliding).
    bool isActive() const { return m_nZoom != 0 || m_fScale != 1.0; }
    double scale() const { return m_fScale; }

private:
    double m_fStepShare;
    int m_nZoom = 0;
    double m_fScale = 1.0;
    double m_fCentreX = 0, m_fCentreY = 0;
    bool m_bCentred = false; // the centre has a value
};

} // namespace capture
