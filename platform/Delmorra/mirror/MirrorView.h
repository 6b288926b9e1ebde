#pragma once

// Where the mirror receiver shows the phone: an X11 child window of the
// program's window at the render rectangle (screen coordinates), into which
// pictures are scaled with their proportions kept, centred on black.
// Geometry calls come from the program's thread, pictures from the
// receiver's video thread; a mutex keeps them apart.

#include "engine/EngineTypes.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <mutex>
#include <vector>

struct AVFrame;

namespace delmorra {

class MirrorView
{
public:
    // No window is made when parent is 0 or no X server is reached; the
    // view then only counts pictures.
    MirrorView(ScWindow parent, ScRect screenRect);
    ~MirrorView();
    MirrorView(const MirrorView &) = delete;
    MirrorView &operator=(const MirrorView &) = delete;

    void setEnabled(bool bEnabled);
    void setScreenRect(ScRect screenRect);
    // Video thread: draws the picture when enabled.
    void show(const AVFrame *pFrame);
    // Destroys the window; later calls draw nothing.
    void close();

    std::int64_t picturesShown() const;

private:
    void placeLocked();
    // The parent's place on the screen as the X server has it now.
    bool parentOriginLocked(int &nX, int &nY);
    void putLocked(const std::uint8_t *pBgrx, int nWidth, int nHeight, int nX, int nY);

    mutable std::mutex m_mutex;
    xcb_connection_t *m_pConnection = nullptr;
    xcb_window_t m_parent = 0;
    xcb_window_t m_window = 0;
    xcb_gcontext_t m_gc = 0;
    std::uint8_t m_nDepth = 24;
    ScRect m_rect;
    bool m_bEnabled = false;
    bool m_bMapped = false;
    int m_nLastWidth = 0;
    int m_nLastHeight = 0;
    int m_nParentX = 0;
    int m_nParentY = 0;
    std::int64_t m_nPlacedAtUs = 0;
    std::int64_t m_nShown = 0;
    std::vector<std::uint8_t> m_scaled; // I420 at the drawn size
    std::vector<std::uint8_t> m_bgrx;
};

// A frame's picture as BGRX at its own size (for snapshots and the view).
bool frameToBgrx(const AVFrame *pFrame, int nWidth, int nHeight, std::vector<std::uint8_t> &out);

} // namespace delmorra
