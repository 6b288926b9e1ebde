#pragma once

#include <QObject>
#include <QSet>

class QSocketNotifier;
struct _XDisplay;

// Low-level keyboard reader: every key-down on the X server (whichever window
// has the focus, grabbed keys included) is reported with the state of Ctrl,
// Alt, Shift and the Windows (Super) key and the key's Windows virtual-key code.
// It reads raw key events of XInput 2 on a connection of its own, on the GUI
// thread. In edit mode the keys are kept from the application's own widgets, so
// a hotkey field only sees what the reports tell it.
class XKeyboardHook : public QObject
{
    Q_OBJECT
public:
    explicit XKeyboardHook(QObject *parent = nullptr);
    ~XKeyboardHook() override;

    // False when there is no X server (another platform plugin, or XInput 2 missing).
    bool isValid() const { return m_pDisplay != nullptr; }
    void setEditMode(bool on);
    bool isEditMode() const { return m_bEditMode; }

signals:
    void sgKeyDown(int ctrl, int alt, int shift, int win, int vk);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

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
    bool m_bEditMode = false;
};
