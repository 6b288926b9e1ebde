#pragma once

// Watches a device folder for video nodes (video*) that appear or go away,
// and calls onChange once per burst of such changes, on its own thread.

#include <functional>
#include <string>
#include <thread>

namespace delmorra {

class CameraWatcher
{
public:
    explicit CameraWatcher(std::function<void()> onChange, std::string devDir = "/dev");
    ~CameraWatcher();
    CameraWatcher(const CameraWatcher &) = delete;
    CameraWatcher &operator=(const CameraWatcher &) = delete;

    // False when the folder cannot be watched.
    bool start();
    void stop();

private:
    void run();

    std::function<void()> m_onChange;
    std::string m_strDevDir;
    int m_inotifyFd = -1;
    int m_stopPipe[2] = {-1, -1};
    std::thread m_thread;
};

} // namespace delmorra
