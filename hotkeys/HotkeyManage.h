#pragma once

#include "engine/EngineObjectPtr.h"
#include "engine/EngineObjects.h"
#include "hotkeys/HotkeyType.h"

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QMap>
#include <QObject>
#include <QStringList>

class HotkeyGrabber;
class KeyboardCallback;
class QTimer;

// Process-wide owner of the program's hotkeys. Each action (HotkeyType) has one
// key sequence, read from "HotKey/<name>" and written back at release. Keys
// are grabbed on the whole desktop where they can be; the others (Esc, Del,
// Backspace, Shift with a letter, keys another program holds) are matched
// against the engine's keyboard hook. While a hotkey field has the focus
// (trigger flag off) the hook's keys go to the field through onKeyDown.
class HotkeyManage : public QObject
{
    Q_OBJECT
public:
    static HotkeyManage *instance();
    static void release();

    // The stored name of an action ("HotKeyStop") and its default key text.
    static QString actionName(int index);
    static QString defaultKey(int index);

    QKeySequence getHotkey(int index) const;
    void setHotkey(const QKeySequence &seq, int index);
    // True when another program holds the sequence (a trial grab).
    bool isOccupied(const QKeySequence &seq);
    // The actions whose key another program holds, ascending.
    QList<int> getOccupiedHotkeys();
    void setTriggerEnabled(bool on);
    bool isTriggerEnabled() const { return m_bTriggerEnabled; }
    void setHookEditMode(bool on);
    void suspend();
    bool hasKeyboardHook() const { return bool(m_pHook); }

    // Splits a sequence's portable text into Windows hotkey bits
    // (Alt 1, Ctrl 2, Shift 4) and the virtual-key code of its key; the
    // caller sets both to 0 first.
    static void parseHotkey(const QKeySequence &seq, int &mask, int &vk);

public slots:
    // A grabbed key was pressed; id is the one its text was grabbed under.
    void onGlobalHotkey(int id);
    void onHookKeyDown(int bCtrl, int bAlt, int bShift, int bWin, int vk);
    void renewKeyboardHook();

signals:
    void hotkeyPressEvent(int type);
    void sgChangeText(int type);
    void onKeyDown(int bCtrl, int bAlt, int bShift, int bWin, int vk);

private:
    HotkeyManage();
    ~HotkeyManage() override;

    void createKeyboardHook();
    void registerHotkey(const QKeySequence &seq);
    void loadHotkey(int index);
    bool isHotkeyUsed(const QString &text);
    void assignFirstRunHotkeys();
    void assignFirstFreeHotkey(const QString &name, const QString &prefix, const QString &preferred);
    int atomOf(const QString &text);
    QList<QKeySequence> registeredSequences() const;
    static bool hasKey(const QKeySequence &seq);
    static QKeySequence sequenceFromStored(const QString &name, const QString &text);

    static HotkeyManage *s_pInstance;
    EngineObjectPtr<CKeyboardHook> m_pHook;
    KeyboardCallback *m_pCallback = nullptr;
    QList<QKeySequence> m_lstHotkeys;
    QList<QKeySequence> m_lstHookOnly;
    QMap<int, QKeySequence> m_mapAtoms; // grabbed sequences by id
    QList<int> m_lstOccupied;
    bool m_bTriggerEnabled = true;
    QTimer *m_pRenewTimer = nullptr;
    QStringList m_lstCandidates;
    bool m_bSuspended = false;
    // Our own text-to-id table in place of global atoms: equal texts share
    // one id.
    QHash<QString, int> m_hashAtomIds;
    HotkeyGrabber *m_pGrabber = nullptr;
};
