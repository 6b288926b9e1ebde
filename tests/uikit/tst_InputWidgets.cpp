/*
 * Drives the custom spin box, line edit, text edit and time edit with synthetic keys, clicks and
 * focus changes, then checks the signals sent, the pixels grabbed or the text selected. The focus
 * tests put the widget beside a plain QLineEdit, which gives the focus somewhere else to go, and
 * first wait for their window to become active, because focus only settles in an active window.
 * Placeholders are coloured red so that countColour can find them in a grab.
 */
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QColor>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSpinBox>
#include <QString>
#include <QTime>
#include <QWidget>

#include "uikit/CustomFeedbackLineEdit.h"
#include "uikit/CustomSpin.h"
#include "uikit/CustomTextEdit.h"
#include "uikit/TextWidget.h"
#include "uikit/customTimeEdit.h"
#include "support/PostedEvents.h"

// The small input widgets as a form uses them: when a spin box reports, when
// the placeholders show, and what a click selects in the time edit.
class TestInputWidgets : public QObject
{
    Q_OBJECT
private slots:
    void spinReportsOnlyCommittedValues();
    void spinArrowKeysReportEachStep();
    void spinReturnThenFocusOutReportsTwice();
    void spinFocusWithoutChangeIsSilent();
    void lineEditPlaceholder_data();
    void lineEditPlaceholder();
    void textEditPlaceholderFollowsFocus();
    void emptyTipDrawsNothing();
    void timeEditClickSelectsSection();

private:
    struct Form
    {
        QWidget window;
        QLineEdit *other;
    };
    static int countColour(const QImage &image, const QColor &colour);
};

// Counts the pixels whose red, green and blue each differ from the wanted colour by less than 40,
// so that blended edges of smoothed text can count too. For pure red, (216, 39, 39) matches, while
// (215, 0, 0) is off by exactly 40 and does not. The result grows with the screen's scale factor,
// so callers compare it with zero or a low floor.
int TestInputWidgets::countColour(const QImage &image, const QColor &colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - colour.red()) < 40 && qAbs(c.green() - colour.green()) < 40
                && qAbs(c.blue() - colour.blue()) < 40)
                ++count;
        }
    }
    return count;
}

void TestInputWidgets::spinReportsOnlyCommittedValues()
{
    QWidget window;
    // The window is declared before its children here and in the tests below, so it is destroyed
    // last. The other way round it would delete children that live on the stack.
    CustomSpin spin(&window);
    spin.setRange(0, 500);
    spin.setValue(10);
    QLineEdit other(&window);
    other.move(0, 40);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Created after setValue(10), so the count starts at zero with the setup left out.
    QSignalSpy changed(&spin, QOverload<int>::of(&QSpinBox::valueChanged));

    spin.setFocus();
    spin.selectAll();
    // Typing passes through 1, 12 and 125, all within the range, yet none of them may be reported
    // while the box is still being edited.
    QTest::keyClicks(&spin, "125");
    QCOMPARE(changed.count(), 0);
    // The key goes to the window, not to the box, so the box sees only the loss of focus and must
    // commit on that alone.
    QTest::keyClick(&window, Qt::Key_Tab); // leaves the box
    QTRY_VERIFY(!spin.hasFocus());
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), 125);

    // Code and arrow buttons report as a plain spin box does.
    spin.setValue(7);
    // Going from 125 to 7 is a real change, so setValue adds exactly one report, without any focus
    // change.
    QCOMPARE(changed.count(), 2);
}

void TestInputWidgets::spinArrowKeysReportEachStep()
{
    QWidget window;
    CustomSpin spin(&window);
    spin.setRange(0, 100);
    spin.setValue(5);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    spin.setFocus();
    QSignalSpy changed(&spin, QOverload<int>::of(&QSpinBox::valueChanged));
    // The value goes 5, 6, 7, 6: each step is reported at once, although the box keeps the focus.
    QTest::keyClick(&spin, Qt::Key_Up);
    QTest::keyClick(&spin, Qt::Key_Up);
    QTest::keyClick(&spin, Qt::Key_Down);
    QCOMPARE(changed.count(), 3);
    QCOMPARE(changed.last().at(0).toInt(), 6);
}

void TestInputWidgets::spinReturnThenFocusOutReportsTwice()
{
    QWidget window;
    CustomSpin spin(&window);
    spin.setRange(0, 100);
    spin.setValue(1);
    QLineEdit other(&window);
    other.move(0, 40);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    spin.setFocus();
    QSignalSpy changed(&spin, QOverload<int>::of(&QSpinBox::valueChanged));
    spin.selectAll();
    QTest::keyClicks(&spin, "42");
    QCOMPARE(changed.count(), 0);
    QTest::keyClick(&spin, Qt::Key_Return);
    QCOMPARE(changed.count(), 1);
    other.setFocus();
    QTRY_VERIFY(!spin.hasFocus());
    // Losing the focus commits again although 42 was already reported on Return, so receivers must
    // cope with the same value arriving twice.
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.last().at(0).toInt(), 42);
}

void TestInputWidgets::spinFocusWithoutChangeIsSilent()
{
    QWidget window;
    CustomSpin spin(&window);
    spin.setValue(3);
    QLineEdit other(&window);
    other.move(0, 40);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QSignalSpy changed(&spin, QOverload<int>::of(&QSpinBox::valueChanged));
    spin.setFocus();
    // Without this wait the box might never have had the focus, and the zero count below would
    // prove nothing.
    QTRY_VERIFY(spin.hasFocus());
    other.setFocus();
    QTRY_VERIFY(!spin.hasFocus());
    QCOMPARE(changed.count(), 0);
}

void TestInputWidgets::lineEditPlaceholder_data()
{
    QTest::addColumn<bool>("showOnFocus");
    QTest::newRow("still shown while focused") << true;
    QTest::newRow("hidden on focus when asked") << false;
}

void TestInputWidgets::lineEditPlaceholder()
{
    QFETCH(bool, showOnFocus);
    QWidget window;
    // Created before the edit, so it comes first in the focus chain and takes the focus when the
    // window is activated. The first grab then sees the edit unfocused.
    QLineEdit other(&window);
    CustomFeedbackLineEdit edit(&window);
    edit.setGeometry(0, 40, 200, 30);
    edit.setTipTextClr(QColor(255, 0, 0));
    edit.setTipText("Your e-mail");
    // The other row leaves the setter uncalled, so it also pins down the default, which keeps the
    // tip visible.
    if (!showOnFocus)
        edit.setShowTipOnFocus(false);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(countColour(edit.grab().toImage(), Qt::red) > 10);
    edit.setFocus();
    QTRY_VERIFY(edit.hasFocus());
    if (showOnFocus)
        QVERIFY(countColour(edit.grab().toImage(), Qt::red) > 10);
    else
        QCOMPARE(countColour(edit.grab().toImage(), Qt::red), 0);
    // Real text removes the tip in both rows, even though the edit still has the focus.
    edit.setText("me@example.org");
    QCOMPARE(countColour(edit.grab().toImage(), Qt::red), 0);
}

void TestInputWidgets::textEditPlaceholderFollowsFocus()
{
    QWidget window;
    QLineEdit other(&window);
    CustomTextEdit edit(&window);
    edit.setGeometry(0, 40, 240, 120);
    edit.setTipTextClr(QColor(255, 0, 0));
    edit.setTipText("Describe the problem you met, in as much detail as you can, please.");
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    other.setFocus();
    QTRY_VERIFY(edit.overlay()->isVisible());
    // The overlay starts at (11, 4) and reaches the edit's bottom right corner: 240 - 11 = 229
    // wide and 120 - 4 = 116 high.
    QCOMPARE(edit.overlay()->geometry(), QRect(11, 4, 229, 116));
    QVERIFY(countColour(edit.grab().toImage(), Qt::red) > 20);

    edit.setFocus();
    QTRY_VERIFY(!edit.overlay()->isVisible());
    QCOMPARE(countColour(edit.grab().toImage(), Qt::red), 0);

    other.setFocus();
    QTRY_VERIFY(edit.overlay()->isVisible());

    // A click on the placeholder reaches the edit.
    QTest::mouseClick(edit.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 30));
    QTRY_VERIFY(edit.hasFocus());
    QTRY_VERIFY(!edit.overlay()->isVisible());
    QTest::keyClicks(&edit, "abc");
    other.setFocus();
    // The overlay is already hidden here, so a retrying check would pass at once. Pending events
    // get their turn first, so that a late show would be noticed.
    QVERIFY(waitForPostedEvents());
    QVERIFY(!edit.overlay()->isVisible());
}

void TestInputWidgets::emptyTipDrawsNothing()
{
    QWidget window;
    QLineEdit other(&window);
    CustomFeedbackLineEdit line(&window);
    // The tip colour is set but no tip text, so any stray drawing would show up as red.
    line.setTipTextClr(QColor(255, 0, 0));
    line.setGeometry(0, 40, 200, 30);
    CustomTextEdit text(&window);
    text.setTipTextClr(QColor(255, 0, 0));
    text.setGeometry(0, 80, 200, 80);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    other.setFocus();
    QVERIFY(waitForPostedEvents());
    QCOMPARE(countColour(line.grab().toImage(), Qt::red), 0);
    QCOMPARE(countColour(text.grab().toImage(), Qt::red), 0);
    QVERIFY(!text.overlay()->isVisible());
}

void TestInputWidgets::timeEditClickSelectsSection()
{
    customTimeEdit edit(nullptr);
    edit.setDisplayFormat("HH:mm");
    edit.setTime(QTime(12, 34));
    edit.resize(120, 30);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    // The line edit is the one the time edit holds inside itself. Clicks must go there, and its
    // selection is what the user sees.
    QLineEdit *line = edit.findChild<QLineEdit *>();
    QVERIFY(line);
    // Gives the x coordinate of a text position by moving the cursor there and reading its
    // rectangle, so no font metrics are assumed. Moving the cursor drops any selection.
    auto cursorX = [line](int position) {
        line->setCursorPosition(position);
        return line->inputMethodQuery(Qt::ImCursorRectangle).toRect().left();
    };
    const QPoint hour(cursorX(1), line->height() / 2);
    // In "12:34" position 1 lies inside the hours and 4 inside the minutes. Both points are taken
    // before the first click, because cursorX would disturb a selection.
    const QPoint minute(cursorX(4), line->height() / 2);

    QTest::mouseClick(line, Qt::LeftButton, Qt::NoModifier, hour);
    QCOMPARE(line->selectedText(), QString("12"));
    // A second click on the selected section clears the selection instead of renewing it.
    QTest::mouseClick(line, Qt::LeftButton, Qt::NoModifier, hour);
    QCOMPARE(line->selectedText(), QString());
    QTest::mouseClick(line, Qt::LeftButton, Qt::NoModifier, minute);
    QCOMPARE(line->selectedText(), QString("34"));
}

QTEST_MAIN(TestInputWidgets)
#include "tst_InputWidgets.moc"
