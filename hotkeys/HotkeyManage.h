#pragma once

#include "hotkeys/HotkeyType.h"

#include <QKeySequence>
#include <QList>
#include <QMap>
#include <QObject>

class HotkeyGrabber;
class KeyboardHook;

// Process-wide owner of the program's hotkeys. Each action (HotkeyType) has one
// key sequence, read from "HotKey/<name>". Key-downs reported by the keyboard
// hook trigger the matching actions; while a hotkey field has the focus
// (trigger flag off) they are handed to the field through onKeyDown instead.
class HotkeyManage : public QObject
{
    Q_OBJECT
public:
    static HotkeyManage *instance();
    static void release();

    QKeySequence getHotkey(int type) const;
    bool isOccupied(const QKeySequence &seq);
    void setTriggerEnabled(bool on);
    bool isTriggerEnabled() const { return m_bTriggerEnabled; }
    void setHookEditMode(bool on);
    void suspend();

    // Splits a sequence's portable text into Windows hotkey bits
    // (Alt 1, Ctrl 2, Shift 4) and the virtual-key code of its key.
    static void parseHotkey(const QKeySequence &seq, int &mask, int &vk);

    // Takes the program-wide hotkeys (start/stop to the recording toolbar) for
    // the program alone; the others are read by the keyboard hook. A key
    // that another program holds stays with the hook and is reported by
    // getOccupiedHotkeys.
    void registerHotkeys();
    void unregisterHotkeys();
    // The actions whose key another program holds (the window is the one the
    // keys would be registered for; one grabber serves every window here).
    QList<int> getOccupiedHotkeys(quintptr window) const;

public slots:
    void onGlobalHotkey(int id);
    void onHookKeyDown(int ctrl, int alt, int shift, int win, int vk);

signals:
    void hotkeyPressEvent(int type);
    void sgChangeText(int type);
    void onKeyDown(int ctrl, int alt, int shift, int win, int vk);

private:
    HotkeyManage();
    ~HotkeyManage() override;
    void loadHotkeys();
    static bool hasKey(const QKeySequence &seq);

    static HotkeyManage *s_pInstance;
    KeyboardHook *m_pHook = nullptr;
    HotkeyGrabber *m_pGrabber = nullptr;
    QList<int> m_lstOccupied;
    QList<QKeySequence> m_lstHotkeys;
    QMap<int, QKeySequence> m_mapAtoms; // global registrations by id
    bool m_bTriggerEnabled = true;
    bool m_bSuspended = false;
};
