/*
 * Opens message boxes, the input dialog and the colour dialog modally and answers them with clicks
 * and keys. Opening blocks until the box closes, so a test first schedules its answer with
 * whenModalShows() and then makes the blocking call; the answer runs in the box's own event loop.
 * What the answer reads from the box goes into locals of the test, which are compared once the
 * call has returned.
 */
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTest>
#include <QColor>
#include <QDialog>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "Framework/ui/YkColorDialog.h"
#include "Framework/ui/YkInputDialog.h"
#include "Framework/ui/YkMessageBox.h"

// Runs `action` on the modal box once it is up.
static void whenModalShows(std::function<void(QWidget *)> action)
{
    // The timer fires when the box starts its event loop. The action is copied because this
    // function returns before then; locals it captured by reference stay alive, since the test is
    // blocked in the modal call.
    QTimer::singleShot(0, [action]() {
        // Polls until a modal widget is there. If none appears, the macro leaves the lambda, so
        // the action is not run on null.
        QTRY_VERIFY(QApplication::activeModalWidget() != nullptr);
        action(QApplication::activeModalWidget());
    });
}

static void clickButtonWithText(QWidget *box, const QString &text)
{
    for (QPushButton *button : box->findChildren<QPushButton *>()) {
        // Drops the shortcut marker from a copy of the text, so "&Yes" matches "Yes". The
        // comparison is exact, including case.
        if (button->text().remove('&') == text) {
            QTest::mouseClick(button, Qt::LeftButton);
            // Stops at the first match, since the click may already have closed the box whose
            // buttons are being walked.
            return;
        }
    }
    QFAIL(qPrintable("no button " + text));
}

class TstYkMessageBox : public QObject
{
    Q_OBJECT
private slots:
    void staticBoxReturnsThePressedButton_data();
    void staticBoxReturnsThePressedButton();
    void objectFormReturnsTheAddedButtonsValue();
    void closingWithoutAButton_data();
    void closingWithoutAButton();
    void inputDialogKeepsTheTypedText();
    void colorDialogReportsTheAcceptedColour();
};

void TstYkMessageBox::staticBoxReturnsThePressedButton_data()
{
    // The kind selects the static function to call. The buttons and the expected answer are
    // QMessageBox values held as int.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QString>("press");
    QTest::addColumn<int>("expected");
    const int yesNo = QMessageBox::Yes | QMessageBox::No;
    const int okCancel = QMessageBox::Ok | QMessageBox::Cancel;
    QTest::newRow("question yes") << "question" << yesNo << "Yes" << int(QMessageBox::Yes);
    QTest::newRow("question no") << "question" << yesNo << "No" << int(QMessageBox::No);
    QTest::newRow("warning cancel") << "warning" << okCancel << "Cancel" << int(QMessageBox::Cancel);
    QTest::newRow("warning ok") << "warning" << okCancel << "OK" << int(QMessageBox::Ok);
    QTest::newRow("information ok") << "information" << int(QMessageBox::Ok) << "OK" << int(QMessageBox::Ok);
}

void TstYkMessageBox::staticBoxReturnsThePressedButton()
{
    QFETCH(QString, kind);
    QFETCH(int, buttons);
    QFETCH(QString, press);
    QFETCH(int, expected);
    QString shownText;
    QString shownTitle;
    int nButtonsWithPictures = 0;
    whenModalShows([&](QWidget *box) {
        // Everything is read before the click at the end, which closes the box; after the static
        // call returns there is no box left to ask.
        shownText = box->findChild<QLabel *>("labelinfo")->text();
        shownTitle = box->windowTitle();
        // The skins draw buttons as text; a theme's picture would sit in them unstyled.
        for (QPushButton *button : box->findChildren<QPushButton *>())
            nButtonsWithPictures += button->icon().isNull() ? 0 : 1;
        clickButtonWithText(box, press);
    });
    const auto standard = QMessageBox::StandardButtons(buttons);
    QMessageBox::StandardButton result = QMessageBox::NoButton;
    if (kind == "question")
        result = YkMessageBox::question(nullptr, "Title", "Message text", standard);
    else if (kind == "warning")
        result = YkMessageBox::warning(
            nullptr, "Title", "Message text", standard, QMessageBox::NoButton, QMessageBox::Cancel, false);
    else
        result = YkMessageBox::information(nullptr, "Title", "Message text", standard);
    QCOMPARE(int(result), expected);
    QCOMPARE(shownText, QString("Message text"));
    QCOMPARE(shownTitle, QString("Title"));
    QCOMPARE(nButtonsWithPictures, 0);
}

void TstYkMessageBox::objectFormReturnsTheAddedButtonsValue()
{
    YkMessageBox box(nullptr, false);
    box.setMsgTitle("Recorder");
    box.setLabelInfo("Recording failed (error code: 3001)");
    box.setIcon(YkMessageBox::Warning);
    // Clears the standard buttons, so that the two added next are the only ones, as the count
    // below confirms.
    box.setButtons(QDialogButtonBox::NoButton);
    // The label is free text, while the second argument is the value exec() returns when this
    // button is pressed.
    QPushButton *retry = box.addButton("Retry", QDialogButtonBox::Retry);
    QPushButton *cancel = box.addButton("Give up", QDialogButtonBox::Cancel);
    QVERIFY(retry && cancel);
    box.setDefaultButton(QDialogButtonBox::Retry);
    QCOMPARE(box.findChildren<QPushButton *>().size(), 2);
    QVERIFY(retry->isDefault());

    whenModalShows([&](QWidget *) { QTest::mouseClick(retry, Qt::LeftButton); });
    // The result is the button's value, not QDialog::Accepted or Rejected. The same box can be run
    // again, and each run gives its own answer.
    QCOMPARE(box.exec(), int(QDialogButtonBox::Retry));
    whenModalShows([&](QWidget *) { QTest::mouseClick(cancel, Qt::LeftButton); });
    QCOMPARE(box.exec(), int(QDialogButtonBox::Cancel));
    // Enter presses the default button.
    whenModalShows([&](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Return); });
    // Retry is still the default although the run before ended with the other button.
    QCOMPARE(box.exec(), int(QDialogButtonBox::Retry));
}

void TstYkMessageBox::closingWithoutAButton_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("escape");
    QTest::addColumn<int>("expected");
    // Closing gives the escape button's value if one is named, here Cancel.
    QTest::newRow("escape button answers")
        << int(QMessageBox::Ok | QMessageBox::Cancel) << int(QMessageBox::Cancel) << int(QMessageBox::Cancel);
    // With two buttons and no escape button, closing gives NoButton, so callers must expect an
    // answer that is neither Yes nor No.
    QTest::newRow("no escape button: no answer") << int(QMessageBox::Yes | QMessageBox::No)
                                                 << int(QMessageBox::NoButton) << int(QMessageBox::NoButton);
    // A lone button leaves no doubt, so closing counts as pressing it even though no escape button
    // is named.
    QTest::newRow("a single button answers")
        << int(QMessageBox::Ok) << int(QMessageBox::NoButton) << int(QMessageBox::Ok);
}

void TstYkMessageBox::closingWithoutAButton()
{
    QFETCH(int, buttons);
    QFETCH(int, escape);
    QFETCH(int, expected);
    whenModalShows([](QWidget *box) { QTest::keyClick(box, Qt::Key_Escape); });
    const auto result = YkMessageBox::question(nullptr, "Title", "Text",
        QMessageBox::StandardButtons(buttons), QMessageBox::NoButton, QMessageBox::StandardButton(escape));
    // The Escape key and the title bar's button have to agree, so both runs are held against the
    // same expected value.
    QCOMPARE(int(result), expected);

    // The title bar's close button counts as closing too.
    whenModalShows(
        [](QWidget *box) { QTest::mouseClick(box->findChild<QToolButton *>("btnClose"), Qt::LeftButton); });
    const auto closed = YkMessageBox::question(nullptr, "Title", "Text",
        QMessageBox::StandardButtons(buttons), QMessageBox::NoButton, QMessageBox::StandardButton(escape));
    QCOMPARE(int(closed), expected);
}

void TstYkMessageBox::inputDialogKeepsTheTypedText()
{
    YkInputDialog dialog;
    dialog.setLabelText("Preset name:");
    dialog.setTextValue("Old");
    dialog.setMaxInputLength(8);
    whenModalShows([](QWidget *modal) {
        auto *edit = modal->findChild<QLineEdit *>("edtText");
        // The old text has to go first, or "Old" would use up three of the eight characters
        // allowed.
        edit->clear();
        QTest::keyClicks(edit, "A much longer name");
        QTest::mouseClick(modal->findChild<QPushButton *>("btnOk"), Qt::LeftButton);
    });
    QVERIFY(dialog.exec() != 0);
    // The limit cuts the typing off: "A much l" is exactly eight characters, spaces included, and
    // the rest is dropped.
    QCOMPARE(dialog.textValue(), QString("A much l"));

    whenModalShows([](QWidget *modal) {
        QTest::mouseClick(modal->findChild<QPushButton *>("btnCancel"), Qt::LeftButton);
    });
    // Cancelling gives 0 and OK something else, so callers can test the result as a truth value.
    QCOMPARE(dialog.exec(), 0);
}

void TstYkMessageBox::colorDialogReportsTheAcceptedColour()
{
    YkColorDialog dialog(QColor(10, 20, 30));
    dialog.showAlpha(true);
    QCOMPARE(dialog.currentColor(), QColor(10, 20, 30));
    // There are two colours: the current one starts with the constructor's value, while the
    // selected one is invalid until the dialog has been accepted.
    QVERIFY(!dialog.selectedColor().isValid());
    whenModalShows([&](QWidget *modal) {
        // Changes the colour while the dialog is running, as a user would. The alpha of 128 must
        // still be there after OK.
        dialog.setCurrentColor(QColor(200, 100, 50, 128));
        QTest::mouseClick(modal->findChild<QPushButton *>("btnOk"), Qt::LeftButton);
    });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QCOMPARE(dialog.selectedColor(), QColor(200, 100, 50, 128));
    QCOMPARE(dialog.currentColor(), QColor(200, 100, 50, 128));

    // Cancel keeps the colour accepted before.
    whenModalShows([&](QWidget *modal) {
        dialog.setCurrentColor(Qt::green);
        QTest::mouseClick(modal->findChild<QPushButton *>("btnCancel"), Qt::LeftButton);
    });
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    // Green became the current colour but was not accepted, so the selected colour is still the
    // one from the first run.
    QCOMPARE(dialog.selectedColor(), QColor(200, 100, 50, 128));
}

QTEST_MAIN(TstYkMessageBox)
#include "tst_YkMessageBox.moc"
