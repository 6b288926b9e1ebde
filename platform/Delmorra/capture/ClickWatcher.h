#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

typedef struct _XDisplay Display;

namespace capture {

// Learns of pointer-button presses anywhere on the X screen without taking
// them from anybody: XInput2 raw button events on a connection of its own,
// read on a thread of its own. Each press is kept with where the pointer was
// and when.
class ClickWatcher
{
public:
    struct Click
    {
        int nButton = 0;
        int x = 0, y = 0; // root coordinates
        int64_t nAtNs = 0; // MediaClock::nowNs
    };

    ClickWatcher() = default;
    ~ClickWatcher();
    ClickWatcher(const ClickWatcher &) = delete;
    ClickWatcher &operator=(const ClickWatcher &) = delete;

    // False (with the reason) when $DISPLAY cannot be reached or has no
    // XInput2.
    bool start(std::string &strError);
    void stop();
    // The presses since the last call, oldest first.
    std::vector<Click> take();

private:
    bool openDisplay(std::string &strError);
    void run();
    void readEvents();
    int logicalButton(int nDeviceButton) const;

    Display *m_pDisplay = nullptr;
    int m_nOpcode = 0;
    int m_stopPipe[2] = {-1, -1};
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<Click> m_vecClicks;
    std::vector<unsigned char> m_vecButtonMap; // device button - 1 -> button
};

} // namespace capture
