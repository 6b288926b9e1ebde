#pragma once

#include <QDateTime>

#include <functional>

// "Now" for the scheduled tasks' time rules, so that tests can hold it.
class TaskClock
{
public:
    static QDateTime now() { return source() ? source()() : QDateTime::currentDateTime(); }
    // A null function goes back to the system clock.
    static void set(std::function<QDateTime()> fnNow) { source() = std::move(fnNow); }

private:
    static std::function<QDateTime()> &source()
    {
        static std::function<QDateTime()> s_fnNow;
        return s_fnNow;
    }
};
