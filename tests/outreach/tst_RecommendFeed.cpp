// The recommendation feed: what a feed gives (languages, bitness, missing
// parts), hostile feeds, the language pick, and the cache with its refresh
// from a local server (address forms, zero bytes, bad replies keep the old
// cache, a stalled server does not hold up the list).
#include "RecommendFixture.h"
#include "outreach/LocalHttpServer.h"

#include "outreach/RecommendList.h"
#include "outreach/UpdataXmlThread.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>

// The badRepliesKeepTheCache table stores whole replies in a column, and QTest keeps column values
// as QVariant. addColumn and QFETCH for this type do not compile without the declaration.
Q_DECLARE_METATYPE(LocalHttpServer::Reply)

namespace {
const QStringList kEnDe{"en", "de"};

// The member pointer chooses which per-language list to read, so one helper serves both names and
// downloadUrls. The names "Editor" and "Editor DE" become "Editor|Editor DE", and two empty
// entries become "|". An empty list and a list with one empty entry both give "", so this form
// cannot tell them apart.
QStringList joined(const QList<RecommendItem *> &lstItems, QStringList RecommendItem::*pList)
{
    QStringList lstTexts;
    for (const RecommendItem *pItem : lstItems)
        lstTexts << (pItem->*pList).join("|");
    return lstTexts;
}

// Reads the names through the shared list, as the program's own windows do. After a release() the
// call builds the list anew from the files; without one it gets the items already held. The tests
// place release() according to which of the two they want to see.
QStringList listedNames()
{
    QStringList lstNames;
    for (const RecommendItem *pItem : RecommendList::instance()->items())
        lstNames << pickLocalized(pItem->names);
    return lstNames;
}

// Gives well-formed XML with one product at the bottom, so nothing but the depth can get it
// refused. Two levels give <group><a><a><Recommend/></a></a></group>.
QByteArray deepFeed(int nLevels)
{
    return "<group>" + QByteArray("<a>").repeated(nLevels) + "<Recommend/>" + QByteArray("</a>").repeated(nLevels)
        + "</group>";
}

// One product takes 47 bytes here, so 100000 of them make about 4.7 MB of well-formed XML, all
// with the same ID.
QByteArray manyProducts(int nCount)
{
    return "<group>" + QByteArray("<Recommend><ProductID>1</ProductID></Recommend>").repeated(nCount) + "</group>";
}
} // namespace

// The first half calls the static parts directly with texts from the tables. The second half puts
// files in place, loads a server address, reads the list and then waits for the refresh before
// looking at the result. The tests share one process and one list object, so init() has to undo
// what the test before it left behind.
class TstRecommendFeed : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_resources.isValid());
        // Set before the first test runs, so that the program code finds its resources in the
        // temporary directory. encodeName gives the path as the bytes the file system uses, which
        // is what an environment variable needs.
        qputenv("RECORDER_RESOURCE_DIR", QFile::encodeName(m_resources.path()));
        QVERIFY(m_server.start());
    }

    void init()
    {
        // The order matters: the list goes first, then any refresh still running is waited for,
        // and then the files are removed. A refresh that finished after the removal would write
        // the cache again, and the next test would read it.
        RecommendList::release();
        QVERIFY(UpdataXmlThread::waitIdle(30000));
        QFile::remove(RecommendList::cacheFilePath());
        QFile::remove(RecommendList::defaultFilePath());
        m_server.clearRequests();
        // Empty parameters drop the feed address that an earlier test loaded. noServerNoRequest
        // depends on this.
        QVERIFY(loadProductParams(m_resources.path(), {}));
    }

    void parse_data()
    {
        QTest::addColumn<QByteArray>("feed");
        QTest::addColumn<QStringList>("languages");
        QTest::addColumn<bool>("is64");
        QTest::addColumn<QStringList>("names"); // per product, the entries joined by "|"
        QTest::addColumn<QStringList>("urls");
        const FeedProduct one{"3001", "Editor", "http://h/e.exe", "Edit"};
        const FeedProduct two{"3002", "Converter", "http://h/c.exe", "Convert"};
        // Each address ends in "|" because the German entry is empty: a product keeps one entry
        // per language asked for, even where the feed gives no address.
        QTest::newRow("two products, en and de")
            << feedXml({one, two}) << kEnDe << true << QStringList{"Editor|Editor DE", "Converter|Converter DE"}
            << QStringList{"http://h/e.exe|", "http://h/c.exe|"};
        QTest::newRow("32-bit reads the x86 element")
            << feedXml({one}) << QStringList{"en"} << false << QStringList{"Editor"}
            << QStringList{"http://h/e.exe.x86"};
        QTest::newRow("no product") << feedXml({}) << kEnDe << true << QStringList() << QStringList();
        // The second product sits two levels below the first, and both are expected in document
        // order.
        QTest::newRow("products anywhere below the root, any root name")
            << QByteArray("<feed><Recommend><ProductNameen>A</ProductNameen></Recommend>"
                          "<x><y><Recommend><ProductNameen>B</ProductNameen></Recommend></y></x></feed>")
            << QStringList{"en"} << true << QStringList{"A", "B"} << QStringList{"", ""};
        // Two languages give two empty entries, hence "|" and not an empty text. The product
        // itself is still listed.
        QTest::newRow("missing elements give empty texts")
            << QByteArray("<group><Recommend/></group>") << kEnDe << true << QStringList{"|"} << QStringList{"|"};
        // Hostile feeds: nothing, quickly and without a crash.
        QTest::newRow("truncated") << feedXml({one, two}).left(900) << kEnDe << true << QStringList()
                                   << QStringList();
        // The escape \x02 ends at the "g", which is no hex digit, so the text starts with two
        // control bytes.
        QTest::newRow("not XML") << QByteArray("\x01\x02garbage") << kEnDe << true << QStringList() << QStringList();
        // About 700 KB, so it is small in bytes; the load is in the depth, which a reader that
        // recurses once per level would pay for in stack.
        QTest::newRow("deep nesting") << deepFeed(100000) << kEnDe << true << QStringList() << QStringList();
        // The expected list is empty: such a feed is dropped as a whole and not cut down to its
        // first products.
        QTest::newRow("100000 products") << manyProducts(100000) << kEnDe << true << QStringList() << QStringList();
        // The shift 100 << 20 gives 104857600 characters, all inside a single name, so there is
        // only one product and hardly any nesting.
        QTest::newRow("100 MB") << QByteArray("<group><Recommend><ProductNameen>" + QByteArray(100 << 20, 'x')
                                                  + "</ProductNameen></Recommend></group>")
                                << kEnDe << true << QStringList() << QStringList();
    }

    void parse()
    {
        QFETCH(QByteArray, feed);
        QFETCH(QStringList, languages);
        QFETCH(bool, is64);
        QFETCH(QStringList, names);
        QFETCH(QStringList, urls);
        // Started after the fetches, so that copying the 100 MB row out of the table does not
        // count towards the time.
        QElapsedTimer timer;
        timer.start();
        const QList<RecommendItem *> lstItems = RecommendList::parseFeed(feed, languages, is64);
        QVERIFY2(timer.elapsed() < 20000, "a feed is judged quickly");
        QCOMPARE(joined(lstItems, &RecommendItem::names), names);
        QCOMPARE(joined(lstItems, &RecommendItem::downloadUrls), urls);
        // parseFeed hands its items over to the caller, unlike RecommendList::instance(), whose
        // items the tests leave alone.
        qDeleteAll(lstItems);
    }

    // The optional fields of the Linux form: a Debian package (with the
    // program it brings) and the pin of each download; a feed without them
    // reads as before.
    void linuxFields()
    {
        FeedProduct package{"3001", "Editor", "", "Edit"};
        package.strPackage = "video-editor";
        FeedProduct pinned{"3002", "Converter", "http://h/c", "Convert"};
        // A SHA-256 sum is 32 bytes, so 64 characters in hex; "a" is a valid hex digit.
        pinned.strSha256 = QString(64, 'a');
        QByteArray feed = feedXml({package, pinned, {"3003", "Other", "http://h/o", "Other"}});
        // The command is spliced into the finished XML right behind the package element, so it
        // lands inside the same product.
        feed.replace("</DebianPackage>", "</DebianPackage><DebianCommand>video-editor</DebianCommand>");
        const QList<RecommendItem *> lstItems = RecommendList::parseFeed(feed, kEnDe, true);
        QCOMPARE(lstItems.size(), 3);
        QCOMPARE(lstItems[0]->debianPackage, QString("video-editor"));
        QCOMPARE(lstItems[0]->debianCommand, QString("video-editor"));
        QCOMPARE(lstItems[1]->debianPackage, QString());
        // The pins run parallel to the languages: the English entry carries the sum and the German
        // one stays empty. A product with no pin at all still has both entries, as the next check
        // shows, so an index valid for the languages is valid here too.
        QCOMPARE(lstItems[1]->downloadSha256s, QStringList({QString(64, 'a'), QString()}));
        QCOMPARE(lstItems[2]->downloadSha256s, QStringList({QString(), QString()}));
        qDeleteAll(lstItems);
    }

    void icon_data()
    {
        QTest::addColumn<QByteArray>("base64");
        QTest::addColumn<QSize>("size");
        QTest::newRow("png") << iconBase64() << QSize(96, 96);
        // Neither "@" nor "*" belongs to the base64 alphabet.
        QTest::newRow("bad base64") << QByteArray("@@not*base64@@") << QSize(0, 0);
        QTest::newRow("not a picture") << QByteArray("aGVsbG8gd29ybGQ=") << QSize(0, 0);
        // One plain colour compresses to a small PNG, so the feed stays short and it is the
        // picture's dimensions that get it refused. At 4000 by 10 it is wide but has just 40000
        // pixels in all.
        QImage huge(4000, 10, QImage::Format_RGB32);
        huge.fill(Qt::red);
        QByteArray png;
        // The buffer writes straight into png, which therefore holds the whole file once save()
        // returns.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        huge.save(&buffer, "PNG");
        QTest::newRow("too large a picture") << png.toBase64() << QSize(0, 0);
    }

    void icon()
    {
        QFETCH(QByteArray, base64);
        QFETCH(QSize, size);
        const QByteArray feed = "<group><Recommend><ProductIcon>" + base64
            + "</ProductIcon><ProductNameen>A</ProductNameen></Recommend></group>";
        const QList<RecommendItem *> lstItems = RecommendList::parseFeed(feed, {"en"}, true);
        // A bad icon costs the product its icon and nothing else: the product stays in the list
        // with its name, and its null icon reports a size of 0 by 0.
        QCOMPARE(lstItems.size(), 1);
        QCOMPARE(lstItems.first()->icon.size(), size);
        QCOMPARE(lstItems.first()->names, QStringList{"A"});
        qDeleteAll(lstItems);
    }

    void pick_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("languages");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("expected");
        QTest::newRow("current language") << QStringList{"Name", "Name DE"} << kEnDe << "de" << "Name DE";
        // German has index 1, where the text is empty, so the pick goes on to the entry for "en"
        // at index 0.
        QTest::newRow("empty entry falls back to en") << QStringList{"Name", ""} << kEnDe << "de" << "Name";
        QTest::newRow("language not installed") << QStringList{"Name", "Name DE"} << kEnDe << "fr" << "Name";
        // Neither "it" nor "en" is among the languages, so the result is empty. The French "Nom"
        // is not taken as a stopgap.
        QTest::newRow("en not installed") << QStringList{"", "Nom"} << QStringList{"de", "fr"} << "it" << "";
        // German has index 1 but the list ends at 0. The index must be checked against the texts
        // and not just against the languages.
        QTest::newRow("short list") << QStringList{"Name"} << kEnDe << "de" << "Name";
    }

    void pick()
    {
        QFETCH(QStringList, texts);
        QFETCH(QStringList, languages);
        QFETCH(QString, current);
        QFETCH(QString, expected);
        QCOMPARE(pickLocalized(texts, languages, current), expected);
    }

    void urlAndBody_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("url");
        QTest::newRow("with slash") << "http://h/feeds/" << "http://h/feeds/recommend.xml";
        QTest::newRow("without slash") << "http://h/feeds" << "http://h/feeds/recommend.xml";
        // No server address gives no feed address, not a bare "recommend.xml".
        QTest::newRow("none") << "" << "";
    }

    void urlAndBody()
    {
        QFETCH(QString, server);
        QFETCH(QString, url);
        QCOMPARE(UpdataXmlThread::feedUrl(server), url);
        // The lengths are passed because QByteArray would otherwise measure the literal itself and
        // stop at the zero, leaving nothing to cut. A zero in first place cuts everything away.
        QCOMPARE(UpdataXmlThread::cutAtZero(QByteArray("ab\0cd", 5)), QByteArray("ab"));
        QCOMPARE(UpdataXmlThread::cutAtZero(QByteArray("\0ab", 3)), QByteArray());
    }

    // The shipped copy serves until a refresh has filled the cache; the
    // list on screen never changes, the next one shows the new feed.
    void cacheElseShippedCopy_data()
    {
        QTest::addColumn<QString>("serverParam");
        QTest::newRow("address with slash") << "/feeds/";
        QTest::newRow("address without slash") << "/feeds";
    }

    void cacheElseShippedCopy()
    {
        QFETCH(QString, serverParam);
        QVERIFY(writeBytes(RecommendList::defaultFilePath(), feedXml({{"1", "Shipped", "", ""}})));
        m_server.setReply("/feeds/recommend.xml", LocalHttpServer::fixed(200, feedXml({{"2", "Fresh", "", ""}})));
        QVERIFY(loadProductParams(m_resources.path(), {{"RecommendSeverUrl", m_server.url(serverParam)}}));
        // The first reading finds no cache, takes the shipped file and sets off the refresh in the
        // background.
        QCOMPARE(listedNames(), QStringList{"Shipped"});
        QVERIFY(UpdataXmlThread::waitIdle(30000));
        // The cache holds "Fresh" by now, but the list object built before keeps its items. The
        // second reading has not asked the server again either, as the request count shows.
        QCOMPARE(listedNames(), QStringList{"Shipped"});
        QCOMPARE(m_server.requests().size(), 1);
        QCOMPARE(m_server.requests().first().strPath, QString("/feeds/recommend.xml"));
        // Dropping the object makes the next reading go back to the files, where the filled cache
        // now comes before the shipped copy.
        RecommendList::release();
        QCOMPARE(listedNames(), QStringList{"Fresh"});
    }

    // A reply that is not a usable feed leaves the cache as it was.
    void badRepliesKeepTheCache_data()
    {
        QTest::addColumn<LocalHttpServer::Reply>("reply");
        QTest::addColumn<QStringList>("next");
        const QByteArray fresh = feedXml({{"2", "Fresh", "", ""}});
        // The body is a good feed, so the status alone must get it refused.
        QTest::newRow("404") << LocalHttpServer::fixed(404, fresh) << QStringList{"Cached"};
        // Everything from the first zero on is cut, which leaves an empty body here. The zero is
        // built as QByteArray(1, '\0') because appending the literal "\0" would add nothing.
        QTest::newRow("starts with a zero byte")
            << LocalHttpServer::fixed(200, QByteArray(1, '\0') + fresh) << QStringList{"Cached"};
        // What stands before the zero is a complete feed and is stored. Without the cut, the
        // "<junk" behind it would make the XML malformed and keep the old cache.
        QTest::newRow("zero byte in the middle cuts it")
            << LocalHttpServer::fixed(200, fresh + QByteArray(1, '\0') + "<junk") << QStringList{"Fresh"};
        QTest::newRow("truncated") << LocalHttpServer::fixed(200, fresh.left(fresh.size() / 2))
                                   << QStringList{"Cached"};
        // White space after the root element is legal XML, so these 5242880 spaces leave the feed
        // well formed and only its size counts against it.
        QTest::newRow("larger than a feed")
            << LocalHttpServer::fixed(200, fresh + QByteArray(5 << 20, ' ')) << QStringList{"Cached"};
        QTest::newRow("100000 products") << LocalHttpServer::fixed(200, manyProducts(100000))
                                         << QStringList{"Cached"};
        // A feed with no products is still a usable feed: it replaces the cache, and the next list
        // is empty.
        QTest::newRow("empty feed replaces") << LocalHttpServer::fixed(200, feedXml({})) << QStringList();
    }

    void badRepliesKeepTheCache()
    {
        QFETCH(LocalHttpServer::Reply, reply);
        QFETCH(QStringList, next);
        QVERIFY(writeBytes(RecommendList::cacheFilePath(), feedXml({{"1", "Cached", "", ""}})));
        m_server.setReply("/bad/recommend.xml", reply);
        QVERIFY(loadProductParams(m_resources.path(), {{"RecommendSeverUrl", m_server.url("/bad")}}));
        // This reading starts the refresh as well as showing the old cache, so it has to come
        // before the wait.
        QCOMPARE(listedNames(), QStringList{"Cached"});
        QVERIFY(UpdataXmlThread::waitIdle(30000));
        RecommendList::release();
        QCOMPARE(listedNames(), next);
    }

    void noServerNoRequest()
    {
        QVERIFY(writeBytes(RecommendList::cacheFilePath(), feedXml({{"1", "Cached", "", ""}})));
        QCOMPARE(listedNames(), QStringList{"Cached"});
        // The wait gives a refresh, had one been started, the time to reach the server before the
        // requests are counted.
        QVERIFY(UpdataXmlThread::waitIdle(30000));
        QVERIFY(m_server.requests().isEmpty());
    }

    // A cache that exists but is refused still stands before the shipped copy: the list is empty
    // and does not fall back to "Shipped".
    void hostileCacheGivesEmptyList()
    {
        QVERIFY(writeBytes(RecommendList::cacheFilePath(), deepFeed(5000)));
        QVERIFY(writeBytes(RecommendList::defaultFilePath(), feedXml({{"1", "Shipped", "", ""}})));
        QCOMPARE(listedNames(), QStringList());
    }

    // Last: its refresh hangs on the server until the server goes.
    void stalledServerDoesNotHoldUpTheList()
    {
        QVERIFY(writeBytes(RecommendList::cacheFilePath(), feedXml({{"1", "Cached", "", ""}})));
        // The stalled body is an empty feed, which would replace the cache if it came through. The
        // last check would then see the difference.
        m_server.setReply("/stall/recommend.xml", LocalHttpServer::stalling(feedXml({}), 10));
        QVERIFY(loadProductParams(m_resources.path(), {{"RecommendSeverUrl", m_server.url("/stall")}}));
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(listedNames(), QStringList{"Cached"});
        qInfo("list built in %lld ms with the feed server stalled", timer.elapsed());
        QVERIFY(timer.elapsed() < 2000);
        // With no time to wait, the result tells whether a refresh is running at this moment.
        // Without this check the list could have been quick merely because no request was made.
        QVERIFY(!UpdataXmlThread::waitIdle(0));
        // A program on its way out cuts the transfer (the server would hold
        // it ten seconds more), and the cache stays as it was.
        QVERIFY(UpdataXmlThread::stopRefresh(5000));
        QFile cache(RecommendList::cacheFilePath());
        QVERIFY(cache.open(QIODevice::ReadOnly));
        QCOMPARE(cache.readAll(), feedXml({{"1", "Cached", "", ""}}));
    }

private:
    // Takes the product parameters and is removed with its contents when the test object goes. It
    // is declared before the server, so it outlives it.
    QTemporaryDir m_resources;
    LocalHttpServer m_server;
};


// The class has Q_OBJECT inside a .cpp file, so the moc output must be included below it; the
// slots could not be found or linked otherwise.
QTEST_MAIN(TstRecommendFeed)
#include "tst_RecommendFeed.moc"
