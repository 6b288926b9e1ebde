// The standard message boxes as the user meets them: which buttons they
// offer, what their labels say and what pressing each one answers.
#include "Framework/ui/YkMessageBox.h"
#include "app/Utils.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTest>
#include <QDialog>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace {

// Runs the action on the next modal dialog once it is open; a dialog that
// never opens leaves nothing behind for the next test.
class OnNextModal
{
public:
    // Must be created before the call that opens the dialog: that call blocks in the dialog's own
    // event loop, and this timer, firing every 20 ms inside that loop, is what gets the action
    // run.
    explicit OnNextModal(std::function<void(QDialog *)> action)
        : m_action(std::move(action))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // Stopped before the action runs, because the action may itself process events, and a
            // further tick would then run it a second time on the same dialog.
            m_timer.stop();
            m_bActed = true;
            m_action(dialog);
        });
        m_timer.start(20);
    }
    bool acted() const { return m_bActed; }

private:
    std::function<void(QDialog *)> m_action;
    // Declared after m_action and so destroyed before it. The timer's end also ends the
    // connection, so the captured this is not used once the object is gone.
    QTimer m_timer;
    bool m_bActed = false;
};

// Takes just the push buttons whose direct parent is named "buttonBox", leaving out others in the
// dialog. The texts are sorted, so expected lists are written in alphabetical order, whatever the
// order on screen.
QStringList buttonTexts(QDialog *dialog)
{
    QStringList texts;
    for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
        if (button->parent() && button->parent()->objectName() == "buttonBox")
            texts << button->text();
    }
    texts.sort();
    return texts;
}

// Presses the first button with this text and returns at once, since the click may close the
// dialog and end the list's usefulness. A text that is not found marks the test as failed.
void clickButton(QDialog *dialog, const QString &text)
{
    for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
        if (button->text() == text && button->parent() && button->parent()->objectName() == "buttonBox") {
            button->click();
            return;
        }
    }
    QFAIL(qPrintable("no button " + text));
}

QString labelText(QDialog *dialog)
{
    auto *label = dialog->findChild<QLabel *>("labelinfo");
    return label ? label->text() : QString();
}

} // namespace

class TestAppMessages : public QObject
{
    Q_OBJECT
private slots:
    void errorReportBox_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QString>("press");
        QTest::addColumn<int>("expected");
        // The answers are the function's own numbers: 4 for Retry, and 2 for both Cancel and OK,
        // so a caller cannot tell those two apart.
        QTest::newRow("type 6 retry") << 6 << QStringList({"Cancel", "Retry"}) << "Retry" << 4;
        QTest::newRow("type 6 relabelled ok") << 6 << QStringList({"Cancel", "Retry"}) << "Cancel" << 2;
        QTest::newRow("type 5 ok") << 5 << QStringList({"OK"}) << "OK" << 2;
        QTest::newRow("type 7 ok") << 7 << QStringList({"OK"}) << "OK" << 2;
    }

    void errorReportBox()
    {
        QFETCH(int, type);
        QFETCH(QStringList, buttons);
        QFETCH(QString, press);
        QFETCH(int, expected);
        QStringList seen;
        QString label;
        // Starts at a value the function is not expected to return, so an action that never ran
        // cannot pass for a refused report.
        int nested = -1;
        OnNextModal closer([&](QDialog *box) {
            seen = buttonTexts(box);
            label = labelText(box);
            // A second report while this one is open is turned away at once.
            nested = showErrorReportBox(nullptr, type, "again");
            // Comes last in the action, as the texts and the nested call need the box still open.
            clickButton(box, press);
        });
        // Returns once the action has pressed the button, so seen, label and nested are filled by
        // the time they are compared.
        QCOMPARE(showErrorReportBox(nullptr, type, "Recording failed (error code: 2003)"), expected);
        QCOMPARE(seen, buttons);
        QVERIFY(label.startsWith("Recording failed (error code: 2003)"));
        QVERIFY(label.contains("Report error message"));
        // 3 is the answer to a report that was turned away, distinct from the 2 and 4 that a
        // pressed button gives.
        QCOMPARE(nested, 3);
    }

    void privacyBoxCarriesHelpLink()
    {
        QString label;
        OnNextModal closer([&](QDialog *box) {
            label = labelText(box);
            box->reject();
        });
        QCOMPARE(showErrorReportBox(nullptr, 4, "No access to the microphone."), 2);
        // The link follows the message directly, with no blank or line break between them.
        QVERIFY(label.startsWith("No access to the microphone.<a href="));
        QVERIFY(label.contains("Get More Help "));
        // The box is free again once closed.
        OnNextModal again([](QDialog *box) { box->reject(); });
        QCOMPARE(showErrorReportBox(nullptr, 4, "x"), 2);
        // Shows that the second call really opened a box and did not answer 2 without one.
        QVERIFY(again.acted());
    }

    void guidePageClosedIsNotAccepted()
    {
        OnNextModal closer([](QDialog *guide) { guide->reject(); });
        // Type 0 opens a guide dialog, and closing it answers 0. The check of acted() below is
        // needed because 0 alone would not show that a dialog appeared.
        QCOMPARE(showErrorReportBox(nullptr, 0, "microphone"), 0);
        QVERIFY(closer.acted());
    }

    void topWarningButtons_data()
    {
        QTest::addColumn<bool>("withCancel");
        QTest::addColumn<QString>("press");
        QTest::addColumn<int>("expected");
        QTest::newRow("ok only") << false << "OK" << int(QMessageBox::Ok);
        QTest::newRow("ok of two") << true << "OK" << int(QMessageBox::Ok);
        QTest::newRow("cancel") << true << "Cancel" << int(QMessageBox::Cancel);
    }

    void topWarningButtons()
    {
        QFETCH(bool, withCancel);
        QFETCH(QString, press);
        QFETCH(int, expected);
        // Read inside the action, while the box exists; starting at false makes a box that never
        // opened fail the check.
        bool onTop = false;
        OnNextModal closer([&](QDialog *box) {
            onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            clickButton(box, press);
        });
        QCOMPARE(topWarning(nullptr, "The folder is full.", withCancel), expected);
        QVERIFY(onTop);
    }

    // The caller's text replaces the label of the single button, but the answer is still the code
    // of Ok, so callers need not know the text.
    void messageWithOwnButtonText()
    {
        QStringList seen;
        OnNextModal closer([&](QDialog *box) {
            seen = buttonTexts(box);
            clickButton(box, "Restart Now");
        });
        QCOMPARE(showMessageWithButton(nullptr, "Please restart your computer.", "Restart Now"),
            int(QMessageBox::Ok));
        QCOMPARE(seen, QStringList({"Restart Now"}));
    }
};

// Message boxes are widgets, so this needs the main function that creates a QApplication.
QTEST_MAIN(TestAppMessages)
#include "tst_AppMessages.moc"
