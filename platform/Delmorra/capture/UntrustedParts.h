#pragma once

#include "CaptureTypes.h"

#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include <xcb/xcb.h>

namespace capture {

// Parts of top-level windows' kept pictures (XComposite) that may show
// another window. The X server makes a window's picture anew when the window
// is shown or resized and fills it with what the screen shows there, windows
// above it included, until the window draws: under a hidden window, that is
// the hidden window. Such parts are asked to be repainted (an expose, and the
// background where the window has one) and trusted again where the window
// drew (XDamage); until then they are not to be shown. Runs on the grabbing
// thread with its connection.
class UntrustedParts
{
public:
    // Whether the X server reports drawing; asked once.
    void init(xcb_connection_t *c);
    // nWindow (border nBorder) got a new picture while at one of vecPlaces
    // (root coordinates, border included); vecCovered may have shown there.
    void mark(xcb_connection_t *c, xcb_window_t nWindow, int nBorder, const std::vector<AreaRect> &vecPlaces,
        const std::vector<AreaRect> &vecCovered);
    // The request of the grab whose picture is mended: drawing reported
    // after it shows in the next picture only.
    void setGrab(unsigned int nSequence) { m_nGrab = nSequence; }
    // Takes a drawing report; false for other events.
    bool take(const xcb_generic_event_t *e);
    // Takes in the drawing reported after the grab, once the picture is mended.
    void settle();
    // Whether parts of nWindow's picture were not to be shown at the last
    // keepOnly or since (drawing reported meanwhile may have trusted them).
    bool tracks(xcb_window_t nWindow) const { return m_mapWindows.count(nWindow) > 0; }
    // The parts of nWindow, now at rcNow, not to be shown (root coordinates).
    std::vector<AreaRect> of(xcb_window_t nWindow, int nBorder, const AreaRect &rcNow) const;
    // Forgets the windows not in setLive and those trusted again.
    void keepOnly(xcb_connection_t *c, const std::set<xcb_window_t> &setLive);

private:
    struct Window
    {
        uint32_t nDamage = 0;
        unsigned int nCreated = 0; // the sequence number of its creation
        std::vector<AreaRect> vecParts; // the window's coordinates
        std::vector<AreaRect> vecMarkedNow; // marked while this picture is mended
    };
    static void askRepaint(xcb_connection_t *c, xcb_window_t nWindow, const std::vector<AreaRect> &vecParts);

    unsigned int m_nGrab = 0;
    std::vector<std::pair<xcb_window_t, AreaRect>> m_vecLate;
    bool m_bInit = false;
    bool m_bDamage = false;
    uint8_t m_nFirstEvent = 0;
    std::map<xcb_window_t, Window> m_mapWindows;
};

} // namespace capture
