/*
 * Keeps a copy of the desktop's background and paints parts of it into frames where bare desktop
 * must show under a hidden window. prepare fills the copy through the grabber, from the pixmap
 * announced on the root window or, with Composite, through a short-lived window; paint then works
 * from the copy alone and returns false when it does not cover the part. take marks the copy stale
 * when an announcing property changes, and the next prepare drops it. m_rcHave tells which area
 * m_vecPixels stands for, even when one pixel stands for all of it.
 */
#include "DesktopBackground.h"

#include "RectList.h"
#include "ScreenGrabber.h"
#include "Utility/Log.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <xcb/composite.h>
#include <xcb/shape.h>

namespace capture {

namespace {

// Rows read at a time: the grabber's scratch buffer stays small.
constexpr int kBandRows = 64;

xcb_atom_t atom(xcb_connection_t *c, const char *pszName)
{
    // The 0 creates the atom if nobody has yet, so a picture announced later is still recognised
    // by take. xcb leaves freeing the reply to the caller.
    xcb_intern_atom_reply_t *reply
        = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(pszName)), pszName), nullptr);
    const xcb_atom_t nAtom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return nAtom;
}

// The place of frame pixel n of nFrame on a source of nSource from nStart.
int sourceOf(int n, int nFrame, int nStart, int nSource)
{
    // With a source 1920 wide from 100 and a frame 1280 wide, frame pixel 640 lies at 100 + 960 =
    // 1060.
    return nStart + int(int64_t(n) * nSource / nFrame);
}

int wrapped(int n, int nSize)
{
    // The remainder takes the sign of n: -1 with size 64 gives -1, which becomes 63.
    const int r = n % nSize;
    return r < 0 ? r + nSize : r;
}

bool holds(const AreaRect &outer, const AreaRect &inner)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.nWidth <= outer.x + outer.nWidth
        && inner.y + inner.nHeight <= outer.y + outer.nHeight;
}

} // namespace

void DesktopBackground::prepare(
    ScreenGrabber &grabber, bool bComposite, const AreaRect &part, const AreaRect &source)
{
    if (m_bStale) {
        // A past failure is forgotten too, so a new background gets its own try.
        m_bStale = m_bFailed = m_bTile = false;
        m_nReads = 0;
        m_rcHave = AreaRect{};
        m_vecPixels.clear();
        m_vecPixels.shrink_to_fit();
    }
    const AreaRect screen{0, 0, grabber.screenWidth(), grabber.screenHeight()};
    const AreaRect need = intersected(part, screen);
    // A failed read is not repeated until the background changes, and a tile already answers for
    // any place on the screen.
    if (m_bFailed || m_bTile || isEmpty(need) || holds(m_rcHave, need))
        return;
    // What is needed now, then the recorded area, then the whole screen.
    const AreaRect rc = m_nReads == 0 ? need
        : m_nReads == 1 && holds(source, need) ? intersected(source, screen)
                                               : screen;
    const auto start = std::chrono::steady_clock::now();
    // Since the third read takes the whole screen, one background costs at most three reads while
    // the screen keeps its size.
    ++m_nReads;
    if (!read(grabber, bComposite, rc)) {
        // readPixels sets the area and the buffer before it reads, so both are cleared here, or
        // paint would show a half-filled copy.
        m_bFailed = true;
        m_rcHave = AreaRect{};
        m_vecPixels.clear();
        Log("Delmorra", 1, "desktop background: not readable, bare desktop under hidden windows is filled");
        return;
    }
    keepOneColourAsPixel();
    Log("Delmorra", 1, "desktop background: %dx%d %s read in %.1f ms", m_rcHave.nWidth, m_rcHave.nHeight,
        m_vecPixels.size() == 1 ? "of one colour" : m_bTile ? "tile" : "picture",
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
}

bool DesktopBackground::take(const xcb_generic_event_t *e)
{
    // The top bit only marks events sent by another client, so it is masked off.
    if ((e->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto *ev = reinterpret_cast<const xcb_property_notify_event_t *>(e);
    if (ev->atom != XCB_ATOM_NONE
        && (ev->atom == m_nRootPictureAtoms[0] || ev->atom == m_nRootPictureAtoms[1]))
        m_bStale = true;
    // True for other properties as well: it tells that the event was of this kind, not that the
    // background changed.
    return true;
}

xcb_pixmap_t DesktopBackground::announcedPicture(ScreenGrabber &grabber, int &nWidth, int &nHeight)
{
    xcb_connection_t *c = grabber.connection();
    if (m_nRootPictureAtoms[0] == XCB_ATOM_NONE) {
        m_nRootPictureAtoms[0] = atom(c, "_XROOTPMAP_ID");
        m_nRootPictureAtoms[1] = atom(c, "ESETROOT_PMAP_ID");
    }
    for (const xcb_atom_t nAtom : m_nRootPictureAtoms) {
        if (nAtom == XCB_ATOM_NONE)
            continue;
        xcb_get_property_reply_t *prop = xcb_get_property_reply(
            c, xcb_get_property(c, 0, grabber.root(), nAtom, XCB_ATOM_PIXMAP, 0, 1), nullptr);
        xcb_pixmap_t nPixmap = XCB_NONE;
        // A missing property, or one of another type, comes with no value and is passed over.
        if (prop && prop->format == 32 && xcb_get_property_value_length(prop) >= 4)
            nPixmap = *static_cast<const xcb_pixmap_t *>(xcb_get_property_value(prop));
        free(prop);
        if (nPixmap == XCB_NONE)
            continue;
        // The announcement may outlive its picture.
        xcb_get_geometry_reply_t *geo = xcb_get_geometry_reply(c, xcb_get_geometry(c, nPixmap), nullptr);
        // A pixmap that is gone gives no reply and so a size of 0, and the next atom gets its
        // turn.
        nWidth = geo ? geo->width : 0;
        nHeight = geo ? geo->height : 0;
        free(geo);
        if (nWidth > 0 && nHeight > 0)
            return nPixmap;
    }
    return XCB_NONE;
}

bool DesktopBackground::read(ScreenGrabber &grabber, bool bComposite, const AreaRect &rc)
{
    int nWidth = 0, nHeight = 0;
    const xcb_pixmap_t nPixmap = announcedPicture(grabber, nWidth, nHeight);
    // A picture smaller than the screen repeats from its corner.
    if (nPixmap != XCB_NONE && (nWidth < grabber.screenWidth() || nHeight < grabber.screenHeight())) {
        // rc is left aside: one copy of the tile from its corner serves every part. A picture
        // larger than the screen in one direction is cut there, as that rest is never seen.
        m_bTile = readPixels(grabber, nPixmap,
            AreaRect{0, 0, std::min(nWidth, grabber.screenWidth()), std::min(nHeight, grabber.screenHeight())});
        return m_bTile;
    }
    if (nPixmap != XCB_NONE)
        return readPixels(grabber, nPixmap, rc);
    return bComposite && readThroughWindow(grabber, rc);
}

bool DesktopBackground::readThroughWindow(ScreenGrabber &grabber, const AreaRect &rc)
{
    xcb_connection_t *c = grabber.connection();
    // Below every other window it changes nothing on the screen, and with
    // an empty input shape it never takes the pointer. The root's children
    // are kept whole (automatic redirection), so its picture is painted
    // whole as soon as it is shown, with the root's background as it lies
    // there.
    const xcb_window_t nWindow = xcb_generate_id(c);
    // The values must stand in the order of their mask bits, background first. The 1 is
    // override-redirect, which keeps a window manager from placing or framing the window. A
    // parent-relative background needs the parent's depth, hence the copied depth below.
    const uint32_t values[] = {XCB_BACK_PIXMAP_PARENT_RELATIVE, 1};
    xcb_generic_error_t *err = xcb_request_check(c,
        xcb_create_window_checked(c, XCB_COPY_FROM_PARENT, nWindow, grabber.root(), int16_t(rc.x), int16_t(rc.y),
            uint16_t(rc.nWidth), uint16_t(rc.nHeight), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
            XCB_CW_BACK_PIXMAP | XCB_CW_OVERRIDE_REDIRECT, values));
    if (err) {
        free(err);
        return false;
    }
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, nWindow, 0, 0, 0,
        nullptr);
    // A new window starts on top of its siblings, so it is lowered before it is mapped and never
    // covers them.
    const uint32_t nBelow = XCB_STACK_MODE_BELOW;
    xcb_configure_window(c, nWindow, XCB_CONFIG_WINDOW_STACK_MODE, &nBelow);
    xcb_map_window(c, nWindow);
    const xcb_pixmap_t nPixmap = xcb_generate_id(c);
    // Only a window that is shown and redirected has a pixmap to name, so this has to follow the
    // mapping.
    xcb_composite_name_window_pixmap(c, nWindow, nPixmap);
    const bool bOk = readPixels(grabber, nPixmap, AreaRect{0, 0, rc.nWidth, rc.nHeight});
    // The name holds its own reference to the pixmap; destroying the window alone would not
    // release it.
    xcb_free_pixmap(c, nPixmap);
    xcb_destroy_window(c, nWindow);
    xcb_flush(c);
    // The pixmap was read from its own corner, which left m_rcHave at 0, 0; paint needs the place
    // on the screen.
    if (bOk)
        m_rcHave = rc;
    return bOk;
}

bool DesktopBackground::readPixels(ScreenGrabber &grabber, xcb_drawable_t nDrawable, const AreaRect &rc)
{
    m_vecPixels.assign(size_t(rc.nWidth) * size_t(rc.nHeight), 0);
    m_rcHave = rc;
    // A height of 150 is read as bands of 64, 64 and 22 rows.
    for (int y = 0; y < rc.nHeight; y += kBandRows) {
        auto *pRow = reinterpret_cast<uint8_t *>(m_vecPixels.data() + size_t(y) * rc.nWidth);
        if (!grabber.readDrawable(
                nDrawable, rc.x, rc.y + y, rc.nWidth, std::min(kBandRows, rc.nHeight - y), pRow, rc.nWidth * 4))
            return false;
    }
    return true;
}

void DesktopBackground::keepOneColourAsPixel()
{
    if (m_vecPixels.empty())
        return;
    // The top byte is no part of the colour and may differ between pixels, so it is left out of
    // the comparison and stored as opaque.
    const uint32_t nFirst = m_vecPixels.front() & 0xffffff;
    const bool bPlain = std::all_of(
        m_vecPixels.begin(), m_vecPixels.end(), [nFirst](uint32_t n) { return (n & 0xffffff) == nFirst; });
    if (!bPlain)
        return;
    // m_rcHave stays as it was, so paint still knows how far the colour reaches. A 1920x1080 copy
    // shrinks from about 8 MB to 4 bytes.
    m_vecPixels.assign(1, 0xff000000 | nFirst);
    m_vecPixels.shrink_to_fit();
}

bool DesktopBackground::paint(const AreaRect &part, uint8_t *pData, int nStride, const FrameMapping &map) const
{
    if (m_vecPixels.empty() || map.nWidth <= 0 || map.nHeight <= 0 || (!m_bTile && !holds(m_rcHave, part)))
        return false;
    // Both edges go through the same mapping, so parts that touch on the screen also touch in the
    // frame. From a source 1920 wide at 0 to a frame 1280 wide, a part at 300 with width 600
    // covers columns 200 to 599.
    const int x0 = std::max(0, map.toFrameX(part.x)), y0 = std::max(0, map.toFrameY(part.y));
    const int x1 = std::min(map.nWidth, map.toFrameX(part.x + part.nWidth));
    const int y1 = std::min(map.nHeight, map.toFrameY(part.y + part.nHeight));
    if (m_vecPixels.size() == 1) {
        for (int y = y0; y < y1; ++y) {
            uint32_t *pRow = reinterpret_cast<uint32_t *>(pData + size_t(y) * nStride);
            // For a part left of the frame x1 lies before x0; the max makes that an empty range
            // instead of a reversed one.
            std::fill(pRow + x0, pRow + std::max(x0, x1), m_vecPixels.front());
        }
        return true;
    }
    // A tile lies from the screen's corner, the pixels read from m_rcHave's.
    const int nOriginX = m_bTile ? 0 : m_rcHave.x, nOriginY = m_bTile ? 0 : m_rcHave.y;
    const int nWidth = m_rcHave.nWidth, nHeight = m_rcHave.nHeight;
    const bool bOneToOne = map.nWidth == map.source.nWidth && map.nHeight == map.source.nHeight;
    for (int y = y0; y < y1; ++y) {
        uint32_t *pRow = reinterpret_cast<uint32_t *>(pData + size_t(y) * nStride);
        // Wrapping repeats a tile and keeps the index inside the copy when rounding lands just
        // before it: at 1920 to 1280, screen column 100 maps to frame column 66, which maps back
        // to 99.
        const int ty = wrapped(sourceOf(y, map.nHeight, map.source.y, map.source.nHeight) - nOriginY, nHeight);
        const uint32_t *pLine = m_vecPixels.data() + size_t(ty) * nWidth;
        if (!bOneToOne) {
            for (int x = x0; x < x1; ++x)
                pRow[x] = pLine[wrapped(sourceOf(x, map.nWidth, map.source.x, map.source.nWidth) - nOriginX, nWidth)];
            continue;
        }
        // Whole runs of the line.
        for (int x = x0; x < x1;) {
            const int tx = wrapped(map.source.x + x - nOriginX, nWidth);
            // With a tile 256 wide and a start at 200 the first run is 56 pixels, the following
            // ones up to 256. tx is below nWidth, so each run has at least one pixel and the loop
            // moves on.
            const int n = std::min(x1 - x, nWidth - tx);
            memcpy(pRow + x, pLine + tx, size_t(n) * 4);
            x += n;
        }
    }
    return true;
}

} // namespace capture
