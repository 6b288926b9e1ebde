/*
 * Counts quiet time with a chain of single-shot timers: each look adds its interval to the sum or
 * sets it back to 0, then starts the next look or reports.
 */
#include "Framework/YkQuietWatch.h"

#include <QTimer>

YkQuietWatch::YkQuietWatch(int nQuietMs, int nLookMs, std::function<bool()> fnQuiet, QObject *parent)
    : QObject(parent)
    , m_nQuietMs(nQuietMs)
    , m_nLookMs(nLookMs)
    , m_fnQuiet(std::move(fnQuiet))
{
}

void YkQuietWatch::start(std::function<void()> fnDone)
{
    if (m_bWatching)
        return;
    m_bWatching = true;
    m_fnDone = std::move(fnDone);
    look(0);
}

void YkQuietWatch::stop()
{
    // A timer already running is not cancelled; the changed round number makes its look return
    // without effect.
    ++m_nRound;
    m_bWatching = false;
}

void YkQuietWatch::look(int nQuietMs)
{
    const int nRound = m_nRound;
    QTimer::singleShot(m_nLookMs, this, [this, nQuietMs, nRound] {
        if (nRound != m_nRound)
            return;
        const int nQuiet = m_fnQuiet() ? nQuietMs + m_nLookMs : 0;
        // With 1000 ms wanted and a look every 300 ms, the fourth quiet look in a row reaches 1200
        // and ends the wait.
        if (nQuiet < m_nQuietMs) {
            look(nQuiet);
            return;
        }
        m_bWatching = false;
        m_fnDone();
    });
}
