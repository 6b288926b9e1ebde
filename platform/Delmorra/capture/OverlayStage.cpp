/*
 * Turns control settings made on any thread into pointer effects on each grabbed picture. The
 * setters change m_controls under m_mutex and refresh the atomic m_bWanted, which isIdle() reads
 * without the lock. grab() copies the controls once, places the area, works out the zoomed source
 * part, grabs it and then draws effects, layer and cursor in that order. The area's position goes
 * back to other threads through atomics, so movedArea() needs no lock.
 */
#include "OverlayStage.h"

#include "MediaClock.h"
#include "ScreenGrabber.h"
#include "Utility/Log.h"

#include <cmath>

namespace capture {

namespace {
// The zoom covers this share of the remaining way each 1/30 s.
constexpr double kZoomStepAt30 = 0.25;

double zoomStep(int nFps)
{
    // The same glide in time whatever the picture rate.
    return 1.0 - std::pow(1.0 - kZoomStepAt30, 30.0 / std::max(1, nFps));
}
} // namespace

// m_follower is built from m_rcScreen and so relies on that member being declared before it.
OverlayStage::OverlayStage(const VideoSettings &settings, int nScreenWidth, int nScreenHeight)
    : m_settings(settings)
    , m_rcScreen{0, 0, nScreenWidth, nScreenHeight}
    , m_nStartFollowMode(settings.nSource == SourceScreen ? settings.pointer.nFollowMode : FollowFixed)
    , m_effects(settings.pointer)
    , m_follower(m_rcScreen, settings.pointer.vecMonitors)
    , m_zoom(zoomStep(settings.nFps))
{
    m_controls.nFollowMode = m_nStartFollowMode;
    std::lock_guard<std::mutex> lock(m_mutex);
    updateWanted();
}

OverlayStage::~OverlayStage()
{
    stop();
}

void OverlayStage::start()
{
    if (!m_settings.pointer.bClickRings || m_pClicks)
        return;
    m_pClicks = std::make_unique<ClickWatcher>();
    std::string strError;
    if (!m_pClicks->start(strError)) {
        Log("Delmorra", 1, "clicks are not shown: %s", strError.c_str());
        m_pClicks.reset();
    }
}

// m_pClicks has no lock of its own, so this must not run while grab() is using it.
void OverlayStage::stop()
{
    m_pClicks.reset();
}

void OverlayStage::setFrameLayer(std::shared_ptr<FrameLayer> pLayer)
{
    std::atomic_store(&m_pLayer, std::move(pLayer));
}

// Loads its own reference, so the layer stays alive through the isEmpty() call even if
// setFrameLayer() swaps it meanwhile.
bool OverlayStage::hasLayerContent() const
{
    const std::shared_ptr<FrameLayer> pLayer = std::atomic_load(&m_pLayer);
    return pLayer && !pLayer->isEmpty();
}

// Has to follow every change to a control tested here; otherwise isIdle() would go by the old
// state.
void OverlayStage::updateWanted()
{
    const bool bWanted = m_settings.pointer.bHighlight || m_settings.pointer.bClickRings
        || m_controls.nZoom != 0 || m_controls.nFollowMode != FollowFixed || m_controls.bSpotlight;
    m_bWanted = bWanted;
}

void OverlayStage::setZoom(int nZoom)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_controls.nZoom = std::max(ZoomState::kMinZoom, std::min(ZoomState::kMaxZoom, nZoom));
    updateWanted();
}

void OverlayStage::resetZoom()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The spotlight and its size are left as they are.
    m_controls.nZoom = 0;
    m_controls.nFollowMode = m_nStartFollowMode;
    updateWanted();
}

void OverlayStage::setSpotlight(bool bOn)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_controls.bSpotlight = bOn;
    updateWanted();
}

void OverlayStage::setSpotlightSize(int nDiameter)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The size has no part in m_bWanted, so updateWanted() is not needed.
    m_controls.nSpotlightSize = nDiameter;
}

void OverlayStage::setFollowMode(int nMode)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A window recording keeps to its window.
    if (m_settings.nSource != SourceScreen || nMode < FollowFixed || nMode > FollowCentred)
        nMode = FollowFixed;
    m_controls.nFollowMode = nMode;
    updateWanted();
}

int OverlayStage::followMode() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_controls.nFollowMode;
}

int OverlayStage::zoom() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_controls.nZoom;
}

bool OverlayStage::movedArea(int &x, int &y) const
{
    if (!m_bMoved)
        return false;
    // Both halves come from a single load, so x and y belong to the same move.
    const uint64_t nPos = m_nAreaPos;
    x = int(int32_t(uint32_t(nPos >> 32)));
    y = int(int32_t(uint32_t(nPos)));
    return true;
}

void OverlayStage::takeClicks()
{
    if (!m_pClicks)
        return;
    for (const ClickWatcher::Click &click : m_pClicks->take())
        m_effects.addClick(click.nButton, click.x, click.y, click.nAtNs);
}

bool OverlayStage::grab(ScreenGrabber &grabber, int nIndex, int &x, int &y, bool bCursor)
{
    Controls controls;
    {
        // Held just for the copy, so setters do not wait for the grab, and the whole picture is
        // made with one set of controls.
        std::lock_guard<std::mutex> lock(m_mutex);
        controls = m_controls;
    }
    m_zoom.setZoom(controls.nZoom);
    m_follower.setMode(controls.nFollowMode);
    m_effects.setSpotlight(controls.bSpotlight, controls.nSpotlightSize);

    // The cursor picture also tells where the pointer is.
    ScreenGrabber::CursorImage cursor
        = bCursor ? grabber.cursorImage() : ScreenGrabber::CursorImage(nullptr, &free);
    int px = x + m_settings.nWidth / 2, py = y + m_settings.nHeight / 2;
    if (cursor) {
        px = cursor->x;
        py = cursor->y;
    } else {
        grabber.pointer(px, py);
    }

    AreaRect area{x, y, m_settings.nWidth, m_settings.nHeight};
    area = m_follower.place(area, px, py);
    if (area.x != x || area.y != y) {
        x = area.x;
        y = area.y;
        // The casts to uint32_t keep a negative y out of the high half: -1 becomes 0xffffffff
        // there, where sign extension would overwrite x. The position is stored before m_bMoved,
        // so a reader that sees true finds a position.
        m_nAreaPos = (uint64_t(uint32_t(x)) << 32) | uint32_t(y);
        m_bMoved = true;
    }
    // A zoomed-out part stays on the area's monitor when it fits there.
    const double fScale = ZoomState::scaleFor(controls.nZoom);
    // The size asked for grows with the scale: at 1.5, a 1280x720 area asks for 1920x1080 around
    // its centre.
    const AreaRect bounds = m_follower.bounds(area.x + area.nWidth / 2, area.y + area.nHeight / 2,
        int(area.nWidth * fScale), int(area.nHeight * fScale));
    const FrameMapping map{m_zoom.step(area, px, py, bounds), area.nWidth, area.nHeight};
    // Keeps isIdle() false while the zoom is still active, even after the controls have been
    // switched off.
    m_bGliding = m_zoom.isActive();
    // One reference serves both beforeGrab() and draw(), so a layer swapped in between waits for
    // the next picture.
    const std::shared_ptr<FrameLayer> pLayer = std::atomic_load(&m_pLayer);
    if (pLayer)
        pLayer->beforeGrab();
    // On failure x, y and the published position may already have moved, while waiting clicks have
    // not been taken.
    if (!grabber.grabSource(nIndex, map.source))
        return false;

    const int64_t nNow = MediaClock::nowNs();
    takeClicks();
    m_effects.draw(grabber.buffer(nIndex), grabber.stride(), map, px, py, nNow);
    if (pLayer)
        pLayer->draw(grabber.buffer(nIndex), grabber.stride(), map);
    // The pointer's screen position is mapped into the frame, since the grabbed part may differ
    // from the area in place and size.
    if (cursor)
        grabber.drawCursor(nIndex, map.toFrameX(px), map.toFrameY(py), cursor.get());
    return true;
}

} // namespace capture
