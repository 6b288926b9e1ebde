#include <QSignalSpy>
#include <QTest>
#include <QLineEdit>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "hotkeys/HotkeyManage.h"
#include "hotkeys/CustomLineEdit.h"
#include "support/PostedEvents.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

// Keys typed on the X server, as a user types them, reach the hotkey field
// through the keyboard hook; hotkeys do not fire while the field has focus.
class TestHotkeyFieldX11 : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void focusedFieldRecordsKeys_data();
    void focusedFieldRecordsKeys();
    void hotkeysFireOnlyWithoutFocusedField();
    void keyTakenByAnotherClientIsOccupied();

private:
    void press(const QList<KeySym> &keys);
    Display *m_pDisplay = nullptr;
};

void TestHotkeyFieldX11::initTestCase()
{
    m_pDisplay = XOpenDisplay(nullptr);
    QVERIFY(m_pDisplay);
    HotkeyManage::instance();
}

void TestHotkeyFieldX11::cleanupTestCase()
{
    HotkeyManage::release();
    if (m_pDisplay)
        XCloseDisplay(m_pDisplay);
}

// Presses the keys in order, then lets go of them in reverse order.
void TestHotkeyFieldX11::press(const QList<KeySym> &keys)
{
    for (KeySym key : keys)
        XTestFakeKeyEvent(m_pDisplay, XKeysymToKeycode(m_pDisplay, key), True, 0);
    for (int i = keys.size() - 1; i >= 0; --i)
        XTestFakeKeyEvent(m_pDisplay, XKeysymToKeycode(m_pDisplay, keys.at(i)), False, 0);
    XFlush(m_pDisplay);
}

void TestHotkeyFieldX11::focusedFieldRecordsKeys_data()
{
    QTest::addColumn<QList<KeySym>>("keys");
    QTest::addColumn<QString>("expected");
    QTest::newRow("letter alone") << QList<KeySym>{XK_a} << "F9";
    QTest::newRow("Shift+letter") << QList<KeySym>{XK_Shift_L, XK_k} << "Shift+K";
    QTest::newRow("Ctrl+Alt+digit") << QList<KeySym>{XK_Control_L, XK_Alt_L, XK_4} << "Ctrl+Alt+4";
    QTest::newRow("F5 alone") << QList<KeySym>{XK_F5} << "F5";
    QTest::newRow("Backspace") << QList<KeySym>{XK_BackSpace} << "No Hotkey";
    QTest::newRow("Space") << QList<KeySym>{XK_space} << "No Hotkey";
    QTest::newRow("Delete") << QList<KeySym>{XK_Delete} << "No Hotkey";
    QTest::newRow("Escape not allowed") << QList<KeySym>{XK_Escape} << "F9";
    QTest::newRow("keypad digit") << QList<KeySym>{XK_Control_L, XK_KP_5} << "F9";
}

void TestHotkeyFieldX11::focusedFieldRecordsKeys()
{
    QFETCH(QList<KeySym>, keys);
    QFETCH(QString, expected);
    QWidget window;
    CustomLineEdit field(&window);
    field.setText("F9");
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    field.setFocus();
    QTRY_VERIFY(field.hasFocus());

    press(keys);
    // A marker key that always changes the text tells when the keys above were handled.
    press({XK_Shift_L, XK_F12});
    QTRY_COMPARE(field.text(), QString("Shift+F12"));
    field.setText("F9");
    press(keys);
    press({XK_F11});
    QTRY_COMPARE(field.text(), QString("F11"));
    // Nothing typed reached the line edit itself: until a marker key that
    // the hook handles after the keys, the field shows the capture and
    // nothing else.
    field.setText("F9");
    QStringList shown;
    connect(&field, &QLineEdit::textChanged, &field, [&shown](const QString &text) { shown << text; });
    press(keys);
    press({XK_Shift_L, XK_F12});
    QTRY_VERIFY(shown.contains("Shift+F12"));
    const QStringList before = shown.mid(0, shown.indexOf("Shift+F12"));
    QVERIFY2(before.count(expected) == before.size(), qPrintable(before.join(" | ")));
    QCOMPARE(before.isEmpty() ? QString("F9") : before.last(), expected);
}

void TestHotkeyFieldX11::hotkeysFireOnlyWithoutFocusedField()
{
    HotkeyManage *manager = HotkeyManage::instance();
    QWidget window;
    QLineEdit plain(&window);
    CustomLineEdit field(&window);
    field.move(0, 40);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QSignalSpy triggered(manager, &HotkeyManage::hotkeyPressEvent);

    plain.setFocus();
    QTRY_VERIFY(plain.hasFocus());
    press({XK_Alt_L, XK_s});
    QTRY_COMPARE(triggered.count(), 1);
    QCOMPARE(triggered.at(0).at(0).toInt(), int(HotKeyStop));

    field.setFocus();
    QTRY_VERIFY(field.hasFocus());
    press({XK_Alt_L, XK_s});
    QTRY_COMPARE(field.text(), QString("Alt+S"));
    // The same key report would have queued the hotkey by now.
    QVERIFY(waitForPostedEvents());
    QCOMPARE(triggered.count(), 1);

    plain.setFocus();
    QTRY_VERIFY(plain.hasFocus());
    press({XK_Alt_L, XK_r});
    QTRY_COMPARE(triggered.count(), 2);
    QCOMPARE(triggered.at(1).at(0).toInt(), int(HotKeyPause));
    QCOMPARE(field.text(), QString("Alt+S"));
}

void TestHotkeyFieldX11::keyTakenByAnotherClientIsOccupied()
{
    const KeyCode keycode = XKeysymToKeycode(m_pDisplay, XK_k);
    const Window root = DefaultRootWindow(m_pDisplay);
    XGrabKey(m_pDisplay, keycode, ControlMask | Mod1Mask, root, False, GrabModeAsync, GrabModeAsync);
    XSync(m_pDisplay, False);

    CustomLineEdit field(nullptr);
    QVERIFY(field.setHotkeyText("Ctrl+Alt+K"));
    QCOMPARE(field.text(), QString("Ctrl+Alt+K"));
    QVERIFY(!field.setHotkeyText("Ctrl+Alt+J"));
    // The program's own keys are never reported as taken.
    QVERIFY(!field.setHotkeyText("Alt+S"));
    QVERIFY(field.setHotkeyText("Backspace"));
    QVERIFY(!field.setHotkeyText("No Hotkey"));

    XUngrabKey(m_pDisplay, keycode, ControlMask | Mod1Mask, root);
    XSync(m_pDisplay, False);
    QVERIFY(!field.setHotkeyText("Ctrl+Alt+K"));
}

QTEST_MAIN(TestHotkeyFieldX11)
#include "tst_HotkeyFieldX11.moc"
