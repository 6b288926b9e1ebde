#pragma once

#include "CaptureTypes.h"
#include "ClickWatcher.h"
#include "FrameLayer.h"
#include "MouseEffects.h"
#include "RegionFollower.h"
#include "ZoomState.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace capture {

class ScreenGrabber;

// The one place where a screen recording's pictures get what concerns the
// pointer: the area following it, the zoom, the spotlight, the highlight and
// the click rings, all drawn on the BGRX picture before it is encoded. While
// none of them is on, isIdle() tells the frame clock to take the plain grab,
// which costs nothing extra. Controls come from any thread; grab() runs on
// the frame clock's thread.
class OverlayStage
{
public:
    OverlayStage(const VideoSettings &settings, int nScreenWidth, int nScreenHeight);
    ~OverlayStage();

    // Starts listening for clicks when the click rings are on (a failure is
    // logged; the rest still works).
    void start();
    void stop();

    // Controls, from any thread.
    void setZoom(int nZoom);
    // Zoom 0, and the follow mode the recording began with.
    void resetZoom();
    void setSpotlight(bool bOn);
    void setSpotlightSize(int nDiameter);
    void setFollowMode(int nMode);
    int followMode() const;
    int zoom() const;
    // Where the area's top-left went when it followed the pointer; false
    // while it never moved.
    bool movedArea(int &x, int &y) const;

    // A layer drawn over every picture after the pointer effects and under
    // the pointer (null: none); from any thread.
    void setFrameLayer(std::shared_ptr<FrameLayer> pLayer);

    // Frame clock's thread.
    bool isIdle() const
    {
        return !m_bWanted.load(std::memory_order_relaxed) && !m_bGliding && !hasLayerContent();
    }
    // One picture of the area whose top-left is (x, y); the area may move
    // (following the pointer), and (x, y) then tells where it went.
    bool grab(ScreenGrabber &grabber, int nIndex, int &x, int &y, bool bCursor);

private:
    struct Controls
    {
        int nZoom = 0;
        int nFollowMode = FollowFixed;
        bool bSpotlight = false;
        int nSpotlightSize = MouseEffects::kSpotlightDefault;
    };
    void updateWanted(); // under m_mutex
    bool hasLayerContent() const;
    void takeClicks();

    VideoSettings m_settings;
    AreaRect m_rcScreen;
    const int m_nStartFollowMode;

    mutable std::mutex m_mutex;
    Controls m_controls;
    std::atomic<bool> m_bWanted{false};
    std::atomic<bool> m_bMoved{false};
    std::atomic<uint64_t> m_nAreaPos{0}; // x in the high half, y in the low
    std::shared_ptr<FrameLayer> m_pLayer; // atomic access only

    // Frame clock's thread only.
    MouseEffects m_effects;
    RegionFollower m_follower;
    ZoomState m_zoom;
    bool m_bGliding = false;
    std::unique_ptr<ClickWatcher> m_pClicks;
};

} // namespace capture
