#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include "Framework/YkSettings.h"
#include "hotkeys/HotkeyManage.h"
#include "hotkeys/HotkeyType.h"
#include "os/HotkeyGrabber.h"

// The program-wide hotkeys on the X server: keys pressed with xdotool reach
// the hotkey manager whatever lock keys are lit, and a key another program
// holds is reported as taken.
class TestGlobalHotkeys : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void pressedWithLockKeys_data();
    void pressedWithLockKeys();
    void keyHeldByAnotherProgram();
    void recordingFieldKeepsKeys();

private:
    static void xdotool(const QStringList &args)
    {
        QProcess process;
        process.start("xdotool", args);
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitCode(), 0);
    }
};

void TestGlobalHotkeys::initTestCase()
{
    YkSettings::instance()->setApplicationParam("HotKey/HotKeyStop", "Ctrl+Alt+Y");
    YkSettings::instance()->setApplicationParam("HotKey/HotKeyPause", "Ctrl+Alt+U");
    YkSettings::instance()->setApplicationParam("HotKey/HotKeyShot", "Ctrl+Alt+O");
}

void TestGlobalHotkeys::cleanup()
{
    HotkeyManage::release();
}

void TestGlobalHotkeys::pressedWithLockKeys_data()
{
    QTest::addColumn<QStringList>("locks");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("action");
    QTest::newRow("no lock") << QStringList() << "ctrl+alt+y" << int(HotKeyStop);
    QTest::newRow("NumLock") << QStringList{"Num_Lock"} << "ctrl+alt+y" << int(HotKeyStop);
    QTest::newRow("CapsLock") << QStringList{"Caps_Lock"} << "ctrl+alt+u" << int(HotKeyPause);
    QTest::newRow("ScrollLock") << QStringList{"Scroll_Lock"} << "ctrl+alt+o" << int(HotKeyShot);
    QTest::newRow("NumLock and CapsLock") << QStringList{"Num_Lock", "Caps_Lock"} << "ctrl+alt+o"
                                          << int(HotKeyShot);
}

void TestGlobalHotkeys::pressedWithLockKeys()
{
    QFETCH(QStringList, locks);
    QFETCH(QString, keys);
    QFETCH(int, action);
    HotkeyManage *manager = HotkeyManage::instance();
    manager->registerHotkeys();
    QVERIFY(manager->getOccupiedHotkeys(0).isEmpty());
    QSignalSpy pressed(manager, &HotkeyManage::hotkeyPressEvent);
    for (const QString &lock : locks)
        xdotool({"key", lock});
    xdotool({"key", keys});
    // The lock keys go back off whatever the outcome.
    for (const QString &lock : locks)
        xdotool({"key", lock});
    QTRY_COMPARE(pressed.count(), 1);
    QCOMPARE(pressed.at(0).at(0).toInt(), action);
}

void TestGlobalHotkeys::keyHeldByAnotherProgram()
{
    // Another client of the X server takes the pause key first.
    HotkeyGrabber *other = HotkeyGrabber::create(this);
    int mask = 0, vk = 0;
    HotkeyManage::parseHotkey(QKeySequence("Ctrl+Alt+U"), mask, vk);
    QCOMPARE(other->grab(1, mask, vk), HotkeyGrabber::Grabbed);
    HotkeyManage *manager = HotkeyManage::instance();
    manager->registerHotkeys();
    QCOMPARE(manager->getOccupiedHotkeys(0), QList<int>{HotKeyPause});
    // The keys that were free still work.
    QSignalSpy pressed(manager, &HotkeyManage::hotkeyPressEvent);
    xdotool({"key", "ctrl+alt+y"});
    QTRY_COMPARE(pressed.count(), 1);
    QCOMPARE(pressed.at(0).at(0).toInt(), int(HotKeyStop));
    delete other;
}

void TestGlobalHotkeys::recordingFieldKeepsKeys()
{
    HotkeyManage *manager = HotkeyManage::instance();
    manager->registerHotkeys();
    QSignalSpy pressed(manager, &HotkeyManage::hotkeyPressEvent);
    // A grabbed key read while a hotkey field records keys is the field's.
    manager->setTriggerEnabled(false);
    manager->onGlobalHotkey(HotKeyStop);
    QCOMPARE(pressed.count(), 0);
    manager->setTriggerEnabled(true);
    manager->onGlobalHotkey(HotKeyStop);
    QCOMPARE(pressed.count(), 1);
    // Ids that were never grabbed do nothing.
    manager->onGlobalHotkey(HotKeyRectangle);
    QCOMPARE(pressed.count(), 1);
}

QTEST_MAIN(TestGlobalHotkeys)
#include "tst_GlobalHotkeys.moc"
