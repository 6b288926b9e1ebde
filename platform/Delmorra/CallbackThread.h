#pragma once

// A thread of the engine's own on which callbacks into the program run, so
// that a callback never runs inside the program's event handling: the
// program's adapters only emit Qt signals, which reach their receivers
// queued. Calls run in the order they were posted.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace delmorra {

class CallbackThread
{
public:
    CallbackThread();
    ~CallbackThread();

    CallbackThread(const CallbackThread &) = delete;
    CallbackThread &operator=(const CallbackThread &) = delete;

    // Queues call; ignored once stopped.
    void post(std::function<void()> call);

    // Drops the calls not yet run and waits for the thread to end, so no
    // callback runs after it returns. Safe to call twice.
    void stop();
    // Runs the calls already posted, then ends like stop(); later posts are
    // ignored.
    void finish();

    // Whether the calling thread is this one.
    bool isCurrent() const;

private:
    void run();
    void join();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_queue;
    bool m_bStopping = false;
    bool m_bFinishing = false;
    std::thread m_thread;
};

} // namespace delmorra
