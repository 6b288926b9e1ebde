#pragma once

// The player's media time in microseconds: it runs with the wall clock times
// the speed while playing, stands still while paused, and is set again by
// the sound output after every write (the time of the sound being heard),
// so that pictures follow the sound. Not locked: the player guards it.

#include <cstdint>

namespace delmorra {

class PlayerClock
{
public:
    std::int64_t nowUs() const;
    void set(std::int64_t us);
    void setRunning(bool bRunning);
    void setTenths(int nTenths);
    bool isRunning() const { return m_bRunning; }

private:
    static std::int64_t wallUs();

    std::int64_t m_nBaseUs = 0;
    std::int64_t m_nBaseWallUs = 0;
    int m_nTenths = 10;
    bool m_bRunning = false;
};

} // namespace delmorra
