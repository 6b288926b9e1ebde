/*
 * Runs posted calls one after another on a single thread, which sleeps on a condition variable
 * while the queue is empty. The mutex guards the queue and the two end flags, which are set once
 * and never reset, so an ended object cannot be started again.
 */
#include "CallbackThread.h"

namespace delmorra {

// The thread starts running here and uses the mutex, queue and flags at once, so m_thread has to
// stay the last member declared.
CallbackThread::CallbackThread()
    : m_thread([this] { run(); })
{
}

CallbackThread::~CallbackThread()
{
    stop();
}

void CallbackThread::post(std::function<void()> call)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_bStopping || m_bFinishing)
            return;
        m_queue.push_back(std::move(call));
    }
    m_wake.notify_one();
}

void CallbackThread::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStopping = true;
        m_queue.clear();
    }
    m_wake.notify_one();
    join();
}

void CallbackThread::finish()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bFinishing = true;
    }
    m_wake.notify_one();
    join();
}

void CallbackThread::join()
{
    if (!m_thread.joinable())
        return;
    // Ended from one of its own calls: it cannot wait for itself.
    if (isCurrent())
        m_thread.detach();
    else
        m_thread.join();
}

bool CallbackThread::isCurrent() const
{
    return std::this_thread::get_id() == m_thread.get_id();
}

void CallbackThread::run()
{
    for (;;) {
        std::function<void()> call;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_bStopping || m_bFinishing || !m_queue.empty(); });
            // The order gives the two endings their difference: stopping returns even with calls
            // waiting, while finishing returns only once the queue is empty.
            if (m_bStopping || m_queue.empty())
                return;
            call = std::move(m_queue.front());
            m_queue.pop_front();
        }
        // The mutex is free during the call, so the call itself may post further ones.
        call();
    }
}

} // namespace delmorra
