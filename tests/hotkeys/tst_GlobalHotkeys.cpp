#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QEventLoop>
#include <QKeySequence>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariant>

#include "Framework/YkSettings.h"
#include "engine/EngineApi.h"
#include "hotkeys/HotkeyManage.h"
#include "hotkeys/HotkeyType.h"
#include "hotkeys/KeyboardCallback.h"
#include "os/HotkeyGrabber.h"
#include "support/PostedEvents.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <ctime>

// The hotkey manager on an X server with the engine's keyboard hook: keys
// pressed through XTest, whatever lock keys are lit; keys held by another X
// client; free keys on a first run; keys moved at run time; shared keys.
class TestGlobalHotkeys : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void grabbedKeyTriggersOnce_data();
    void grabbedKeyTriggersOnce();
    void hookKeys_data();
    void hookKeys();
    void focusedFieldTakesTheKeys();
    void suspendSilencesEverything();
    void firstRunTakesFreeKeys();
    void heldKeysAreOccupied_data();
    void heldKeysAreOccupied();
    void setHotkeyMovesTheGrab();
    void sharedKeys();
    void pressToSignalTimes();

private:
    void press(const QList<KeySym> &keys);
    // Presses Escape (action 31, through the hook) and Alt+Del (action 18,
    // grabbed) and waits for both: every key pressed before them has been
    // handled by then. The two are taken out of the spy, which holds no
    // more than the expected reports of the keys pressed before.
    void pressMarker(QSignalSpy &triggered, const QList<int> &expected = QList<int>());
    static QList<int> actions(const QSignalSpy &triggered);
    // The key reports but those of the modifier keys themselves.
    static QList<QList<QVariant>> mainKeys(const QList<QList<QVariant>> &reports);
    static void storeKey(int action, const QString &text);
    Display *m_pDisplay = nullptr;
    HotkeyGrabber *m_pOther = nullptr; // another X client holding keys
};

void TestGlobalHotkeys::initTestCase()
{
    m_pDisplay = XOpenDisplay(nullptr);
    QVERIFY(m_pDisplay);
}

void TestGlobalHotkeys::cleanupTestCase()
{
    XCloseDisplay(m_pDisplay);
}

void TestGlobalHotkeys::storeKey(int action, const QString &text)
{
    YkSettings::instance()->setApplicationParam("HotKey/" + HotkeyManage::actionName(action), text);
}

void TestGlobalHotkeys::init()
{
    YkSettings::instance()->setApplicationParam("bFirst", false);
    for (int i = 0; i < HotkeyTypeCount; ++i)
        storeKey(i, HotkeyManage::defaultKey(i));
    m_pOther = HotkeyGrabber::create(this);
}

void TestGlobalHotkeys::cleanup()
{
    HotkeyManage::release();
    delete m_pOther;
    m_pOther = nullptr;
}

void TestGlobalHotkeys::press(const QList<KeySym> &keys)
{
    for (KeySym key : keys)
        XTestFakeKeyEvent(m_pDisplay, XKeysymToKeycode(m_pDisplay, key), True, 0);
    for (int i = keys.size() - 1; i >= 0; --i)
        XTestFakeKeyEvent(m_pDisplay, XKeysymToKeycode(m_pDisplay, keys.at(i)), False, 0);
    XFlush(m_pDisplay);
}

QList<int> TestGlobalHotkeys::actions(const QSignalSpy &triggered)
{
    QList<int> lst;
    for (const QList<QVariant> &args : triggered)
        lst << args.at(0).toInt();
    return lst;
}

QList<QList<QVariant>> TestGlobalHotkeys::mainKeys(const QList<QList<QVariant>> &reports)
{
    // Shift, Ctrl, Alt (16 to 18), their left and right forms (160 to 165)
    // and the Windows keys (91, 92).
    const QList<int> modifiers = {16, 17, 18, 91, 92, 160, 161, 162, 163, 164, 165};
    QList<QList<QVariant>> lst;
    for (const QList<QVariant> &args : reports) {
        if (!modifiers.contains(args.at(4).toInt()))
            lst << args;
    }
    return lst;
}

void TestGlobalHotkeys::pressMarker(QSignalSpy &triggered, const QList<int> &expected)
{
    // Grabbed keys and the hook's keys come on connections of their own:
    // one marker for each way.
    const int nEsc = expected.count(HotKeyESC);
    const int nClear = expected.count(HotKeyClearScreen);
    press({XK_Escape});
    press({XK_Alt_L, XK_Delete});
    QTRY_VERIFY(actions(triggered).count(HotKeyESC) == nEsc + 1
        && actions(triggered).count(HotKeyClearScreen) == nClear + 1);
    for (int marker : {int(HotKeyESC), int(HotKeyClearScreen)}) {
        for (int i = triggered.size() - 1; i >= 0; --i) {
            if (triggered.at(i).at(0).toInt() == marker) {
                triggered.removeAt(i);
                break;
            }
        }
    }
}

void TestGlobalHotkeys::grabbedKeyTriggersOnce_data()
{
    QTest::addColumn<QList<KeySym>>("locks");
    QTest::newRow("no lock") << QList<KeySym>();
    QTest::newRow("NumLock") << QList<KeySym>{XK_Num_Lock};
    QTest::newRow("CapsLock") << QList<KeySym>{XK_Caps_Lock};
    QTest::newRow("NumLock and CapsLock") << QList<KeySym>{XK_Num_Lock, XK_Caps_Lock};
    QTest::newRow("ScrollLock") << QList<KeySym>{XK_Scroll_Lock};
}

void TestGlobalHotkeys::grabbedKeyTriggersOnce()
{
    QFETCH(QList<KeySym>, locks);
    HotkeyManage *manager = HotkeyManage::instance();
    QVERIFY(manager->hasKeyboardHook());
    QSignalSpy triggered(manager, &HotkeyManage::hotkeyPressEvent);
    for (KeySym lock : locks)
        press({lock});
    press({XK_Alt_L, XK_s});
    pressMarker(triggered);
    // The lock keys go back off whatever the outcome.
    for (KeySym lock : locks)
        press({lock});
    // Grabbed and seen by the hook as well: reported once.
    QCOMPARE(actions(triggered), QList<int>{HotKeyStop});
}

void TestGlobalHotkeys::hookKeys_data()
{
    QTest::addColumn<QList<KeySym>>("keys");
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("Esc") << QList<KeySym>{XK_Escape} << QList<int>{HotKeyESC};
    QTest::newRow("Del") << QList<KeySym>{XK_Delete} << QList<int>{HotKeyDelShape};
    QTest::newRow("Alt+Z, grabbed") << QList<KeySym>{XK_Alt_L, XK_z} << QList<int>{HotKeyRevoke};
    QTest::newRow("a plain letter") << QList<KeySym>{XK_s} << QList<int>();
}

void TestGlobalHotkeys::hookKeys()
{
    QFETCH(QList<KeySym>, keys);
    QFETCH(QList<int>, expected);
    HotkeyManage *manager = HotkeyManage::instance();
    QSignalSpy triggered(manager, &HotkeyManage::hotkeyPressEvent);
    press(keys);
    pressMarker(triggered, expected);
    QCOMPARE(actions(triggered), expected);
}

void TestGlobalHotkeys::focusedFieldTakesTheKeys()
{
    HotkeyManage *manager = HotkeyManage::instance();
    QSignalSpy triggered(manager, &HotkeyManage::hotkeyPressEvent);
    QSignalSpy keys(manager, &HotkeyManage::onKeyDown);
    manager->setTriggerEnabled(false);
    press({XK_Alt_L, XK_s});
    press({XK_Escape});
    QTRY_COMPARE(mainKeys(keys).size(), 2);
    QCOMPARE(mainKeys(keys).at(0), QList<QVariant>({0, 1, 0, 0, int('S')}));
    QCOMPARE(mainKeys(keys).at(1), QList<QVariant>({0, 0, 0, 0, 27}));
    QVERIFY(waitForPostedEvents());
    QCOMPARE(triggered.count(), 0);
    manager->setTriggerEnabled(true);
    press({XK_Alt_L, XK_s});
    pressMarker(triggered);
    QCOMPARE(actions(triggered), QList<int>{HotKeyStop});
    QCOMPARE(mainKeys(keys).size(), 2);
}

void TestGlobalHotkeys::suspendSilencesEverything()
{
    HotkeyManage *manager = HotkeyManage::instance();
    QSignalSpy triggered(manager, &HotkeyManage::hotkeyPressEvent);
    QSignalSpy keys(manager, &HotkeyManage::onKeyDown);
    // A hook of the test's own tells when the keys have been read.
    // It reports on the engine's thread: the reports are taken here, queued,
    // as the manager takes them (a spy would fill its list on that thread
    // while this one reads it).
    KeyboardCallback watcher;
    QList<QList<QVariant>> seen;
    QObject relay;
    connect(
        &watcher, &KeyboardCallback::KeyDown, &relay,
        [&seen](int bCtrl, int bAlt, int bShift, int bWin, uint vk) {
            seen << QList<QVariant>({bCtrl, bAlt, bShift, bWin, int(vk)});
        },
        Qt::QueuedConnection);
    EngineObjectPtr<CKeyboardHook> hook = scCreateKeyboardHook(&watcher);
    QVERIFY(hook);
    manager->suspend();
    press({XK_Alt_L, XK_s});
    press({XK_Escape});
    manager->setTriggerEnabled(false);
    press({XK_Alt_L, XK_r});
    QTRY_COMPARE(mainKeys(seen).size(), 3);
    QVERIFY(waitPastTimers(100));
    QVERIFY(waitForPostedEvents());
    QCOMPARE(triggered.count(), 0);
    QCOMPARE(keys.count(), 0);
    hook.reset();
}

void TestGlobalHotkeys::firstRunTakesFreeKeys()
{
    for (KeySym key : {XK_s, XK_a, XK_b})
        QCOMPARE(m_pOther->grab(int(key), 1, int(key - XK_a + 'A')), HotkeyGrabber::Grabbed);
    YkSettings::instance()->setApplicationParam("bFirst", true);
    HotkeyManage *manager = HotkeyManage::instance();
    QCOMPARE(manager->getHotkey(HotKeyStop).toString(), QString("Alt+C"));
    QCOMPARE(manager->getHotkey(HotKeyPause).toString(), QString("Alt+R"));
    QCOMPARE(manager->getHotkey(HotKeyShot).toString(), QString("Alt+D"));
    QCOMPARE(manager->getHotkey(HotKeyClearScreen).toString(), QString("Alt+Del"));
    QCOMPARE(YkSettings::instance()->applicationParam("HotKey/HotKeyStop").toString(), QString("Alt+C"));
    QVERIFY(manager->getOccupiedHotkeys().isEmpty());
    QSignalSpy triggered(manager, &HotkeyManage::hotkeyPressEvent);
    press({XK_Alt_L, XK_c});
    pressMarker(triggered);
    QCOMPARE(actions(triggered), QList<int>{HotKeyStop});
}

void TestGlobalHotkeys::heldKeysAreOccupied_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("occupied");
    QTest::newRow("Backspace, without a trial") << "Backspace" << true;
    QTest::newRow("one of ours") << "Alt+R" << false;
    QTest::newRow("No Hotkey") << "No Hotkey" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("held by another client") << "Alt+A" << true;
    QTest::newRow("held, one of our actions' keys") << "Alt+S" << true;
    QTest::newRow("free") << "Ctrl+Alt+K" << false;
    QTest::newRow("Esc, free") << "Esc" << false;
}

void TestGlobalHotkeys::heldKeysAreOccupied()
{
    QFETCH(QString, text);
    QFETCH(bool, occupied);
    QCOMPARE(m_pOther->grab(1, 1, 'S'), HotkeyGrabber::Grabbed);
    QCOMPARE(m_pOther->grab(2, 1, 'A'), HotkeyGrabber::Grabbed);
    HotkeyManage *manager = HotkeyManage::instance();
    QCOMPARE(manager->getOccupiedHotkeys(), QList<int>{HotKeyStop});
    QCOMPARE(manager->isOccupied(QKeySequence(text, QKeySequence::NativeText)), occupied);
}

void TestGlobalHotkeys::setHotkeyMovesTheGrab()
{
    storeKey(HotKeyDelShape, "not a key");
    storeKey(HotKeyCapEnabled, "");
    HotkeyManage *manager = HotkeyManage::instance();
    QSignalSpy triggered(manager, &HotkeyManage::hotkeyPressEvent);
    QSignalSpy changed(manager, &HotkeyManage::sgChangeText);
    manager->setHotkey(QKeySequence("Ctrl+Alt+K"), HotKeyStop);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), int(HotKeyStop));
    press({XK_Alt_L, XK_s});
    press({XK_Control_L, XK_Alt_L, XK_k});
    pressMarker(triggered);
    QCOMPARE(actions(triggered), QList<int>{HotKeyStop});
    // The old key is free for others now, and no longer ours.
    QCOMPARE(m_pOther->grab(1, 1, 'S'), HotkeyGrabber::Grabbed);
    QVERIFY(manager->isOccupied(QKeySequence("Alt+S")));
    // A key without a key part registers nothing and triggers nothing.
    manager->setHotkey(QKeySequence("No Hotkey", QKeySequence::NativeText), HotKeyPause);
    QVERIFY(manager->getHotkey(HotKeyPause).toString().isEmpty());
    triggered.clear();
    press({XK_Alt_L, XK_r});
    pressMarker(triggered);
    QCOMPARE(actions(triggered), QList<int>());
    // The store keeps the old keys until the manager goes.
    QCOMPARE(YkSettings::instance()->applicationParam("HotKey/HotKeyStop").toString(), QString("Alt+S"));
    HotkeyManage::release();
    YkSettings *settings = YkSettings::instance();
    QCOMPARE(settings->applicationParam("HotKey/HotKeyStop").toString(), QString("Ctrl+Alt+K"));
    QCOMPARE(settings->applicationParam("HotKey/HotKeyPause").toString(), QString(""));
    QCOMPARE(settings->applicationParam("HotKey/HotKeyESC").toString(), QString("Esc"));
    // Those two are never written back.
    QCOMPARE(settings->applicationParam("HotKey/HotKeyDelShape").toString(), QString("not a key"));
    QCOMPARE(settings->applicationParam("HotKey/HotKeyCapEnabled").toString(), QString(""));
}

void TestGlobalHotkeys::sharedKeys()
{
    storeKey(HotKeyRectangle, "Ctrl+Alt+Y");
    storeKey(HotKeyStop, "Ctrl+Alt+Y");
    storeKey(HotKeyCircle, "Shift+X");
    storeKey(HotKeyLine, "Shift+X");
    HotkeyManage *manager = HotkeyManage::instance();
    QSignalSpy triggered(manager, &HotkeyManage::hotkeyPressEvent);
    // A grabbed key: the lower action only. A hook-only key: both.
    press({XK_Control_L, XK_Alt_L, XK_y});
    press({XK_Shift_L, XK_x});
    pressMarker(triggered);
    // The two ways may interleave; each keeps its order.
    QList<int> lst = actions(triggered);
    QCOMPARE(lst.count(HotKeyStop), 1);
    lst.removeAll(HotKeyStop);
    QCOMPARE(lst, QList<int>({HotKeyCircle, HotKeyLine}));
}

// Not a check: the times a user waits, for the notes of the hotkey work.
void TestGlobalHotkeys::pressToSignalTimes()
{
    HotkeyManage *manager = HotkeyManage::instance();
    QElapsedTimer clock;
    qint64 nSent = 0;
    QList<qint64> lstGrabbed, lstHooked;
    connect(manager, &HotkeyManage::hotkeyPressEvent, this, [&](int type) {
        (type == HotKeyStop ? lstGrabbed : lstHooked) << clock.nsecsElapsed() - nSent;
    });
    clock.start();
    // A real event loop per press: the time is the program's, not a poll's.
    auto pressAndWait = [&](const QList<KeySym> &keys, QList<qint64> &lst) {
        const int nBefore = lst.size();
        QEventLoop loop;
        QTimer::singleShot(2000, &loop, &QEventLoop::quit);
        QMetaObject::Connection conn = connect(manager, &HotkeyManage::hotkeyPressEvent, &loop,
            [&loop] { loop.quit(); }, Qt::QueuedConnection);
        nSent = clock.nsecsElapsed();
        press(keys);
        loop.exec();
        disconnect(conn);
        return lst.size() == nBefore + 1;
    };
    for (int i = 0; i < 100; ++i) {
        QVERIFY(pressAndWait({XK_Alt_L, XK_s}, lstGrabbed));
        QVERIFY(pressAndWait({XK_Delete}, lstHooked));
    }
    auto report = [](const char *what, QList<qint64> lst) {
        std::sort(lst.begin(), lst.end());
        qInfo("%s: median %.2f ms, worst %.2f ms of %d", what, lst.at(lst.size() / 2) / 1e6, lst.last() / 1e6,
            int(lst.size()));
    };
    report("grabbed key to hotkeyPressEvent", lstGrabbed);
    report("hook key to hotkeyPressEvent", lstHooked);
    // The hook's cost while the user types 10 keys a second, none a hotkey.
    timespec start{}, end{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &start);
    QElapsedTimer wall;
    wall.start();
    for (int i = 0; i < 30; ++i) {
        press({XK_q});
        QVERIFY(waitPastTimers(100));
    }
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &end);
    const double cpu = (end.tv_sec - start.tv_sec) + (end.tv_nsec - start.tv_nsec) / 1e9;
    qInfo("process CPU at 10 keys a second: %.2f %% of one core", 100.0 * cpu / (wall.nsecsElapsed() / 1e9));
}

QTEST_MAIN(TestGlobalHotkeys)
#include "tst_GlobalHotkeys.moc"
