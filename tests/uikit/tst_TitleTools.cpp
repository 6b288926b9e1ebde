/*
 * Checks the title bar buttons, a menu that stays open while its entries are ticked, and a
 * frameless hint bubble. The widgets are shown for real where geometry matters, since positions
 * and heights are settled only by layout. Mouse events are then sent straight to the menu or
 * button, and signal spies count what comes out. The link test puts its own handler in place of
 * the desktop's, so that an opened address would be counted instead of reaching a browser. The
 * dark skin is set once and stays for the whole run.
 */
#include "uikit/TitleTool.h"
#include "uikit/ToolBarMenu.h"
#include "uikit/TopMostHintDlg.h"

#include "Framework/YkResourceMgr.h"

#include <QAction>
#include <QDesktopServices>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QToolButton>
#include <QUrl>
#include <QWidget>

class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    int m_nOpened = 0;
public slots:
    // QDesktopServices calls the handler by its name, so this has to remain a slot called open
    // that takes a QUrl.
    void open(const QUrl &) { ++m_nOpened; }
};

class TstTitleTools : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(YkResourceMgr::instance()->setCurrentSkin("dark")); }
    void titleToolsOfferTheirButtons();
    void menuStaysOpenWhileEntriesAreTicked();
    void releaseOutsideEveryEntryBehavesAsAPlainMenu();
    void hintKeepsDefaultTextWhenGivenNone();
    void hintIsFramelessTopMostAndTranslucent();
    void longHintWrapsInsideTheBubble();
    void windowLostLinkOnlySignals();
};

void TstTitleTools::titleToolsOfferTheirButtons()
{
    TitleTool tools;
    tools.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tools));
    QCOMPARE(tools.objectName(), QString("TitleTool"));
    // The form gives direct access to the buttons, so no lookup by object name is needed.
    Ui::TitleTool *pForm = tools.form();
    QCOMPARE(pForm->btnMini->text(), QString("Mini"));
    QCOMPARE(pForm->btnMini->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    QVERIFY(!pForm->btnMini->icon().isNull());
    QVERIFY(!pForm->btnFeedback->icon().isNull());
    QVERIFY(!pForm->btnTitleTools->icon().isNull());
    QVERIFY(!pForm->btnMiniMain->icon().isNull());
    QCOMPARE(pForm->btnMiniMain->toolTip(), QString("Minimize main interface"));
    // With NoFocus a click on one of these buttons leaves the keyboard focus where it was.
    for (QToolButton *pButton : {pForm->btnFeedback, pForm->btnTitleTools, pForm->btnMini, pForm->btnTopMost})
        QCOMPARE(pButton->focusPolicy(), Qt::NoFocus);
    QVERIFY(!pForm->btnTitleTools->autoRaise());
    QVERIFY(pForm->btnTopMost->isCheckable());
    QVERIFY(!pForm->btnTopMost->isChecked());
    // The first click has to check the button and the second to release it, which leaves the state
    // as it began.
    QTest::mouseClick(pForm->btnTopMost, Qt::LeftButton);
    QVERIFY(pForm->btnTopMost->isChecked());
    QTest::mouseClick(pForm->btnTopMost, Qt::LeftButton);
    QVERIFY(!pForm->btnTopMost->isChecked());
    // The buttons sit at the right end, the spacer takes the rest.
    QVERIFY(pForm->btnFeedback->geometry().left() > tools.width() / 2);
}

void TstTitleTools::menuStaysOpenWhileEntriesAreTicked()
{
    ToolBarMenu menu;
    menu.setObjectName("ToolBarMenu");
    QList<QAction *> lstActions;
    for (const char *pszName : {"Pause", "Stop", "Draw", "Snapshot", "Camera"}) {
        QAction *pAction = menu.addAction(pszName);
        pAction->setCheckable(true);
        // Every entry starts ticked, so a click shows as a tick removed, and the untouched entries
        // can be checked for side effects at the end.
        pAction->setChecked(true);
        lstActions << pAction;
    }
    // Watches entry 1 alone, which is clicked twice; the click on entry 3 must not add to this
    // count.
    QSignalSpy triggered(lstActions[1], &QAction::triggered);
    menu.popup(QPoint(100, 100));
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    // Entry rectangles are reliable once the menu is laid out and shown. The point can be used
    // again later because the menu stays open in the same layout.
    const QPoint pos = menu.actionGeometry(lstActions[1]).center();
    // A plain QMenu would close on this release. Here the entry is toggled and the menu remains
    // visible.
    QTest::mouseClick(&menu, Qt::LeftButton, Qt::NoModifier, pos);
    QVERIFY(!lstActions[1]->isChecked());
    QVERIFY(menu.isVisible());
    QTest::mouseClick(&menu, Qt::LeftButton, Qt::NoModifier, menu.actionGeometry(lstActions[3]).center());
    QVERIFY(!lstActions[3]->isChecked());
    // This third click reaches the entry only if the menu has survived the two before it.
    QTest::mouseClick(&menu, Qt::LeftButton, Qt::NoModifier, pos);
    QVERIFY(lstActions[1]->isChecked());
    QVERIFY(menu.isVisible());
    QCOMPARE(triggered.count(), 2);
    QVERIFY(lstActions[0]->isChecked() && lstActions[2]->isChecked() && lstActions[4]->isChecked());
}

void TstTitleTools::releaseOutsideEveryEntryBehavesAsAPlainMenu()
{
    ToolBarMenu menu;
    QAction *pAction = menu.addAction("Pause");
    pAction->setCheckable(true);
    QAction *pSeparator = menu.addSeparator();
    QAction *pDisabled = menu.addAction("Stop");
    pDisabled->setCheckable(true);
    // Disabled but checkable, so a release that ignored the enabled state would show up as a tick
    // or a triggered signal.
    pDisabled->setEnabled(false);
    QSignalSpy triggered(pAction, &QAction::triggered);
    QSignalSpy triggeredDisabled(pDisabled, &QAction::triggered);
    menu.popup(QPoint(100, 100));
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    // Releases over a separator, a disabled entry and outside the menu.
    QTest::mouseRelease(&menu, Qt::LeftButton, Qt::NoModifier, menu.actionGeometry(pSeparator).center());
    QTest::mouseRelease(&menu, Qt::LeftButton, Qt::NoModifier, menu.actionGeometry(pDisabled).center());
    // The point lies 30 pixels beyond the right edge, yet the event still goes to the menu,
    // because the test names it as the receiver.
    QTest::mouseRelease(&menu, Qt::LeftButton, Qt::NoModifier, QPoint(menu.width() + 30, 5));
    // Only releases were sent, without a press, so the counts cover what the release handling does
    // by itself.
    QCOMPARE(triggered.count(), 0);
    QCOMPARE(triggeredDisabled.count(), 0);
    QVERIFY(!pAction->isChecked());
    QVERIFY(!pDisabled->isChecked());
}

void TstTitleTools::hintKeepsDefaultTextWhenGivenNone()
{
    // A null string keeps the text the form came with; a given text replaces it, as the second
    // dialog shows.
    TopMostHintDlg empty(QString(), nullptr);
    QCOMPARE(empty.findChild<QLabel *>("label")->text(),
        QString("Set interface always in front, you can click it to cancel."));
    QCOMPARE(empty.objectName(), QString("TopMostHintDlg"));
    TopMostHintDlg given("The sound device is unstable.", nullptr);
    QCOMPARE(given.findChild<QLabel *>("label")->text(), QString("The sound device is unstable."));
}

void TstTitleTools::hintIsFramelessTopMostAndTranslucent()
{
    // Declared before the hint so that it is destroyed after it; in the other order it would try
    // to delete a child that lives on the stack.
    QWidget parent;
    TopMostHintDlg hint("Hello", &parent);
    QVERIFY(hint.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(hint.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(hint.windowFlags() & Qt::Dialog);
    QVERIFY(hint.testAttribute(Qt::WA_TranslucentBackground));
    QVERIFY(hint.windowTitle().isEmpty());
}

void TstTitleTools::longHintWrapsInsideTheBubble()
{
    // Six repeats make 336 characters, far more than one line of the bubble can hold.
    TopMostHintDlg hint(
        QString("A long notice that needs more than one line to be read. ").repeated(6), nullptr);
    hint.show();
    QVERIFY(QTest::qWaitForWindowExposed(&hint));
    QLabel *pLabel = hint.findChild<QLabel *>("label");
    QVERIFY(pLabel->wordWrap());
    // The width does not follow the text, so a longer notice has to wrap and make the bubble
    // taller.
    QCOMPARE(hint.width(), 494);
    // The form's 15-pixel sides, at the display's zoom.
    const int nSide = YkResourceMgr::zoomedPixels(15);
    QCOMPARE(pLabel->geometry().left(), nSide);
    // QRect::right() is the last column inside, hence the extra 1. At a zoom of 1 the label covers
    // columns 15 to 478, and 494 - 478 - 1 = 15.
    QCOMPARE(hint.width() - pLabel->geometry().right() - 1, nSide);
    // The wrapped text must need no more height than the label was given, otherwise its last lines
    // would be cut off.
    QVERIFY(pLabel->heightForWidth(pLabel->width()) <= pLabel->height());
}

void TstTitleTools::windowLostLinkOnlySignals()
{
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("https", &catcher, "open");
    TopMostHintDlg hint(QString(), nullptr);
    hint.setWindowLostText();
    QSignalSpy activated(&hint, &TopMostHintDlg::sgLinkActivated);
    QLabel *pLabel = hint.findChild<QLabel *>("label");
    QVERIFY(
        pLabel->text().startsWith("Detected that the window you want to record doesn't exist. <a href=\""));
    QVERIFY(pLabel->text().contains(
        "Please click here to restore the window automatically for recording normally</a>"));
    QVERIFY(pLabel->text().endsWith(
        ". You also can click the Stop icon to stop recording and export the recording file."));
    // If the label opened links itself, it would do so in place of sending linkActivated.
    QVERIFY(!pLabel->openExternalLinks());
    // Stands in for a click on the link, whose place in the text depends on fonts. Sending it
    // twice shows that the dialog passes on each activation and not just the first.
    emit pLabel->linkActivated("https://restore.window.invalid/");
    emit pLabel->linkActivated("https://restore.window.invalid/");
    QCOMPARE(activated.count(), 2);
    QCOMPARE(catcher.m_nOpened, 0);
    // The handler is registered for the whole process and must be removed before catcher goes out
    // of scope.
    QDesktopServices::unsetUrlHandler("https");
}

QTEST_MAIN(TstTitleTools)
#include "tst_TitleTools.moc"
