#pragma once

// The keystrokes and pointer-button presses a screen recording shows, as a
// box in a chosen corner (or edge, or the centre) of every picture while
// there is something to show. Listens to the keyboard and the pointer only
// while the recording that made it lives, and only for what the user chose.

#include "ClickWatcher.h"
#include "FrameLayer.h"
#include "KeystrokeText.h"

#include <memory>

namespace delmorra {

class KeystrokeLayer : public capture::FrameLayer
{
public:
    struct Settings
    {
        bool bKeys = false; // the keys typed
        bool bButtons = false; // which button was pressed
        int nSize = 1; // 0 small, 1 medium, 2 large
        int nVertical = 1; // -1 top, 0 middle, 1 bottom
        int nHorizontal = -1; // -1 left, 0 centre, 1 right
    };

    explicit KeystrokeLayer(const Settings &settings);
    ~KeystrokeLayer() override;

    // Starts listening; false (logged) when X cannot tell the keys.
    bool start();

    bool isEmpty() const override;
    void draw(uint8_t *pFrame, int nStride, const capture::FrameMapping &map) override;

    // Text height in picture pixels for a size.
    static int textHeight(int nSize);

private:
    void takeNews();

    const Settings m_settings;
    capture::KeystrokeText m_text;
    std::unique_ptr<capture::ClickWatcher> m_pWatcher;
};

} // namespace delmorra
