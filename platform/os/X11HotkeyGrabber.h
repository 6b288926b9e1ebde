#pragma once

#include "os/HotkeyGrabber.h"

#include <QMap>

class QSocketNotifier;
struct _XDisplay;

// The grabber on X11 (made by HotkeyGrabber::create).
class X11HotkeyGrabber : public HotkeyGrabber
{
    Q_OBJECT
public:
    explicit X11HotkeyGrabber(QObject *parent = nullptr);
    ~X11HotkeyGrabber() override;

    Result grab(int id, int mask, int vk) override;
    void ungrab(int id) override;
    void ungrabAll() override;

private:
    struct Grab
    {
        int keycode = 0;
        unsigned int modifiers = 0;
    };

    void readEvents();
    // The modifier bits that the lock keys set, found from the keyboard's
    // modifier map (NumLock and ScrollLock move between Mod2..Mod5).
    QList<unsigned int> lockVariants() const;
    unsigned int modifierOfKeysym(unsigned long keysym) const;
    void setGrabbed(const Grab &grab, bool bOn);

    _XDisplay *m_pDisplay = nullptr;
    QSocketNotifier *m_pNotifier = nullptr;
    QMap<int, Grab> m_mapGrabs;
};
