/*
 * Turns X11 key and button presses into the text and button number to show for a short time after
 * each press. addKey() names the key, then either appends to the running text or replaces it with
 * a shortcut or key name; text() and button() return it until its time is up. They share their
 * state under m_mutex, and all times must come from one clock. The text is kept as UTF-32 so that
 * its limit counts code points and trimming cannot cut one apart.
 */
#include "KeystrokeText.h"

#include <X11/X.h>
#include <X11/keysym.h>

namespace capture {

namespace {

std::string utf8(const std::u32string &text)
{
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            // The lead byte holds the top bits, each following byte six more: 0xe9 becomes c3 a9.
            out += char(0xc0 | (c >> 6));
            out += char(0x80 | (c & 0x3f));
        } else if (c < 0x10000) {
            out += char(0xe0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3f));
            out += char(0x80 | (c & 0x3f));
        } else {
            out += char(0xf0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3f));
            out += char(0x80 | ((c >> 6) & 0x3f));
            out += char(0x80 | (c & 0x3f));
        }
    }
    return out;
}

std::u32string fromUtf8(const std::string &text)
{
    std::u32string out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte tells how many bytes follow, and the mask keeps its payload bits: 0x1f,
        // 0x0f or 0x07 for one, two or three. Only text built in this file comes here, so
        // malformed input is not rejected.
        const int nMore = c < 0x80 ? 0 : c < 0xe0 ? 1 : c < 0xf0 ? 2 : 3;
        char32_t cp = nMore == 0 ? c : c & (0x3f >> nMore);
        for (int k = 1; k <= nMore && i + size_t(k) < text.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + size_t(k)]) & 0x3f);
        out += cp;
        i += size_t(nMore) + 1;
    }
    return out;
}

bool isModifier(unsigned long k)
{
    // The range also covers Caps Lock; Num Lock lies outside it and is named separately.
    return (k >= XK_Shift_L && k <= XK_Hyper_R) || k == XK_ISO_Level3_Shift || k == XK_Mode_switch
        || k == XK_Num_Lock;
}

// The character a keysym types, 0 for none.
char32_t typedChar(unsigned long k)
{
    // Latin-1 keysyms equal their character codes; other Unicode keysyms are the code point plus
    // 0x01000000, so 0x010020ac gives 0x20ac.
    if ((k >= 0x20 && k <= 0x7e) || (k >= 0xa0 && k <= 0xff))
        return char32_t(k);
    if (k >= 0x01000100 && k <= 0x0110ffff)
        return char32_t(k - 0x01000000);
    if (k >= XK_KP_0 && k <= XK_KP_9)
        return char32_t('0' + (k - XK_KP_0));
    return 0;
}

const char *specialName(unsigned long k)
{
    struct Name
    {
        unsigned long nKeysym;
        const char *pszName;
    };
    static const Name kNames[] = {{XK_Return, "Enter"}, {XK_KP_Enter, "Enter"}, {XK_Tab, "Tab"},
        {XK_ISO_Left_Tab, "Tab"}, {XK_BackSpace, "Backspace"}, {XK_Escape, "Esc"}, {XK_Delete, "Del"},
        {XK_Insert, "Ins"}, {XK_Home, "Home"}, {XK_End, "End"}, {XK_Prior, "PgUp"}, {XK_Next, "PgDn"},
        {XK_Left, "\xe2\x86\x90"}, {XK_Up, "\xe2\x86\x91"}, {XK_Right, "\xe2\x86\x92"},
        {XK_Down, "\xe2\x86\x93"}, {XK_Print, "PrtSc"}, {XK_Pause, "Pause"},
        {XK_Menu, "Menu"}};
    for (const Name &name : kNames)
        if (name.nKeysym == k)
            return name.pszName;
    return nullptr;
}

} // namespace

// An empty name means that nothing is to be shown (a modifier alone, or no keysym), while "?"
// stands for a key without a known name. *pbTypes becomes true only for keys that type a
// character.
std::string KeystrokeText::keyName(unsigned long nKeysym, bool *pbTypes)
{
    if (pbTypes)
        *pbTypes = false;
    if (isModifier(nKeysym) || nKeysym == 0)
        return std::string();
    if (nKeysym >= XK_F1 && nKeysym <= XK_F35)
        return "F" + std::to_string(nKeysym - XK_F1 + 1);
    if (const char32_t c = typedChar(nKeysym)) {
        if (pbTypes)
            *pbTypes = true;
        return utf8(std::u32string(1, c));
    }
    if (const char *pszName = specialName(nKeysym))
        return pszName;
    return "?";
}

void KeystrokeText::addKey(unsigned long nKeysym, unsigned long nShownKeysym, unsigned int nModifiers, int64_t nAtNs)
{
    bool bTypes = false;
    const std::string strName = keyName(nShownKeysym ? nShownKeysym : nKeysym, &bTypes);
    if (strName.empty())
        return;
    // Shift does not make a shortcut, nor does Mod5, so characters typed with them still join the
    // running text.
    const bool bShortcut = (nModifiers & (ControlMask | Mod1Mask | Mod4Mask)) != 0;
    std::lock_guard<std::mutex> lock(m_mutex);
    // Must be worked out before m_nKeyAtNs is overwritten. It uses the same limit as text(), so
    // typing after the text has vanished starts a new one.
    const bool bFresh = nAtNs - m_nKeyAtNs >= kShowNs;
    m_nKeyAtNs = nAtNs;
    if (bTypes && !bShortcut) {
        // "a" then "b" in time shows "ab"; Enter replaces that with "Enter", and a following "c"
        // starts again as "c".
        if (!m_bTyping || bFresh)
            m_strTyped.clear();
        m_bTyping = true;
        m_strTyped += fromUtf8(strName);
        // Drops the oldest characters, so the latest kMaxTyped stay.
        if (m_strTyped.size() > kMaxTyped)
            m_strTyped.erase(0, m_strTyped.size() - kMaxTyped);
        return;
    }
    // A shortcut or a named key is shown alone, with its modifiers; a
    // letter of a shortcut in capitals, as keyboards print it.
    std::string strShown;
    if (nModifiers & ControlMask)
        strShown += "Ctrl + ";
    if (nModifiers & Mod1Mask)
        strShown += "Alt + ";
    if (nModifiers & Mod4Mask)
        strShown += "Super + ";
    if ((nModifiers & ShiftMask) && (bShortcut || !bTypes))
        strShown += "Shift + ";
    // A shortcut names the plain keysym instead of the shown one, and a space is spelled out since
    // it would be invisible. With Control and Shift held, XK_s gives "Ctrl + Shift + S".
    std::string strKey = !bShortcut || !bTypes ? strName : nKeysym == XK_space ? "Space" : keyName(nKeysym);
    if (strKey.size() == 1 && strKey[0] >= 'a' && strKey[0] <= 'z')
        strKey[0] = char(strKey[0] - 'a' + 'A');
    m_bTyping = false;
    m_strTyped = fromUtf8(strShown + strKey);
}

void KeystrokeText::addButton(int nButton, int64_t nAtNs)
{
    // X reports wheel steps as buttons 4 and up; they are ignored and leave the last button as it
    // was.
    if (nButton < 1 || nButton > 3)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nButton = nButton;
    m_nButtonAtNs = nAtNs;
}

std::string KeystrokeText::text(int64_t nNowNs) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // INT64_MIN marks that no key has come yet; it is tested first because subtracting it could
    // overflow.
    if (m_nKeyAtNs == INT64_MIN || nNowNs - m_nKeyAtNs >= kShowNs)
        return std::string();
    return utf8(m_strTyped);
}

int KeystrokeText::button(int64_t nNowNs) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The same order of tests as in text(); 0 means no button, as addButton() stores only 1 to 3.
    if (m_nButtonAtNs == INT64_MIN || nNowNs - m_nButtonAtNs >= kButtonNs)
        return 0;
    return m_nButton;
}

} // namespace capture
