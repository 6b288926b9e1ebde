#pragma once

#include "os/KeyboardHook.h"

#include <QSet>

class QSocketNotifier;
struct _XDisplay;

// The keyboard reader on X11: raw key events of XInput 2 on a connection of
// its own, read on the GUI thread. Made by KeyboardHook::create.
class X11KeyboardHook : public KeyboardHook
{
    Q_OBJECT
public:
    explicit X11KeyboardHook(QObject *parent = nullptr);
    ~X11KeyboardHook() override;

    bool isValid() const override { return m_pDisplay != nullptr; }

private:
    bool open();
    void close();
    void readEvents();
    void handleKey(int keycode, bool down);
    unsigned long keysymOf(int keycode, int level) const;
    void loadPressedModifiers();
    bool isModifierDown(int modifier) const;

    _XDisplay *m_pDisplay = nullptr;
    int m_nXiOpcode = 0;
    QSocketNotifier *m_pNotifier = nullptr;
    QSet<int> m_setModifierCodes; // key codes of modifier keys now held down
};
