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

// Grabs an area of the X screen into a small pool of buffers and draws the
// pointer into it (XFixes). How the pixels come over is the capture method
// (CaptureMethod): shared memory (MIT-SHM, the buffers are shared with the
// server), plain image reads through the connection, or, for a window
// recording, the window's own picture that the server keeps off the screen
// (Composite), which shows the window also where others cover it. Not
// thread-safe: one thread grabs. Buffers are BGRX, 4 bytes per pixel,
// stride = width * 4.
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
    // Untouched (bWarm false) they cost nothing until the first grab, which
    // is then slower: right for a single grab, where touching them first
    // would only add a pass over the memory and a grab.
    bool connect(int nWidth, int nHeight, std::string &strError);
    // Before connect(): how the pixels are read (CaptureMethod); the default
    // is shared memory where the server has it.
    void setMethod(int nMethod) { m_nMethod = nMethod; }
    // After connect(): grabs read nWindow's own picture (Composite) rather
    // than the screen where it can; false (logged) when the server cannot.
    bool setPictureWindow(uint64_t nWindow);
    // What grabs do now, for the log: "shared memory", "image reads" or
    // "window pictures".
    const char *methodName() const;
    bool createBuffers(int nBuffers, std::string &strError, bool bWarm = true);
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

    // For pictures with pointer effects, in steps:
    // where the pointer is (root coordinates); false when it is elsewhere;
    bool pointer(int &x, int &y);
    // the pointer's picture and place now (null without XFixes);
    using CursorImage = std::unique_ptr<xcb_xfixes_get_cursor_image_reply_t, decltype(&free)>;
    CursorImage cursorImage();
    // the source rectangle (moved inside the screen) into buffer nIndex,
    // scaled to the buffer's size when it has another size; no pointer;
    bool grabSource(int nIndex, const AreaRect &source);
    // the pointer's picture with its hot spot at (hx, hy) of buffer nIndex.
    void drawCursor(int nIndex, int hx, int hy, const xcb_xfixes_get_cursor_image_reply_t *pCursor);

    // Windows that every grab takes out of its picture (before the pointer is
    // drawn); null = none. Not owned. The hider is asked before each grab
    // and paints after it.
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
    bool createBuffer(size_t nBytes, Buffer &buf, bool bTouch, std::string &strError);
    // A buffer the server writes into; the reason when it cannot be had.
    const char *createShmBuffer(size_t nBytes, Buffer &buf);
    // Says that a grabber meant to use shared memory reads images instead.
    void logShmFallback(const char *szReason) const;
    void freeBuffer(Buffer &buf);
    bool shmGrab(const Buffer &buf, const AreaRect &area);
    // A part of nDrawable into buf (rows packed), by the method's way.
    bool readInto(xcb_drawable_t nDrawable, const AreaRect &area, const Buffer &buf, bool bLogFailure = true);
    // The window's own picture into buf; false when it has none now.
    bool readPictureWindow(const Buffer &buf);
    // Whether the next grab hides windows; then hideWindows() after it.
    bool prepareHider();
    void hideWindows(int nIndex, const FrameMapping &map);

    xcb_connection_t *m_pConn = nullptr;
    xcb_window_t m_nRoot = 0;
    int m_nScreenWidth = 0, m_nScreenHeight = 0;
    int m_nWidth = 0, m_nHeight = 0;
    bool m_bXFixes = false;
    int m_nMethod = CaptureAuto;
    bool m_bShm = false; // reads go through shared memory
    xcb_window_t m_nPictureWindow = 0; // Composite: whose picture is read
    uint32_t m_nPicture = 0; // its pixmap, named on first use
    bool m_bPictureFailed = false; // logged once
    std::vector<Buffer> m_vecBuffers;
    Buffer m_source; // whole-screen grabs that are scaled (zoom)
    Buffer m_scratch; // parts of other drawables
    size_t m_nScratchBytes = 0;
    WindowHider *m_pHider = nullptr;
    unsigned int m_nGrabSequence = 0; // of the last grab's request
};

} // namespace capture
