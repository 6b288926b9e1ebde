#pragma once

#include "CaptureTypes.h"

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include <xcb/xcb.h>

namespace capture {

class ScreenGrabber;

// Takes the hidden windows out of a grabbed picture: where such a window is
// seen, the picture shows what lies under it, read from the windows' own
// pictures that the X server keeps for composition (XComposite), or a plain
// fill where nothing can be had (the bare desktop, a server without
// composition, a zoomed picture). Runs on the grabbing thread with the
// grabber's connection; nothing is done, and nothing asked of the X server,
// while no window is hidden.
class WindowHider
{
public:
    // The fill: a dark grey, opaque.
    static constexpr uint32_t kFill = 0xff202020;

    explicit WindowHider(HiddenWindowsFn fnHidden);

    // pData shows map.source (root coordinates) stretched over map.nWidth x
    // map.nHeight, nStride bytes a row, BGRX. True when something was hidden.
    bool apply(ScreenGrabber &grabber, uint8_t *pData, int nStride, const FrameMapping &map);

    // The visible parts of the hidden windows in the last picture.
    const std::vector<AreaRect> &lastHidden() const { return m_vecLastHidden; }

private:
    struct TopWindow
    {
        xcb_window_t nId = 0;
        AreaRect rc; // with its border
        bool bHidden = false;
    };

    xcb_window_t topLevelOf(xcb_connection_t *c, xcb_window_t root, xcb_window_t nWindow);
    uint32_t processOf(xcb_connection_t *c, xcb_window_t nWindow);
    std::set<xcb_window_t> hiddenTopLevels(xcb_connection_t *c, xcb_window_t root, const HiddenWindows &want);
    std::vector<TopWindow> stacking(xcb_connection_t *c, xcb_window_t root, const std::set<xcb_window_t> &setHidden,
        bool bOwnProcess, const std::set<xcb_window_t> &setLetIn);
    void ensureRedirected(xcb_connection_t *c, xcb_window_t root);
    bool paintFrom(ScreenGrabber &grabber, const TopWindow &w, const AreaRect &part, uint8_t *pData,
        int nStride, const FrameMapping &map);
    static void fill(const AreaRect &part, uint8_t *pData, int nStride, const FrameMapping &map);

    HiddenWindowsFn m_fnHidden;
    bool m_bRedirectTried = false;
    bool m_bComposite = false;
    uint32_t m_nOwnPid = 0;
    xcb_atom_t m_nPidAtom = XCB_ATOM_NONE;
    xcb_atom_t m_nClientListAtom = XCB_ATOM_NONE;
    std::map<xcb_window_t, xcb_window_t> m_mapTopLevel;
    std::map<xcb_window_t, uint32_t> m_mapPid;
    std::vector<AreaRect> m_vecLastHidden;
};

} // namespace capture
