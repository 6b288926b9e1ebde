/*
 * Tests the field at two levels. The text cases call onHookKeyDown on a field that is never shown,
 * so neither focus nor the manager takes part. The focus tests show a real window and wait until
 * it is active, then send keys through the shared HotkeyManage instance and watch its trigger
 * switch. That instance outlives each test, so a field that goes away while focused has to leave
 * triggering on for the next one.
 */
#include <QSignalSpy>
#include <QTest>
#include <QColor>
#include <QImage>
#include <QLineEdit>
#include <QObject>
#include <QString>
#include <QWidget>

#include "hotkeys/HotkeyManage.h"
#include "hotkeys/CustomLineEdit.h"

// The hotkey field as its owner sees it: the text it shows for each key the
// keyboard hook reports, and the hand-over of the keys while it has focus.
class TestCustomLineEdit : public QObject
{
    Q_OBJECT
private slots:
    void keyCases_data();
    void keyCases();
    void escapeOnlyWhenAllowed();
    void returnEndsEditing();
    void focusPausesTriggeringAndTakesKeys();
    void onlyTheFocusedFieldReceivesKeys();
    void destroyingFocusedFieldRestoresTriggering();
    void focusFrameDrawnOnlyWithFocus();
};

// The first five columns stand in the argument order of onHookKeyDown. A row that expects "-"
// checks that the key leaves the field alone.
void TestCustomLineEdit::keyCases_data()
{
    QTest::addColumn<int>("ctrl");
    QTest::addColumn<int>("alt");
    QTest::addColumn<int>("shift");
    QTest::addColumn<int>("win");
    QTest::addColumn<int>("vk");
    QTest::addColumn<QString>("expected"); // "-" = text unchanged

    QTest::newRow("letter alone ignored") << 0 << 0 << 0 << 0 << int('A') << "-";
    QTest::newRow("digit alone ignored") << 0 << 0 << 0 << 0 << int('7') << "-";
    QTest::newRow("Shift+letter accepted") << 0 << 0 << 1 << 0 << int('A') << "Shift+A";
    QTest::newRow("Ctrl+Alt+digit") << 1 << 1 << 0 << 0 << int('3') << "Ctrl+Alt+3";
    QTest::newRow("all three modifiers") << 1 << 1 << 1 << 0 << int('Z') << "Ctrl+Alt+Shift+Z";
    // Win does not count as a modifier: alone with a letter it is refused, and next to Ctrl it is
    // left out of the text.
    QTest::newRow("Win+letter ignored") << 0 << 0 << 0 << 1 << int('K') << "-";
    QTest::newRow("Win+Ctrl+letter drops Win") << 1 << 0 << 0 << 1 << int('K') << "Ctrl+K";
    // Function keys need no modifier. Their codes run on from 112, so Fn is 111 + n: 116 gives F5
    // and 135 gives F24.
    QTest::newRow("F1 alone") << 0 << 0 << 0 << 0 << 112 << "F1";
    QTest::newRow("F5 alone") << 0 << 0 << 0 << 0 << 116 << "F5";
    QTest::newRow("F13 alone") << 0 << 0 << 0 << 0 << 124 << "F13";
    QTest::newRow("F24 alone") << 0 << 0 << 0 << 0 << 135 << "F24";
    QTest::newRow("Alt+F4") << 0 << 1 << 0 << 0 << 115 << "Alt+F4";
    // Backspace, Space and Delete clear the hotkey, with or without a modifier.
    QTest::newRow("Backspace") << 0 << 0 << 0 << 0 << 8 << "No Hotkey";
    QTest::newRow("Ctrl+Backspace") << 1 << 0 << 0 << 0 << 8 << "No Hotkey";
    QTest::newRow("Space") << 0 << 0 << 0 << 0 << 32 << "No Hotkey";
    QTest::newRow("Shift+Delete") << 0 << 0 << 1 << 0 << 46 << "No Hotkey";
    QTest::newRow("Esc not allowed") << 0 << 0 << 0 << 0 << 27 << "-";
    // From here on the rows hold a modifier, so it is the key itself that is refused and not the
    // lack of Ctrl, Alt or Shift.
    QTest::newRow("keypad 0 ignored") << 1 << 0 << 0 << 0 << 96 << "-";
    QTest::newRow("keypad 9 ignored") << 0 << 0 << 1 << 0 << 105 << "-";
    QTest::newRow("Tab ignored") << 1 << 0 << 0 << 0 << 9 << "-";
    QTest::newRow("arrow ignored") << 1 << 0 << 0 << 0 << 37 << "-";
    QTest::newRow("punctuation ignored") << 1 << 0 << 0 << 0 << 186 << "-";
    QTest::newRow("modifier key alone ignored") << 1 << 0 << 0 << 0 << 162 << "-";
}

void TestCustomLineEdit::keyCases()
{
    QFETCH(int, ctrl);
    QFETCH(int, alt);
    QFETCH(int, shift);
    QFETCH(int, win);
    QFETCH(int, vk);
    QFETCH(QString, expected);

    CustomLineEdit field(nullptr);
    // No row expects this text, so an accepted key has to change it. It is set before the spy
    // exists and is not counted.
    field.setText("Alt+S");
    QSignalSpy changed(&field, &QLineEdit::textChanged);
    field.onHookKeyDown(ctrl, alt, shift, win, vk);
    if (expected == "-") {
        QCOMPARE(field.text(), QString("Alt+S"));
        QCOMPARE(changed.count(), 0);
    } else {
        QCOMPARE(field.text(), expected);
        // One signal means the new text is set in one go, with no empty or partial text in
        // between.
        QCOMPARE(changed.count(), 1);
    }
}

void TestCustomLineEdit::escapeOnlyWhenAllowed()
{
    CustomLineEdit field(nullptr);
    field.setText("F2");
    // Ctrl is held in both calls: it does not let Esc through while Esc is not allowed, and it is
    // left out of the text once it is.
    field.onHookKeyDown(1, 0, 0, 0, 27);
    QCOMPARE(field.text(), QString("F2"));
    field.setAllowEsc(true);
    field.onHookKeyDown(1, 0, 0, 0, 27);
    QCOMPARE(field.text(), QString("Esc"));
}

void TestCustomLineEdit::returnEndsEditing()
{
    CustomLineEdit field(nullptr);
    field.setText("Ctrl+F9");
    // A QLineEdit also emits editingFinished when it loses focus. This field never has focus, so
    // the one signal counted can come only from the Return key.
    QSignalSpy finished(&field, &QLineEdit::editingFinished);
    field.onHookKeyDown(0, 0, 0, 0, 13);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(field.text(), QString("Ctrl+F9"));
}

void TestCustomLineEdit::focusPausesTriggeringAndTakesKeys()
{
    HotkeyManage *manager = HotkeyManage::instance();
    QWidget window;
    QLineEdit other(&window);
    CustomLineEdit field(&window);
    field.move(0, 40);
    window.show();
    // A widget gets keyboard focus only in an active window, so without this wait the focus checks
    // below would time out.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QSignalSpy triggered(manager, &HotkeyManage::hotkeyPressEvent);

    field.setFocus();
    QTRY_VERIFY(field.hasFocus());
    QVERIFY(!manager->isTriggerEnabled());
    // Alt+S starts recording normally; while the field has focus it is a key to record.
    manager->onHookKeyDown(0, 1, 0, 0, 'S');
    QCOMPARE(field.text(), QString("Alt+S"));
    QCOMPARE(triggered.count(), 0);

    // The field has to lose focus to a sibling to hand the keys back. The next key then goes the
    // other way: it triggers an action and leaves the recorded Alt+S as it was.
    other.setFocus();
    QTRY_VERIFY(other.hasFocus());
    QVERIFY(manager->isTriggerEnabled());
    manager->onHookKeyDown(1, 0, 1, 0, 'R');
    QCOMPARE(field.text(), QString("Alt+S"));
    QCOMPARE(triggered.count(), 1);
    QCOMPARE(triggered.at(0).at(0).toInt(), int(HotKeyZoom));
}

void TestCustomLineEdit::onlyTheFocusedFieldReceivesKeys()
{
    HotkeyManage *manager = HotkeyManage::instance();
    QWidget window;
    CustomLineEdit first(&window);
    CustomLineEdit second(&window);
    second.move(0, 40);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    first.setFocus();
    QTRY_VERIFY(first.hasFocus());
    // Focus passes straight from one field to the other. Losing it turns triggering on and gaining
    // it turns it off, so the switch must end off.
    second.setFocus();
    QTRY_VERIFY(second.hasFocus());
    QVERIFY(!manager->isTriggerEnabled());
    // The signal is emitted directly, so a field still connected after losing focus would show the
    // key as well.
    emit manager->onKeyDown(1, 0, 0, 0, 'Q');
    QCOMPARE(second.text(), QString("Ctrl+Q"));
    QCOMPARE(first.text(), QString());
}

void TestCustomLineEdit::destroyingFocusedFieldRestoresTriggering()
{
    HotkeyManage *manager = HotkeyManage::instance();
    QWidget window;
    // Made on the heap so that it can be deleted while it has focus and the window lives on.
    // Deleting a child takes it off its parent, so the window does not delete it again.
    auto *field = new CustomLineEdit(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    QVERIFY(!manager->isTriggerEnabled());
    delete field;
    QVERIFY(manager->isTriggerEnabled());
    emit manager->onKeyDown(1, 0, 0, 0, 'Q'); // nobody is connected any more
}

void TestCustomLineEdit::focusFrameDrawnOnlyWithFocus()
{
    QWidget window;
    QLineEdit other(&window);
    CustomLineEdit field(&window);
    field.setGeometry(0, 40, 120, 30);
    field.setSelectColor(QColor(255, 0, 0));
    field.setPenWidth(4);
    field.setXRadius(0);
    field.setYRadius(0);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Focus is put on the other field first, so that the first picture surely shows this one
    // without focus.
    other.setFocus();
    QTRY_VERIFY(other.hasFocus());
    // The limits leave room for smoothed edges, where the red is mixed with the background.
    auto redAt = [](const QImage &image, int x, int y) {
        const QColor c = image.pixelColor(x, y);
        return c.red() > 200 && c.green() < 60 && c.blue() < 60;
    };
    QImage image = field.grab().toImage();
    QVERIFY(!redAt(image, 2, 15));

    field.setFocus();
    QTRY_VERIFY(field.hasFocus());
    image = field.grab().toImage();
    // Frame inset by penWidth / 2 = 2 pixels on every side.
    QVERIFY(redAt(image, 2, 15));
    // With a 4 pixel pen the right side covers about x 116 to 119 of 120 and the bottom y 26 to 29
    // of 30, so 117 and 27 lie well inside. The last check, in the middle, shows that the frame is
    // not filled.
    QVERIFY(redAt(image, 117, 15));
    QVERIFY(redAt(image, 60, 2));
    QVERIFY(redAt(image, 60, 27));
    QVERIFY(!redAt(image, 60, 15));
}

QTEST_MAIN(TestCustomLineEdit)
#include "tst_CustomLineEdit.moc"
