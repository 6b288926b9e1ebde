#include "hotkeys/HotkeyManage.h"

#include "Framework/YkSettings.h"
#include "Utility/Log.h"
#include "hotkeys/MapUtils.h"
#include "os/HotkeyGrabber.h"
#include "os/HotkeyProbe.h"
#include "os/KeyboardHook.h"

namespace {
struct ActionDefault
{
    const char *name;
    const char *key;
};

const ActionDefault kActions[HotkeyTypeCount] = {
    {"HotKeyStop", "Alt+S"},
    {"HotKeyPause", "Alt+R"},
    {"HotKeyShot", "Alt+C"},
    {"HotKeyLongShot", "Alt+L"},
    {"HotKeyMenuShot", "Alt+M"},
    {"HotKeyWebcam", "Alt+W"},
    {"HotKeyPanel", "Alt+H"},
    {"HotKeyFloatBall", "Alt+I"},
    {"HotKeyRecToolBar", "Alt+J"},
    {"HotKeyFixedRec", "Alt+1"},
    {"HotKeySurMouse", "Alt+2"},
    {"HotKeyFollowMouse", "Alt+3"},
    {"HotKeyZoom", "Ctrl+Shift+R"},
    {"HotKeyEditEnter", "Ctrl+Shift+E"},
    {"HotKeyPickerSwitch", "Ctrl+Shift+Q"},
    {"HotKeyRevoke", "Alt+Z"},
    {"HotKeyRedo", "Ctrl+Shift+Z"},
    {"HotKeyEraser", "Alt+E"},
    {"HotKeyClearScreen", "Alt+Del"},
    {"HotKeyRectangle", ""},
    {"HotKeyCircle", ""},
    {"HotKeyLine", ""},
    {"HotKeyArrow", ""},
    {"HotKeyPencil", ""},
    {"HotKeyGun", ""},
    {"HotKeyText", ""},
    {"HotKeyMagnifying", ""},
    {"HotKeyFocus", ""},
    {"HotKeyLabeling", ""},
    {"HotKeyPictures", ""},
    {"HotKeyDelShape", "Del"},
    {"HotKeyESC", "Esc"},
    {"HotKeyCapEnabled", "Ctrl+Alt+Shift+0"},
};
// The actions that belong to the whole desktop while the program runs; the
// drawing keys after them only matter in the program's own windows.
const int kGlobalActionCount = HotKeyRecToolBar + 1;
} // namespace

HotkeyManage *HotkeyManage::s_pInstance = nullptr;

HotkeyManage *HotkeyManage::instance()
{
    if (!s_pInstance)
        s_pInstance = new HotkeyManage();
    return s_pInstance;
}

void HotkeyManage::release()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

HotkeyManage::HotkeyManage()
{
    m_pHook = KeyboardHook::create(this);
    connect(m_pHook, &KeyboardHook::sgKeyDown, this, &HotkeyManage::onHookKeyDown, Qt::QueuedConnection);
    m_pGrabber = HotkeyGrabber::create(this);
    connect(m_pGrabber, &HotkeyGrabber::sgPressed, this, &HotkeyManage::onGlobalHotkey);
    loadHotkeys();
}

void HotkeyManage::registerHotkeys()
{
    unregisterHotkeys();
    for (int type = 0; type < kGlobalActionCount && type < m_lstHotkeys.size(); ++type) {
        const QKeySequence seq = m_lstHotkeys.at(type);
        if (!hasKey(seq))
            continue;
        int mask = 0, vk = 0;
        parseHotkey(seq, mask, vk);
        const HotkeyGrabber::Result result = m_pGrabber->grab(type, mask, vk);
        if (result == HotkeyGrabber::Grabbed)
            m_mapAtoms.insert(type, seq);
        else if (result == HotkeyGrabber::TakenByOther)
            m_lstOccupied << type;
    }
    Log("HotkeyManage", 1, "registered %d hotkeys, %d taken by other programs", int(m_mapAtoms.size()),
        int(m_lstOccupied.size()));
}

void HotkeyManage::unregisterHotkeys()
{
    m_pGrabber->ungrabAll();
    m_mapAtoms.clear();
    m_lstOccupied.clear();
}

QList<int> HotkeyManage::getOccupiedHotkeys(quintptr) const
{
    return m_lstOccupied;
}

HotkeyManage::~HotkeyManage()
{
    MapUtils::instance();
    MapUtils::release();
}

void HotkeyManage::loadHotkeys()
{
    for (const ActionDefault &action : kActions) {
        const QString key = QStringLiteral("HotKey/") + action.name;
        const QString text = YkSettings::instance()->applicationParam(key, QString(action.key)).toString();
        m_lstHotkeys.append(QKeySequence(text, QKeySequence::NativeText));
    }
}

bool HotkeyManage::hasKey(const QKeySequence &seq)
{
    return !seq.isEmpty() && !seq.toString(QKeySequence::PortableText).isEmpty();
}

QKeySequence HotkeyManage::getHotkey(int type) const
{
    if (type < 0 || type >= m_lstHotkeys.size())
        return QKeySequence();
    return m_lstHotkeys.at(type);
}

void HotkeyManage::parseHotkey(const QKeySequence &seq, int &mask, int &vk)
{
    if (seq.isEmpty())
        return;
    const QStringList parts = seq.toString(QKeySequence::PortableText).split('+', Qt::KeepEmptyParts);
    for (const QString &part : parts) {
        if (part == QLatin1String("Alt"))
            mask += 1;
        else if (part == QLatin1String("Ctrl"))
            mask += 2;
        else if (part == QLatin1String("Shift"))
            mask += 4;
        else
            vk = MapUtils::instance()->keyMap.value(part, 0);
    }
}

bool HotkeyManage::isOccupied(const QKeySequence &seq)
{
    if (!hasKey(seq))
        return false;
    if (m_lstHotkeys.contains(seq))
        return false;
    if (seq[0] == Qt::Key_Backspace)
        return true;
    int mask = 0, vk = 0;
    parseHotkey(seq, mask, vk);
    return HotkeyProbe::instance()->isTaken(mask, vk);
}

void HotkeyManage::setTriggerEnabled(bool on)
{
    m_bTriggerEnabled = on;
}

void HotkeyManage::setHookEditMode(bool on)
{
    if (m_pHook)
        m_pHook->setEditMode(on);
}

void HotkeyManage::suspend()
{
    m_bSuspended = true;
    unregisterHotkeys();
}

void HotkeyManage::onGlobalHotkey(int id)
{
    // While a hotkey field records keys the key is the field's, not an action.
    if (m_bSuspended || !m_bTriggerEnabled || !m_mapAtoms.contains(id))
        return;
    emit hotkeyPressEvent(id);
}

void HotkeyManage::onHookKeyDown(int ctrl, int alt, int shift, int win, int vk)
{
    if (m_bSuspended)
        return;
    if (!m_bTriggerEnabled) {
        emit onKeyDown(ctrl, alt, shift, win, vk);
        return;
    }
    const int eventMask = (alt ? 1 : 0) + (ctrl ? 2 : 0) + (shift ? 4 : 0);
    const QList<QKeySequence> registered = m_mapAtoms.values();
    for (int i = 0; i < m_lstHotkeys.size(); ++i) {
        if (registered.contains(m_lstHotkeys.at(i)))
            continue;
        int mask = 0, code = 0;
        parseHotkey(m_lstHotkeys.at(i), mask, code);
        if (mask == eventMask && code == vk)
            emit hotkeyPressEvent(i);
    }
}
