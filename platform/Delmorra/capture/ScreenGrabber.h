#pragma once

#include "CaptureTypes.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

namespace capture {

class WindowHider;

// Grabs an area of the X screen into a small pool of shared-memory buffers
// (XShm) and draws the pointer into it (XFixes). Not thread-safe: one thread
// grabs. Buffers are BGRX, 4 bytes per pixel, stride = width * 4.
class ScreenGrabber
{
public:
    ScreenGrabber() = default;
    ~ScreenGrabber();
    ScreenGrabber(const ScreenGrabber &) = delete;
    ScreenGrabber &operator=(const ScreenGrabber &) = delete;

    // Connects to $DISPLAY and prepares nBuffers buffers of the given size,
    // each touched once so that the first real grab does not stall.
    bool open(int nWidth, int nHeight, int nBuffers, std::string &strError);
    // open() in two steps: connect() checks the area against the screen
    // (quick); createBuffers() makes and touches the buffers (slower).
    bool connect(int nWidth, int nHeight, std::string &strError);
    bool createBuffers(int nBuffers, std::string &strError);
    void close();

    int bufferCount() const { return int(m_vecBuffers.size()); }
    uint8_t *buffer(int nIndex) const { return m_vecBuffers[nIndex].pData; }
    int width() const { return m_nWidth; }
    int height() const { return m_nHeight; }
    int stride() const { return m_nWidth * 4; }
    int screenWidth() const { return m_nScreenWidth; }
    int screenHeight() const { return m_nScreenHeight; }
    xcb_connection_t *connection() const { return m_pConn; }
    xcb_window_t root() const { return m_nRoot; }

    // Where a window is on the screen now (root coordinates, its inside);
    // false when there is no such window.
    static bool windowArea(uint64_t nWindow, int &x, int &y, int &nWidth, int &nHeight);

    // Grabs the area whose top-left corner is (x, y) in root coordinates into
    // buffer nIndex; the area is moved inside the screen when it pokes out.
    bool grab(int nIndex, int x, int y, bool bCursor);

    // Grabs that bring a picture up to date with what changed on the screen
    // (XDamage), in steps:
    // watches the screen for changes from now on; false when the X server
    // cannot tell them;
    bool watchChanges();
    // the rectangles that changed since the last call (or since watching
    // began), in the coordinates of the area whose top-left is (x, y); they
    // count as seen from here on, so that what is drawn after this lands in
    // the next call. False when the server did not answer. With pCursor,
    // the pointer's picture comes in the same round trip;
    using CursorImage = std::unique_ptr<xcb_xfixes_get_cursor_image_reply_t, decltype(&free)>;
    bool takeChanges(int x, int y, std::vector<AreaRect> &vecChanged, CursorImage *pCursor);
    // those rectangles of the area (picture coordinates) into buffer nIndex;
    // the rest of the buffer is left as it was. No pointer, no hiding.
    bool grabRects(int nIndex, int x, int y, const std::vector<AreaRect> &vecRects);
    // the whole area into buffer nIndex, which showed it up to date but for
    // the rectangles of vecTold (picture coordinates); false in bUntold
    // when nothing else changed, that is when the X server told every
    // change. No pointer, no hiding.
    bool grabChecked(int nIndex, int x, int y, const std::vector<AreaRect> &vecTold, bool &bUntold);
    // Where the pointer's picture lies in the area whose top-left is (x, y).
    static AreaRect cursorBox(const xcb_xfixes_get_cursor_image_reply_t *pCursor, int x, int y);
    // The top-left of the area grabbed for (x, y): moved inside the screen.
    void clampOrigin(int &x, int &y) const;

    // For pictures with pointer effects, in steps:
    // where the pointer is (root coordinates); false when it is elsewhere;
    bool pointer(int &x, int &y);
    // the pointer's picture and place now (null without XFixes);
    CursorImage cursorImage();
    // the source rectangle (moved inside the screen) into buffer nIndex,
    // scaled to the buffer's size when it has another size; no pointer;
    bool grabSource(int nIndex, const AreaRect &source);
    // the pointer's picture with its hot spot at (hx, hy) of buffer nIndex.
    void drawCursor(int nIndex, int hx, int hy, const xcb_xfixes_get_cursor_image_reply_t *pCursor);

    // Windows that every grab takes out of its picture (before the pointer is
    // drawn); null = none. Not owned.
    void setHider(WindowHider *pHider) { m_pHider = pHider; }
    // A part of a drawable (a window's or a pixmap's own coordinates) into
    // pDst, nDstStride bytes a row; false when the server refused.
    bool readDrawable(xcb_drawable_t nDrawable, int x, int y, int nWidth, int nHeight, uint8_t *pDst,
        int nDstStride);

private:
    struct Buffer
    {
        uint32_t nSeg = 0;
        uint8_t *pData = nullptr;
    };
    bool createBuffer(size_t nBytes, Buffer &buf, std::string &strError);
    void freeBuffer(Buffer &buf);
    bool shmGrab(const Buffer &buf, const AreaRect &area);
    bool ensurePatch();
    void hideWindows(int nIndex, const FrameMapping &map);

    xcb_connection_t *m_pConn = nullptr;
    xcb_window_t m_nRoot = 0;
    int m_nScreenWidth = 0, m_nScreenHeight = 0;
    int m_nWidth = 0, m_nHeight = 0;
    bool m_bXFixes = false;
    std::vector<Buffer> m_vecBuffers;
    Buffer m_source; // whole-screen grabs that are scaled (zoom)
    Buffer m_scratch; // parts of other drawables
    Buffer m_patch; // changed rectangles, rows packed, on their way to a buffer
    uint32_t m_nDamage = 0; // the root window's changes
    uint32_t m_nChanged = 0; // the XFixes region they are taken into
    size_t m_nScratchBytes = 0;
    WindowHider *m_pHider = nullptr;
};

} // namespace capture
