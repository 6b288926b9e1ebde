/*
 * Calls the hotkey manager directly, feeding it key reports as the keyboard hook would, and checks
 * which signals come out and which keys it loads from the settings. The manager reads the settings
 * when it is created, so tests write them before calling instance(), and cleanup() releases the
 * manager after each run to force a fresh load. A report leads to hotkeyPressEvent while
 * triggering is on, to onKeyDown while it is off, and to neither after suspend(). The last tests
 * replace the key probe and count hook calls in a fake engine.
 */
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QChar>
#include <QKeySequence>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>

#include "Framework/YkSettings.h"
#include "hotkeys/DlgCountdownHotkeysTips.h"
#include "hotkeys/HotkeyManage.h"
#include "hotkeys/MapUtils.h"
#include "os/HotkeyProbe.h"
#include "support/FakeEngine.h"

// The hotkey manager as far as the hotkey fields and the shell use it: key
// names, stored keys, what a hook key triggers, and suspension.
class TestHotkeyManage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void keyNames_data();
    void keyNames();
    void keyNamesAfterRelease();
    void storedKeysAndDefaults();
    void parseHotkey_data();
    void parseHotkey();
    void hookKeysTriggerMatchingActions();
    void triggerOffHandsKeysOn();
    void suspendStopsEverything();
    void occupiedWithoutServer();
    void countdownTips_data();
    void countdownTips();
    void craftedStoredKeys_data();
    void craftedStoredKeys();
    void firstRunSkipsTakenKeys();
    void hookIsRenewedAndReleasedFirst();
};

void TestHotkeyManage::initTestCase()
{
    // Past the first run: the stored keys are read as they are.
    YkSettings::instance()->setApplicationParam("bFirst", false);
    // Differs from the default, so a test can tell a stored key from a default one.
    YkSettings::instance()->setApplicationParam("HotKey/HotKeyShot", "Ctrl+F7");
    // Deliberately the same key as the default of HotKeyStop, so that one key report matches two
    // actions.
    YkSettings::instance()->setApplicationParam("HotKey/HotKeyRectangle", "Alt+S");
}

void TestHotkeyManage::cleanup()
{
    HotkeyManage::release();
}

// Function keys are numbered in a row, so F12 is 112 + 11 = 123; digits and capital letters have
// their character codes, such as 55 for "7". The expected 0 marks names that are not in the map.
void TestHotkeyManage::keyNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("code");
    QTest::newRow("F1") << "F1" << 112;
    QTest::newRow("F12") << "F12" << 123;
    QTest::newRow("F13 absent") << "F13" << 0;
    QTest::newRow("digit") << "7" << 55;
    QTest::newRow("letter") << "Q" << 81;
    // Look-up is case-sensitive: "Q" is known, "q" is not.
    QTest::newRow("lower-case absent") << "q" << 0;
    QTest::newRow("Del") << "Del" << 46;
    QTest::newRow("del absent") << "del" << 0;
    QTest::newRow("Esc") << "Esc" << 27;
    QTest::newRow("Enter") << "Enter" << 13;
    QTest::newRow("=") << "=" << 187;
    QTest::newRow("backslash") << "\\" << 220;
    QTest::newRow("'") << "'" << 222;
    QTest::newRow("empty") << "" << 0;
}

void TestHotkeyManage::keyNames()
{
    QFETCH(QString, name);
    QFETCH(int, code);
    // Code 0 doubles as "no such key", so no real key may be given that code.
    QCOMPARE(MapUtils::instance()->keyMap.value(name, 0), code);
}

void TestHotkeyManage::keyNamesAfterRelease()
{
    // A copy by value, which stays valid when the instance it came from is released.
    const QMap<QString, int> before = MapUtils::instance()->keyMap;
    MapUtils::release();
    QCOMPARE(MapUtils::instance()->keyMap, before);
}

void TestHotkeyManage::storedKeysAndDefaults()
{
    HotkeyManage *manager = HotkeyManage::instance();
    QCOMPARE(manager->getHotkey(HotKeyStop).toString(), QString("Alt+S"));
    QCOMPARE(manager->getHotkey(HotKeyShot).toString(), QString("Ctrl+F7"));
    QCOMPARE(manager->getHotkey(HotKeyPanel).toString(), QString("Alt+H"));
    QCOMPARE(manager->getHotkey(HotKeyCapEnabled).toString(), QString("Ctrl+Alt+Shift+0"));
    QVERIFY(manager->getHotkey(HotKeyCircle).isEmpty());
    // Indexes outside the range of actions give an empty sequence, on either side.
    QVERIFY(manager->getHotkey(33).isEmpty());
    QVERIFY(manager->getHotkey(-1).isEmpty());
}

// In the mask Alt is 1, and Ctrl and Shift are the bits 2 and 4 between them: Ctrl+Shift gives 6,
// and all three give 7.
void TestHotkeyManage::parseHotkey_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("vk");
    QTest::newRow("Alt+S") << "Alt+S" << 1 << 83;
    QTest::newRow("Ctrl+Shift+R") << "Ctrl+Shift+R" << 6 << 82;
    QTest::newRow("Ctrl+Alt+Shift+0") << "Ctrl+Alt+Shift+0" << 7 << 48;
    QTest::newRow("Del") << "Del" << 0 << 46;
    // Qt can read F20, but the map has no name for it, so the code comes out as 0.
    QTest::newRow("F20 has no name") << "F20" << 0 << 0;
    QTest::newRow("empty") << "" << 0 << 0;
}

void TestHotkeyManage::parseHotkey()
{
    QFETCH(QString, text);
    QFETCH(int, mask);
    QFETCH(int, vk);
    int gotMask = 0, gotVk = 0;
    HotkeyManage::parseHotkey(QKeySequence(text, QKeySequence::NativeText), gotMask, gotVk);
    QCOMPARE(gotMask, mask);
    QCOMPARE(gotVk, vk);
}

void TestHotkeyManage::hookKeysTriggerMatchingActions()
{
    HotkeyManage *manager = HotkeyManage::instance();
    QSignalSpy triggered(manager, &HotkeyManage::hotkeyPressEvent);
    // The first argument is Ctrl, the second Alt and the fourth Win; the last is the key code. The
    // signals are emitted within the call, so they can be counted straight away.
    manager->onHookKeyDown(0, 1, 0, 0, 'S');
    // Two actions share Alt+S here: both are triggered, in index order.
    QCOMPARE(triggered.count(), 2);
    QCOMPARE(triggered.at(0).at(0).toInt(), int(HotKeyStop));
    QCOMPARE(triggered.at(1).at(0).toInt(), int(HotKeyRectangle));
    triggered.clear();
    // 118 is F7, counted from 112 for F1, so this is the stored Ctrl+F7 with Win held as well.
    manager->onHookKeyDown(1, 0, 0, 1, 118); // Win does not count
    QCOMPARE(triggered.count(), 1);
    QCOMPARE(triggered.at(0).at(0).toInt(), int(HotKeyShot));
    triggered.clear();
    manager->onHookKeyDown(1, 1, 0, 0, 'S'); // extra modifier: no match
    // Without Alt the letter alone must not match either: the modifiers have to be exactly those
    // of the hotkey.
    manager->onHookKeyDown(0, 0, 0, 0, 'S');
    QCOMPARE(triggered.count(), 0);
    manager->onHookKeyDown(0, 0, 0, 0, 46);
    QCOMPARE(triggered.count(), 1);
    QCOMPARE(triggered.at(0).at(0).toInt(), int(HotKeyDelShape));
}

void TestHotkeyManage::triggerOffHandsKeysOn()
{
    HotkeyManage *manager = HotkeyManage::instance();
    QSignalSpy triggered(manager, &HotkeyManage::hotkeyPressEvent);
    QSignalSpy keys(manager, &HotkeyManage::onKeyDown);
    // The hotkey fields depend on this state: the key goes out through onKeyDown for them to
    // record, and no action starts.
    manager->setTriggerEnabled(false);
    manager->onHookKeyDown(0, 1, 0, 0, 'S');
    QCOMPARE(triggered.count(), 0);
    QCOMPARE(keys.count(), 1);
    QCOMPARE(keys.at(0), QList<QVariant>({0, 1, 0, 0, int('S')}));
    manager->setTriggerEnabled(true);
    manager->onHookKeyDown(0, 1, 0, 0, 'S');
    // One press adds two, because HotKeyStop and HotKeyRectangle share Alt+S.
    QCOMPARE(triggered.count(), 2);
    QCOMPARE(keys.count(), 1);
}

void TestHotkeyManage::suspendStopsEverything()
{
    HotkeyManage *manager = HotkeyManage::instance();
    QSignalSpy triggered(manager, &HotkeyManage::hotkeyPressEvent);
    QSignalSpy keys(manager, &HotkeyManage::onKeyDown);
    // Suspension outranks the trigger setting, so the same key is reported with triggering on and
    // then off, and a global hotkey is tried as well.
    manager->suspend();
    manager->onHookKeyDown(0, 1, 0, 0, 'S');
    manager->setTriggerEnabled(false);
    manager->onHookKeyDown(0, 1, 0, 0, 'S');
    manager->onGlobalHotkey(1);
    QCOMPARE(triggered.count(), 0);
    QCOMPARE(keys.count(), 0);
}

void TestHotkeyManage::occupiedWithoutServer()
{
    HotkeyManage *manager = HotkeyManage::instance();
    // Backspace counts as occupied without any other program holding it; the hotkey fields use it
    // to remove a key.
    QVERIFY(manager->isOccupied(QKeySequence("Backspace")));
    QVERIFY(!manager->isOccupied(QKeySequence("Alt+S"))); // one of ours
    QVERIFY(!manager->isOccupied(QKeySequence()));
    // The fields' text for "no key" is not a key, so it cannot be occupied.
    QVERIFY(!manager->isOccupied(QKeySequence("No Hotkey", QKeySequence::NativeText)));
}

void TestHotkeyManage::countdownTips_data()
{
    QTest::addColumn<QList<int>>("occupied");
    QTest::addColumn<QString>("startState");
    QTest::addColumn<QString>("pauseState");
    QTest::newRow("both free") << QList<int>() << "Normal" << "Normal";
    QTest::newRow("pause held") << QList<int>{HotKeyPause} << "Normal" << "Occupied";
    // HotKeyShot has no label in these tips; its presence in the list must not disturb the other
    // two.
    QTest::newRow("both held, others too") << QList<int>{HotKeyStop, HotKeyPause, HotKeyShot} << "Occupied"
                                           << "Occupied";
}

void TestHotkeyManage::countdownTips()
{
    QFETCH(QList<int>, occupied);
    QFETCH(QString, startState);
    QFETCH(QString, pauseState);
    // The list of occupied actions is handed in, so the states shown do not depend on what other
    // programs hold during the test.
    DlgCountdownHotkeysTips tips(occupied);
    auto label = [&tips](const char *name) { return tips.findChild<QLabel *>(name); };
    QCOMPARE(label("lblStartKey")->text(), QString("Alt+S"));
    QCOMPARE(label("lblPauseKey")->text(), QString("Alt+R"));
    QCOMPARE(label("lblStartState")->text(), startState);
    QCOMPARE(label("lblPauseState")->text(), pauseState);
    // "Normal" shows disabled, "Occupied" enabled.
    QCOMPARE(label("lblStartState")->isEnabled(), startState == "Occupied");
    QCOMPARE(label("lblPauseState")->isEnabled(), pauseState == "Occupied");
    QCOMPARE(label("lblTitle2")->text(), QString("Hotkey"));
    // The texts are those of the moment it was made.
    HotkeyManage::instance()->setHotkey(QKeySequence("Ctrl+F2"), HotKeyStop);
    QCOMPARE(label("lblStartKey")->text(), QString("Alt+S"));
    // The next data row expects Alt+S again, so the key is put back.
    HotkeyManage::instance()->setHotkey(QKeySequence("Alt+S"), HotKeyStop);
}

// An empty "loaded" column means the stored text is refused and the action ends up without a key;
// it does not fall back to its default.
void TestHotkeyManage::craftedStoredKeys_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("loaded");
    QTest::newRow("10,000 characters") << QString(10000, QChar('A')) << "";
    QTest::newRow("10,000 characters of keys") << QString("Ctrl+").repeated(2000) << "";
    QTest::newRow("Ctrl+++") << "Ctrl+++" << "";
    QTest::newRow("the plus key") << "Alt++" << "";
    QTest::newRow("unknown names") << "Hyper+Banana" << "";
    QTest::newRow("no name for F13") << "Alt+F13" << "";
    // Qt reads this as a valid sequence of two key presses, but a hotkey is a single one, so it is
    // refused.
    QTest::newRow("two keys") << "Alt+S, Alt+R" << "";
    QTest::newRow("control characters") << QString::fromUtf8("\x01\x02+\x7f") << "";
    QTest::newRow("only a modifier") << "Ctrl+" << "";
    QTest::newRow("a sound key") << "Ctrl+Shift+F5" << "Ctrl+Shift+F5";
    // Qt's parser ignores case and writes the key back as "Alt+Q", although the name map itself
    // knows capital letters only.
    QTest::newRow("lower case is read") << "alt+q" << "Alt+Q";
}

void TestHotkeyManage::craftedStoredKeys()
{
    QFETCH(QString, stored);
    QFETCH(QString, loaded);
    YkSettings::instance()->setApplicationParam("bFirst", false);
    // Has to come before instance(), since the key is read when the manager is created.
    YkSettings::instance()->setApplicationParam("HotKey/HotKeyWebcam", stored);
    HotkeyManage *manager = HotkeyManage::instance();
    QCOMPARE(manager->getHotkey(HotKeyWebcam).toString(QKeySequence::PortableText), loaded);
    // The other keys are untouched.
    QCOMPARE(manager->getHotkey(HotKeyPause).toString(), QString("Alt+R"));
}

void TestHotkeyManage::firstRunSkipsTakenKeys()
{
    // A desktop where another program holds Alt+S, Alt+A and Alt+B.
    struct HeldKeys : HotkeyProbe
    {
        // Mask 1 is Alt, so these letters are taken with Alt alone; other combinations are free.
        bool isTaken(int mask, int vk) const override { return mask == 1 && (vk == 'S' || vk == 'A' || vk == 'B'); }
    } held;
    // Installed before the manager is created, because that is when a first run picks its keys.
    HotkeyProbe::setInstance(&held);
    YkSettings::instance()->setApplicationParam("bFirst", true);
    HotkeyManage *manager = HotkeyManage::instance();
    // Taken out again before the local probe goes out of scope, so no pointer to it is left
    // behind.
    HotkeyProbe::setInstance(nullptr);
    YkSettings::instance()->setApplicationParam("bFirst", false);
    // Alt+S is held, and so are Alt+A and Alt+B, which leaves Alt+C as the first free letter.
    QCOMPARE(manager->getHotkey(HotKeyStop).toString(), QString("Alt+C"));
    // Its default Alt+C has just gone to HotKeyStop, so it moves on to Alt+D. The stored Ctrl+F7
    // plays no part in a first run.
    QCOMPARE(manager->getHotkey(HotKeyShot).toString(), QString("Alt+D"));
    QCOMPARE(manager->getHotkey(HotKeyZoom).toString(), QString("Ctrl+Shift+R"));
}

void TestHotkeyManage::hookIsRenewedAndReleasedFirst()
{
    // Clears calls left by earlier tests, so the counts below start from 0.
    FakeEngine::instance().clearCalls();
    HotkeyManage *manager = HotkeyManage::instance();
    QCOMPARE(FakeEngine::instance().callCount("scCreateKeyboardHook"), 1);
    manager->setHookEditMode(true);
    manager->renewKeyboardHook();
    // Renewing makes a second hook and releases the first, so one hook remains in use.
    QCOMPARE(FakeEngine::instance().callCount("scCreateKeyboardHook"), 2);
    QCOMPARE(FakeEngine::instance().callCount("CKeyboardHook::Release"), 1);
    // The adapter outlives the hook: its reports still arrive.
    QSignalSpy triggered(manager, &HotkeyManage::hotkeyPressEvent);
    CKeyboardHookCallback *callback = FakeEngine::instance().callbacks().keyboardHook;
    QVERIFY(callback);
    // The report comes from another thread, so the signal is awaited rather than counted at once.
    // Code 27 without modifiers is Esc.
    FakeEngine::fireOnThread([callback] { callback->OnKeyDown(0, 0, 0, 0, 27); });
    QTRY_COMPARE(triggered.count(), 1);
    QCOMPARE(triggered.at(0).at(0).toInt(), int(HotKeyESC));
    HotkeyManage::release();
    // The second release brings the count level with the two hooks created.
    QCOMPARE(FakeEngine::instance().callCount("CKeyboardHook::Release"), 2);
}

QTEST_MAIN(TestHotkeyManage)
#include "tst_HotkeyManage.moc"
