/*
 * Tests the resource manager: the zoom taken from the screen's resolution, the scaling of px
 * lengths in style sheets, skins, languages, folders and icons. The scaling functions are fed with
 * tables, while the skin and language tests change the one shared manager and watch its signals,
 * an open dialog or the application's style sheet. That state outlives a test, so cleanup returns
 * to English and drops the test's own resource folder, and the skin tests first set the skin they
 * start from. An environment variable swaps the resource folder and is unset around every test.
 */
#include <QApplication>
#include <QDir>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>
#include <QTest>
#include <QChar>
#include <QColor>
#include <QCoreApplication>
#include <QDomElement>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIODevice>
#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>

#include "Framework/ui/YkDialogBase.h"
#include "Framework/ui/YkFrameTitleBar.h"
#include "Framework/YkLumvey.h"
#include "Framework/YkResourceMgr.h"

class TstYkResourceMgr : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void zoomFollowsLogicalDpi_data();
    void zoomFollowsLogicalDpi();
    void zoomOfThisScreen();
    void styleSheetLengthsFollowTheZoom_data();
    void styleSheetLengthsFollowTheZoom();
    void hostileStyleSheetsStayLinear_data();
    void hostileStyleSheetsStayLinear();
    void shippedSkinsScaleToTheirDoubleAtZoomTwo();
    void shippedSkinsAreListedWithNativeNames();
    void shippedSkinsCloseEveryRule();
    void skinSwitchRestylesAnOpenDialog();
    void unknownSkinChangesNothing();
    void languagesAreTheInstalledFiles();
    void switchingLanguageTranslatesOpenWindows();
    void brokenLanguageFileKeepsTheCurrentLanguage();
    void productFoldersExistInTheUsersSpace();
    void iconsAndAffiliateContent();
    void splashColoursComeFromTheSkin();

private:
    // Made by useOwnResourceFolder and deleted in cleanup; null in the tests that use the shipped
    // resources.
    QTemporaryDir *m_pDir = nullptr;
    QString useOwnResourceFolder();
};

// Runs before every test and every table row, so a folder named by the caller's environment is out
// of the way from the first one on.
void TstYkResourceMgr::init()
{
    qunsetenv("RECORDER_RESOURCE_DIR");
}

// Runs after a failed test too, whose remaining lines were skipped. The variable goes first and
// the folder last, so the variable no longer names a folder that is being deleted. Deleting null
// is allowed, for the tests that made no folder.
void TstYkResourceMgr::cleanup()
{
    qunsetenv("RECORDER_RESOURCE_DIR");
    YkResourceMgr::instance()->setCurrentLanguage("en");
    delete m_pDir;
    m_pDir = nullptr;
}

// A resource folder of the test's own, with a German file and a broken one.
QString TstYkResourceMgr::useOwnResourceFolder()
{
    // To be called once per test, as cleanup deletes only the folder that the pointer holds then.
    m_pDir = new QTemporaryDir;
    const QString root = m_pDir->path();
    QDir().mkpath(root + "/languages");
    // German for the title bar's "Close" (data/de.ts, compiled by lrelease).
    QFile::copy(qEnvironmentVariable("RECORDER_SOURCE_DIR") + "/tests/platform/data/de.qm",
        root + "/languages/de.qm");
    // Installed by its name, yet impossible to load: this lets the tests tell a language that is
    // listed from one that works.
    QFile broken(root + "/languages/xx.qm");
    broken.open(QIODevice::WriteOnly);
    broken.write("this is not a translation");
    broken.close();
    // Set when the files are in place. The manager follows the variable on later calls, also when
    // it has listed the languages of another folder before.
    qputenv("RECORDER_RESOURCE_DIR", root.toUtf8());
    return root;
}

void TstYkResourceMgr::zoomFollowsLogicalDpi_data()
{
    QTest::addColumn<double>("dpi");
    QTest::addColumn<double>("zoom");
    QTest::newRow("100 %") << 96.0 << 1.0;
    QTest::newRow("125 %") << 120.0 << 1.25;
    QTest::newRow("150 %") << 144.0 << 1.5;
    QTest::newRow("200 %") << 192.0 << 2.0;
    // 94.5 / 96 is 0.984375, and the zoom is rounded to two decimals, 0.98.
    QTest::newRow("odd X server value") << 94.5 << 0.98;
    // 0 / 96 would be a zoom of 0, so a screen that gives no resolution counts as 100 %.
    QTest::newRow("no answer") << 0.0 << 1.0;
}

void TstYkResourceMgr::zoomFollowsLogicalDpi()
{
    QFETCH(double, dpi);
    QFETCH(double, zoom);
    QCOMPARE(YkResourceMgr::zoomForDpi(dpi), zoom);
}

// The resolution depends on the display the test runs on, so no fixed zoom can be expected; the
// manager's answer is compared with the formula tested above. The base zoom is 1.0 on any screen.
void TstYkResourceMgr::zoomOfThisScreen()
{
    const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInch();
    QCOMPARE(YkResourceMgr::getZoomDPI(), YkResourceMgr::zoomForDpi(dpi));
    QCOMPARE(YkResourceMgr::instance()->getBaseZoomDPI(), 1.0);
}

void TstYkResourceMgr::styleSheetLengthsFollowTheZoom_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QString>("zoomed");
    QTest::newRow("100 % leaves the text alone") << "a { margin: 3px; }" << 1.0 << "a { margin: 3px; }";
    QTest::newRow("px") << "a { min-width: 44px; padding: 5px 16px; }" << 2.0
                        << "a { min-width: 88px; padding: 10px 32px; }";
    QTest::newRow("icon size property") << "a { qproperty-iconSize: 20px 20px; }" << 2.0
                                        << "a { qproperty-iconSize: 40px 40px; }";
    QTest::newRow("negative") << "a { margin:-2px; margin-top: -3px }" << 2.0
                              << "a { margin:-4px; margin-top: -6px }";
    // Whole lengths become whole pixels, with halves going up: 3 x 1.5 = 4.5 gives 5, 1 x 1.5
    // gives 2 and 5 x 1.5 = 7.5 gives 8.
    QTest::newRow("150 % rounds") << "a { padding: 3px 1px 5px 10px; }" << 1.5
                                  << "a { padding: 5px 2px 8px 15px; }";
    // A length written with a fraction may keep one: 0.5 x 1.5 stays 0.75 and is not rounded to 1.
    // The short form .5px gets its leading zero on the way.
    QTest::newRow("fractional") << "a { border: 0.5px solid; width: .5px }" << 1.5
                                << "a { border: 0.75px solid; width: 0.75px }";
    // 1 x 0.4 would round to 0 and the border would disappear, so a length that is not 0 keeps at
    // least one pixel and its sign. 0px remains 0px.
    QTest::newRow("1 px stays at least 1") << "a { border: 1px solid red; margin: 0px -1px; }" << 0.4
                                           << "a { border: 1px solid red; margin: 0px -1px; }";
    QTest::newRow("upper case unit") << "a { width: 7PX }" << 2.0 << "a { width: 14PX }";
    QTest::newRow("other units untouched") << "a { font-size: 9pt; width: 2em; height: 50%; b: 3 }" << 2.0
                                           << "a { font-size: 9pt; width: 2em; height: 50%; b: 3 }";
    // Inside url() the 24px and 12px are parts of file names, and changing them would ask for
    // other images. The 4px after the closing bracket is a length again and doubles.
    QTest::newRow("url untouched") << "a { image: url(/r/icon_24px.svg); border-image: URL(12px.png) 4px; }"
                                   << 2.0
                                   << "a { image: url(/r/icon_24px.svg); border-image: URL(12px.png) 8px; }";
    // Just the 2px at the end is a length to scale: the others stand in a comment or in quotes,
    // and 32 has no unit.
    QTest::newRow("quoted and comments untouched")
        << "/* 11 px: 11px */ a { qproperty-p: \"x 5px\"; qproperty-q: '6px'; radius: 32; w: 2px }" << 2.0
        << "/* 11 px: 11px */ a { qproperty-p: \"x 5px\"; qproperty-q: '6px'; radius: 32; w: 4px }";
    // Digits joined to a name by a letter, an underscore or a hyphen belong to that name. The
    // hyphen in x-4px is therefore no minus sign, unlike the one after the colon in margin:-2px.
    QTest::newRow("names and colours untouched") << "#frmLine_2px, #a3px { color: #3a7bd5; x-4px: 1px }" << 2.0
                                                 << "#frmLine_2px, #a3px { color: #3a7bd5; x-4px: 2px }";
}

void TstYkResourceMgr::styleSheetLengthsFollowTheZoom()
{
    QFETCH(QString, sheet);
    QFETCH(double, zoom);
    QFETCH(QString, zoomed);
    QCOMPARE(YkResourceMgr::zoomStyleSheet(sheet, zoom), zoomed);
}

// Each row is 200,000 characters or longer and tempts a scanner to start over: something opened
// and never closed, or numbers that break off. A search to the end of the text from every such
// start makes the work grow with the square of the length.
void TstYkResourceMgr::hostileStyleSheetsStayLinear_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::newRow("unclosed comment") << "a { w: 2px } /* " + QString("1px ").repeated(50000);
    QTest::newRow("unclosed quote") << "a { w: 2px; q: \"" + QString("1px ").repeated(50000);
    QTest::newRow("unclosed url") << "a { w: 2px; image: url(" + QString("1px ").repeated(50000);
    // Each of the 100,000 starts could begin a comment without an end; looking through the rest of
    // the text for each one would take about 10,000,000,000 steps.
    QTest::newRow("many comment starts") << QString("/*").repeated(100000);
    QTest::newRow("many lengths") << QString("1px ").repeated(100000);
    QTest::newRow("digits and dots") << QString("1.2.3.-.-4").repeated(50000);
}

void TstYkResourceMgr::hostileStyleSheetsStayLinear()
{
    QFETCH(QString, sheet);
    QElapsedTimer timer;
    timer.start();
    const QString zoomed = YkResourceMgr::zoomStyleSheet(sheet, 2.0);
    // Doubling a length never shortens its text, so a shorter result would mean that part of the
    // sheet was dropped.
    QVERIFY(zoomed.size() >= sheet.size());
    // Quadratic work on these sizes would take minutes.
    QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
}

// The shipped skins at 200 %: every px length doubled, nothing else changed.
void TstYkResourceMgr::shippedSkinsScaleToTheirDoubleAtZoomTwo()
{
    YkResourceMgr *mgr = YkResourceMgr::instance();
    for (const QString &skin : mgr->installSkins()) {
        QFile file(mgr->skinPath(skin) + "/style.qss");
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString sheet = QString::fromUtf8(file.readAll());
        const QString zoomed = YkResourceMgr::zoomStyleSheet(sheet, 2.0);
        // Equal counts show that no unit was lost or added; the same goes for the url( count
        // below.
        QCOMPARE(zoomed.count("px"), sheet.count("px"));
        // 18 x 2 = 36: the doubled icon size has to appear in just those skins that hold the plain
        // one.
        QVERIFY(zoomed.contains("qproperty-iconSize: 36px 36px") == sheet.contains("qproperty-iconSize: 18px 18px"));
        QVERIFY(zoomed.contains("@res@/images/"));
        QCOMPARE(zoomed.count("url("), sheet.count("url("));
        // With the digits taken out of both texts the rest must be equal, so scaling may touch
        // nothing but digits.
        QCOMPARE(QString(zoomed).remove(QRegularExpression("\\d")), QString(sheet).remove(QRegularExpression("\\d")));
    }
}

// A rule left open swallows every rule after it (Qt reads them as nested and
// drops them), so windows styled at the end of a skin lose their looks.
void TstYkResourceMgr::shippedSkinsCloseEveryRule()
{
    YkResourceMgr *mgr = YkResourceMgr::instance();
    for (const QString &skin : mgr->installSkins()) {
        QFile file(mgr->skinPath(skin) + "/style.qss");
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString sheet
            = QString::fromUtf8(file.readAll()).remove(QRegularExpression("/\\*.*?\\*/", QRegularExpression::DotMatchesEverythingOption));
        int nDepth = 0;
        int nLine = 1;
        for (const QChar c : sheet) {
            if (c == '\n')
                ++nLine;
            else if (c == '{')
                ++nDepth;
            else if (c == '}')
                --nDepth;
            // Depth 0 is outside a rule and 1 is inside one. "a { b {" reaches 2 and "a { } }"
            // reaches -1, and either is reported at the character where it happens, before a later
            // brace can even out the sum.
            QVERIFY2(nDepth == 0 || nDepth == 1,
                qPrintable(QString("%1: a rule opens inside another or closes twice near line %2 (comments removed)")
                               .arg(skin)
                               .arg(nLine)));
        }
        QVERIFY2(nDepth == 0, qPrintable(skin + ": the last rule is not closed"));
    }
}

void TstYkResourceMgr::shippedSkinsAreListedWithNativeNames()
{
    YkResourceMgr *mgr = YkResourceMgr::instance();
    // Just these two skins are required; more may be installed without breaking the test.
    const QStringList skins = mgr->installSkins();
    QVERIFY2(skins.contains("dark") && skins.contains("light"), qPrintable(skins.join(",")));
    QCOMPARE(mgr->nativeSkinName("dark"), QString("Dark"));
    QCOMPARE(mgr->nativeSkinName("light"), QString("Light"));
}

// The dialog is shown in the dark skin first, so that the switch is seen to reach a window that is
// already open.
void TstYkResourceMgr::skinSwitchRestylesAnOpenDialog()
{
    YkResourceMgr *mgr = YkResourceMgr::instance();
    QVERIFY(mgr->setCurrentSkin("dark"));
    YkDialogBase dialog;
    dialog.clientFrame();
    dialog.postCreateDerivedDialog(true, false, nullptr);
    dialog.resize(300, 200);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Takes the colour from the title bar as it is painted, three pixels in from its corner, and
    // paints it anew on every call, so it can be asked repeatedly while the skin changes.
    auto titleColour = [&]() { return dialog.titleBar()->grab().toImage().pixelColor(3, 3); };
    const QColor dark = titleColour();
    QCOMPARE(dark, QColor("#15181c"));

    // Made after the switch to dark, so that it counts the switch to light alone.
    QSignalSpy spy(mgr, &YkResourceMgr::skinChanged);
    QVERIFY(mgr->setCurrentSkin("light"));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), QString("light"));
    QCOMPARE(mgr->currentSkin(), QString("light"));
    // The new look may arrive only when the event loop runs, so the colour is read again until it
    // fits or the time is up.
    QTRY_COMPARE(titleColour(), QColor("#dfe3e8"));
    QVERIFY(qApp->styleSheet().contains("#dfe3e8"));
}

void TstYkResourceMgr::unknownSkinChangesNothing()
{
    YkResourceMgr *mgr = YkResourceMgr::instance();
    QVERIFY(mgr->setCurrentSkin("dark"));
    // Kept to show that a refused skin leaves the sheet as it was, along with the skin's name and
    // the silent signal.
    const QString sheet = qApp->styleSheet();
    QSignalSpy spy(mgr, &YkResourceMgr::skinChanged);
    QVERIFY(!mgr->setCurrentSkin("purple"));
    // Joined to a folder called skins this would lead back to dark, so a skin is accepted by its
    // name and not by a path.
    QVERIFY(!mgr->setCurrentSkin("../skins/dark"));
    QVERIFY(!mgr->setCurrentSkin(""));
    QCOMPARE(spy.count(), 0);
    QCOMPARE(mgr->currentSkin(), QString("dark"));
    QCOMPARE(qApp->styleSheet(), sheet);
}

void TstYkResourceMgr::languagesAreTheInstalledFiles()
{
    YkResourceMgr *mgr = YkResourceMgr::instance();
    QCOMPARE(mgr->installLanguages().first(), QString("en"));
    useOwnResourceFolder();
    // English needs no file: the folder holds de.qm and xx.qm, yet en is in the list and comes
    // first. xx is listed although it cannot be loaded, as the list goes by the files that are
    // there.
    QCOMPARE(mgr->installLanguages(), (QStringList{"en", "de", "xx"}));
    QVERIFY(!mgr->setCurrentLanguage("fr"));
    QCOMPARE(mgr->currentLanguage(), QString("en"));
}

void TstYkResourceMgr::switchingLanguageTranslatesOpenWindows()
{
    useOwnResourceFolder();
    YkResourceMgr *mgr = YkResourceMgr::instance();
    YkDialogBase dialog;
    dialog.postCreateDerivedDialog(true, false, nullptr);
    // Found by its object name, so renaming the button in the title bar breaks this test.
    auto *close = dialog.findChild<QToolButton *>("btnClose");
    QCOMPARE(close->toolTip(), QString("Close"));

    QSignalSpy spy(mgr, &YkResourceMgr::languageChanged);
    QVERIFY(mgr->setCurrentLanguage("de"));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(mgr->currentLanguage(), QString("de"));
    // The window may hear of the new language only when events are handled, hence the repeated
    // try.
    QTRY_COMPARE(close->toolTip(), QString::fromUtf8("Schließen"));

    // The folder has no en.qm; going back to English shows the source text "Close" again.
    QVERIFY(mgr->setCurrentLanguage("en"));
    QTRY_COMPARE(close->toolTip(), QString("Close"));
}

void TstYkResourceMgr::brokenLanguageFileKeepsTheCurrentLanguage()
{
    useOwnResourceFolder();
    YkResourceMgr *mgr = YkResourceMgr::instance();
    // Starts from German, so that falling back to English after the failed load would be noticed.
    QVERIFY(mgr->setCurrentLanguage("de"));
    QVERIFY(!mgr->setCurrentLanguage("xx"));
    QCOMPARE(mgr->currentLanguage(), QString("de"));
    // Asks for a translated text as well, since the language name could still say de after its
    // texts had been unloaded.
    QCOMPARE(QCoreApplication::translate("YkFrameTitleBar", "Close"), QString::fromUtf8("Schließen"));
}

void TstYkResourceMgr::productFoldersExistInTheUsersSpace()
{
    YkResourceMgr *mgr = YkResourceMgr::instance();
    // Optional: when it is set, the folders must lie below it, which keeps a test run out of the
    // user's own data.
    const QString sandbox = qEnvironmentVariable("RECORDER_SANDBOX");
    for (const QString &dir : {mgr->productTempDir(), mgr->productDataDir(), mgr->logsDir()}) {
        QVERIFY2(QFileInfo(dir).isDir(), qPrintable(dir));
        if (!sandbox.isEmpty())
            QVERIFY2(dir.startsWith(sandbox), qPrintable(dir));
    }
    QVERIFY(mgr->logsDir().startsWith(mgr->productDataDir()));
    QCOMPARE(mgr->productResourceRoot(), mgr->resourcesPath());
}

void TstYkResourceMgr::iconsAndAffiliateContent()
{
    YkResourceMgr *mgr = YkResourceMgr::instance();
    QImage small(mgr->applicationIconPath());
    QImage large(mgr->applicationLargeIconPath());
    QVERIFY(!small.isNull());
    // An image that cannot be loaded has width 0, so this check also fails when the large icon is
    // missing.
    QVERIFY(large.width() > small.width());

    QDomDocument doc;
    QVERIFY(doc.setContent(mgr->affiliateInfoSpecialContent()));
    const QDomElement hide = doc.elementsByTagName("hidefollowus").at(0).toElement();
    QCOMPARE(hide.attribute("value").toInt(), 0);

    mgr->setProgramWidth(1103);
    mgr->setProgramHeight(700);
    QCOMPARE(mgr->programWidth(), 1103);
    QCOMPARE(mgr->programHeight(), 700);
}

void TstYkResourceMgr::splashColoursComeFromTheSkin()
{
    YkResourceMgr *mgr = YkResourceMgr::instance();
    QVERIFY(mgr->setCurrentSkin("light"));
    YkLumvey light;
    QCOMPARE(light.MessageColor(), QString("#20242a"));
    QVERIFY(mgr->setCurrentSkin("dark"));
    // A second object is made after the switch, so the test holds whether the colours are read
    // when the object is built or when they are asked for.
    YkLumvey dark;
    QCOMPARE(dark.MessageColor(), QString("#e8e8e8"));
    QVERIFY(QColor(dark.VersionColor()).isValid());
}

// This main makes a GUI application, as the tests ask for the primary screen and show dialogs;
// they need a display or an offscreen platform.
QTEST_MAIN(TstYkResourceMgr)
#include "tst_YkResourceMgr.moc"
