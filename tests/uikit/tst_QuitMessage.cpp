/*
 * Checks the dialog that asks whether to exit or go to the tray, and what it leaves in the
 * application settings. The settings object is shared by the whole process, so init empties it
 * before each test and each data row. Tests that close the dialog pass execWith a callback that
 * works the buttons while the dialog is modal, then check the result code and the stored keys.
 */
#include "uikit/DlgQuitMessage.h"

#include "Framework/YkProductInfo.h"
#include "Framework/YkSettings.h"
#include "UiKitTestHelp.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

static void clearStore()
{
    for (const QString &strKey : YkSettings::instance()->allKeys())
        YkSettings::instance()->removeApplicationParam(strKey);
}

// Returns the raw variant so that callers can check the stored type as well as the value.
static QVariant stored(const char *pszKey)
{
    return YkSettings::instance()->applicationParam(pszKey);
}

class TstQuitMessage : public QObject
{
    Q_OBJECT
private slots:
    void init() { clearStore(); }
    void showsTheQuestionWithTrayPreselected();
    void okStoresTheAnswerAndTheBox_data();
    void okStoresTheAnswerAndTheBox();
    void storedAnswerIsPreselectedNextTime();
    void cancelEscapeAndCloseChangeNothing_data();
    void cancelEscapeAndCloseChangeNothing();
};

void TstQuitMessage::showsTheQuestionWithTrayPreselected()
{
    DlgQuitMessage dlg(nullptr);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(dlg.windowTitle(), YkProductInfo::instance()->productName(QString()));
    // The question ends in the full-width question mark U+FF1F, so a plain one would not match.
    QCOMPARE(
        dlg.findChild<QLabel *>("label")->text(), QString("Are you sure you want to exit program\uff1f"));
    QRadioButton *pTray = dlg.findChild<QRadioButton *>("rdbTray");
    QRadioButton *pClose = dlg.findChild<QRadioButton *>("rdbClose");
    QCOMPARE(pTray->text(), QString("Minimize to system tray"));
    QCOMPARE(pClose->text(), QString("Exit program"));
    // Nothing is stored at this point, so this is the default: leaving the program takes a
    // deliberate choice.
    QVERIFY(pTray->isChecked());
    QVERIFY(!pClose->isChecked());
    QCOMPARE(dlg.findChild<QCheckBox *>("chbRemindAgain")->text(), QString("Don't remind me"));
    QCOMPARE(dlg.findChild<QToolButton *>("btnOK")->text(), QString("OK"));
    QCOMPARE(dlg.findChild<QToolButton *>("btnCancel")->text(), QString("Cancel"));
    // The two answers exclude each other.
    clickButton(pClose);
    QVERIFY(pClose->isChecked());
    QVERIFY(!pTray->isChecked());
}

void TstQuitMessage::okStoresTheAnswerAndTheBox_data()
{
    QTest::addColumn<bool>("exit");
    QTest::addColumn<bool>("tick");
    QTest::newRow("tray, ask again") << false << false;
    QTest::newRow("tray, don't remind") << false << true;
    QTest::newRow("exit, ask again") << true << false;
    QTest::newRow("exit, don't remind") << true << true;
}

void TstQuitMessage::okStoresTheAnswerAndTheBox()
{
    QFETCH(bool, exit);
    QFETCH(bool, tick);
    DlgQuitMessage dlg(nullptr);
    const int nResult = execWith(dlg, [&dlg, exit, tick]() {
        clickButton(dlg.findChild<QRadioButton *>(exit ? "rdbClose" : "rdbTray"));
        dlg.findChild<QCheckBox *>("chbRemindAgain")->setChecked(tick);
        clickButton(dlg.findChild<QToolButton *>("btnOK"));
    });
    QCOMPARE(nResult, int(QDialog::Accepted));
    // toBool() would also accept a text such as "true", so the type is checked first.
    QCOMPARE(stored("CloseWhenClose").userType(), int(QMetaType::Bool));
    QCOMPARE(stored("CloseWhenClose").toBool(), exit);
    QCOMPARE(stored("Remind/Close").userType(), int(QMetaType::Bool));
    // The key holds the state of the "Don't remind me" box, so true means that the user does not
    // want to be asked again, whatever the key's name suggests.
    QCOMPARE(stored("Remind/Close").toBool(), tick);
}

void TstQuitMessage::storedAnswerIsPreselectedNextTime()
{
    {
        // The inner block destroys this dialog before the next one is built, so the choice can
        // only come back through the settings.
        DlgQuitMessage dlg(nullptr);
        execWith(dlg, [&dlg]() {
            clickButton(dlg.findChild<QRadioButton *>("rdbClose"));
            clickButton(dlg.findChild<QToolButton *>("btnOK"));
        });
    }
    DlgQuitMessage again(nullptr);
    // The dialog is never shown, so the stored answer must be in place once the constructor
    // returns.
    QVERIFY(again.findChild<QRadioButton *>("rdbClose")->isChecked());
    QVERIFY(!again.findChild<QRadioButton *>("rdbTray")->isChecked());
}

void TstQuitMessage::cancelEscapeAndCloseChangeNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("cancel") << "cancel";
    QTest::newRow("escape") << "escape";
    QTest::newRow("close button") << "close";
}

void TstQuitMessage::cancelEscapeAndCloseChangeNothing()
{
    QFETCH(QString, how);
    // Stores the opposite of what is clicked below, so a write on the way out would turn it to
    // true and be noticed.
    YkSettings::instance()->setApplicationParam("CloseWhenClose", false);
    DlgQuitMessage dlg(nullptr);
    const int nResult = execWith(dlg, [&dlg, how]() {
        clickButton(dlg.findChild<QRadioButton *>("rdbClose"));
        dlg.findChild<QCheckBox *>("chbRemindAgain")->setChecked(true);
        declineDialog(dlg, how);
    });
    QCOMPARE(nResult, int(QDialog::Rejected));
    QCOMPARE(stored("CloseWhenClose").toBool(), false);
    // The store was emptied before this row, so the key must still be missing. Checking its value
    // alone would not reveal a stored false.
    QVERIFY(!YkSettings::instance()->containsApplicationParam("Remind/Close"));
}

QTEST_MAIN(TstQuitMessage)
#include "tst_QuitMessage.moc"
