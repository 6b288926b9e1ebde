/*
 * Runs the silenceable prompts, presses their buttons from inside exec(), and checks the shown
 * texts, the dialog result and what the settings store holds afterwards. The store is one object
 * for the whole process, so it is emptied before each run of a test. The same executable has a
 * second role: started with "--prompt" and a type number, it skips the tests, plays a program that
 * wants to show that prompt, and reports through its exit code. The restart test launches it twice
 * in this way to see whether a stored flag outlives the process.
 */
#include "uikit/DlgWarningCliped.h"
#include "uikit/DlgWarningRemind.h"

#include "Framework/YkProductInfo.h"
#include "Framework/YkSettings.h"
#include "UiKitTestHelp.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QProcess>

// Removes each key the store lists, so that later checks for an empty store or for exactly one key
// see only what the dialog under test wrote.
static void clearStore()
{
    for (const QString &strKey : YkSettings::instance()->allKeys())
        YkSettings::instance()->removeApplicationParam(strKey);
}

// What a caller of a silenceable prompt does (read the flag, show only while
// it is false), as a fresh program run: ticks the box when it is offered and
// presses OK. Exit code: 10 when the prompt was not shown, else exec()'s result.
static int runPromptAsCaller(int type)
{
    // An empty key means the type has no flag to read, so its prompt is shown on each run. A flag
    // that was never stored reads as false through the default argument.
    const QString strKey = DlgWarningRemind::remindKey(type);
    if (!strKey.isEmpty() && YkSettings::instance()->applicationParam(strKey, false).toBool())
        return 10;
    // Reached only when the prompt is not silenced. 10 lies outside QDialog's own 0 (Rejected) and
    // 1 (Accepted), so the parent process can tell a skipped prompt from an answered one.
    DlgWarningRemind dlg(nullptr, type);
    return execWith(dlg, [&dlg]() {
        QCheckBox *pBox = dlg.findChild<QCheckBox *>("chbRemindAgain");
        // A hidden box is left alone, since a user could not tick it either.
        if (pBox->isVisible())
            pBox->setChecked(true);
        QTest::mouseClick(dlg.findChild<QToolButton *>("btnOK"), Qt::LeftButton);
    });
}

class TstWarningRemind : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and again before each data row, so no row sees
    // a flag left by the one before.
    void init() { clearStore(); }
    // A slot whose name ends in _data is not run as a test. It fills the table for the slot of the
    // same name without the ending, and the column names must match those given to QFETCH there.
    void showsItsTextsAndButtons_data();
    void showsItsTextsAndButtons();
    void okStoresTheBoxOnlyForTypesWithAFlag_data();
    void okStoresTheBoxOnlyForTypesWithAFlag();
    void cancelEscapeAndCloseStoreNothing_data();
    void cancelEscapeAndCloseStoreNothing();
    void tickedAndConfirmedStaysSilentAfterRestart_data();
    void tickedAndConfirmedStaysSilentAfterRestart();
    void trimmedExportPromptAnswersTwoOnClose();
    void microphonePromptHasNoCloseButton();
};

void TstWarningRemind::showsItsTextsAndButtons_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("box"); // empty: hidden
    QTest::addColumn<QString>("ok");
    QTest::addColumn<QString>("cancel"); // empty: hidden
    const QString strRemind = "Don't remind me";
    const QString strAdmin = "Always run as administrator";
    QTest::newRow("0 game mode needs admin")
        << 0 << "Game recording mode requires administrator privileges to start. Run as administrator now?"
        << strAdmin << "OK"
        << "Cancel";
    QTest::newRow("1 task mode needs admin") << 1
                                             << "Access Denied: Scheduled task mode requires administrator "
                                                "privileges to start. Run as administrator now?"
                                             << strAdmin << "OK"
                                             << "Cancel";
    QTest::newRow("2 area over 4K")
        << 2
        << "The current recording area is over 3840x2160. We'll save the recording "
           "with the maximum size (3840x2160)"
        << strRemind << "OK" << QString();
    QTest::newRow("3 file saved")
        << 3
        << "The recording file will be automatically saved to the local computer. And "
           "you can preview it in History later."
        << strRemind << "OK" << QString();
    QTest::newRow("4 export trimmed")
        << 4 << "Do you want to export the trimed video when you exit the Preview?" << QString() << "Yes"
        << "No";
    QTest::newRow("6 reconfigure speaker")
        << 6
        << "Reconfigure settings of the built-in speaker needs you to reinstall "
           "it and restart your computer. Are you sure to reconfigure?"
        << strRemind << "Yes"
        << "No";
    QTest::newRow("7 microphone denied")
        << 7
        << "You have denied the app access to the microphone. Please click the "
           "\"Resend\" button to send the authorization request again."
        << QString() << "Resend"
        << "Close";
    QTest::newRow("8 clear editings") << 8 << "Are you sure to clear all the editings?" << strRemind << "Yes"
                                      << "No";
    // Type 5 and a number outside the known range, such as 42, share one fallback: an empty
    // message, the reminder box, and OK with Cancel.
    QTest::newRow("5 unused") << 5 << QString() << strRemind << "OK"
                              << "Cancel";
    QTest::newRow("42 unknown") << 42 << QString() << strRemind << "OK"
                                << "Cancel";
}

void TstWarningRemind::showsItsTextsAndButtons()
{
    QFETCH(int, type);
    QFETCH(QString, message);
    QFETCH(QString, box);
    QFETCH(QString, ok);
    QFETCH(QString, cancel);
    DlgWarningRemind dlg(nullptr, type);
    dlg.show();
    // A child widget reports isVisible() as false until its window is shown, so the visibility
    // checks below mean something only after this wait.
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(dlg.windowTitle(), YkProductInfo::instance()->productName(QString()));
    QCOMPARE(dlg.findChild<QLabel *>("lblTipText")->text(), message);
    QCheckBox *pBox = dlg.findChild<QCheckBox *>("chbRemindAgain");
    // An empty text in the table stands for a hidden widget. For type 4 the box column is empty,
    // so the box must be hidden and its text is not compared.
    QCOMPARE(pBox->isVisible(), !box.isEmpty());
    if (!box.isEmpty())
        QCOMPARE(pBox->text(), box);
    QVERIFY(!pBox->isChecked());
    QCOMPARE(dlg.findChild<QToolButton *>("btnOK")->text(), ok);
    QToolButton *pCancel = dlg.findChild<QToolButton *>("btnCancel");
    QCOMPARE(pCancel->isVisible(), !cancel.isEmpty());
    if (!cancel.isEmpty())
        QCOMPARE(pCancel->text(), cancel);
}

void TstWarningRemind::okStoresTheBoxOnlyForTypesWithAFlag_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("tick");
    QTest::addColumn<QString>("key"); // empty: nothing may be written
    // Nine types with two tick states give 18 rows. OK writes the box as it stands, so an unticked
    // box must store false rather than leave the key out.
    for (bool bTick : {true, false}) {
        const char *pszTick = bTick ? " ticked" : " unticked";
        // Types 0 and 1 share one key, so an answer given to either prompt counts for both.
        QTest::newRow(QByteArray("0").append(pszTick)) << 0 << bTick << "UserAdminStart";
        QTest::newRow(QByteArray("1").append(pszTick)) << 1 << bTick << "UserAdminStart";
        QTest::newRow(QByteArray("2").append(pszTick)) << 2 << bTick << "Remind/ScaleTo4K";
        QTest::newRow(QByteArray("3").append(pszTick)) << 3 << bTick << "Remind/FileSaved";
        QTest::newRow(QByteArray("6").append(pszTick)) << 6 << bTick << "Remind/ChangChannel";
        QTest::newRow(QByteArray("8").append(pszTick)) << 8 << bTick << "Remind/CanvasClear";
        // These three types have no flag, so the store must stay empty whichever way the box is
        // set.
        QTest::newRow(QByteArray("4").append(pszTick)) << 4 << bTick << QString();
        QTest::newRow(QByteArray("7").append(pszTick)) << 7 << bTick << QString();
        QTest::newRow(QByteArray("42").append(pszTick)) << 42 << bTick << QString();
    }
}

void TstWarningRemind::okStoresTheBoxOnlyForTypesWithAFlag()
{
    QFETCH(int, type);
    QFETCH(bool, tick);
    QFETCH(QString, key);
    DlgWarningRemind dlg(nullptr, type);
    const int nResult = execWith(dlg, [&dlg, tick]() {
        // Even a hidden box that is ticked must not reach the store.
        dlg.findChild<QCheckBox *>("chbRemindAgain")->setChecked(tick);
        clickButton(dlg.findChild<QToolButton *>("btnOK"));
    });
    QCOMPARE(nResult, int(QDialog::Accepted));
    const QStringList lstKeys = YkSettings::instance()->allKeys();
    if (key.isEmpty()) {
        QVERIFY2(lstKeys.isEmpty(), qPrintable(lstKeys.join(',')));
    } else {
        // Comparing the whole list also catches a second key written next to the expected one.
        QCOMPARE(lstKeys, QStringList{key});
        const QVariant value = YkSettings::instance()->applicationParam(key);
        // The stored type is checked apart from the value, because toBool() would also convert
        // text such as "true" and hide a flag saved as a string.
        QCOMPARE(value.userType(), int(QMetaType::Bool));
        QCOMPARE(value.toBool(), tick);
    }
}

void TstWarningRemind::cancelEscapeAndCloseStoreNothing_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("how");
    // Three types with three ways out, less the one skipped below, give eight rows.
    for (int type : {2, 6, 8}) {
        for (const char *pszHow : {"cancel", "escape", "close"}) {
            if (type == 2 && QByteArray(pszHow) == "cancel")
                continue; // type 2 has no cancel button
            QTest::newRow(qPrintable(QString("%1 %2").arg(type).arg(pszHow))) << type << QString(pszHow);
        }
    }
}

void TstWarningRemind::cancelEscapeAndCloseStoreNothing()
{
    QFETCH(int, type);
    QFETCH(QString, how);
    DlgWarningRemind dlg(nullptr, type);
    const int nResult = execWith(dlg, [&dlg, how]() {
        // The box is ticked first, so that a write on the way out would leave a key behind for the
        // last check to find.
        dlg.findChild<QCheckBox *>("chbRemindAgain")->setChecked(true);
        declineDialog(dlg, how);
    });
    QCOMPARE(nResult, int(QDialog::Rejected));
    QVERIFY(YkSettings::instance()->allKeys().isEmpty());
}

void TstWarningRemind::tickedAndConfirmedStaysSilentAfterRestart_data()
{
    // The "silenced" column tells what the second run must do: true expects exit code 10, false
    // expects the prompt to be shown and accepted again.
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("silenced");
    QTest::newRow("2 area over 4K") << 2 << true;
    QTest::newRow("3 file saved") << 3 << true;
    QTest::newRow("6 reconfigure speaker") << 6 << true;
    QTest::newRow("8 clear editings") << 8 << true;
    QTest::newRow("4 export trimmed never writes") << 4 << false;
    QTest::newRow("7 microphone denied never writes") << 7 << false;
}

void TstWarningRemind::tickedAndConfirmedStaysSilentAfterRestart()
{
    QFETCH(int, type);
    QFETCH(bool, silenced);
    const QStringList lstArgs{"--prompt", QString::number(type)};
    // Without this the child processes could still find flags that init() has removed only in this
    // one.
    YkSettings::instance()->flush(); // the prompts read the store in a process of their own
    // For type 2 the first run finds no flag, ticks the box, presses OK and exits with 1; the
    // second finds the flag set and exits with 10. For type 4 there is no flag, so both runs exit
    // with 1. QProcess::execute() gives a negative number when the program cannot start or
    // crashes, so that is not mistaken for either.
    QCOMPARE(QProcess::execute(QCoreApplication::applicationFilePath(), lstArgs), int(QDialog::Accepted));
    const int nSecond = QProcess::execute(QCoreApplication::applicationFilePath(), lstArgs);
    QCOMPARE(nSecond, silenced ? 10 : int(QDialog::Accepted));
}

void TstWarningRemind::trimmedExportPromptAnswersTwoOnClose()
{
    struct Case
    {
        const char *pszHow;
        int nResult;
    };
    // The title bar's close button has a result of its own, 2, while Escape and No both give 0. A
    // caller that tests only for zero or non-zero would take closing for Yes.
    for (const Case &c : {Case{"close", 2}, Case{"escape", 0}, Case{"yes", 1}, Case{"no", 0}}) {
        // Each case gets a new dialog, so no result or state carries over from the one before.
        DlgWarningCliped dlg(nullptr);
        const QByteArray how(c.pszHow);
        const int nResult = execWith(dlg, [&dlg, how]() {
            if (how == "close")
                clickButton(titleCloseButton(dlg));
            else if (how == "escape")
                QTest::keyClick(&dlg, Qt::Key_Escape);
            else
                clickButton(dlg.findChild<QToolButton *>(how == "yes" ? "btnOK" : "btnCancel"));
        });
        // The loop has no data rows to name a failure, so the case's own word is passed as the
        // message.
        QVERIFY2(nResult == c.nResult, c.pszHow);
    }
    QVERIFY(YkSettings::instance()->allKeys().isEmpty());
}

void TstWarningRemind::microphonePromptHasNoCloseButton()
{
    DlgWarningRemind dlg(nullptr, MicrophoneDenied);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QVERIFY(!(Qt::WindowFlags(dlg.windowFlagsValue()) & Qt::WindowCloseButtonHint));
    QToolButton *pClose = titleCloseButton(dlg);
    // The button may be absent or merely hidden; either counts as having none.
    QVERIFY(!pClose || !pClose->isVisible());
    // A prompt of another type serves as the counter-check: it proves that titleCloseButton() does
    // find a visible button where there is one, so the check above cannot pass just because the
    // lookup fails.
    DlgWarningRemind other(nullptr, ClearEditings);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    QVERIFY(titleCloseButton(other) && titleCloseButton(other)->isVisible());
}

// QTEST_MAIN is not used because the "--prompt" arguments must be handled before Qt Test parses
// the command line. The application object comes first, as both branches create widgets.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Three arguments are required because argv[2] is read next. Text that is not a number becomes
    // 0 through toInt() and so runs the prompt of type 0.
    if (argc >= 3 && qstrcmp(argv[1], "--prompt") == 0)
        return runPromptAsCaller(QByteArray(argv[2]).toInt());
    TstWarningRemind test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_WarningRemind.moc"
