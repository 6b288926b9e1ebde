#pragma once

#include <QObject>

#include <functional>

// Waits for its owner to be quiet for a while, then calls back once: it asks
// fnQuiet every nLookMs, and a look that finds the owner busy starts the
// count again. Used to make windows ahead, out of the user's way.
class YkQuietWatch : public QObject
{
    Q_OBJECT
public:
    YkQuietWatch(int nQuietMs, int nLookMs, std::function<bool()> fnQuiet, QObject *parent);

    // Starts watching, unless it already does; fnDone is called once the
    // owner has been quiet for the whole time.
    void start(std::function<void()> fnDone);
    // Stops watching: a look already on its way ends.
    void stop();
    bool isWatching() const { return m_bWatching; }

private:
    void look(int nQuietMs);

    const int m_nQuietMs;
    const int m_nLookMs;
    std::function<bool()> m_fnQuiet;
    std::function<void()> m_fnDone;
    bool m_bWatching = false;
    int m_nRound = 0;
};
