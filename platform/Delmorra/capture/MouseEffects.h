#pragma once

#include "CaptureTypes.h"

#include <cstdint>
#include <vector>

namespace capture {

// Draws what a recording shows about the pointer into a BGRX picture: a
// soft translucent disc under the pointer, a short ring that grows and fades
// at each button press (its colour tells the button), and a spotlight that
// dims everything but a circle around the pointer. Sizes are picture pixels.
// Plain drawing, no X; one thread uses it.
class MouseEffects
{
public:
    enum Button { ButtonLeft = 1, ButtonMiddle = 2, ButtonRight = 3 };

    static constexpr int kHighlightRadius = 24;
    static constexpr int kHighlightAlpha = 110; // of 255
    static constexpr int64_t kRingLifeNs = 450000000;
    static constexpr int kRingStartRadius = 6;
    static constexpr int kRingEndRadius = 34;
    static constexpr int kRingWidth = 4;
    static constexpr int kSpotlightMin = 40;
    static constexpr int kSpotlightMax = 2000;
    static constexpr int kSpotlightDefault = 160;

    struct Ring
    {
        int x = 0, y = 0; // centre, root coordinates
        int nRadius = 0;
        int nAlpha = 0; // 0..255
        uint32_t nColor = 0; // 0xAARRGGBB
    };

    MouseEffects(const PointerSettings &settings);

    bool highlight() const { return m_bHighlight; }
    bool clickRings() const { return m_bClickRings; }
    // Spotlight diameter in picture pixels (clamped).
    void setSpotlight(bool bOn, int nDiameter);
    bool spotlight() const { return m_bSpotlight; }

    // A press of nButton at (x, y), root coordinates. Only the three main
    // buttons draw a ring (wheel steps are no clicks).
    void addClick(int nButton, int x, int y, int64_t nAtNs);
    // The rings still showing at nNowNs; older ones are forgotten.
    std::vector<Ring> rings(int64_t nNowNs);

    // The colour of a ring for nButton, from the chosen click colour: the
    // right button gets a contrasting one.
    static uint32_t ringColor(int nButton, uint32_t nClickColor);
    // Radius and opacity of a ring nAgeNs after its press; false once gone.
    static bool ringShape(int64_t nAgeNs, int &nRadius, int &nAlpha);

    // Draws the effects into pFrame (BGRX, nStride bytes a row) that shows
    // map.source; (px, py) is the pointer in root coordinates.
    void draw(uint8_t *pFrame, int nStride, const FrameMapping &map, int px, int py, int64_t nNowNs);

private:
    bool m_bHighlight;
    bool m_bClickRings;
    uint32_t m_nHighlightColor;
    uint32_t m_nClickColor;
    bool m_bSpotlight = false;
    int m_nSpotlightDiameter = kSpotlightDefault;
    struct Press
    {
        int nButton, x, y;
        int64_t nAtNs;
    };
    std::vector<Press> m_vecPresses;
};

} // namespace capture
