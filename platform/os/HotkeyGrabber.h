#pragma once

#include <QObject>

// Global hotkeys: a key combination taken for the program alone, reported
// whichever window has the focus. On X11 the key is grabbed on the root
// window, once for each state of the lock keys (NumLock, CapsLock,
// ScrollLock), so that a lit lock key never hides a hotkey; the grabs live on
// a connection of their own, read on the GUI thread.
//
// The base class grabs nothing (no desktop); create() gives the grabber of
// this desktop.
class HotkeyGrabber : public QObject
{
    Q_OBJECT
public:
    static HotkeyGrabber *create(QObject *parent = nullptr);

    explicit HotkeyGrabber(QObject *parent = nullptr);

    enum Result { Grabbed, TakenByOther, NotGrabbed };
    // Grabs mask (Windows hotkey bits: Alt 1, Ctrl 2, Shift 4) with the
    // virtual-key code vk under the id. Nothing is kept when another program
    // holds the combination or the key has no code on this keyboard.
    virtual Result grab(int id, int mask, int vk);
    virtual void ungrab(int id);
    virtual void ungrabAll();

signals:
    // A grabbed combination was pressed.
    void sgPressed(int id);
};
