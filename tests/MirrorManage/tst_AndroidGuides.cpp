// The Android connection guide pages with the shipped skins, driven by real
// clicks: the USB debugging steps by version tab and maker, paging,
// "Complete", the allow prompt's picture, the install page's states and
// the failed page's links.

#include "FakeEngine.h"
#include "Framework/YkResourceMgr.h"
#include "MirrorManage/FrmCGAndroidAllowUSBDebugging.h"
#include "MirrorManage/FrmCGAndroidAppInstall.h"
#include "MirrorManage/FrmCGAndroidFailed.h"
#include "MirrorManage/FrmCGAndroidTurnOnDeveloper.h"
#include "MirrorManage/FrmUSBDebuggingStep.h"
#include "MirrorManage/MirrorManager.h"
#include "support/XdoWidget.h"

#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QToolButton>
#include <QTest>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QIODevice>
#include <QImage>
#include <QLatin1String>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QRgb>
#include <QSignalSpy>
#include <QString>
#include <QStringList>
#include <QStringLiteral>
#include <QTemporaryDir>
#include <QWidget>

// Each test builds its own page, shows it at a fixed place through showPage() and acts on child
// widgets found by object name, so renaming a widget in a page breaks the lookup here. A click is
// answered through the event loop, so results are awaited with QTRY macros, while setters and
// directly emitted link signals are checked at once. The tests share two singletons: the skin, set
// to light in initTestCase() and put back by pictures(), and MirrorManager, whose signals are
// spied on and which is released at the end.
class tst_AndroidGuides : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    // Qt Test pairs a slot with the one of the same name plus "_data" and runs it once for each
    // row, so both names must change together.
    void steps_data();
    void steps();
    void paging();
    void pictures_data();
    void pictures();
    void completeOnce();
    void allowPicturePath();
    void allowPage();
    void installStates();
    void failedLinks();
};

namespace {

// Collects the object names of the steps visible now, in child order. isVisible() is false for the
// children of a page not yet shown, so showPage() has to come first.
QStringList stepNames(FrmCGAndroidTurnOnDeveloper &page)
{
    QStringList names;
    for (const char *szName : {"frmSteps"}) {
        const QList<FrmUSBDebuggingStep *> steps = page.findChild<QFrame *>(szName)->findChildren<FrmUSBDebuggingStep *>();
        for (FrmUSBDebuggingStep *pStep : steps) {
            if (pStep->isVisible())
                names << pStep->objectName();
        }
    }
    return names;
}

// Gathers tips by the same visibility test, so an entry belongs to the name at the same index in
// stepNames() as long as the page's steps all sit in "frmSteps".
QStringList stepTips(FrmCGAndroidTurnOnDeveloper &page)
{
    QStringList tips;
    for (FrmUSBDebuggingStep *pStep : page.findChildren<FrmUSBDebuggingStep *>()) {
        if (pStep->isVisible())
            tips << pStep->tip();
    }
    return tips;
}

// Waits for the window to be exposed, because a click needs it on screen. A test with two pages
// passes a different nTop: at 60 and 460 high the first ends at 520, so a second one at 560 leaves
// it uncovered.
bool showPage(QWidget &page, int nTop = 60)
{
    page.resize(980, 460);
    page.move(QGuiApplication::primaryScreen()->geometry().topLeft() + QPoint(120, nTop));
    page.show();
    return QTest::qWaitForWindowExposed(&page);
}

// Gives null for an unknown name, and the callers use the result unchecked.
QToolButton *button(QWidget &page, const char *szName)
{
    return page.findChild<QToolButton *>(QLatin1String(szName));
}

// The share of a label's pixels that differ from its corner: something drawn.
double drawnShare(QWidget *pWidget)
{
    const QImage image = pWidget->grab().toImage();
    const QRgb corner = image.pixel(0, 0);
    int nDrawn = 0;
    // Every second pixel of every second row is read, so one sample stands for four pixels. In a
    // 100 by 50 image that is 1250 samples; if 125 differ from the corner, the share is 125 * 4 /
    // 5000 = 0.1.
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2)
            nDrawn += image.pixel(x, y) != corner;
    }
    // A null image has no width or height: the loops do nothing and this test avoids dividing by
    // zero.
    return image.isNull() ? 0 : nDrawn * 4.0 / (image.width() * image.height());
}

} // namespace

void tst_AndroidGuides::initTestCase()
{
    // QSignalSpy can only store an argument whose type is registered; installStates() reads a
    // QLabel pointer back from sgShowInstallHelp.
    qRegisterMetaType<QLabel *>();
    QVERIFY(YkResourceMgr::instance()->setCurrentSkin("light"));
}

void tst_AndroidGuides::cleanupTestCase()
{
    // Runs after the last test, while the application object made by QTEST_MAIN still exists.
    MirrorManager::release();
}

void tst_AndroidGuides::steps_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("vendor");
    QTest::addColumn<QString>("first");
    // "shown" counts the visible steps on the first page, and "next" says whether a second page
    // follows: four steps have one, the three of the oldest tab do not.
    QTest::addColumn<int>("shown");
    QTest::addColumn<bool>("next");
    QTest::addColumn<QString>("firstTip");
    QTest::newRow("6.0 and above") << "btnVersion6" << "" << "frmVersion6Step1" << 4 << true
                                   << "Enter \"<b>Settings</b>\".";
    QTest::newRow("4.0 - 4.1.2: three steps") << "btnVersion3" << "" << "frmVersion3Step1" << 3 << false
                                              << "Enter \"<b>Settings</b>\".";
    // Vendor ids are matched without regard to case: "0BB4" here and "0bb4" in paging() both give
    // the HTC steps. The match is otherwise exact, so "bb4" and "0x0bb4" below fall back to the
    // Samsung steps.
    QTest::newRow("HTC in capitals") << "btnVersion4" << "0BB4" << "frmHTCStep1" << 4 << true
                                     << "Enter \"<b>Settings</b>\".";
    QTest::newRow("LG") << "btnVersion4" << "1004" << "frmLGStep1" << 4 << true << "Enter \"<b>Settings</b>\".";
    QTest::newRow("Sony") << "btnVersion4" << "054c" << "frmSonyStep1" << 4 << true << "Enter \"<b>Settings</b>\".";
    QTest::newRow("Sony Ericsson") << "btnVersion4" << "0fce" << "frmSonyStep1" << 4 << true
                                   << "Enter \"<b>Settings</b>\".";
    QTest::newRow("short id: default maker") << "btnVersion4" << "bb4" << "frmSamsungStep1" << 4 << true
                                             << "Enter \"<b>Settings</b>\".";
    QTest::newRow("prefixed id: default maker") << "btnVersion4" << "0x0bb4" << "frmSamsungStep1" << 4 << true
                                                << "Enter \"<b>Settings</b>\".";
    QTest::newRow("no id: default maker") << "btnVersion4" << "" << "frmSamsungStep1" << 4 << true
                                          << "Enter \"<b>Settings</b>\".";
}

void tst_AndroidGuides::steps()
{
    QFETCH(QString, tab);
    QFETCH(QString, vendor);
    QFETCH(QString, first);
    QFETCH(int, shown);
    QFETCH(bool, next);
    QFETCH(QString, firstTip);
    FrmCGAndroidTurnOnDeveloper page;
    QVERIFY(showPage(page));
    page.setVendorId(vendor);
    QToolButton *pTab = button(page, qPrintable(tab));
    // The current tab is disabled and cannot be clicked, so a row naming the tab that is already
    // open skips the click. For the others, the tab becoming disabled shows that the click was
    // handled.
    if (pTab->isEnabled()) {
        QVERIFY(clickOn(pTab));
        QTRY_VERIFY_WITH_TIMEOUT(!pTab->isEnabled(), 10000);
    }
    QVERIFY(pTab->isChecked());
    // The size is compared before first() is called below, since first() must not be used on an
    // empty list.
    QCOMPARE(stepNames(page).size(), shown);
    QCOMPARE(stepNames(page).first(), first);
    QCOMPARE(stepTips(page).first(), firstTip);
    QCOMPARE(button(page, "btnNext")->isVisible(), next);
    QVERIFY(!button(page, "btnPrev")->isVisible());
    // The chosen tab is the only one disabled.
    int nDisabled = 0;
    for (const char *szTab : {"btnVersion6", "btnVersion4", "btnVersion3"})
        nDisabled += !button(page, szTab)->isEnabled();
    QCOMPARE(nDisabled, 1);
}

void tst_AndroidGuides::paging()
{
    FrmCGAndroidTurnOnDeveloper page;
    QVERIFY(showPage(page));
    page.setVendorId("1004");
    QVERIFY(clickOn(button(page, "btnVersion4")));
    QTRY_COMPARE_WITH_TIMEOUT(stepNames(page).first(), QString("frmLGStep1"), 10000);
    QVERIFY(clickOn(button(page, "btnNext")));
    // The whole list is compared, so the wait ends only when steps 1 to 4 are hidden and exactly 5
    // to 8 are visible.
    QTRY_COMPARE_WITH_TIMEOUT(stepNames(page),
        (QStringList{"frmLGStep5", "frmLGStep6", "frmLGStep7", "frmLGStep8"}), 10000);
    QVERIFY(button(page, "btnPrev")->isVisible());
    QVERIFY(!button(page, "btnNext")->isVisible());
    // LG's last two steps have a name but no tip.
    QCOMPARE(stepTips(page).mid(2), (QStringList{QString(), QString()}));
    QCOMPARE(stepTips(page).first(),
        QString("Back to \"<b>Settings</b>\", choose \"<b>Developer options</b>\"."));
    // Another maker goes back to the first page.
    page.setVendorId("0bb4");
    // No wait here: setVendorId() has to switch the maker and return to the first page before it
    // returns.
    QCOMPARE(stepNames(page).first(), QString("frmHTCStep1"));
    QVERIFY(!button(page, "btnPrev")->isVisible());
    QVERIFY(clickOn(button(page, "btnNext")));
    QTRY_COMPARE_WITH_TIMEOUT(stepNames(page).first(), QString("frmHTCStep5"), 10000);
    QVERIFY(clickOn(button(page, "btnPrev")));
    QTRY_COMPARE_WITH_TIMEOUT(stepNames(page).first(), QString("frmHTCStep1"), 10000);
}

void tst_AndroidGuides::pictures_data()
{
    QTest::addColumn<QString>("skin");
    QTest::newRow("light") << "light";
    QTest::newRow("dark") << "dark";
}

void tst_AndroidGuides::pictures()
{
    QFETCH(QString, skin);
    QVERIFY(YkResourceMgr::instance()->setCurrentSkin(skin));
    FrmCGAndroidTurnOnDeveloper page;
    QVERIFY(showPage(page));
    page.setVendorId(QString());
    // Every shown step has its picture from the skin.
    for (FrmUSBDebuggingStep *pStep : page.findChildren<FrmUSBDebuggingStep *>()) {
        // The loop takes hidden steps too, as grab() also renders a widget that is not visible.
        QLabel *pImage = pStep->findChild<QLabel *>("lblImage");
        // A label filled with one colour gives a share of 0, so a missing picture fails after ten
        // seconds with the step's name.
        QTRY_VERIFY2_WITH_TIMEOUT(drawnShare(pImage) > 0.1, qPrintable(pStep->objectName()), 10000);
    }
    FrmCGAndroidFailed failed;
    QVERIFY(showPage(failed));
    QVERIFY(drawnShare(failed.findChild<QLabel *>("labAndroidConnectFailedIcon_2")) > 0.05);
    // The skin belongs to the whole process; without this the later tests would run with the dark
    // one.
    QVERIFY(YkResourceMgr::instance()->setCurrentSkin("light"));
}

void tst_AndroidGuides::completeOnce()
{
    FrmCGAndroidTurnOnDeveloper page;
    QVERIFY(showPage(page));
    page.setVendorId(QString());
    QSignalSpy waited(&page, &FrmCGAndroidTurnOnDeveloper::sgUSBConnectWaited);
    // A second page whose animation cannot be read still ends its wait.
    FrmCGAndroidTurnOnDeveloper broken;
    // Placed below the first page so that real clicks reach the buttons of both.
    QVERIFY(showPage(broken, 560));
    // After the skin has set its own, when the page was shown.
    broken.setWaitRefreshGif(QStringLiteral("/nonexistent/wait.gif"));
    QSignalSpy brokenWaited(&broken, &FrmCGAndroidTurnOnDeveloper::sgUSBConnectWaited);
    // Makes sure the first page has an animation path, so that the two pages cover different
    // cases.
    QVERIFY(!page.waitRefreshGif().isEmpty());
    QLabel *pWait = page.findChild<QLabel *>("labWaitGif");
    QVERIFY(clickOn(button(page, "btnComplate")));
    QTRY_VERIFY_WITH_TIMEOUT(pWait->isVisible(), 10000);
    // This second click comes while the wait is already showing; it must not start another wait or
    // add a second signal.
    QVERIFY(clickOn(button(page, "btnComplate")));
    QVERIFY(clickOn(button(broken, "btnComplate")));
    QTRY_COMPARE_WITH_TIMEOUT(waited.count(), 1, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(brokenWaited.count(), 1, 20000);
    QVERIFY(!pWait->isVisible());
    // The wait above ends as soon as the count reaches 1, so a surplus signal could still be on
    // its way. This pause gives it time to arrive before the count is checked again.
    QTest::qWait(300);
    QCOMPARE(waited.count(), 1);
}

void tst_AndroidGuides::allowPicturePath()
{
    QTemporaryDir dir;
    // The files stay empty, because picturePath() is only asked which path to use. With "fr" the
    // pattern gives allow_fr.svg, which exists; "de" has no file, so the fallback "en" is taken;
    // an empty pattern gives an empty path.
    QFile en(dir.filePath("allow_en.svg"));
    QVERIFY(en.open(QIODevice::WriteOnly));
    en.close();
    QFile fr(dir.filePath("allow_fr.svg"));
    QVERIFY(fr.open(QIODevice::WriteOnly));
    fr.close();
    const QString strPattern = dir.filePath("allow_%1.svg");
    QCOMPARE(FrmCGAndroidAllowUSBDebugging::picturePath(strPattern, "fr", "en"), dir.filePath("allow_fr.svg"));
    QCOMPARE(FrmCGAndroidAllowUSBDebugging::picturePath(strPattern, "de", "en"), dir.filePath("allow_en.svg"));
    QCOMPARE(FrmCGAndroidAllowUSBDebugging::picturePath(QString(), "de", "en"), QString());
}

void tst_AndroidGuides::allowPage()
{
    FrmCGAndroidAllowUSBDebugging page;
    QVERIFY(showPage(page));
    // The page keeps the pattern with its place for the language, not a finished path.
    QVERIFY(page.imgAllowUSBDebugging().contains("%1"));
    QLabel *pPicture = page.findChild<QLabel *>("lblTips1Image");
    // pixmap() returns a null pointer when the label has no picture, so the pointer is tested
    // before it is used.
    QVERIFY(pPicture->pixmap() && !pPicture->pixmap()->isNull());
    QSignalSpy again(MirrorManager::instance(), &MirrorManager::sgAndroidUSBDebugShowAgain);
    QVERIFY(clickOn(button(page, "btnShowAgain")));
    QTRY_COMPARE_WITH_TIMEOUT(again.count(), 1, 10000);
    // Unlike "Complete" during its wait, this button answers each click, so the count goes on to
    // 2.
    QVERIFY(clickOn(button(page, "btnShowAgain")));
    QTRY_COMPARE_WITH_TIMEOUT(again.count(), 2, 10000);
}

void tst_AndroidGuides::installStates()
{
    FrmCGAndroidAppInstall page;
    QVERIFY(showPage(page));
    page.setInstallFailed(true);
    // Placed at once, so the click finds the button where it is drawn.
    page.layout()->activate();
    QFrame *pRetry = page.findChild<QFrame *>("frmRetryFrm");
    QLabel *pTop = page.findChild<QLabel *>("lblTop");
    QVERIFY(pRetry->isVisible());
    QVERIFY(page.findChild<QLabel *>("labFailedTitle")->isVisible());
    QVERIFY(!page.findChild<QLabel *>("labTitle")->isVisible());
    QVERIFY(pTop->text().startsWith("You can click the \"Retry\" button"));
    // The request leaves through the manager rather than the page, so the spy sits there and has
    // to exist before the click.
    QSignalSpy connect(MirrorManager::instance(), &MirrorManager::sgUSBConnectAndroid);
    QVERIFY(clickOn(button(page, "btnRetryInstall")));
    QTRY_COMPARE_WITH_TIMEOUT(connect.count(), 1, 10000);
    // The installing texts at once, before any answer from the phone.
    QVERIFY(!pRetry->isVisible());
    QVERIFY(page.findChild<QLabel *>("labTitle")->isVisible());
    QVERIFY(pTop->text().startsWith("When the prompt for Marlove Mirror installation"));

    QSignalSpy privacy(&page, &FrmCGAndroidAppInstall::sgPrivacy);
    QSignalSpy help(&page, &FrmCGAndroidAppInstall::sgShowInstallHelp);
    // A link is part of the label's text and not a widget of its own that clickOn() could aim at,
    // so the label's signal is emitted directly. The page's answer is counted without waiting.
    emit page.findChild<QLabel *>("lblTip")->linkActivated("#1");
    emit page.findChild<QLabel *>("labInstallHelp")->linkActivated("#");
    QCOMPARE(privacy.count(), 1);
    QCOMPARE(help.count(), 1);
    // The signal carries the label that was activated, so a receiver can tell where the help was
    // asked for.
    QCOMPARE(help.first().first().value<QLabel *>(), page.findChild<QLabel *>("labInstallHelp"));
}

void tst_AndroidGuides::failedLinks()
{
    FrmCGAndroidFailed page;
    QVERIFY(showPage(page));
    QSignalSpy driver(&page, &FrmCGAndroidFailed::sgInstallDriver);
    QSignalSpy help(&page, &FrmCGAndroidFailed::sgHelp);
    QSignalSpy transfer(&page, &FrmCGAndroidFailed::sgFileTransfer);
    QSignalSpy wifi(&page, &FrmCGAndroidFailed::sgSwitchAndroidWifi);
    QLabel *pHelp = page.findChild<QLabel *>("labHelpLinkAndroid");
    // One label holds two links told apart by their target: "#1" asks for the driver and "#2" for
    // help. After each, both counts are compared, so a link that set off both signals would fail.
    emit pHelp->linkActivated("#1");
    QCOMPARE(driver.count(), 1);
    QCOMPARE(help.count(), 0);
    emit pHelp->linkActivated("#2");
    QCOMPARE(driver.count(), 1);
    QCOMPARE(help.count(), 1);
    emit page.findChild<QLabel *>("label_8")->linkActivated("#");
    emit page.findChild<QLabel *>("labAndroidConnectFailed3")->linkActivated("#");
    QCOMPARE(transfer.count(), 1);
    QCOMPARE(wifi.count(), 1);
    // Retry on this page is also announced by the manager, through sgReStartiOSServer.
    QSignalSpy restart(MirrorManager::instance(), &MirrorManager::sgReStartiOSServer);
    QVERIFY(clickOn(button(page, "btnRetryAndroidConnect_2")));
    QTRY_COMPARE_WITH_TIMEOUT(restart.count(), 1, 10000);
}

// Widgets need a QApplication, which this macro creates because QtWidgets is in use. The moc file
// is included below it because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_MAIN(tst_AndroidGuides)
#include "tst_AndroidGuides.moc"
