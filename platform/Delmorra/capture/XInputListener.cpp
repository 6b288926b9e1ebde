/*
 * Runs a thread that sleeps in poll() on two descriptors, the X connection and a pipe, and calls
 * the subclass to read events. start() sets up display, pipe and thread in that order, and stop()
 * undoes them in reverse, so the thread has ended before the things it uses are closed. A byte in
 * the pipe is what wakes it to leave.
 */
#include "XInputListener.h"

#include "ThreadName.h"
#include "Utility/Log.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace capture {

XInputListener::~XInputListener()
{
    stop();
}

bool XInputListener::openDisplay(std::string &strError)
{
    m_pDisplay = XOpenDisplay(nullptr);
    if (!m_pDisplay) {
        strError = "cannot connect to the X server";
        return false;
    }
    int nEvent = 0, nError = 0;
    int nMajor = 2, nMinor = 2;
    if (!XQueryExtension(m_pDisplay, "XInputExtension", &m_nOpcode, &nEvent, &nError)
        || XIQueryVersion(m_pDisplay, &nMajor, &nMinor) != Success) {
        strError = "the X server has no XInput2";
        closeDisplay();
        return false;
    }
    selectEvents();
    // Xlib only buffers the selection requests, so send them now.
    XFlush(m_pDisplay);
    return true;
}

void XInputListener::closeDisplay()
{
    if (m_pDisplay) {
        XCloseDisplay(m_pDisplay);
        m_pDisplay = nullptr;
    }
}

bool XInputListener::start(std::string &strError)
{
    stop();
    if (!openDisplay(strError))
        return false;
    if (pipe2(m_stopPipe, O_CLOEXEC) != 0) {
        strError = "cannot create a pipe";
        closeDisplay();
        return false;
    }
    m_thread = std::thread(&XInputListener::run, this);
    return true;
}

// Can be repeated: each part is reset once released, which lets start() call it first.
void XInputListener::stop()
{
    if (m_thread.joinable()) {
        const char c = 1;
        if (write(m_stopPipe[1], &c, 1) < 0)
            Log("Delmorra", 1, "X input listener: cannot signal the stop");
        m_thread.join();
    }
    for (int &fd : m_stopPipe) {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }
    closeDisplay();
}

void XInputListener::run()
{
    nameThisThread(threadName());
    pollfd fds[2] = {{ConnectionNumber(m_pDisplay), POLLIN, 0}, {m_stopPipe[0], POLLIN, 0}};
    while (true) {
        // Read before sleeping: Xlib may already hold events in its own queue, and poll() sees
        // only the socket.
        readEvents();
        if (poll(fds, 2, -1) < 0)
            continue;
        if (fds[1].revents || (fds[0].revents & (POLLERR | POLLHUP)))
            break;
    }
}

} // namespace capture
