#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

#include "Framework/YkSettings.h"
#include "hotkeys/DlgCountdownHotkeysTips.h"
#include "hotkeys/HotkeyManage.h"
#include "hotkeys/MapUtils.h"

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
};

void TestHotkeyManage::initTestCase()
{
    YkSettings::instance()->setApplicationParam("HotKey/HotKeyShot", "Ctrl+F7");
    YkSettings::instance()->setApplicationParam("HotKey/HotKeyRectangle", "Alt+S");
}

void TestHotkeyManage::cleanup()
{
    HotkeyManage::release();
}

void TestHotkeyManage::keyNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("code");
    QTest::newRow("F1") << "F1" << 112;
    QTest::newRow("F12") << "F12" << 123;
    QTest::newRow("F13 absent") << "F13" << 0;
    QTest::newRow("digit") << "7" << 55;
    QTest::newRow("letter") << "Q" << 81;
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
    QCOMPARE(MapUtils::instance()->keyMap.value(name, 0), code);
}

void TestHotkeyManage::keyNamesAfterRelease()
{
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
    QVERIFY(manager->getHotkey(33).isEmpty());
    QVERIFY(manager->getHotkey(-1).isEmpty());
}

void TestHotkeyManage::parseHotkey_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("vk");
    QTest::newRow("Alt+S") << "Alt+S" << 1 << 83;
    QTest::newRow("Ctrl+Shift+R") << "Ctrl+Shift+R" << 6 << 82;
    QTest::newRow("Ctrl+Alt+Shift+0") << "Ctrl+Alt+Shift+0" << 7 << 48;
    QTest::newRow("Del") << "Del" << 0 << 46;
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
    manager->onHookKeyDown(0, 1, 0, 0, 'S');
    // Two actions share Alt+S here: both are triggered, in index order.
    QCOMPARE(triggered.count(), 2);
    QCOMPARE(triggered.at(0).at(0).toInt(), int(HotKeyStop));
    QCOMPARE(triggered.at(1).at(0).toInt(), int(HotKeyRectangle));
    triggered.clear();
    manager->onHookKeyDown(1, 0, 0, 1, 118); // Win does not count
    QCOMPARE(triggered.count(), 1);
    QCOMPARE(triggered.at(0).at(0).toInt(), int(HotKeyShot));
    triggered.clear();
    manager->onHookKeyDown(1, 1, 0, 0, 'S'); // extra modifier: no match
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
    manager->setTriggerEnabled(false);
    manager->onHookKeyDown(0, 1, 0, 0, 'S');
    QCOMPARE(triggered.count(), 0);
    QCOMPARE(keys.count(), 1);
    QCOMPARE(keys.at(0), QList<QVariant>({0, 1, 0, 0, int('S')}));
    manager->setTriggerEnabled(true);
    manager->onHookKeyDown(0, 1, 0, 0, 'S');
    QCOMPARE(triggered.count(), 2);
    QCOMPARE(keys.count(), 1);
}

void TestHotkeyManage::suspendStopsEverything()
{
    HotkeyManage *manager = HotkeyManage::instance();
    QSignalSpy triggered(manager, &HotkeyManage::hotkeyPressEvent);
    QSignalSpy keys(manager, &HotkeyManage::onKeyDown);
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
    QVERIFY(manager->isOccupied(QKeySequence("Backspace")));
    QVERIFY(!manager->isOccupied(QKeySequence("Alt+S"))); // one of ours
    QVERIFY(!manager->isOccupied(QKeySequence()));
    QVERIFY(!manager->isOccupied(QKeySequence("No Hotkey", QKeySequence::NativeText)));
}

void TestHotkeyManage::countdownTips_data()
{
    QTest::addColumn<QList<int>>("tips");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("none") << QList<int>() << QStringList();
    QTest::newRow("start and pause") << QList<int>{HotKeyStop, HotKeyPause}
                                     << QStringList{"Start/Stop: Alt+S", "Pause/Resume: Alt+R"};
    QTest::newRow("others have no line") << QList<int>{HotKeyWebcam, HotKeyShot} << QStringList();
}

void TestHotkeyManage::countdownTips()
{
    QFETCH(QList<int>, tips);
    QFETCH(QStringList, lines);
    DlgCountdownHotkeysTips window(tips);
    QStringList shown;
    for (QLabel *pLabel : window.findChildren<QLabel *>())
        shown << pLabel->text();
    QCOMPARE(shown, lines);
    // A window without lines leaves nothing on the screen.
    const QImage image = window.grab().toImage();
    bool bPainted = false;
    for (int y = 0; y < image.height() && !bPainted; ++y)
        for (int x = 0; x < image.width() && !bPainted; ++x)
            bPainted = qAlpha(image.pixel(x, y)) != 0;
    QCOMPARE(bPainted, !lines.isEmpty());
}

QTEST_MAIN(TestHotkeyManage)
#include "tst_HotkeyManage.moc"
