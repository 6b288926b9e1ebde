#include "hotkeys/HotkeyManage.h"

#include "Framework/YkSettings.h"
#include "Utility/Log.h"
#include "engine/EngineApi.h"
#include "hotkeys/KeyboardCallback.h"
#include "hotkeys/MapUtils.h"
#include "os/HotkeyGrabber.h"
#include "os/HotkeyProbe.h"

#include <QTimer>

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

// The actions the first runs give free keys: prefix and preferred key.
struct FirstRunKey
{
    const char *prefix;
    const char *preferred;
};
const FirstRunKey kFirstRunKeys[] = {
    {"Alt+", "S"}, {"Alt+", "R"}, {"Alt+", "C"}, {"Alt+", "L"}, {"Alt+", "M"}, {"Alt+", "W"}, {"Alt+", "H"},
    {"Alt+", "I"}, {"Alt+", "J"}, {"Alt+", "1"}, {"Alt+", "2"}, {"Alt+", "3"}, {"Ctrl+Shift+", "R"},
    {"Ctrl+Shift+", "E"}, {"Ctrl+Shift+", "Q"}, {"Alt+", "Z"}, {"Ctrl+Shift+", "Z"}, {"Alt+", "E"},
    {"Alt+", "Del"},
};

const int kRenewIntervalMs = 900000;
// Ids handed out for key texts start where the system's string atoms would.
const int kFirstAtomId = 0xC000;
// No key text comes near this ("Ctrl+Alt+Shift+Backspace" is 24).
const int kLongestKeyText = 64;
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

QString HotkeyManage::actionName(int index)
{
    return index >= 0 && index < HotkeyTypeCount ? QString(kActions[index].name) : QString();
}

QString HotkeyManage::defaultKey(int index)
{
    return index >= 0 && index < HotkeyTypeCount ? QString(kActions[index].key) : QString();
}

HotkeyManage::HotkeyManage()
{
    m_pGrabber = HotkeyGrabber::create(this);
    connect(m_pGrabber, &HotkeyGrabber::sgPressed, this, &HotkeyManage::onGlobalHotkey);
    createKeyboardHook();
    if (YkSettings::instance()->applicationParam("bFirst", true).toBool())
        assignFirstRunHotkeys();
    for (int i = 0; i < HotkeyTypeCount; ++i)
        loadHotkey(i);
    m_lstHookOnly << QKeySequence(Qt::Key_Delete) << QKeySequence(Qt::Key_Escape) << QKeySequence(Qt::Key_Backspace);
    for (char c = 'A'; c <= 'Z'; ++c)
        m_lstHookOnly << QKeySequence(int(Qt::SHIFT) + c);
    int nTaken = 0;
    for (const QKeySequence &seq : qAsConst(m_lstHotkeys)) {
        registerHotkey(seq);
        nTaken += hasKey(seq) && !m_lstHookOnly.contains(seq) && !registeredSequences().contains(seq) ? 1 : 0;
    }
    // Once per start: the keys are in place (a running program's tests and
    // its log readers wait for this line).
    Log("HotkeyManage", 1, "registered %d hotkeys, %d taken by other programs", int(m_mapAtoms.size()), nTaken);
    m_pRenewTimer = new QTimer(this);
    connect(m_pRenewTimer, &QTimer::timeout, this, &HotkeyManage::renewKeyboardHook);
    m_pRenewTimer->start(kRenewIntervalMs);
}

HotkeyManage::~HotkeyManage()
{
    if (m_pRenewTimer->isActive())
        m_pRenewTimer->stop();
    delete m_pRenewTimer;
    // The hook goes first: no report may reach a deleted adapter.
    m_pHook.reset();
    delete m_pCallback;
    for (int i = 0; i < HotkeyTypeCount && i < m_lstHotkeys.size(); ++i) {
        if (i == HotKeyDelShape || i == HotKeyCapEnabled)
            continue;
        YkSettings::instance()->setApplicationParam(QStringLiteral("HotKey/") + kActions[i].name,
            m_lstHotkeys.at(i).toString(QKeySequence::PortableText));
    }
    MapUtils::instance();
    MapUtils::release();
}

void HotkeyManage::createKeyboardHook()
{
    if (!m_pCallback) {
        m_pCallback = new KeyboardCallback;
        connect(m_pCallback, &KeyboardCallback::KeyDown, this, &HotkeyManage::onHookKeyDown, Qt::QueuedConnection);
    }
    m_pHook.reset();
    m_pHook = scCreateKeyboardHook(m_pCallback);
    if (!m_pHook)
        Log("HotkeyManage", 1, "no keyboard hook: only grabbed keys work");
}

void HotkeyManage::renewKeyboardHook()
{
    createKeyboardHook();
}

QKeySequence HotkeyManage::sequenceFromStored(const QString &name, const QString &text)
{
    if (text.isEmpty())
        return QKeySequence();
    // The settings file is the user's: a value that is no single key of the
    // key-name map loads as no key.
    QKeySequence seq;
    if (text.size() <= kLongestKeyText)
        seq = QKeySequence(text, QKeySequence::NativeText);
    int mask = 0, vk = 0;
    if (seq.count() == 1)
        parseHotkey(seq, mask, vk);
    if (vk != 0)
        return seq;
    Log("HotkeyManage", 1, "HotKey/%s holds no key, loaded as none", qPrintable(name));
    return QKeySequence();
}

void HotkeyManage::loadHotkey(int index)
{
    const QString name = kActions[index].name;
    const QVariant value = YkSettings::instance()->applicationParam(QStringLiteral("HotKey/") + name,
        QString(kActions[index].key));
    m_lstHotkeys.append(sequenceFromStored(name, value.toString()));
}

bool HotkeyManage::hasKey(const QKeySequence &seq)
{
    return !seq.isEmpty() && !seq.toString(QKeySequence::PortableText).isEmpty();
}

int HotkeyManage::atomOf(const QString &text)
{
    auto it = m_hashAtomIds.constFind(text);
    if (it != m_hashAtomIds.constEnd())
        return it.value();
    const int id = kFirstAtomId + m_hashAtomIds.size();
    m_hashAtomIds.insert(text, id);
    return id;
}

QList<QKeySequence> HotkeyManage::registeredSequences() const
{
    return m_mapAtoms.values();
}

void HotkeyManage::registerHotkey(const QKeySequence &seq)
{
    if (!hasKey(seq) || m_lstHookOnly.contains(seq))
        return;
    const QString text = seq.toString(QKeySequence::PortableText);
    const int id = atomOf(text);
    int mask = 0, vk = 0;
    parseHotkey(seq, mask, vk);
    if (m_pGrabber->grab(id, mask, vk) == HotkeyGrabber::Grabbed) {
        m_mapAtoms.insert(id, seq);
        return;
    }
    // Another program holds it (or it has no key here): the hook serves it.
    Log("HotkeyManage", 1, "failed RegisterHotKey:%s", text.toLocal8Bit().constData());
}

void HotkeyManage::setHotkey(const QKeySequence &seq, int index)
{
    if (index < 0 || index >= m_lstHotkeys.size())
        return;
    const QKeySequence old = m_lstHotkeys.at(index);
    for (auto it = m_mapAtoms.begin(); hasKey(old) && it != m_mapAtoms.end(); ++it) {
        if (it.value() != old)
            continue;
        m_pGrabber->ungrab(it.key());
        // A key let go is no longer ours: a later check may find it taken.
        m_mapAtoms.erase(it);
        break;
    }
    m_lstHotkeys[index] = seq;
    registerHotkey(seq);
    emit sgChangeText(index);
}

QKeySequence HotkeyManage::getHotkey(int index) const
{
    if (index < 0 || index >= m_lstHotkeys.size())
        return QKeySequence();
    return m_lstHotkeys.at(index);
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
    if (registeredSequences().contains(seq))
        return false;
    if (seq[0] == Qt::Key_Backspace)
        return true;
    atomOf(seq.toString(QKeySequence::PortableText));
    int mask = 0, vk = 0;
    parseHotkey(seq, mask, vk);
    return HotkeyProbe::instance()->isTaken(mask, vk);
}

QList<int> HotkeyManage::getOccupiedHotkeys()
{
    m_lstOccupied.clear();
    for (int i = 0; i < m_lstHotkeys.size(); ++i) {
        if (isOccupied(m_lstHotkeys.at(i)))
            m_lstOccupied << i;
    }
    return m_lstOccupied;
}

bool HotkeyManage::isHotkeyUsed(const QString &text)
{
    for (const QKeySequence &seq : qAsConst(m_lstHotkeys)) {
        if (seq.toString(QKeySequence::PortableText) == text)
            return true;
    }
    return isOccupied(QKeySequence(text, QKeySequence::NativeText));
}

void HotkeyManage::assignFirstRunHotkeys()
{
    m_lstCandidates.clear();
    for (char c = 'A'; c <= 'Z'; ++c)
        m_lstCandidates << QString(QChar(c));
    for (char c = '0'; c <= '9'; ++c)
        m_lstCandidates << QString(QChar(c));
    int index = 0;
    for (const FirstRunKey &key : kFirstRunKeys)
        assignFirstFreeHotkey(kActions[index++].name, key.prefix, key.preferred);
    m_lstHotkeys.clear();
}

void HotkeyManage::assignFirstFreeHotkey(const QString &name, const QString &prefix, const QString &preferred)
{
    QString key = preferred;
    if (isHotkeyUsed(prefix + preferred)) {
        for (const QString &candidate : qAsConst(m_lstCandidates)) {
            if (!isHotkeyUsed(prefix + candidate)) {
                key = candidate;
                break;
            }
        }
    }
    YkSettings::instance()->setApplicationParam(QStringLiteral("HotKey/") + name, prefix + key);
    m_lstHotkeys.append(QKeySequence(prefix + key, QKeySequence::NativeText));
}

void HotkeyManage::setTriggerEnabled(bool on)
{
    m_bTriggerEnabled = on;
}

void HotkeyManage::setHookEditMode(bool on)
{
    if (m_pHook)
        m_pHook->SetEditMode(on);
}

void HotkeyManage::suspend()
{
    m_bSuspended = true;
}

void HotkeyManage::onGlobalHotkey(int id)
{
    if (m_bSuspended || !m_mapAtoms.contains(id))
        return;
    // A grab on X cannot be held back while a hotkey field records keys
    // (the hook reads beside it, it does not come first): the key is the
    // field's then, not an action's.
    if (!m_bTriggerEnabled)
        return;
    const int index = m_lstHotkeys.indexOf(m_mapAtoms.value(id));
    if (index >= 0)
        emit hotkeyPressEvent(index);
}

void HotkeyManage::onHookKeyDown(int bCtrl, int bAlt, int bShift, int bWin, int vk)
{
    if (m_bSuspended)
        return;
    if (!m_bTriggerEnabled) {
        emit onKeyDown(bCtrl, bAlt, bShift, bWin, vk);
        return;
    }
    const int eventMask = (bAlt ? 1 : 0) + (bCtrl ? 2 : 0) + (bShift ? 4 : 0);
    const QList<QKeySequence> registered = registeredSequences();
    for (int i = 0; i < m_lstHotkeys.size(); ++i) {
        if (registered.contains(m_lstHotkeys.at(i)))
            continue;
        int mask = 0, code = 0;
        parseHotkey(m_lstHotkeys.at(i), mask, code);
        if (mask == eventMask && code == vk)
            emit hotkeyPressEvent(i);
    }
}
