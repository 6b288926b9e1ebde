/*
 * Reads pixels of an X screen, or of one window's own picture, into 32-bit buffers picked by
 * index. Connecting settles the screen size and what the server can do, then the buffers are made;
 * open() does both steps, while setPictureWindow() needs the connection but no buffers. A grab
 * goes through readInto(), which has the server write into shared memory or copies an image reply,
 * and notes the request's sequence number. The window hider is prepared before the pixels are read
 * and applied to them afterwards with that number. Failing shared memory turns m_bShm off, and
 * from then on plain memory and image reads do the work.
 */
#include "ScreenGrabber.h"

#include "Utility/Log.h"
#include "WindowHider.h"

#include <libyuv/scale_argb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/composite.h>
#include <xcb/shm.h>

namespace capture {

namespace {
bool hasExtension(xcb_connection_t *c, xcb_extension_t *pExtension)
{
    // The reply belongs to xcb's cache for the connection, so it must not be freed, unlike the
    // other replies here.
    const xcb_query_extension_reply_t *pReply = xcb_get_extension_data(c, pExtension);
    return pReply && pReply->present;
}
} // namespace

ScreenGrabber::~ScreenGrabber()
{
    close();
}

bool ScreenGrabber::open(int nWidth, int nHeight, int nBuffers, std::string &strError)
{
    // The && keeps buffers from being made without a connection; whichever step fails has already
    // closed everything and filled strError.
    return connect(nWidth, nHeight, strError) && createBuffers(nBuffers, strError);
}

bool ScreenGrabber::connect(int nWidth, int nHeight, std::string &strError)
{
    // Starting from a closed state lets the same object connect again without leaking buffers or
    // the former connection.
    close();
    m_pConn = xcb_connect(nullptr, nullptr);
    // xcb_connect reports failure through an error state on a non-null connection, which still has
    // to be disconnected; close() does that.
    if (!m_pConn || xcb_connection_has_error(m_pConn)) {
        strError = "cannot connect to the X server";
        close();
        return false;
    }
    const xcb_setup_t *setup = xcb_get_setup(m_pConn);
    xcb_screen_t *screen = xcb_setup_roots_iterator(setup).data;
    m_nRoot = screen->root;
    m_nScreenWidth = screen->width_in_pixels;
    m_nScreenHeight = screen->height_in_pixels;
    // grab() relies on this check: it clamps positions to 0..screen minus picture, a range that
    // would be negative for a picture larger than the screen.
    if (nWidth <= 0 || nHeight <= 0 || nWidth > m_nScreenWidth || nHeight > m_nScreenHeight) {
        strError = "area does not fit the screen";
        close();
        return false;
    }
    m_nWidth = nWidth;
    m_nHeight = nHeight;

    // A request of an extension the server lacks closes the connection:
    // each is asked for only once the server has named it.
    xcb_shm_query_version_reply_t *shm = m_nMethod == CaptureGetImage || !hasExtension(m_pConn, &xcb_shm_id)
        ? nullptr
        : xcb_shm_query_version_reply(m_pConn, xcb_shm_query_version(m_pConn), nullptr);
    m_bShm = shm != nullptr;
    free(shm);
    // The mode chosen stays the user's; a server that cannot serve it is
    // read the way every server can, for this grabber only.
    if (!m_bShm && m_nMethod == CaptureShm)
        logShmFallback("the X server has no MIT-SHM");
    // XFixes wants a client to announce its version before its other requests, so this query is
    // needed for the cursor requests later, not just as a test.
    xcb_xfixes_query_version_reply_t *fixes = !hasExtension(m_pConn, &xcb_xfixes_id)
        ? nullptr
        : xcb_xfixes_query_version_reply(m_pConn,
            xcb_xfixes_query_version(m_pConn, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION), nullptr);
    m_bXFixes = fixes != nullptr;
    free(fixes);
    return true;
}

// Appends nBuffers buffers of the picture's size and, with bWarm, grabs once into each. A failure
// in either loop closes the whole grabber, connection included, so the caller has nothing to undo.
bool ScreenGrabber::createBuffers(int nBuffers, std::string &strError, bool bWarm)
{
    // Four bytes a pixel without row padding: 1920 x 1080 needs 8294400 bytes. Widening the first
    // factor makes the whole product size_t instead of int.
    const size_t nBytes = size_t(m_nWidth) * m_nHeight * 4;
    for (int i = 0; i < nBuffers; ++i) {
        Buffer buf;
        // The warm-up grab below writes every page anyway: touching them
        // first as well would double the time a start waits for.
        if (!createBuffer(nBytes, buf, false, strError)) {
            close();
            return false;
        }
        m_vecBuffers.push_back(buf);
    }
    if (!bWarm)
        return true;
    // The first grab into a fresh segment is slow; do it now, not on the clock.
    for (int i = 0; i < nBuffers; ++i) {
        if (!grab(i, 0, 0, false)) {
            strError = "the first screen grab failed";
            close();
            return false;
        }
    }
    return true;
}

// Fills buf with shared memory while m_bShm holds, else with malloc'ed memory. A buffer with nSeg
// 0 is plain memory; readInto() and freeBuffer() tell the two kinds apart by that.
bool ScreenGrabber::createBuffer(size_t nBytes, Buffer &buf, bool bTouch, std::string &strError)
{
    if (!m_bShm) {
        // malloc may return null for zero bytes, which would look like running out of memory;
        // hence the minimum of 4.
        buf.pData = static_cast<uint8_t *>(std::malloc(std::max<size_t>(nBytes, 4)));
        if (!buf.pData) {
            strError = "out of memory for a screen buffer";
            return false;
        }
        if (bTouch)
            memset(buf.pData, 0, nBytes);
        return true;
    }
    const char *szFailure = createShmBuffer(nBytes, buf);
    if (szFailure) {
        // Out of segments, or a server that cannot reach our memory (on
        // another machine): this and later buffers are plain memory.
        logShmFallback(szFailure);
        // Cleared before the call below, which therefore takes the plain-memory branch and cannot
        // recurse again. Buffers already made keep their segments, but readInto() now fills them
        // by copying from image replies.
        m_bShm = false;
        return createBuffer(nBytes, buf, bTouch, strError);
    }
    if (bTouch)
        memset(buf.pData, 0, nBytes);
    return true;
}

// Returns null on success, else the reason as a fixed string. buf is written only once both this
// process and the server are attached, so after a failure there is nothing in it to free.
const char *ScreenGrabber::createShmBuffer(size_t nBytes, Buffer &buf)
{
    int id = shmget(IPC_PRIVATE, nBytes, IPC_CREAT | 0600);
    if (id < 0)
        return "no shared-memory segment can be made";
    void *p = shmat(id, nullptr, 0);
    const char *szFailure = nullptr;
    if (p == reinterpret_cast<void *>(-1)) {
        szFailure = "the shared-memory segment cannot be mapped";
    } else {
        const uint32_t nSeg = xcb_generate_id(m_pConn);
        // The checked request waits for the server's answer. That settles the attach before the
        // segment is marked for removal below, and lets a refusal show up here instead of at the
        // first grab. The final 0 asks for write access, which the server needs to put pixels
        // there.
        xcb_generic_error_t *err = xcb_request_check(m_pConn, xcb_shm_attach_checked(m_pConn, nSeg, id, 0));
        if (err) {
            szFailure = "the X server cannot attach our shared memory";
            shmdt(p);
        } else {
            buf.pData = static_cast<uint8_t *>(p);
            buf.nSeg = nSeg;
        }
        free(err);
    }
    // Marked for removal at once: it goes away with the last detach, even
    // if the process dies.
    shmctl(id, IPC_RMID, nullptr);
    return szFailure;
}

// Tells a user who chose shared memory that the chosen mode is not in use; otherwise it just names
// the way of reading. As m_bShm is off after either caller, a connection logs this at most once.
void ScreenGrabber::logShmFallback(const char *szReason) const
{
    if (m_nMethod == CaptureShm)
        Log("Delmorra", 1, "screen capture Mode 2 (shared memory) cannot be used: %s; this recording uses "
                           "Mode 1 (image reads)", szReason);
    else
        Log("Delmorra", 1, "shared memory cannot be used: %s; the screen is read with image reads", szReason);
}

// Releases either kind of buffer and resets it, so a second call does nothing.
void ScreenGrabber::freeBuffer(Buffer &buf)
{
    if (!buf.pData)
        return;
    if (!buf.nSeg) {
        std::free(buf.pData);
        buf = Buffer();
        return;
    }
    // The server's attachment is named by an id of this connection, so it is given up while the
    // connection exists; without one there is no server side left to detach.
    if (m_pConn)
        xcb_shm_detach(m_pConn, buf.nSeg);
    shmdt(buf.pData);
    buf = Buffer();
}

// Can be called in any state, also half-way through a failed connect() or twice in a row. Buffers
// and the pixmap go first because releasing them sends requests over the connection that is
// dropped last.
void ScreenGrabber::close()
{
    for (Buffer &buf : m_vecBuffers)
        freeBuffer(buf);
    m_vecBuffers.clear();
    freeBuffer(m_source);
    freeBuffer(m_scratch);
    m_nScratchBytes = 0;
    if (m_pConn && m_nPicture)
        xcb_free_pixmap(m_pConn, m_nPicture);
    m_nPicture = 0;
    // The redirection ended with the connection, so setPictureWindow() has to be called again
    // after a new connect().
    m_nPictureWindow = 0;
    if (m_pConn) {
        xcb_flush(m_pConn);
        xcb_disconnect(m_pConn);
        m_pConn = nullptr;
    }
}

// Finds a window's place on the screen over a short-lived connection of its own, so the grabber
// need not be open. The outputs are written only when both queries succeed; a window that is gone
// gives false.
bool ScreenGrabber::windowArea(uint64_t nWindow, int &x, int &y, int &nWidth, int &nHeight)
{
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (!c || xcb_connection_has_error(c)) {
        if (c)
            xcb_disconnect(c);
        return false;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_window_t win = xcb_window_t(nWindow);
    xcb_get_geometry_reply_t *geo = xcb_get_geometry_reply(c, xcb_get_geometry(c, win), nullptr);
    // The geometry's own x and y are relative to the parent, which is often a window manager's
    // frame. Translating the window's corner (0, 0) to the root gives screen coordinates.
    xcb_translate_coordinates_reply_t *pos
        = xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, win, root, 0, 0), nullptr);
    const bool bOk = geo && pos;
    if (bOk) {
        x = pos->dst_x;
        y = pos->dst_y;
        nWidth = geo->width;
        nHeight = geo->height;
    }
    free(geo);
    free(pos);
    xcb_disconnect(c);
    return bOk;
}

// Fills buffer nIndex with the window's picture if one is set and readable, else with the screen
// at (x, y), then hides windows and draws the pointer. nIndex must name an existing buffer.
bool ScreenGrabber::grab(int nIndex, int x, int y, bool bCursor)
{
    // Moves the area back onto the screen: a 1280 wide picture on a 1920 wide screen starts at 640
    // at most, so x = 700 becomes 640. The server refuses a read that reaches past the root
    // window.
    x = std::max(0, std::min(x, m_nScreenWidth - m_nWidth));
    y = std::max(0, std::min(y, m_nScreenHeight - m_nHeight));
    const Buffer &buf = m_vecBuffers[nIndex];
    // The window's own picture holds no other window: nothing to hide.
    const bool bPicture = readPictureWindow(buf);
    // Runs before the screen is read, as the hider's preparation has to precede the grab it is
    // applied to.
    const bool bHide = !bPicture && prepareHider();
    const bool bOk = bPicture || readInto(m_nRoot, AreaRect{x, y, m_nWidth, m_nHeight}, buf);
    const bool bWantCursor = bCursor && m_bXFixes;
    xcb_xfixes_get_cursor_image_reply_t *cursor = bWantCursor
        ? xcb_xfixes_get_cursor_image_reply(m_pConn, xcb_xfixes_get_cursor_image(m_pConn), nullptr)
        : nullptr;
    if (bOk && bHide)
        hideWindows(nIndex, FrameMapping{AreaRect{x, y, m_nWidth, m_nHeight}, m_nWidth, m_nHeight});
    // Drawn after the hiding, so that what replaces a hidden window cannot cover the pointer.
    // Subtracting x and y turns the pointer's screen position into one within the picture.
    if (bOk && cursor)
        drawCursor(nIndex, cursor->x - x, cursor->y - y, cursor);
    free(cursor);
    return bOk;
}

bool ScreenGrabber::pointer(int &x, int &y)
{
    xcb_query_pointer_reply_t *reply
        = xcb_query_pointer_reply(m_pConn, xcb_query_pointer(m_pConn, m_nRoot), nullptr);
    // same_screen is false while the pointer is on another X screen; the root coordinates then say
    // nothing about this one, and x and y stay as they were.
    const bool bOk = reply && reply->same_screen;
    if (bOk) {
        x = reply->root_x;
        y = reply->root_y;
    }
    free(reply);
    return bOk;
}

// The returned pointer owns the reply and releases it with free(). It is null without XFixes or
// when the request fails, so callers have to test it.
ScreenGrabber::CursorImage ScreenGrabber::cursorImage()
{
    if (!m_bXFixes)
        return CursorImage(nullptr, &free);
    return CursorImage(
        xcb_xfixes_get_cursor_image_reply(m_pConn, xcb_xfixes_get_cursor_image(m_pConn), nullptr), &free);
}

// Reads from the root window in whichever way readInto() picks for buf, so plain memory works here
// too.
bool ScreenGrabber::shmGrab(const Buffer &buf, const AreaRect &area)
{
    return readInto(m_nRoot, area, buf);
}

// Reads area of nDrawable into buf as tightly packed rows of nWidth * 4 bytes. The caller makes
// sure that buf is large enough and that area lies inside the drawable; otherwise the server
// answers with an error and the result is false.
bool ScreenGrabber::readInto(xcb_drawable_t nDrawable, const AreaRect &area, const Buffer &buf, bool bLogFailure)
{
    xcb_generic_error_t *err = nullptr;
    bool bOk = false;
    if (m_bShm && buf.nSeg) {
        xcb_shm_get_image_cookie_t ck = xcb_shm_get_image(m_pConn, nDrawable, int16_t(area.x), int16_t(area.y),
            uint16_t(area.nWidth), uint16_t(area.nHeight), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, buf.nSeg, 0);
        // Kept for the hider, which needs to know which request the pixels came from.
        m_nGrabSequence = ck.sequence;
        xcb_shm_get_image_reply_t *reply = xcb_shm_get_image_reply(m_pConn, ck, &err);
        // The pixels are already in the segment; the reply just describes them. Other depths are
        // refused because the rest of the code counts on four bytes a pixel.
        bOk = reply != nullptr && (reply->depth == 24 || reply->depth == 32);
        free(reply);
    } else {
        xcb_get_image_cookie_t ck = xcb_get_image(m_pConn, XCB_IMAGE_FORMAT_Z_PIXMAP, nDrawable, int16_t(area.x),
            int16_t(area.y), uint16_t(area.nWidth), uint16_t(area.nHeight), ~0u);
        m_nGrabSequence = ck.sequence;
        xcb_get_image_reply_t *reply = xcb_get_image_reply(m_pConn, ck, &err);
        const size_t nBytes = size_t(area.nWidth) * size_t(area.nHeight) * 4;
        // The length is checked as well, since the copy below takes nBytes out of the reply
        // whatever the server sent.
        bOk = reply != nullptr && (reply->depth == 24 || reply->depth == 32)
            && size_t(xcb_get_image_data_length(reply)) >= nBytes;
        if (bOk)
            memcpy(buf.pData, xcb_get_image_data(reply), nBytes);
        free(reply);
    }
    // err stays null when the connection broke or the depth was refused; the log then shows -1.
    if (!bOk && bLogFailure)
        Log("Delmorra", 1, "screen grab failed (error %d)", err ? err->error_code : -1);
    free(err);
    return bOk;
}

// Makes grab() read this window's own picture from now on. Needs a connection. On false nothing
// has changed and grabs go on reading the screen.
bool ScreenGrabber::setPictureWindow(uint64_t nWindow)
{
    xcb_composite_query_version_reply_t *version = !hasExtension(m_pConn, &xcb_composite_id)
        ? nullptr
        : xcb_composite_query_version_reply(m_pConn, xcb_composite_query_version(m_pConn, 0, 2), nullptr);
    // Naming a window's pixmap came with Composite 0.2: 0.1 is refused, 0.4 and 1.0 pass.
    const bool bComposite = version && (version->major_version > 0 || version->minor_version >= 2);
    free(version);
    if (!bComposite) {
        Log("Delmorra", 1, "screen capture Mode 3 (window pictures) cannot be used: the X server has no "
                           "Composite 0.2; this recording reads the window from the screen");
        return false;
    }
    m_nPictureWindow = xcb_window_t(nWindow);
    // The server keeps the window's picture off the screen from now on (and
    // still shows it as before); it ends with our connection.
    xcb_composite_redirect_window(m_pConn, m_nPictureWindow, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
    xcb_flush(m_pConn);
    return true;
}

// Reads the top left part of the window's picture, as large as the recorded picture. False sends
// grab() to the screen instead, both when no window is set and when the read fails.
bool ScreenGrabber::readPictureWindow(const Buffer &buf)
{
    if (!m_nPictureWindow)
        return false;
    // The name is kept from grab to grab while reads succeed. Naming is not checked either; if it
    // fails, so does the read below, which leads to a new try at the next grab.
    if (!m_nPicture) {
        m_nPicture = xcb_generate_id(m_pConn);
        xcb_composite_name_window_pixmap(m_pConn, m_nPictureWindow, m_nPicture);
    }
    if (readInto(m_nPicture, AreaRect{0, 0, m_nWidth, m_nHeight}, buf, false)) {
        m_bPictureFailed = false;
        return true;
    }
    // Unmapped, or another size than it had: named afresh next time, read
    // from the screen meanwhile.
    xcb_free_pixmap(m_pConn, m_nPicture);
    m_nPicture = 0;
    if (!m_bPictureFailed)
        Log("Delmorra", 1, "the window's own picture cannot be read now: read from the screen");
    // Limits the log to one line per run of failures: a window unmapped for 300 grabs is reported
    // once, and again only after a read has worked in between.
    m_bPictureFailed = true;
    return false;
}

const char *ScreenGrabber::methodName() const
{
    // The window comes first, because its picture is itself read through shared memory or image
    // reads. m_bShm reflects a fallback, so this names the method in use rather than the one
    // chosen.
    return m_nPictureWindow ? "window pictures" : m_bShm ? "shared memory" : "image reads";
}

// Grabs any part of the screen into buffer nIndex, scaling it to the picture's size when the sizes
// differ. It reads the screen even when a picture window is set, and leaves the pointer to the
// caller.
bool ScreenGrabber::grabSource(int nIndex, const AreaRect &source)
{
    AreaRect area = source;
    // Size before position, as the position's limit depends on the final size. On a 1920 wide
    // screen a width of 2500 becomes 1920 and x becomes 0; a width of 960 at x = 1500 moves to
    // 960.
    area.nWidth = std::max(1, std::min(area.nWidth, m_nScreenWidth));
    area.nHeight = std::max(1, std::min(area.nHeight, m_nScreenHeight));
    area.x = std::max(0, std::min(area.x, m_nScreenWidth - area.nWidth));
    area.y = std::max(0, std::min(area.y, m_nScreenHeight - area.nHeight));
    const Buffer &buf = m_vecBuffers[nIndex];
    const bool bHide = prepareHider();
    if (area.nWidth == m_nWidth && area.nHeight == m_nHeight) {
        if (!shmGrab(buf, area))
            return false;
        if (bHide)
            hideWindows(nIndex, FrameMapping{area, m_nWidth, m_nHeight});
        return true;
    }
    // Another size: grabbed whole into a screen-sized buffer made on first
    // use, then scaled to the picture.
    if (!m_source.pData) {
        std::string strError;
        if (!createBuffer(size_t(m_nScreenWidth) * m_nScreenHeight * 4, m_source, true, strError)) {
            Log("Delmorra", 1, "zoomed grab: %s", strError.c_str());
            return false;
        }
    }
    if (!shmGrab(m_source, area))
        return false;
    // The source stride is the area's width, not the screen's: readInto() packs the rows of a
    // smaller area together at the start of m_source.
    libyuv::ARGBScale(m_source.pData, area.nWidth * 4, area.nWidth, area.nHeight, buf.pData, stride(),
        m_nWidth, m_nHeight, libyuv::kFilterBilinear);
    // Applied to the scaled picture; the mapping carries both the area and the picture's size. A
    // 960 wide area in a 1920 wide picture puts a window's edge at twice its distance from the
    // area's left side.
    if (bHide)
        hideWindows(nIndex, FrameMapping{area, m_nWidth, m_nHeight});
    return true;
}

bool ScreenGrabber::prepareHider()
{
    return m_pHider && m_pHider->prepare(*this);
}

// Call only after prepareHider() returned true, since m_pHider is not tested here, and before
// another readInto() replaces the sequence number of the screen grab.
void ScreenGrabber::hideWindows(int nIndex, const FrameMapping &map)
{
    m_pHider->apply(*this, m_vecBuffers[nIndex].pData, stride(), map, m_nGrabSequence);
}

// Copies part of a drawable into pDst, whose rows lie nDstStride bytes apart. An empty area counts
// as done; on failure pDst is untouched.
bool ScreenGrabber::readDrawable(
    xcb_drawable_t nDrawable, int x, int y, int nWidth, int nHeight, uint8_t *pDst, int nDstStride)
{
    if (nWidth <= 0 || nHeight <= 0)
        return true;
    const size_t nBytes = size_t(nWidth) * nHeight * 4;
    // The scratch buffer grows but does not shrink, so reading windows of varying size soon stops
    // allocating. Its size is zeroed before the new allocation, so that a failure leaves no size
    // recorded for memory already released.
    if (nBytes > m_nScratchBytes) {
        freeBuffer(m_scratch);
        m_nScratchBytes = 0;
        std::string strError;
        if (!createBuffer(nBytes, m_scratch, true, strError)) {
            Log("Delmorra", 1, "window picture: %s", strError.c_str());
            return false;
        }
        m_nScratchBytes = nBytes;
    }
    const unsigned int nSequence = m_nGrabSequence;
    const bool bOk = readInto(nDrawable, AreaRect{x, y, nWidth, nHeight}, m_scratch, false);
    // The hider compares against the screen grab's request, not this one.
    m_nGrabSequence = nSequence;
    if (!bOk)
        return false;
    // Row by row, because the scratch rows are packed while the target's may be wider.
    for (int row = 0; row < nHeight; ++row)
        memcpy(pDst + size_t(row) * nDstStride, m_scratch.pData + size_t(row) * nWidth * 4, size_t(nWidth) * 4);
    return true;
}

// XFixes hands the pointer as premultiplied ARGB: dst = src + dst * (1 - a).
void ScreenGrabber::drawCursor(int nIndex, int hx, int hy, const xcb_xfixes_get_cursor_image_reply_t *pCursor)
{
    uint8_t *pDst = m_vecBuffers[nIndex].pData;
    const uint32_t *src = xcb_xfixes_get_cursor_image_cursor_image(pCursor);
    const int cw = pCursor->width, ch = pCursor->height;
    // (hx, hy) is where the hot spot lies in the picture; taking off its offset within the image
    // gives the image's corner. That may be negative near an edge, and the loops then skip the
    // pixels outside.
    const int left = hx - pCursor->xhot;
    const int top = hy - pCursor->yhot;
    for (int row = 0; row < ch; ++row) {
        const int dy = top + row;
        if (dy < 0 || dy >= m_nHeight)
            continue;
        for (int col = 0; col < cw; ++col) {
            const int dx = left + col;
            if (dx < 0 || dx >= m_nWidth)
                continue;
            const uint32_t s = src[row * cw + col];
            const uint32_t a = s >> 24;
            if (a == 0)
                continue;
            uint8_t *d = pDst + (size_t(dy) * m_nWidth + dx) * 4;
            const uint32_t inv = 255 - a;
            // With alpha 128, inv is 127: a source value of 64 over 200 gives 64 + 200 * 127 / 255
            // = 64 + 99 = 163. The cap at 255 keeps a colour larger than its alpha from wrapping
            // around. The fourth byte is left as it was.
            d[0] = uint8_t(std::min<uint32_t>(255, (s & 0xff) + d[0] * inv / 255));
            d[1] = uint8_t(std::min<uint32_t>(255, ((s >> 8) & 0xff) + d[1] * inv / 255));
            d[2] = uint8_t(std::min<uint32_t>(255, ((s >> 16) & 0xff) + d[2] * inv / 255));
        }
    }
}

} // namespace capture
