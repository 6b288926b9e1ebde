#pragma once

#include <string>
#include <thread>

typedef struct _XDisplay Display;

namespace capture {

// An X connection of its own with XInput2, read on a thread of its own from
// start() to stop(): the common part of the watchers that hear clicks, keys
// and windows without taking them from anybody. A subclass chooses its
// events and reads them; its destructor must call stop(), so that the
// thread never reads through a half-destroyed object.
class XInputListener
{
public:
    XInputListener() = default;
    virtual ~XInputListener();
    XInputListener(const XInputListener &) = delete;
    XInputListener &operator=(const XInputListener &) = delete;

    // False (with the reason) when $DISPLAY cannot be reached or has no
    // XInput2.
    bool start(std::string &strError);
    void stop();

protected:
    // On the caller's thread once connected: select the events wanted.
    virtual void selectEvents() = 0;
    // On the listener's thread whenever the connection has news.
    virtual void readEvents() = 0;
    virtual const char *threadName() const = 0;

    Display *m_pDisplay = nullptr;
    int m_nOpcode = 0; // XInput2's major opcode

private:
    bool openDisplay(std::string &strError);
    void closeDisplay();
    void run();

    int m_stopPipe[2] = {-1, -1};
    std::thread m_thread;
};

} // namespace capture
