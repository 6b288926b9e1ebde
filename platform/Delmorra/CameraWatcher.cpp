/*
 * Watches a device folder with inotify on a thread of its own and calls m_onChange once after a
 * burst of changes to video nodes. The thread waits on two descriptors, the inotify one and a pipe
 * through which stop wakes it. start creates both before the thread, and stop closes them only
 * after the thread has ended.
 */
#include "CameraWatcher.h"

#include "EngineLog.h"

#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace delmorra {

namespace {

// Reads the pending inotify events; true when one concerns a video node.
bool readVideoEvents(int fd)
{
    // Events are read in place through a cast, so the buffer needs the alignment of inotify_event.
    alignas(inotify_event) char buffer[4096];
    bool video = false;
    for (;;) {
        // The descriptor is non-blocking, so read fails once nothing is pending, which ends the
        // loop with the queue drained.
        const ssize_t length = read(fd, buffer, sizeof(buffer));
        if (length <= 0)
            return video;
        for (ssize_t offset = 0; offset + ssize_t(sizeof(inotify_event)) <= length;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + offset);
            // An event about the folder itself carries no name and has len 0.
            if (event->len > 0 && std::strncmp(event->name, "video", 5) == 0)
                video = true;
            // Records vary in length; len counts the name with its padding, so this lands on the
            // next header.
            offset += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
}

} // namespace

CameraWatcher::CameraWatcher(std::function<void()> onChange, std::string devDir)
    : m_onChange(std::move(onChange))
    , m_strDevDir(std::move(devDir))
{
}

CameraWatcher::~CameraWatcher()
{
    stop();
}

bool CameraWatcher::start()
{
    // A second start while the thread exists changes nothing and reports success.
    if (m_thread.joinable())
        return true;
    m_inotifyFd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_inotifyFd < 0)
        return false;
    // IN_ATTRIB: udev sets a new node's permissions after creating it, and
    // only then can it be opened.
    if (inotify_add_watch(
            m_inotifyFd, m_strDevDir.c_str(), IN_CREATE | IN_DELETE | IN_ATTRIB | IN_MOVED_FROM | IN_MOVED_TO)
        < 0) {
        engineLog("camera watcher: cannot watch %s", m_strDevDir.c_str());
        close(m_inotifyFd);
        m_inotifyFd = -1;
        return false;
    }
    if (pipe2(m_stopPipe, O_CLOEXEC) != 0) {
        close(m_inotifyFd);
        m_inotifyFd = -1;
        return false;
    }
    m_thread = std::thread([this] { run(); });
    return true;
}

void CameraWatcher::stop()
{
    if (m_thread.joinable()) {
        // The value of the byte does not matter; its arrival makes the pipe readable and ends the
        // poll.
        const char byte = 0;
        const ssize_t written = write(m_stopPipe[1], &byte, 1);
        (void)written;
        m_thread.join();
    }
    // Resetting each descriptor to -1 lets stop run again, as the destructor does, without closing
    // a number that may since belong to something else.
    for (int *fd : {&m_inotifyFd, &m_stopPipe[0], &m_stopPipe[1]}) {
        if (*fd >= 0)
            close(*fd);
        *fd = -1;
    }
}

void CameraWatcher::run()
{
    pollfd fds[2] = {{m_inotifyFd, POLLIN, 0}, {m_stopPipe[0], POLLIN, 0}};
    for (;;) {
        // A poll interrupted by a signal is simply repeated.
        if (poll(fds, 2, -1) < 0)
            continue;
        if (fds[1].revents)
            return;
        if (!(fds[0].revents & POLLIN) || !readVideoEvents(m_inotifyFd))
            continue;
        // A camera brings several nodes and attribute changes: wait until
        // the burst is over, then report once.
        while (poll(fds, 2, 200) > 0) {
            if (fds[1].revents)
                return;
            // The result is not needed, as a video change is already known, but the events must be
            // read or the next poll would return at once.
            readVideoEvents(m_inotifyFd);
        }
        // Each event restarts the 200 ms wait: events at 0, 150 and 300 ms give one call at about
        // 500 ms. It runs on the watcher's thread, so the function must not call stop, which would
        // make the thread join itself.
        m_onChange();
    }
}

} // namespace delmorra
