#pragma once

// What an engine object reported to its callback, one line per report, as
// the engine's threads deliver them; also whether any came on the GUI
// thread, which the engine must never use for them.
#include <QCoreApplication>
#include <QStringList>
#include <QTest>
#include <QThread>

#include <atomic>
#include <mutex>

class ReportLines
{
public:
    explicit ReportLines(int nWaitMs) : m_nWaitMs(nWaitMs) { }

    QStringList lines()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }
    bool waitFor(const QString &line, int nTimeoutMs = -1)
    {
        return QTest::qWaitFor([&] { return lines().contains(line); }, nTimeoutMs < 0 ? m_nWaitMs : nTimeoutMs);
    }
    int count(const QString &line) { return lines().count(line); }
    bool onGuiThread() const { return m_bOnGui; }

protected:
    void add(const QString &line)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines << line;
        if (QThread::currentThread() == qApp->thread())
            m_bOnGui = true;
    }

private:
    const int m_nWaitMs;
    std::mutex m_mutex;
    QStringList m_lines;
    std::atomic<bool> m_bOnGui{false};
};
