/*
 * Registers hotkeys as passive key grabs on the root window and turns the resulting key presses
 * into sgPressed with the caller's id. A grab translates the virtual key to a key code, asks the
 * server for it once per combination of lock keys, and enters the map only if no request was
 * refused. A socket notifier on the private connection calls readEvents, which looks the press up
 * in that same map.
 */
#include "os/X11HotkeyGrabber.h"

#include "Utility/Log.h"
#include "os/VirtualKeyMap.h"

#include <QSocketNotifier>

#include <X11/Xlib.h>

// After Qt: Xlib defines names Qt uses.
#include "os/X11GrabErrorTrap.h"
#include <X11/keysym.h>

// Xlib's event-type macros clash with QEvent's names.
namespace {
// Keeps the event number before the macro is removed below; readEvents compares against it.
const int kXKeyPress = KeyPress;
} // namespace
#undef KeyPress
#undef KeyRelease

X11HotkeyGrabber::X11HotkeyGrabber(QObject *parent)
    : HotkeyGrabber(parent)
{
    m_pDisplay = XOpenDisplay(nullptr);
    if (!m_pDisplay) {
        Log("XHotkeyGrabber", 1, "cannot open the X display");
        return;
    }
    m_pNotifier = new QSocketNotifier(ConnectionNumber(m_pDisplay), QSocketNotifier::Read, this);
    connect(m_pNotifier, &QSocketNotifier::activated, this, &X11HotkeyGrabber::readEvents);
}

X11HotkeyGrabber::~X11HotkeyGrabber()
{
    // The notifier watches the connection's descriptor, so it goes before the connection is
    // closed.
    delete m_pNotifier;
    if (m_pDisplay) {
        ungrabAll();
        XCloseDisplay(m_pDisplay);
    }
}

unsigned int X11HotkeyGrabber::modifierOfKeysym(unsigned long keysym) const
{
    const KeyCode keycode = XKeysymToKeycode(m_pDisplay, keysym);
    XModifierKeymap *map = XGetModifierMapping(m_pDisplay);
    unsigned int found = 0;
    if (map && keycode != 0) {
        // Each of the eight modifiers owns max_keypermod consecutive slots in the map. A match in
        // row 4 gives 1u << 4, which is Mod2Mask.
        for (int modifier = 0; modifier < 8 && !found; ++modifier) {
            for (int i = 0; i < map->max_keypermod; ++i) {
                if (map->modifiermap[modifier * map->max_keypermod + i] == keycode) {
                    found = 1u << modifier;
                    break;
                }
            }
        }
    }
    if (map)
        XFreeModifiermap(map);
    return found;
}

QList<unsigned int> X11HotkeyGrabber::lockVariants() const
{
    QList<unsigned int> locks = {LockMask};
    for (unsigned long keysym : {XK_Num_Lock, XK_Scroll_Lock}) {
        const unsigned int bit = modifierOfKeysym(keysym);
        if (bit && !locks.contains(bit))
            locks << bit;
    }
    // Every combination of the lock bits, the empty one first.
    QList<unsigned int> variants = {0};
    for (unsigned int lock : locks) {
        // The count is taken first because the loop appends to the list it reads. With lock bits A
        // and B the list grows from 0 to 0, A and then to 0, A, B, A|B.
        const int count = variants.size();
        for (int i = 0; i < count; ++i)
            variants << (variants.at(i) | lock);
    }
    return variants;
}

void X11HotkeyGrabber::setGrabbed(const Grab &grab, bool bOn)
{
    const Window root = DefaultRootWindow(m_pDisplay);
    // A grab matches the modifier state exactly, so without the variants a hotkey would stop
    // working while NumLock or CapsLock is on.
    for (unsigned int variant : lockVariants()) {
        if (bOn)
            XGrabKey(m_pDisplay, grab.keycode, grab.modifiers | variant, root, False, GrabModeAsync, GrabModeAsync);
        else
            XUngrabKey(m_pDisplay, grab.keycode, grab.modifiers | variant, root);
    }
}

HotkeyGrabber::Result X11HotkeyGrabber::grab(int id, int mask, int vk)
{
    if (!m_pDisplay)
        return NotGrabbed;
    // An id holds one combination at a time; the old one is released even if the new grab then
    // fails.
    ungrab(id);
    const unsigned long keysym = VirtualKeyMap::keysymFromVk(vk);
    const KeyCode keycode = keysym ? XKeysymToKeycode(m_pDisplay, keysym) : 0;
    if (keycode == 0) {
        Log("XHotkeyGrabber", 1, "key %d has no key code here", vk);
        return NotGrabbed;
    }
    const Grab grab{keycode, X11GrabErrorTrap::modifiersOf(mask)};
    bool bDenied = false;
    {
        X11GrabErrorTrap trap(m_pDisplay);
        setGrabbed(grab, true);
        bDenied = trap.denied();
        // Let go of the variants that were taken before the refusal.
        if (bDenied)
            setGrabbed(grab, false);
    }
    Log("XHotkeyGrabber", 1, "key %d mask %d id %d grabbed:%d", vk, mask, id, int(!bDenied));
    if (bDenied)
        return TakenByOther;
    m_mapGrabs.insert(id, grab);
    return Grabbed;
}

void X11HotkeyGrabber::ungrab(int id)
{
    if (!m_pDisplay || !m_mapGrabs.contains(id))
        return;
    setGrabbed(m_mapGrabs.take(id), false);
    XSync(m_pDisplay, False);
}

void X11HotkeyGrabber::ungrabAll()
{
    // keys() returns a separate list, so ungrab may remove entries from the map during the loop.
    for (int id : m_mapGrabs.keys())
        ungrab(id);
}

void X11HotkeyGrabber::readEvents()
{
    const unsigned int significant = ControlMask | ShiftMask | Mod1Mask;
    while (m_pDisplay && XPending(m_pDisplay)) {
        XEvent ev;
        XNextEvent(m_pDisplay, &ev);
        if (ev.type != kXKeyPress)
            continue;
        // Dropping the lock bits makes the state comparable with the stored modifiers: Ctrl with
        // NumLock on counts as plain Ctrl.
        const unsigned int state = ev.xkey.state & significant;
        for (auto it = m_mapGrabs.cbegin(); it != m_mapGrabs.cend(); ++it) {
            if (it.value().keycode == int(ev.xkey.keycode) && it.value().modifiers == state) {
                emit sgPressed(it.key());
                break;
            }
        }
    }
}
