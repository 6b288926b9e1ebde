/*
 * Reports key presses from the whole desktop together with the modifiers held at that moment. The
 * constructor opens a private connection, selects raw key events on the root window and takes over
 * the modifiers already pressed. From then on the notifier drives readEvents, which passes each
 * raw key to handleKey; that updates the set of held modifier codes and emits sgKeyDown for
 * presses with a known virtual key.
 */
#include "os/X11KeyboardHook.h"

#include "Utility/Log.h"
#include "os/VirtualKeyMap.h"

#include <QSocketNotifier>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>

// Xlib's event-type macros clash with QEvent's names.
#undef KeyPress
#undef KeyRelease

X11KeyboardHook::X11KeyboardHook(QObject *parent)
    : KeyboardHook(parent)
{
    // A failure after XOpenDisplay leaves a connection behind; close() resets it to null, which is
    // what isValid tests.
    if (!open())
        close();
}

X11KeyboardHook::~X11KeyboardHook()
{
    setEditMode(false);
    close();
}

bool X11KeyboardHook::open()
{
    m_pDisplay = XOpenDisplay(nullptr);
    if (!m_pDisplay) {
        Log("XKeyboardHook", 1, "cannot open the X display");
        return false;
    }
    int event = 0, error = 0;
    if (!XQueryExtension(m_pDisplay, "XInputExtension", &m_nXiOpcode, &event, &error)) {
        Log("XKeyboardHook", 1, "XInput extension missing");
        return false;
    }
    int major = 2, minor = 2;
    if (XIQueryVersion(m_pDisplay, &major, &minor) != Success) {
        Log("XKeyboardHook", 1, "XInput 2 not supported");
        return false;
    }
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {0};
    XISetMask(bits, XI_RawKeyPress);
    XISetMask(bits, XI_RawKeyRelease);
    XIEventMask mask;
    mask.deviceid = XIAllMasterDevices;
    mask.mask_len = sizeof(bits);
    mask.mask = bits;
    XISelectEvents(m_pDisplay, DefaultRootWindow(m_pDisplay), &mask, 1);
    // Modifiers held since before the start send no new press, so their state is read from the
    // server once.
    loadPressedModifiers();
    XFlush(m_pDisplay);
    m_pNotifier = new QSocketNotifier(ConnectionNumber(m_pDisplay), QSocketNotifier::Read, this);
    connect(m_pNotifier, &QSocketNotifier::activated, this, &X11KeyboardHook::readEvents);
    // Events read along with the replies above wait in the queue, not on the socket.
    QMetaObject::invokeMethod(this, &X11KeyboardHook::readEvents, Qt::QueuedConnection);
    return true;
}

void X11KeyboardHook::close()
{
    // The notifier must go before the descriptor it watches is closed.
    delete m_pNotifier;
    m_pNotifier = nullptr;
    if (m_pDisplay)
        XCloseDisplay(m_pDisplay);
    m_pDisplay = nullptr;
}

void X11KeyboardHook::readEvents()
{
    while (m_pDisplay && XPending(m_pDisplay)) {
        XEvent ev;
        XNextEvent(m_pDisplay, &ev);
        XGenericEventCookie *cookie = &ev.xcookie;
        if (cookie->type != GenericEvent || cookie->extension != m_nXiOpcode)
            continue;
        if (!XGetEventData(m_pDisplay, cookie))
            continue;
        const XIRawEvent *raw = static_cast<const XIRawEvent *>(cookie->data);
        if (cookie->evtype == XI_RawKeyPress || cookie->evtype == XI_RawKeyRelease)
            handleKey(raw->detail, cookie->evtype == XI_RawKeyPress);
        // Pairs with the successful XGetEventData above; raw points into this data and must not be
        // used afterwards.
        XFreeEventData(m_pDisplay, cookie);
    }
}

unsigned long X11KeyboardHook::keysymOf(int keycode, int level) const
{
    return XkbKeycodeToKeysym(m_pDisplay, KeyCode(keycode), 0, level);
}

void X11KeyboardHook::handleKey(int keycode, bool down)
{
    const unsigned long keysym = keysymOf(keycode, 0);
    if (VirtualKeyMap::modifierOfKeysym(keysym) != VirtualKeyMap::NoModifier) {
        // The set holds key codes, not kinds of modifier: when both Shift keys are down and one is
        // released, Shift still counts as held.
        if (down)
            m_setModifierCodes.insert(keycode);
        else
            m_setModifierCodes.remove(keycode);
    }
    if (!down)
        return;
    // Keypad keys carry their digit on the second level.
    const unsigned long shifted = keysymOf(keycode, 1);
    const bool keypadDigit = shifted >= XK_KP_0 && shifted <= XK_KP_9;
    const int vk = VirtualKeyMap::vkFromKeysym(keypadDigit ? shifted : keysym);
    if (vk == 0)
        return;
    emit sgKeyDown(isModifierDown(VirtualKeyMap::Ctrl), isModifierDown(VirtualKeyMap::Alt),
        isModifierDown(VirtualKeyMap::Shift), isModifierDown(VirtualKeyMap::Win), vk);
}

bool X11KeyboardHook::isModifierDown(int modifier) const
{
    for (int keycode : m_setModifierCodes) {
        if (VirtualKeyMap::modifierOfKeysym(keysymOf(keycode, 0)) == modifier)
            return true;
    }
    return false;
}

void X11KeyboardHook::loadPressedModifiers()
{
    char keys[32] = {0};
    XQueryKeymap(m_pDisplay, keys);
    for (int keycode = 8; keycode < 256; ++keycode) {
        // The 32 bytes hold one bit per key code: code 50 is byte 6, bit 2. X key codes start at
        // 8, so the first byte is skipped.
        const bool down = keys[keycode / 8] & (1 << (keycode % 8));
        if (down && VirtualKeyMap::modifierOfKeysym(keysymOf(keycode, 0)) != VirtualKeyMap::NoModifier)
            m_setModifierCodes.insert(keycode);
    }
}
