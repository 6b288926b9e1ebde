/*
 * Opens each warning dialog, acts on it from inside its exec() loop, and checks the result, the
 * links it opened and the flag it stored. Web and file addresses given to QDesktopServices go to a
 * catcher object for the whole run, so no browser starts and the tests can count them. The
 * catcher's list and the settings store are shared by the tests and emptied before each run. Some
 * tests also change state of the whole process, namely the application style sheet or PATH, and
 * put it back at their end.
 */
#include "uikit/DlgDWMCloseWarn.h"
#include "uikit/DlgLowPerformanceWarn.h"
#include "uikit/DlgVWarning.h"
#include "uikit/DlgVWarning_LimitRes.h"

#include "Framework/YkProductInfo.h"
#include "Framework/YkSettings.h"
#include "UiKitTestHelp.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QUrl>

// Empties the store so that a value found after a dialog has closed must have come from that
// dialog.
static void clearStore()
{
    for (const QString &strKey : YkSettings::instance()->allKeys())
        YkSettings::instance()->removeApplicationParam(strKey);
}

// Stands in for the browser: records every address the program opens.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> m_lstOpened;
public slots:
    // QDesktopServices calls this by its name with the address as the argument, so it must stay a
    // slot that takes one QUrl.
    void open(const QUrl &url) { m_lstOpened << url; }
};

class TstWarnings : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    // Runs before each data row too, so the expected count of opened addresses starts from zero
    // each time.
    void init()
    {
        clearStore();
        m_catcher.m_lstOpened.clear();
    }
    void plainWarningShowsTextAndOneOk();
    void warnTypeIsAPropertyTheStyleSheetCanSelect();
    void resolutionWarningLinkOpensDisplaySettingsAndStaysOpen();
    void lowPerformanceLinksAndButtons_data();
    void lowPerformanceLinksAndButtons();
    void compositionWarningStoresOnlyWhenPutOff_data();
    void compositionWarningStoresOnlyWhenPutOff();
    void compositionWarningHasNoCloseButtonAndShowsItsLink();
    void linkColourFromTheSkinReachesEveryLink();

private:
    // Registered by pointer in initTestCase(), so it has to live until cleanupTestCase() has taken
    // the handlers out.
    UrlCatcher m_catcher;
};

void TstWarnings::initTestCase()
{
    // Handlers are kept per scheme, so each one needs its own registration. An address with
    // another scheme would still go to the desktop.
    QDesktopServices::setUrlHandler("https", &m_catcher, "open");
    QDesktopServices::setUrlHandler("http", &m_catcher, "open");
    QDesktopServices::setUrlHandler("file", &m_catcher, "open");
}

void TstWarnings::cleanupTestCase()
{
    QDesktopServices::unsetUrlHandler("https");
    QDesktopServices::unsetUrlHandler("http");
    QDesktopServices::unsetUrlHandler("file");
}

void TstWarnings::plainWarningShowsTextAndOneOk()
{
    DlgVWarning dlg(nullptr);
    dlg.setWarnType("encoder");
    dlg.setText("The chosen format supports only 8-bit encoding.");
    // When a check in here fails, its macro returns from the lambda and not from the test
    // function. The lambda must therefore return nothing.
    const int nResult = execWith(dlg, [&dlg]() {
        QCOMPARE(dlg.windowTitle(), YkProductInfo::instance()->productName(QString()));
        QCOMPARE(dlg.findChild<QLabel *>("lblTipText")->text(),
            QString("The chosen format supports only 8-bit encoding."));
        QVERIFY(!dlg.findChild<QWidget *>("frmCtrl")->isVisible());
        QVERIFY(!dlg.findChild<QLabel *>("lblTipText2")->isVisible());
        QToolButton *pOk = dlg.findChild<QToolButton *>("btnOK");
        QCOMPARE(pOk->text(), QString("OK"));
        clickButton(pOk);
    });
    QCOMPARE(nResult, int(QDialog::Accepted));
}

void TstWarnings::warnTypeIsAPropertyTheStyleSheetCanSelect()
{
    // A rule per warning type picks the icon; a type without a rule keeps the
    // label's default look.
    qApp->setStyleSheet("QLabel#lblWarningIcon[WarnType=\"encoder\"] { min-width: 31px; }"
                        "QLabel#lblWarningIcon[WarnType=\"channels\"] { min-width: 37px; }");
    // The widths 31 and 37 occur only in the two rules above, so the label's minimum width tells
    // which rule is in force.
    DlgVWarning dlg(nullptr);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QLabel *pIcon = dlg.findChild<QLabel *>("lblWarningIcon");
    dlg.setWarnType("encoder");
    QCOMPARE(pIcon->property("WarnType").toString(), QString("encoder"));
    QCOMPARE(pIcon->minimumWidth(), 31);
    dlg.setWarnType("channels"); // while visible: the look changes at once
    QCOMPARE(pIcon->minimumWidth(), 37);
    // No rule matches this type, so the width set by the last rule must be dropped again and not
    // linger.
    dlg.setWarnType("unknown");
    QCOMPARE(pIcon->minimumWidth(), 0);
    // The sheet belongs to the whole application and would reach the dialogs of later tests.
    qApp->setStyleSheet(QString());
}

void TstWarnings::resolutionWarningLinkOpensDisplaySettingsAndStaysOpen()
{
    // A stand-in display settings tool that leaves a mark when started.
    QTemporaryDir dir;
    const QString strMark = dir.filePath("started");
    QFile tool(dir.filePath("arandr"));
    QVERIFY(tool.open(QIODevice::WriteOnly));
    tool.write(QString("#!/bin/sh\n/usr/bin/touch '%1'\n").arg(strMark).toUtf8());
    // Closing writes out the buffered script. A system may also refuse to run a file that is still
    // open for writing.
    tool.close();
    tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray oldPath = qgetenv("PATH");
    // PATH is replaced, not extended, so the script is the only "arandr" that can be found by
    // name. That is also why the script calls touch by its full path.
    qputenv("PATH", dir.path().toUtf8());

    DlgVWarning_LimitRes dlg(nullptr);
    dlg.setText("The display is smaller than the recording size.");
    bool bOpenAfterLink = false;
    const int nResult = execWith(dlg, [&]() {
        QVERIFY(!dlg.findChild<QWidget *>("frmButtonGroup")->isVisible());
        QLabel *pLink = dlg.findChild<QLabel *>("lblTipText2");
        QVERIFY(pLink->isVisible());
        QVERIFY(pLink->text().contains("Go to screen resolution settings"));
        // Emitting the signal stands for a click on the link, without having to find the link's
        // place inside the label.
        emit pLink->linkActivated("https://display.settings.invalid/");
        // The tool runs as a process of its own and leaves its mark a little later, so the check
        // is repeated, with events handled in between, until the file appears or the time runs
        // out.
        QTRY_VERIFY(QFile::exists(strMark));
        // Noted before OK is pressed, because the dialog is hidden in any case once exec() has
        // returned.
        bOpenAfterLink = dlg.isVisible();
        clickButton(dlg.findChild<QToolButton *>("btnOK2"));
    });
    // PATH is restored before the checks, since a failing check leaves the function at once and
    // later tests would keep the temporary path.
    qputenv("PATH", oldPath);
    QVERIFY(bOpenAfterLink);
    QCOMPARE(nResult, int(QDialog::Accepted));
    QVERIFY(m_catcher.m_lstOpened.isEmpty()); // the placeholder target is never opened
}

void TstWarnings::lowPerformanceLinksAndButtons_data()
{
    QTest::addColumn<QString>("action");
    // The two flags are the expected outcome: whether the dialog reports a wish to send feedback,
    // and whether the support address reaches the catcher.
    QTest::addColumn<bool>("feedback");
    QTest::addColumn<bool>("supportOpened");
    QTest::newRow("got it") << "gotit" << false << false;
    QTest::newRow("contact us") << "contact" << false << true;
    QTest::newRow("send feedback") << "feedback" << true << false;
    QTest::newRow("escape") << "escape" << false << false;
}

void TstWarnings::lowPerformanceLinksAndButtons()
{
    QFETCH(QString, action);
    QFETCH(bool, feedback);
    QFETCH(bool, supportOpened);
    // Encoded in the same form as the address expected in the label's text, so that the two can be
    // compared as plain strings.
    const QString strSupport = YkProductInfo::instance()->pageUrlOf("supportUrl").toString(QUrl::FullyEncoded);
    DlgLowPerformanceWarn dlg(nullptr);
    QVERIFY(dlg.windowFlagsValue() & Qt::WindowStaysOnTopHint);
    const int nResult = execWith(dlg, [&]() {
        // The dialog itself handles the links of this label, so emitting linkActivated() is enough
        // to follow one. The driver label below opens its links on its own, and QLabel then does
        // not emit that signal.
        QLabel *pLinks = dlg.findChild<QLabel *>("labLowWarn4");
        QVERIFY(pLinks->text().contains(QString("<a href=\"%1\">Contact us</a>").arg(strSupport)));
        QVERIFY(pLinks->text().contains("send feedback to us"));
        QLabel *pDriver = dlg.findChild<QLabel *>("labLowWarn3");
        QVERIFY(pDriver->openExternalLinks()); // opens without closing the dialog
        // An ampersand in an address is written as an entity inside rich text, so the expected
        // address is escaped before the search.
        QVERIFY(pDriver->text().contains(
            YkProductInfo::instance()->pageUrlOf("updateAdapterDriver").toString(QUrl::FullyEncoded).toHtmlEscaped()));
        QCOMPARE(dlg.findChild<QToolButton *>("btnOk")->text(), QString("Got it"));
        if (action == "gotit")
            clickButton(dlg.findChild<QToolButton *>("btnOk"));
        else if (action == "contact")
            emit pLinks->linkActivated(strSupport);
        else if (action == "feedback")
            emit pLinks->linkActivated(DlgLowPerformanceWarn::feedbackLink());
        else
            QTest::keyClick(&dlg, Qt::Key_Escape);
    });
    // Following either link closes the dialog as accepted, just like the button; Escape is the one
    // action here that rejects it.
    QCOMPARE(nResult, action == "escape" ? int(QDialog::Rejected) : int(QDialog::Accepted));
    QCOMPARE(dlg.feedbackRequested(), feedback);
    // A product without a support address has nothing to open, so the "contact" row then expects 0
    // instead of 1.
    QCOMPARE(m_catcher.m_lstOpened.size(), supportOpened && !strSupport.isEmpty() ? 1 : 0);
}

void TstWarnings::compositionWarningStoresOnlyWhenPutOff_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("tick");
    QTest::addColumn<QVariant>("stored"); // invalid: nothing stored
    // The stored value is the opposite of the tick: "later" with a ticked box stores false, with
    // an unticked one true. DlgWarningRemind's keys hold the tick itself. Enabling stores nothing
    // even when the box is ticked, and Escape counts as "later".
    QTest::newRow("enable, ticked") << "enable" << true << QVariant();
    QTest::newRow("later, ticked") << "later" << true << QVariant(false);
    QTest::newRow("later, unticked") << "later" << false << QVariant(true);
    QTest::newRow("escape, ticked") << "escape" << true << QVariant(false);
}

void TstWarnings::compositionWarningStoresOnlyWhenPutOff()
{
    QFETCH(QString, action);
    QFETCH(bool, tick);
    QFETCH(QVariant, stored);
    DlgDWMCloseWarn dlg(nullptr);
    const int nResult = execWith(dlg, [&]() {
        QCheckBox *pBox = dlg.findChild<QCheckBox *>("chbRemindAgain");
        QVERIFY(!pBox->isChecked());
        pBox->setChecked(tick);
        if (action == "enable")
            clickButton(dlg.findChild<QToolButton *>("btnOK"));
        else if (action == "later")
            clickButton(dlg.findChild<QToolButton *>("btnCancel"));
        else
            QTest::keyClick(&dlg, Qt::Key_Escape);
    });
    QCOMPARE(nResult, action == "enable" ? int(QDialog::Accepted) : int(QDialog::Rejected));
    // No default is passed, so a key that was not written comes back as an invalid value.
    const QVariant value = YkSettings::instance()->applicationParam("Remind/DWMClose");
    // Validity is compared first, because an invalid value also turns into false and would look
    // like a stored false.
    QCOMPARE(value.isValid(), stored.isValid());
    if (stored.isValid()) {
        QCOMPARE(value.userType(), int(QMetaType::Bool));
        QCOMPARE(value.toBool(), stored.toBool());
    }
}

void TstWarnings::compositionWarningHasNoCloseButtonAndShowsItsLink()
{
    DlgDWMCloseWarn dlg(nullptr);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QToolButton *pClose = titleCloseButton(dlg);
    QVERIFY(!pClose || !pClose->isVisible());
    QCOMPARE(dlg.findChild<QToolButton *>("btnOK")->text(), QString("Enable"));
    QCOMPARE(dlg.findChild<QToolButton *>("btnCancel")->text(), QString("Enable Later"));
    QCOMPARE(dlg.findChild<QCheckBox *>("chbRemindAgain")->text(), QString("Don't remind me"));
    QLabel *pText = dlg.findChild<QLabel *>("lblTipText");
    QVERIFY(pText->text().startsWith("To improve the recording performance"));
    QVERIFY(pText->text().contains("may occur when recording.Please click the Enable button"));
    const QString strUrl = YkProductInfo::instance()->pageUrlOf("enableDWMUrl").toString(QUrl::FullyEncoded);
    QVERIFY(pText->text().contains(
        QString("<a href=\"%1\">please click here to learn more ways.>></a>").arg(strUrl)));
    // With this set, QLabel opens the address by itself and the dialog stays open.
    QVERIFY(pText->openExternalLinks());
}

void TstWarnings::linkColourFromTheSkinReachesEveryLink()
{
    qApp->setStyleSheet("DlgDWMCloseWarn { qproperty-LinkDefaultColor: #123456; }");
    DlgDWMCloseWarn dlg(nullptr);
    // Polishing applies the qproperty rule, which calls the dialog's setter; the colour then has
    // to turn up in the palette of the whole application.
    dlg.ensurePolished();
    // A palette keeps separate colours for active, inactive and disabled widgets, so a link could
    // still look different in a window without focus if only one group were set.
    QCOMPARE(QApplication::palette().color(QPalette::Active, QPalette::Link), QColor("#123456"));
    QCOMPARE(QApplication::palette().color(QPalette::Inactive, QPalette::Link), QColor("#123456"));
    QCOMPARE(QApplication::palette().color(QPalette::Disabled, QPalette::Link), QColor("#123456"));
    // The property does not hand the colour back when read, so the palette is where the result has
    // to be checked.
    QVERIFY(!dlg.property("LinkDefaultColor").value<QColor>().isValid());
    qApp->setStyleSheet(QString());
}

QTEST_MAIN(TstWarnings)
#include "tst_Warnings.moc"
