#pragma once

#include <QObject>

// Low-level keyboard reader: every key-down on the desktop (whichever window
// has the focus, grabbed keys included) is reported with the state of Ctrl,
// Alt, Shift and the Windows (Super) key and the key's Windows virtual-key
// code (os/VirtualKeyMap.h). In edit mode the keys are kept from the
// application's own widgets, so a hotkey field only sees what the reports
// tell it.
//
// The base class reads nothing (no desktop to read from); create() gives the
// reader of this desktop.
class KeyboardHook : public QObject
{
    Q_OBJECT
public:
    // On X11 a reader of raw XInput 2 key events; elsewhere the silent base.
    static KeyboardHook *create(QObject *parent = nullptr);

    explicit KeyboardHook(QObject *parent = nullptr);
    ~KeyboardHook() override;

    // False when no key can be read (no X server, or XInput 2 missing).
    virtual bool isValid() const { return false; }
    void setEditMode(bool on);
    bool isEditMode() const { return m_bEditMode; }

signals:
    void sgKeyDown(int ctrl, int alt, int shift, int win, int vk);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_bEditMode = false;
};
