#include <QDir>
#include <QTemporaryDir>
#include <QFileInfo>
#include <QtTest>

#include "Framework/YkProductInfo.h"
#include "Framework/YkResourceMgr.h"

// Product facts come from the product file in the resource folder.
class TstYkProductInfo : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void readsTheShippedProductFile();
    void extendParamByLanguage_data();
    void extendParamByLanguage();
    void missingFileKeepsTheProductName();
    void resourcesBesideTheProgramAreACopy();

private:
    QTemporaryDir m_dir;
};

void TstYkProductInfo::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QFile file(m_dir.filePath("product.json"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"({
        "productName": {"": "Sample", "de": "Beispiel"},
        "brand": "Brandy",
        "extendParams": {
            "fontFamily": {"en": "Noto Sans", "zh_CN": "Noto Sans CJK SC"},
            "plain": "same for all",
            "number": 42
        }
    })");
}

void TstYkProductInfo::readsTheShippedProductFile()
{
    YkProductInfo *info = YkProductInfo::instance();
    QVERIFY2(info->load(YkResourceMgr::instance()->resourcesPath() + "/product.json"),
        qPrintable(YkResourceMgr::instance()->resourcesPath()));
    QCOMPARE(info->productName(), QString("Tessaryn"));
    QCOMPARE(info->defaultLanguage(), QString("en"));
    QVERIFY(YkResourceMgr::instance()->installSkins().contains(info->defaultSkin()));
    QVERIFY(!info->productVersion().isEmpty());
    QVERIFY(!info->GUID().isEmpty());
    bool numeric = false;
    info->productID().toInt(&numeric);
    QVERIFY(numeric);
    QCOMPARE(info->extendParam("no-such-key"), QString());
}

void TstYkProductInfo::extendParamByLanguage_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("expected");
    QTest::newRow("per language") << "fontFamily"
                                  << "en"
                                  << "Noto Sans";
    QTest::newRow("other language") << "fontFamily"
                                    << "zh_CN"
                                    << "Noto Sans CJK SC";
    QTest::newRow("unset language is empty") << "fontFamily"
                                             << "fr"
                                             << "";
    QTest::newRow("region falls to its language") << "fontFamily"
                                                  << "en_GB"
                                                  << "Noto Sans";
    QTest::newRow("plain value, any language") << "plain"
                                               << "de"
                                               << "same for all";
    QTest::newRow("plain value, no language") << "plain"
                                              << ""
                                              << "same for all";
    QTest::newRow("number as text") << "number"
                                    << ""
                                    << "42";
    QTest::newRow("unset key") << "missing"
                               << "en"
                               << "";
}

void TstYkProductInfo::extendParamByLanguage()
{
    QFETCH(QString, key);
    QFETCH(QString, language);
    QFETCH(QString, expected);
    YkProductInfo *info = YkProductInfo::instance();
    QVERIFY(info->load(m_dir.filePath("product.json")));
    QCOMPARE(info->extendParam(key, language), expected);
    QCOMPARE(info->productName(), QString("Sample"));
    QCOMPARE(info->productName("de"), QString("Beispiel"));
    QCOMPARE(info->productName("fr"), QString("Sample"));
    QCOMPARE(info->brand(), QString("Brandy"));
}

void TstYkProductInfo::missingFileKeepsTheProductName()
{
    YkProductInfo *info = YkProductInfo::instance();
    QVERIFY(!info->load(m_dir.filePath("absent.json")));
    QCOMPARE(info->productName(), QString("Tessaryn"));
    QCOMPARE(info->defaultLanguage(), QString("en"));
    QCOMPARE(info->extendParam("fontFamily", "en"), QString());
}

// build/bin must work for whoever may read it: its resources are files of
// their own, not a link into the source tree (which another user may not be
// able to enter), and they name the product.
void TstYkProductInfo::resourcesBesideTheProgramAreACopy()
{
    const QString resource = qEnvironmentVariable("RECORDER_BIN_DIR") + "/Resource";
    QVERIFY(QFileInfo(resource).isDir());
    QVERIFY(!QFileInfo(resource).isSymLink());
    YkProductInfo *info = YkProductInfo::instance();
    const QString previous = info->filePath();
    QVERIFY(info->load(resource + "/product.json"));
    QVERIFY(!info->GUID().isEmpty());
    info->load(previous);
    QVERIFY(QFileInfo(resource + "/wav/Click.wav").isFile());
}

QTEST_GUILESS_MAIN(TstYkProductInfo)
#include "tst_YkProductInfo.moc"
