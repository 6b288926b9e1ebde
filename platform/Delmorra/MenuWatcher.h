#pragma once

// What a pop-up menu shot needs to hear of the X server while it runs: the
// pop-up windows (override-redirect top-level windows) that appear, move and
// go, and the few keys that end the shot (Space, Ctrl, Shift, Esc). Keys come
// as XInput2 raw events, which reach us whoever grabs the keyboard (an open
// menu does); every other key is dropped on arrival and nothing of them is
// kept or logged. Reads on a connection and a thread of its own, from start()
// to stop(); the owner takes the news with take() on its own thread.

#include <QRect>

#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

typedef struct _XDisplay Display;

namespace delmorra {

class MenuWatcher
{
public:
    enum Kind { PopupShown, PopupMoved, PopupGone, KeyTake, KeyCancel };
    struct News
    {
        Kind kind = PopupGone;
        std::uint64_t window = 0;
        QRect rect; // root coordinates, border included (PopupShown, PopupMoved)
    };

    MenuWatcher() = default;
    ~MenuWatcher();
    MenuWatcher(const MenuWatcher &) = delete;
    MenuWatcher &operator=(const MenuWatcher &) = delete;

    // False (with the reason) without an X server or XInput2.
    bool start(std::string &strError);
    void stop();
    // The news since the last call, in the X server's order.
    std::vector<News> take();

private:
    bool openDisplay(std::string &strError);
    void run();
    void readEvents();
    void push(const News &news);
    void onKey(unsigned int nKeycode);

    Display *m_pDisplay = nullptr;
    int m_nOpcode = 0;
    int m_stopPipe[2] = {-1, -1};
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<News> m_vecNews;
};

} // namespace delmorra
