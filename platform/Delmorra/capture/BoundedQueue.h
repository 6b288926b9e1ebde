#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

namespace capture {

// A FIFO with a fixed capacity shared by one or more producers and one
// consumer. tryPush never waits (a full queue is the caller's cue to drop);
// push waits for room unless the queue is closed. Once closed, pushes fail and
// pops drain what is left, then fail.
template <typename T> class BoundedQueue
{
public:
    explicit BoundedQueue(size_t nCapacity)
        : m_nCapacity(nCapacity)
    {
    }

    bool tryPush(T item)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_bClosed || m_deque.size() >= m_nCapacity)
            return false;
        m_deque.push_back(std::move(item));
        m_cvNotEmpty.notify_one();
        return true;
    }

    bool push(T item)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_cvNotFull.wait(lock, [this] { return m_bClosed || m_deque.size() < m_nCapacity; });
        if (m_bClosed)
            return false;
        m_deque.push_back(std::move(item));
        m_cvNotEmpty.notify_one();
        return true;
    }

    // Pushes the items in order, waiting for room as push does, and wakes
    // the consumer once for all of them; how many went in (fewer only when
    // the queue was closed).
    size_t pushAll(std::vector<T> &items)
    {
        size_t n = 0;
        std::unique_lock<std::mutex> lock(m_mutex);
        for (; n < items.size(); ++n) {
            if (m_deque.size() >= m_nCapacity) {
                m_cvNotEmpty.notify_one(); // the consumer makes room
                m_cvNotFull.wait(lock, [this] { return m_bClosed || m_deque.size() < m_nCapacity; });
            }
            if (m_bClosed)
                break;
            m_deque.push_back(std::move(items[n]));
        }
        if (n > 0)
            m_cvNotEmpty.notify_one();
        return n;
    }

    // Waits up to nTimeoutMs (negative: for ever) for an item.
    bool pop(T &item, int nTimeoutMs = -1)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        auto ready = [this] { return m_bClosed || !m_deque.empty(); };
        if (nTimeoutMs < 0)
            m_cvNotEmpty.wait(lock, ready);
        else if (!m_cvNotEmpty.wait_for(lock, std::chrono::milliseconds(nTimeoutMs), ready))
            return false;
        if (m_deque.empty())
            return false;
        item = std::move(m_deque.front());
        m_deque.pop_front();
        m_cvNotFull.notify_one();
        return true;
    }

    void close()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bClosed = true;
        m_cvNotEmpty.notify_all();
        m_cvNotFull.notify_all();
    }

    bool isClosed() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_bClosed;
    }

    size_t size() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_deque.size();
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_cvNotEmpty;
    std::condition_variable m_cvNotFull;
    std::deque<T> m_deque;
    size_t m_nCapacity;
    bool m_bClosed = false;
};

} // namespace capture
