#pragma once

#include "XInputListener.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace capture {

// Learns of pointer-button presses anywhere on the X screen without taking
// them from anybody: XInput2 raw button events on a connection of its own,
// read on a thread of its own. Each press is kept with where the pointer was
// and when. It may also learn of presses of a few named keys, the same way;
// no other key is kept, unless it is asked for every key (the keystrokes a
// recording shows because the user chose so).
class ClickWatcher : public XInputListener
{
public:
    struct Click
    {
        int nButton = 0; // 0 for a key
        unsigned long nKeysym = 0; // the key's, for a key
        unsigned long nShownKeysym = 0; // what it types with the Shift held now
        unsigned int nModifiers = 0; // X modifier mask held at the press
        int x = 0, y = 0; // root coordinates
        int64_t nAtNs = 0; // MediaClock::nowNs
    };

    ClickWatcher() = default;
    ~ClickWatcher() override;

    // Before start: the keys (X keysyms of their unshifted level) whose
    // presses are kept too, and a function called on the watcher's thread
    // after each kept press (it must not block).
    void setKeys(const std::vector<unsigned long> &vecKeysyms) { m_vecKeysyms = vecKeysyms; }
    void setAllKeys(bool bAll) { m_bAllKeys = bAll; }
    void setWake(std::function<void()> fnWake) { m_fnWake = std::move(fnWake); }

    // The presses since the last call, oldest first.
    std::vector<Click> take();

private:
    void selectEvents() override;
    void readEvents() override;
    const char *threadName() const override { return "rec-clicks"; }
    int logicalButton(int nDeviceButton) const;
    void keep(Click click);

    std::mutex m_mutex;
    std::vector<Click> m_vecClicks;
    std::vector<unsigned char> m_vecButtonMap; // device button - 1 -> button
    std::vector<unsigned long> m_vecKeysyms;
    bool m_bAllKeys = false;
    std::function<void()> m_fnWake;
};

} // namespace capture
