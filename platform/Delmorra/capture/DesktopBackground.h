#pragma once

#include "CaptureTypes.h"

#include <cstdint>
#include <vector>

#include <xcb/xcb.h>

namespace capture {

class ScreenGrabber;

// What the desktop shows where no window covers it: the picture that
// wallpaper setters announce on the root (_XROOTPMAP_ID, ESETROOT_PMAP_ID;
// compositing managers show it), or else the root window's own background,
// a colour or a picture repeated from the screen's corner. The X server
// does not tell a window's background, so that is read the way the server
// paints it: a window below all others that shows its parent's background
// is shown for a moment where it is needed and its kept picture (XComposite)
// read.
//
// Read where first needed; a later need elsewhere reads the whole recorded
// area, then the whole screen: a recording reads at most three times (a
// panel that stays where it is, once). Read anew
// after an announcement changes (a colour set without one, as xsetroot does,
// sends no event: it shows from the next recording on). A plain colour is
// kept as one pixel. Runs on the grabbing thread with the grabber's
// connection.
class DesktopBackground
{
public:
    // Reads what is not known yet of part (root coordinates, one box around
    // what a picture needs) of a picture of source.
    void prepare(ScreenGrabber &grabber, bool bComposite, const AreaRect &part, const AreaRect &source);
    // Takes a property report of the root (the events of the root's
    // properties asked with XCB_EVENT_MASK_PROPERTY_CHANGE); false for
    // other events.
    bool take(const xcb_generic_event_t *e);
    // Paints part (root coordinates) of a picture that shows map.source
    // stretched over map.nWidth x map.nHeight; false when that part of the
    // background is not known.
    bool paint(const AreaRect &part, uint8_t *pData, int nStride, const FrameMapping &map) const;

private:
    // The announced picture and its size; none when there is none or it is
    // gone.
    xcb_pixmap_t announcedPicture(ScreenGrabber &grabber, int &nWidth, int &nHeight);
    bool read(ScreenGrabber &grabber, bool bComposite, const AreaRect &rc);
    bool readThroughWindow(ScreenGrabber &grabber, const AreaRect &rc);
    // Reads rc of the drawable into the pixels, a band at a time.
    bool readPixels(ScreenGrabber &grabber, xcb_drawable_t nDrawable, const AreaRect &rc);
    void keepOneColourAsPixel();

    bool m_bStale = true;
    bool m_bFailed = false; // nothing to be had until the next announcement
    bool m_bTile = false; // the pixels repeat from the screen's corner
    int m_nReads = 0;
    xcb_atom_t m_nRootPictureAtoms[2] = {XCB_ATOM_NONE, XCB_ATOM_NONE};
    // What is known: the pixels of m_rcHave (root coordinates), or the tile
    // of m_rcHave's size; BGRX, one pixel for a plain colour.
    AreaRect m_rcHave;
    std::vector<uint32_t> m_vecPixels;
};

} // namespace capture
