#pragma once

#include "CaptureTypes.h"
#include "DesktopBackground.h"
#include "UntrustedParts.h"

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include <xcb/xcb.h>

namespace capture {

class ScreenGrabber;

// Takes the hidden windows out of a grabbed picture: where such a window is
// seen, the picture shows what lies under it, read from the windows' own
// pictures that the X server keeps for composition (XComposite), and the
// desktop's own background where no window covers it; a plain fill where
// nothing can be had (a server without composition, windows under a hidden
// one in a zoomed picture). A shaped hidden window (the drawing shown over
// a recording) is taken out only within the box around its shape. Runs on
// the grabbing thread with the grabber's connection; nothing is done, and
// nothing asked of the X server, while no window is hidden.
//
// The windows are looked up after the grab, so they may have moved, been
// shown or restacked since. While windows are hidden the hider watches the
// top-level windows (structure events on the root): when nothing changed
// since the last look-up, the picture shows the windows as they are now;
// otherwise every place a hidden window held since then is covered whole.
// A window shown or resized meanwhile gets a new kept picture that holds what
// the screen showed there, hidden windows included, until it draws: those
// parts are filled until it did (UntrustedParts).
class WindowHider
{
public:
    // The fill where nothing else can be had: a dark grey, opaque.
    static constexpr uint32_t kFill = 0xff202020;

    explicit WindowHider(HiddenWindowsFn fnHidden);

    // Once, before the first grab and off the frame clock: when windows are
    // to be hidden already, has what the pictures of source (root
    // coordinates) may need of the X server made ready, the desktop's
    // background there included.
    void warmUp(ScreenGrabber &grabber, const AreaRect &source);
    // Before each grab: whether windows are to be hidden in it. The first
    // time they are, the watch starts (a few round trips, once).
    bool prepare(ScreenGrabber &grabber);
    // After a grab that prepare() said needs it: pData shows map.source
    // (root coordinates) stretched over map.nWidth x map.nHeight, nStride
    // bytes a row, BGRX; nGrabSequence is the grab's request. True when
    // something was hidden.
    bool apply(ScreenGrabber &grabber, uint8_t *pData, int nStride, const FrameMapping &map,
        unsigned int nGrabSequence);

    // Where hidden windows were taken out of the last picture.
    const std::vector<AreaRect> &lastHidden() const { return m_vecLastHidden; }

private:
    struct TopWindow
    {
        xcb_window_t nId = 0;
        AreaRect rc; // with its border
        // Where a hidden window shows: rc, or the box around its shape
        // (a drawing over the screen shows only where it has drawn).
        AreaRect rcShape;
        int nBorder = 0;
        bool bViewable = false;
        bool bHidden = false;
    };
    // What a top-level window did since the last look-up.
    struct Trace
    {
        std::vector<AreaRect> vecPlaces;
        bool bShown = false;
        bool bHoldsHidden = false; // a frame a hidden client was put into
        bool bNewPicture = false; // shown or resized: its kept picture made anew
    };

    xcb_window_t topLevelOf(xcb_connection_t *c, xcb_window_t root, xcb_window_t nWindow);
    uint32_t processOf(xcb_connection_t *c, xcb_window_t nWindow);
    // The top-level windows holding hidden windows; setClients gets the
    // hidden windows as named or found, setLetIn the top-levels let in.
    std::set<xcb_window_t> hiddenTopLevels(xcb_connection_t *c, xcb_window_t root,
        const xcb_get_property_reply_t *pClientList, std::set<xcb_window_t> &setClients,
        std::set<xcb_window_t> &setLetIn);
    // The top-level windows bottom to top as they are now, marked.
    std::vector<TopWindow> lookUp(xcb_connection_t *c, xcb_window_t root, std::set<xcb_window_t> &setClients);
    void ensureRedirected(xcb_connection_t *c, xcb_window_t root);
    void watch(xcb_connection_t *c, xcb_window_t root, bool bOn);
    // Takes the changes since the last look-up into mapTraces; false when
    // there were none.
    bool traceEvents(xcb_connection_t *c, xcb_window_t root, const std::set<xcb_window_t> &setClients,
        std::map<xcb_window_t, Trace> &mapTraces);
    // Where hidden windows are seen in the stack, or were at the last
    // look-up (a shape may have shrunk since the grab).
    std::vector<AreaRect> seenNow(const std::vector<TopWindow> &vecStack, const AreaRect &source) const;
    // Every place a hidden window held since the last look-up.
    std::vector<AreaRect> heldSince(const std::vector<TopWindow> &vecStack,
        const std::map<xcb_window_t, Trace> &mapTraces, const AreaRect &source) const;
    // Marks where shown windows with new pictures may show hidden ones.
    void markNewPictures(xcb_connection_t *c, const std::vector<TopWindow> &vecStack,
        const std::map<xcb_window_t, Trace> &mapTraces);
    void paint(ScreenGrabber &grabber, const std::vector<TopWindow> &vecStack, uint8_t *pData, int nStride,
        const FrameMapping &map);
    // Fills where shown windows show parts of their pictures not trusted.
    bool fillUntrusted(const std::vector<TopWindow> &vecStack, uint8_t *pData, int nStride, const FrameMapping &map);
    bool paintFrom(ScreenGrabber &grabber, const TopWindow &w, const AreaRect &part, uint8_t *pData,
        int nStride, const FrameMapping &map);
    static void fill(const AreaRect &part, uint8_t *pData, int nStride, const FrameMapping &map);
    // The bare desktop: its own background where it is known.
    void paintDesktop(ScreenGrabber &grabber, const std::vector<AreaRect> &vecParts, uint8_t *pData, int nStride,
        const FrameMapping &map);

    HiddenWindowsFn m_fnHidden;
    HiddenWindows m_want;
    bool m_bRedirectTried = false;
    bool m_bComposite = false;
    bool m_bShape = false;
    bool m_bWatching = false;
    uint32_t m_nOwnPid = 0;
    xcb_atom_t m_nPidAtom = XCB_ATOM_NONE;
    xcb_atom_t m_nClientListAtom = XCB_ATOM_NONE;
    std::map<xcb_window_t, xcb_window_t> m_mapTopLevel;
    std::map<xcb_window_t, uint32_t> m_mapPid;
    // The last look-up: the top-level windows, and the windows named or
    // found as hidden (clients inside a frame are named by the client).
    std::vector<TopWindow> m_vecLastStack;
    std::set<xcb_window_t> m_setHiddenClients;
    unsigned int m_nLookUpStart = 0; // the sequence number of its first request
    // Changes that came while the last look-up ran.
    std::vector<xcb_generic_event_t> m_vecPending;
    std::vector<AreaRect> m_vecLastHidden;
    UntrustedParts m_untrusted;
    DesktopBackground m_background;
};

} // namespace capture
