#pragma once

#include <cstdint>
#include <mutex>
#include <string>

namespace capture {

// What a recording shows of the keyboard and the pointer buttons: the text
// just typed, or the last shortcut ("Ctrl + C") or named key ("Enter"), for
// a while after the last key, and which button was pressed, briefly.
// Keys come as X keysyms with the X modifier mask held at the press.
// Thread-safe: one thread adds, another reads.
class KeystrokeText
{
public:
    static constexpr int64_t kShowNs = 2000000000; // after the last key
    static constexpr int64_t kButtonNs = 600000000; // after a press
    static constexpr size_t kMaxTyped = 24; // characters of typed text kept

    // nKeysym: the key's unshifted keysym; nShownKeysym: what it types with
    // the Shift held at the press.
    void addKey(unsigned long nKeysym, unsigned long nShownKeysym, unsigned int nModifiers, int64_t nAtNs);
    void addButton(int nButton, int64_t nAtNs);

    // UTF-8; empty when no key is shown at nNowNs.
    std::string text(int64_t nNowNs) const;
    // 1 left, 2 middle, 3 right while a press is shown, else 0.
    int button(int64_t nNowNs) const;
    bool isEmpty(int64_t nNowNs) const { return text(nNowNs).empty() && button(nNowNs) == 0; }

    // The name a key is shown by, UTF-8: its character for one that types,
    // a word for the others; empty for a modifier key alone.
    static std::string keyName(unsigned long nKeysym, bool *pbTypes = nullptr);

private:
    mutable std::mutex m_mutex;
    std::u32string m_strTyped; // typed text (bTyping) or one key's name
    bool m_bTyping = false;
    int64_t m_nKeyAtNs = INT64_MIN;
    int m_nButton = 0;
    int64_t m_nButtonAtNs = INT64_MIN;
};

} // namespace capture
