/*
 * Tests how product facts are read from a JSON file and how the page values in it become links.
 * The tests load either the shipped file of the resource folder or a small one written once into a
 * temporary folder, and then question the shared YkProductInfo instance. That instance keeps what
 * the last load left in it, so the tests call load themselves before they look at any fact. The
 * table-driven ones load again for every row.
 */
#include <QDir>
#include <QTemporaryDir>
#include <QFileInfo>
#include <QTest>
#include <QFile>
#include <QIODevice>
#include <QObject>
#include <QString>
#include <QUrl>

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
    void pageAddresses_data();
    void pageAddresses();
    void everyShippedLinkHasItsPage();

private:
    // Holds product.json and, once pageAddresses has run, the help folder; it is removed together
    // with the test object.
    QTemporaryDir m_dir;
};

// Qt Test runs this once before the other tests, so the small product file is there for every row
// that loads it. It is closed, and so complete on disk, when the QFile goes out of scope.
void TstYkProductInfo::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QFile file(m_dir.filePath("product.json"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The entry under the empty language key is the name for languages without one of their own:
    // "fr" gives Sample. The number is there to be read back as the text 42.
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
    // Ties two sources together: the default skin named by the product file must be one that the
    // resource manager lists as installed.
    QVERIFY(YkResourceMgr::instance()->installSkins().contains(info->defaultSkin()));
    QVERIFY(!info->productVersion().isEmpty());
    QVERIFY(!info->GUID().isEmpty());
    // toInt tells through the flag whether the whole text is a number, so an ID such as 12a fails
    // here while 0 would pass.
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
    // en_GB has no entry, so the part before the underscore is tried and en gives Noto Sans. For
    // fr neither exists, and the answer is empty rather than the text of some other language.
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

// A failed load drops the facts of the file loaded before: after the small file, whose name is
// Sample, the program's own name is back and fontFamily is unset.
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
    // isDir follows links and so accepts a link to a folder; only this second check tells a real
    // folder from one.
    QVERIFY(!QFileInfo(resource).isSymLink());
    YkProductInfo *info = YkProductInfo::instance();
    // The instance is shared, so the file it had is remembered here and loaded again after the
    // checks.
    const QString previous = info->filePath();
    QVERIFY(info->load(resource + "/product.json"));
    QVERIFY(!info->GUID().isEmpty());
    info->load(previous);
    QVERIFY(QFileInfo(resource + "/wav/Click.wav").isFile());
}

// Pages named by the product file: plain web and mail addresses as they
// are, the help pages shipped in the help folder; nothing else is offered as
// a link (no other shipped file, no mail that asks for an attachment).
void TstYkProductInfo::pageAddresses_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected"); // "" when no link is offered
    // pageUrl answers with the resolved path, so the expected address is built on it too; the path
    // of the temporary folder may itself lead through a link.
    const QString strHelp = QDir(m_dir.path()).canonicalPath() + "/help/page.html";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("blank") << "   " << "";
    QTest::newRow("web page") << "https://example.org/help" << "https://example.org/help";
    QTest::newRow("mail") << "mailto:help@example.org" << "mailto:help@example.org";
    QTest::newRow("shipped page") << "help/page.html" << QUrl::fromLocalFile(strHelp).toString();
    // The part after # is no piece of the file name: it is left out when the page is looked up,
    // yet the address offered still carries it.
    QTest::newRow("shipped page and part") << "help/page.html#usb"
                                           << QUrl::fromLocalFile(strHelp).toString() + "#usb";
    QTest::newRow("missing page") << "help/none.html" << "";
    QTest::newRow("a folder") << "help" << "";
    // pageAddresses puts a real file there, one level above the product folder, so the row passes
    // because leaving the folder is refused and not because nothing is found.
    QTest::newRow("out of the folder") << "../outside.html" << "";
    // The name lies inside the help folder, but it is a link to that outer file, so looking at the
    // text of the path is not enough.
    QTest::newRow("link out of the folder") << "help/away.html" << "";
    QTest::newRow("absolute file") << "file:///etc/passwd" << "";
    QTest::newRow("other scheme") << "javascript:alert(1)" << "";
    QTest::newRow("part alone") << "#screen-capture-modes" << "";
    QTest::newRow("the product file") << "product.json" << "";
    // Begins with help/ but means product.json once the dots are resolved, so the folder has to be
    // judged on the resolved path.
    QTest::newRow("the product file from help") << "help/../product.json" << "";
    QTest::newRow("a shipped file that is no page") << "help/help.css" << "";
    QTest::newRow("mail with subject and text") << "mailto:help@example.org?subject=Hi&body=Text"
                                                << "mailto:help@example.org?subject=Hi&body=Text";
    QTest::newRow("mail with an attachment") << "mailto:help@example.org?attach=/home/u/.ssh/id_rsa" << "";
    QTest::newRow("mail with an attachment, any case") << "mailto:help@example.org?subject=a&ATTACH=/etc/passwd"
                                                       << "";
    QTest::newRow("mail copied to others") << "mailto:help@example.org?bcc=other@example.org" << "";
    QTest::newRow("mail to two") << "mailto:help@example.org,other@example.org" << "";
    QTest::newRow("web address with a user") << "https://user:pw@example.org/" << "";
    // Three slashes leave the host empty and make /etc/passwd the path.
    QTest::newRow("web address without a host") << "https:///etc/passwd" << "";
}

// Lays out the files that the rows speak of, then compares what pageUrl offers with the table. The
// layout is made anew for each row, and the pages are simply overwritten.
void TstYkProductInfo::pageAddresses()
{
    QFETCH(QString, value);
    QFETCH(QString, expected);
    QDir dir(m_dir.path());
    QVERIFY(dir.mkpath("help"));
    QFile page(dir.filePath("help/page.html"));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write("<html></html>");
    page.close();
    QFile style(dir.filePath("help/help.css"));
    QVERIFY(style.open(QIODevice::WriteOnly));
    style.close();
    // Lies beside the temporary folder and not in it, so it does not vanish with that folder and
    // is removed by hand at the end.
    QFile outside(QFileInfo(m_dir.path()).absolutePath() + "/outside.html");
    QVERIFY(outside.open(QIODevice::WriteOnly));
    outside.close();
    // From the second row on the link exists already and this call fails, which changes nothing,
    // as the link still names the same path.
    QFile::link(outside.fileName(), dir.filePath("help/away.html"));
    YkProductInfo *info = YkProductInfo::instance();
    QVERIFY(info->load(m_dir.filePath("product.json")));
    const QUrl url = info->pageUrl(value);
    // An address that is not valid is turned into empty text, the table's mark for no link.
    QCOMPARE(url.isValid() ? url.toString() : QString(), expected);
    outside.remove();
}

// Every link key of the shipped product file leads to a page that is there.
void TstYkProductInfo::everyShippedLinkHasItsPage()
{
    YkProductInfo *info = YkProductInfo::instance();
    QVERIFY(info->load(YkResourceMgr::instance()->resourcesPath() + "/product.json"));
    for (const char *pszKey : {"supportUrl", "productUrl", "privacyPolice", "mirrorFirewall",
             "urlConnectUSBDebugging", "urlConnectInstallDriver", "urlConnectMoreHelp", "androidSpeaker",
             "PhoneAppPage", "Win10SetPrivacyHelp", "ScreenCaptureMode", "updateAdapterDriver", "enableDWMUrl"}) {
        const QUrl url = info->pageUrlOf(pszKey);
        // A web address would fail here as well: each of these keys has to lead to a file on disk.
        QVERIFY2(url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile(), pszKey);
        // The part of the page it names is on the page.
        if (url.hasFragment()) {
            QFile page(url.toLocalFile());
            QVERIFY(page.open(QIODevice::ReadOnly));
            // The page is searched as plain text, so for a fragment usb it must contain id="usb",
            // with double quotes.
            QVERIFY2(page.readAll().contains(("id=\"" + url.fragment() + "\"").toUtf8()), pszKey);
        }
    }
}

// This main makes a core application only, so the tests run without a display.
QTEST_GUILESS_MAIN(TstYkProductInfo)
#include "tst_YkProductInfo.moc"
