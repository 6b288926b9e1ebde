#include <QApplication>
#include <QDir>
#include <QDomDocument>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include "Framework/YkDialogBase.h"
#include "Framework/YkFrameTitleBar.h"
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
    void shippedSkinsAreListedWithNativeNames();
    void skinSwitchRestylesAnOpenDialog();
    void unknownSkinChangesNothing();
    void languagesAreTheInstalledFiles();
    void switchingLanguageTranslatesOpenWindows();
    void brokenLanguageFileKeepsTheCurrentLanguage();
    void productFoldersExistInTheUsersSpace();
    void iconsAndAffiliateContent();
    void splashColoursComeFromTheSkin();

private:
    QTemporaryDir *m_pDir = nullptr;
    QString useOwnResourceFolder();
};

void TstYkResourceMgr::init()
{
    qunsetenv("RECORDER_RESOURCE_DIR");
}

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
    m_pDir = new QTemporaryDir;
    const QString root = m_pDir->path();
    QDir().mkpath(root + "/languages");
    // German for the title bar's "Close" (data/de.ts, compiled by lrelease).
    QFile::copy(qEnvironmentVariable("RECORDER_SOURCE_DIR") + "/tests/platform/data/de.qm",
        root + "/languages/de.qm");
    QFile broken(root + "/languages/xx.qm");
    broken.open(QIODevice::WriteOnly);
    broken.write("this is not a translation");
    broken.close();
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
    QTest::newRow("odd X server value") << 94.5 << 0.98;
    QTest::newRow("no answer") << 0.0 << 1.0;
}

void TstYkResourceMgr::zoomFollowsLogicalDpi()
{
    QFETCH(double, dpi);
    QFETCH(double, zoom);
    QCOMPARE(YkResourceMgr::zoomForDpi(dpi), zoom);
}

void TstYkResourceMgr::zoomOfThisScreen()
{
    const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInch();
    QCOMPARE(YkResourceMgr::getZoomDPI(), YkResourceMgr::zoomForDpi(dpi));
    QCOMPARE(YkResourceMgr::instance()->getBaseZoomDPI(), 1.0);
}

void TstYkResourceMgr::shippedSkinsAreListedWithNativeNames()
{
    YkResourceMgr *mgr = YkResourceMgr::instance();
    const QStringList skins = mgr->installSkins();
    QVERIFY2(skins.contains("dark") && skins.contains("light"), qPrintable(skins.join(",")));
    QCOMPARE(mgr->nativeSkinName("dark"), QString("Dark"));
    QCOMPARE(mgr->nativeSkinName("light"), QString("Light"));
}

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
    auto titleColour = [&]() { return dialog.titleBar()->grab().toImage().pixelColor(3, 3); };
    const QColor dark = titleColour();
    QCOMPARE(dark, QColor("#15181c"));

    QSignalSpy spy(mgr, &YkResourceMgr::skinChanged);
    QVERIFY(mgr->setCurrentSkin("light"));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), QString("light"));
    QCOMPARE(mgr->currentSkin(), QString("light"));
    QTRY_COMPARE(titleColour(), QColor("#dfe3e8"));
    QVERIFY(qApp->styleSheet().contains("#dfe3e8"));
}

void TstYkResourceMgr::unknownSkinChangesNothing()
{
    YkResourceMgr *mgr = YkResourceMgr::instance();
    QVERIFY(mgr->setCurrentSkin("dark"));
    const QString sheet = qApp->styleSheet();
    QSignalSpy spy(mgr, &YkResourceMgr::skinChanged);
    QVERIFY(!mgr->setCurrentSkin("purple"));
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
    auto *close = dialog.findChild<QToolButton *>("btnClose");
    QCOMPARE(close->toolTip(), QString("Close"));

    QSignalSpy spy(mgr, &YkResourceMgr::languageChanged);
    QVERIFY(mgr->setCurrentLanguage("de"));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(mgr->currentLanguage(), QString("de"));
    QTRY_COMPARE(close->toolTip(), QString::fromUtf8("Schließen"));

    QVERIFY(mgr->setCurrentLanguage("en"));
    QTRY_COMPARE(close->toolTip(), QString("Close"));
}

void TstYkResourceMgr::brokenLanguageFileKeepsTheCurrentLanguage()
{
    useOwnResourceFolder();
    YkResourceMgr *mgr = YkResourceMgr::instance();
    QVERIFY(mgr->setCurrentLanguage("de"));
    QVERIFY(!mgr->setCurrentLanguage("xx"));
    QCOMPARE(mgr->currentLanguage(), QString("de"));
    QCOMPARE(QCoreApplication::translate("YkFrameTitleBar", "Close"), QString::fromUtf8("Schließen"));
}

void TstYkResourceMgr::productFoldersExistInTheUsersSpace()
{
    YkResourceMgr *mgr = YkResourceMgr::instance();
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
    YkLumvey dark;
    QCOMPARE(dark.MessageColor(), QString("#e8e8e8"));
    QVERIFY(QColor(dark.VersionColor()).isValid());
}

QTEST_MAIN(TstYkResourceMgr)
#include "tst_YkResourceMgr.moc"
