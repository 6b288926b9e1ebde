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

// A German translation of the title bar's "Close" tooltip, as lrelease
// writes it.
static const unsigned char kGermanQm[] = {
    0x3c, 0xb8, 0x64, 0x18, 0xca, 0xef, 0x9c, 0x95, 0xcd, 0x21, 0x1c, 0xbf, 0x60, 0xa1, 0xbd, 0xdd, 0xa7, 0x00,
    0x00, 0x00, 0x02, 0x64, 0x65, 0x42, 0x00, 0x00, 0x00, 0x08, 0x00, 0x4a, 0x36, 0x95, 0x00, 0x00, 0x00, 0x00,
    0x69, 0x00, 0x00, 0x00, 0x3b, 0x03, 0x00, 0x00, 0x00, 0x12, 0x00, 0x53, 0x00, 0x63, 0x00, 0x68, 0x00, 0x6c,
    0x00, 0x69, 0x00, 0x65, 0x00, 0xdf, 0x00, 0x65, 0x00, 0x6e, 0x08, 0x00, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00,
    0x00, 0x05, 0x43, 0x6c, 0x6f, 0x73, 0x65, 0x07, 0x00, 0x00, 0x00, 0x0f, 0x59, 0x6b, 0x46, 0x72, 0x61, 0x6d,
    0x65, 0x54, 0x69, 0x74, 0x6c, 0x65, 0x42, 0x61, 0x72, 0x01, 0x88, 0x00, 0x00, 0x00, 0x02, 0x01, 0x01};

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
    QFile german(root + "/languages/de.qm");
    german.open(QIODevice::WriteOnly);
    german.write(reinterpret_cast<const char *>(kGermanQm), sizeof(kGermanQm));
    german.close();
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
