#pragma once

// What a pop-up menu shot needs to hear of the X server while it runs: the
// pop-up windows (override-redirect top-level windows) that appear, move and
// go, and the few keys that end the shot (Space, Ctrl, Shift, Esc). Keys come
// as XInput2 raw events, which reach us whoever grabs the keyboard (an open
// menu does); every other key is dropped on arrival and nothing of them is
// kept or logged. Reads on a connection and a thread of its own, from start()
// to stop(); the owner takes the news with take() on its own thread.

#include "capture/XInputListener.h"

#include <QRect>

#include <cstdint>
#include <mutex>
#include <vector>

namespace delmorra {

class MenuWatcher : public capture::XInputListener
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
    ~MenuWatcher() override;

    // The news since the last call, in the X server's order.
    std::vector<News> take();

private:
    void selectEvents() override;
    void readEvents() override;
    const char *threadName() const override { return "menu-watch"; }
    void addOpenPopups();
    void push(const News &news);
    void onKey(unsigned int nKeycode);

    std::mutex m_mutex;
    std::vector<News> m_vecNews;
};

} // namespace delmorra
