#pragma once

// The displays as the X server's RandR monitors report them, in RandR order,
// with each monitor's share of the desktop work area, and the display that
// recordings capture. Records keep their address until scUninit, so the
// pointers handed out stay valid; a change of the monitors rewrites them in
// place and is reported through the device notifications.

#include "engine/EngineTypes.h"

#include <xcb/xcb.h>

#include <array>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace delmorra {

class DisplayRegistry
{
public:
    static constexpr int kMaxDisplays = 16;

    static DisplayRegistry &instance();

    // Current answers: while the registry watches the X server, its records
    // follow every change; otherwise each query reads the server again.
    int count();
    const DisplayInfo *info(int index);

    void setCaptureIndex(int index);
    int captureIndex();
    const DisplayInfo *captureInfo();

    // Index of the display that holds the centre of rect (else the one it
    // overlaps most), -1 when it lies on none.
    int indexForRect(const ScRect &rect);

    // Watches the X server for monitor and work-area changes and reports them
    // as OnDisplayChanged / OnCurDisplayRectChanged.
    void startWatching();
    void stopWatching();

    // Reads the displays of connection (root window root); public for tests.
    static std::vector<DisplayInfo> queryDisplays(xcb_connection_t *connection, xcb_window_t root);

private:
    DisplayRegistry() = default;
    // The program can end without the engine's shut-down (the X server gone:
    // the toolkit calls exit()); the watcher is stopped then too, never left
    // joinable, which would abort the program.
    ~DisplayRegistry();

    struct Change
    {
        bool listChanged = false;
        bool captureRectChanged = false;
    };
    Change refresh();
    void refreshUnlessWatching();
    void watch(int stopFd);

    std::mutex m_mutex;
    std::array<DisplayInfo, kMaxDisplays> m_records{};
    int m_nCount = 0;
    int m_nCaptureIndex = 0;

    std::thread m_watcher;
    std::atomic<bool> m_bWatching{false};
    int m_stopPipe[2] = {-1, -1};
};

} // namespace delmorra
