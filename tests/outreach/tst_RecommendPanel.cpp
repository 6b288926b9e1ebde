// The recommendation popup and its panels, and the share dialog, on the test
// X server with the shipped skins, used through real clicks (xdotool): the
// look in each skin, the popup's placement, a click's statistics event,
// download and install with the stand-in installer, the badges and the
// progress drawing, and the share buttons opening only their addresses.
#include "RecommendFixture.h"
#include "outreach/LocalHttpServer.h"

#include "Framework/YKGA.h"
#include "Framework/YkResourceMgr.h"
#include "RefusingHost.h"
#include "history/ui/EndRecord.h"
#include "os/DesktopOpener.h"
#include "outreach/DlgRecomend.h"
#include "outreach/DlgRecordShare.h"
#include "outreach/DownloadInstallThread.h"
#include "outreach/RecommendList.h"
#include "outreach/UpdataXmlThread.h"
#include "outreach/gwRecommend.h"
#include "support/PointerReaches.h"
#include "support/PostedEvents.h"
#include "support/WidgetLook.h"
#include "support/XdoWidget.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTest>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPoint>
#include <QRegularExpression>
#include <QRgb>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace {
// A click on this product is logged as "click_editor", while a click on the other one is logged
// under its bare ID, "777".
const QString kEditor = "3001"; // in the statistics label table
const QString kOther = "777"; // not in it


// Stands in for the desktop, so no browser starts during the tests. It reports success for each
// address, so callers go on as if the page had opened.
class CapturingOpener : public DesktopOpener
{
public:
    bool openUrl(const QUrl &url) override
    {
        lstOpened << url.toString();
        return true;
    }
    // Addresses in the order they were opened, across all windows; init() empties it before each
    // test.
    QStringList lstOpened;
};

// The statistics lines of the recommend action: their labels.
QStringList recommendLabels()
{
    QStringList lstLabels;
    // Fields are separated by tabs. value() gives an empty text where a line has too few of them,
    // so a short line is passed over and does not stop the test.
    for (const QString &strLine : lines(YKGA::instance()->logFilePath())) {
        const QStringList lstFields = strLine.split('\t');
        if (lstFields.value(2) == "c_recorderbehavior" && lstFields.value(3) == "recommend")
            lstLabels << lstFields.value(4);
    }
    return lstLabels;
}

// Compares each channel by itself, limits included, and ignores alpha. The tolerance still keeps
// the test's colours apart: the download blue and the progress blue differ by 67 in green, well
// over 40.
bool near(QRgb rgb, QColor expected, int nTolerance = 40)
{
    return qAbs(qRed(rgb) - expected.red()) <= nTolerance && qAbs(qGreen(rgb) - expected.green()) <= nTolerance
        && qAbs(qBlue(rgb) - expected.blue()) <= nTolerance;
}

const QColor kDownloadBlue(0x2f, 0x80, 0xed);
const QColor kFailedRed(0xe5, 0x48, 0x4d);
const QColor kProgressBlue(0x4f, 0xc3, 0xf7);
} // namespace

// Most tests follow one path: init() writes a feed with two products, openPopup() builds the popup
// from it, and a real click sets a panel to work. The outcome is then read from the panel's state,
// the statistics file, the installer's log and the captured addresses. Work goes on in other
// threads, so results are awaited with QTRY checks and not read at once.
class TstRecommendPanel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The served bytes are kept in m_installer because init() computes the pinned checksum
        // from them.
        QVERIFY(serveInstaller(m_server, &m_installer));
        OutreachHost::setInstance(&m_host);
        DesktopOpener::setInstance(&m_opener);
        DownloadInstallThread::setInstallCheck(200, 10);
        qputenv("FAKE_INSTALLER_DELAY", "1");
        YKGA::instance()->startService(0);
        QVERIFY(xdo({"mousemove", "960", "540"}));
    }

    // Both singletons point at members of this object, so they are cleared before it is destroyed.
    void cleanupTestCase()
    {
        OutreachHost::setInstance(nullptr);
        DesktopOpener::setInstance(nullptr);
    }

    void init()
    {
        m_host.bRefuse = false;
        m_opener.lstOpened.clear();
        prepareFakeInstall(m_dir.path());
        // The tests compare the complete list of labels, so clicks from earlier tests must not
        // remain in the file.
        QFile::remove(YKGA::instance()->logFilePath());
        // The pin is the checksum of the very bytes the server hands out, under the key
        // "RecommendSha256_3001". The other product gets none.
        QVERIFY(loadProductParams(m_dir.path(), {{"RecommendSha256_" + kEditor, sha256Hex(m_installer)}}));
        // looksInEachSkin leaves its last skin set, and the badge colours are read from the
        // screen, so each test starts from the same one.
        QVERIFY(YkResourceMgr::instance()->setCurrentSkin("light"));
        // The order fixes the panel indexes used below: 0 is the Editor, which can be installed,
        // and 1 is the other product, whose address the server answers with 404.
        setFeed({{kEditor, "Editor", m_server.url("/installer"), "Cut and join your recordings."},
            {kOther, "Other", m_server.url("/missing"), "Another product of the maker."}});
    }

    void cleanup()
    {
        // The panels go before the workers they may be showing. The pointer is reset because
        // openPopup() deletes whatever it holds.
        delete m_pPopup;
        m_pPopup = nullptr;
        DownloadInstallThread::releaseAll();
        // Waiting for the count to reach zero keeps a worker of this test from writing to the
        // installer log or the statistics of the next.
        QTRY_COMPARE(DownloadInstallThread::runningCount(), 0);
    }

    void looksInEachSkin_data()
    {
        QTest::addColumn<QString>("skin");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }

    void looksInEachSkin()
    {
        QFETCH(QString, skin);
        QVERIFY(YkResourceMgr::instance()->setCurrentSkin(skin));
        openPopup();
        QCOMPARE(panels().size(), 2);
        // QRect::bottomRight() names the last pixel inside the rectangle, so one is added each way
        // to get the corner itself, which is the anchor given in openPopup().
        QCOMPARE(m_pPopup->frameGeometry().bottomRight() + QPoint(1, 1), QPoint(1000, 700));
        QCOMPARE(hiddenText(m_pPopup), QString());
        QCOMPARE(clippedText(m_pPopup), QString());
        saveShot(m_pPopup, "recommend_popup_" + skin);
        QVERIFY(!panels().first()->downloadIcon().isNull());
        QVERIFY(near(badgePixel(panels().first()), kDownloadBlue));

        // Each site gets an address so that the dialog shows its full row of buttons, the layout
        // with the least room for its texts.
        QJsonObject allSites;
        for (const QString &strKey : DlgRecordShare::siteKeys())
            allSites.insert(strKey, "https://share.example/" + strKey);
        QVERIFY(loadProductParams(m_dir.path(), allSites));
        DlgRecordShare share;
        share.show();
        QVERIFY(QTest::qWaitForWindowExposed(&share));
        QCOMPARE(hiddenText(&share), QString());
        QCOMPARE(clippedText(&share), QString());
        saveShot(&share, "share_" + skin);
    }

    // The bottom-right corner stays at the anchor whatever the size.
    void anchorPlacement()
    {
        openPopup();
        // With the corner at (1000, 700), a size of 300 by 400 puts the top left at (700, 300).
        m_pPopup->setFixedSize(300, 400);
        QTRY_COMPARE(m_pPopup->pos(), QPoint(700, 300));
    }

    void tenProductsOpenQuickly()
    {
        QList<FeedProduct> lstProducts;
        for (int i = 0; i < 10; ++i)
            lstProducts << FeedProduct{QString::number(4000 + i), QString("Product %1").arg(i), "", "A product."};
        setFeed(lstProducts);
        // Starts before openPopup(), so the time covers reading the feed, building the panels and
        // waiting for the window to appear.
        QElapsedTimer timer;
        timer.start();
        openPopup();
        qInfo("popup with 10 products shown in %lld ms", timer.elapsed());
        QCOMPARE(panels().size(), 10);
        QVERIFY(timer.elapsed() < 3000);
    }

    // A click sends its statistics event and downloads; the pinned program
    // runs, the product shows as installed, and the next click opens the
    // product's page (no package names a program to start).
    void clickInstallsThenStarts()
    {
        openPopup();
        gwRecommend *pPanel = panels().first();
        QVERIFY(clickOn(pPanel));
        // Accepts either state, because a short download may be over and installed before the
        // first look at the panel.
        QTRY_VERIFY_WITH_TIMEOUT(pPanel->isDownloading() || pPanel->isInstalled(), 10000);
        QCOMPARE(recommendLabels(), QStringList{"click_editor"});
        QTRY_VERIFY_WITH_TIMEOUT(pPanel->isInstalled(), 20000);
        QVERIFY(!pPanel->isFailed());
        QCOMPARE(pPanel->percent(), 100);
        QCOMPARE(lines(m_dir.path() + "/installer.log").value(0), QString("run"));
        // The plain icon now: no badge over it.
        QVERIFY(!near(badgePixel(pPanel), kDownloadBlue) && !near(badgePixel(pPanel), kFailedRed));
        QVERIFY(clickOn(pPanel));
        QTRY_COMPARE_WITH_TIMEOUT(m_opener.lstOpened, QStringList{"https://example.invalid/" + kEditor}, 10000);
        // The second click is logged too, although it leads to the page and not to an
        // installation.
        QCOMPARE(recommendLabels(), QStringList({"click_editor", "click_editor"}));
        // Still one run after two clicks: an installed product is not installed again.
        QCOMPARE(lines(m_dir.path() + "/installer.log").count("run"), 1);
    }

    // A product with neither a package nor a program to download: a click
    // opens its page, and nothing is downloaded or run.
    void pageOnlyProductOpensItsPage()
    {
        setFeed({{kEditor, "Editor", "", "Cut and join your recordings."}});
        // Earlier tests may have fetched from the same server, and the check below expects no
        // request at all.
        m_server.clearRequests();
        openPopup();
        gwRecommend *pPanel = panels().first();
        QVERIFY(clickOn(pPanel));
        QTRY_COMPARE_WITH_TIMEOUT(m_opener.lstOpened, QStringList{"https://example.invalid/" + kEditor}, 10000);
        QCOMPARE(recommendLabels(), QStringList{"click_editor"});
        QVERIFY(!pPanel->hasWorker() && !pPanel->isDownloading() && !pPanel->isFailed());
        QVERIFY(m_server.requests().isEmpty());
        QCOMPARE(lines(m_dir.path() + "/installer.log"), QStringList());
    }

    // A failed download or an installer without a pinned checksum shows
    // the failure badge; a refused start lets the next click try again.
    void failureBadge_data()
    {
        QTest::addColumn<int>("panel");
        QTest::addColumn<bool>("pinned");
        QTest::addColumn<QString>("label");
        // The flag "pinned" means that init()'s parameters stay in force. They pin the Editor and
        // not this product, whose download fails before a pin could matter.
        QTest::newRow("404") << 1 << true << kOther;
        QTest::newRow("no pin") << 0 << false << "click_editor";
    }

    void failureBadge()
    {
        QFETCH(int, panel);
        QFETCH(bool, pinned);
        QFETCH(QString, label);
        // Loading empty parameters replaces those from init() and so takes the Editor's pin away.
        // It must happen before the click.
        if (!pinned)
            QVERIFY(loadProductParams(m_dir.path(), {}));
        openPopup();
        gwRecommend *pPanel = panels().at(panel);
        QVERIFY(clickOn(pPanel));
        // The click is logged even though nothing comes of it.
        QTRY_COMPARE_WITH_TIMEOUT(recommendLabels(), QStringList{label}, 10000);
        // The outcome is read once the worker has gone, when the state no longer changes. The
        // badge is awaited separately, because the repaint may come later.
        QTRY_VERIFY_WITH_TIMEOUT(!pPanel->hasWorker(), 20000);
        QVERIFY(pPanel->isFailed());
        QVERIFY(!pPanel->isInstalled());
        QTRY_VERIFY(near(badgePixel(pPanel), kFailedRed));
        QCOMPARE(lines(m_dir.path() + "/installer.log"), QStringList());
    }

    void refusedStartAllowsRetry()
    {
        // The host refuses the start, so the failure comes after a good download with a matching
        // pin.
        m_host.bRefuse = true;
        openPopup();
        gwRecommend *pPanel = panels().first();
        QVERIFY(clickOn(pPanel));
        QTRY_VERIFY_WITH_TIMEOUT(pPanel->isFailed() && !pPanel->hasWorker(), 20000);
        m_host.bRefuse = false;
        // The same panel is clicked again without reopening the popup, so the failed state must
        // not block a new worker, and success must clear it.
        QVERIFY(clickOn(pPanel));
        QTRY_VERIFY_WITH_TIMEOUT(pPanel->isInstalled(), 20000);
        QVERIFY(!pPanel->isFailed());
    }

    // The progress is a sector from twelve o'clock, clockwise.
    void progressPaint_data()
    {
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("span");
        QTest::addColumn<bool>("atThree"); // progress colour at three o'clock
        QTest::addColumn<bool>("atNine");
        // Qt counts pie angles in sixteenths of a degree, counterclockwise from three o'clock: a
        // full circle is 5760 and twelve o'clock is 1440. 40 % spans 2304, and a clockwise sector
        // ends at 1440 - 2304 = -864, that is 4896, where the drawing starts. It covers 144
        // degrees from the top, so three o'clock (90) is inside and nine o'clock (270) is not.
        QTest::newRow("40 %") << 40 << 4896 << 2304 << true << false;
        QTest::newRow("20 %") << 20 << 288 << 1152 << false << false;
        QTest::newRow("0 %") << 0 << 1440 << 0 << false << false;
        QTest::newRow("80 %") << 80 << 2592 << 4608 << true << true;
        // 150 % is cut to a full circle: the span is 5760, and 1440 - 5760 + 5760 gives the start
        // at 1440 again.
        QTest::newRow("above 100 counts as 100") << 150 << 1440 << 5760 << true << true;
    }

    void progressPaint()
    {
        QFETCH(int, percent);
        QFETCH(int, start);
        QFETCH(int, span);
        QFETCH(bool, atThree);
        QFETCH(bool, atNine);
        int nStart = -1;
        int nSpan = -1;
        gwRecommend::pieAngles(percent, &nStart, &nSpan);
        QCOMPARE(nSpan, span);
        // With no span there is nothing to draw, so the start angle has no meaning and is not
        // compared.
        if (span != 0)
            QCOMPARE(nStart, start);

        // A panel whose product has a worker shows the progress.
        DownloadInstallThread *pWorker = DownloadInstallThread::createThread(kEditor.toInt(), kEditor, "Editor", "");
        // Opened after the worker was created, so the panel has to pick up a download that was
        // already under way.
        openPopup();
        gwRecommend *pPanel = panels().first();
        QVERIFY(pPanel->isDownloading());
        // The slot is called by name, and the argument types must match its signature exactly, or
        // invokeMethod returns false and the check fails.
        QVERIFY(QMetaObject::invokeMethod(pPanel, "onInstallProgress", Q_ARG(int, 3001), Q_ARG(QString, kEditor),
            Q_ARG(qlonglong, percent), Q_ARG(qlonglong, 100)));
        // The panel keeps the raw value, 150 included; the limit of 100 is applied in pieAngles().
        QCOMPARE(pPanel->percent(), percent);
        // No total: the percent stays.
        QVERIFY(QMetaObject::invokeMethod(pPanel, "onInstallProgress", Q_ARG(int, 3001), Q_ARG(QString, kEditor),
            Q_ARG(qlonglong, 7), Q_ARG(qlonglong, 0)));
        QCOMPARE(pPanel->percent(), percent);
        const QImage image = icon(pPanel);
        const QPoint ptCentre((image.width() - 1) / 2, (image.height() - 1) / 2);
        // For an icon 96 pixels wide the centre is 47 and the radius 42, so the samples lie at x =
        // 89 and x = 5, near the rim but inside the picture.
        const int nRadius = image.width() * 42 / 96;
        QCOMPARE(near(image.pixel(ptCentre + QPoint(nRadius, 0)), kProgressBlue), atThree);
        QCOMPARE(near(image.pixel(ptCentre - QPoint(nRadius, 0)), kProgressBlue), atNine);
        saveShot(pPanel, QString("recommend_progress_%1").arg(percent));
        // The worker is taken out of the shared table before it is deleted, so that the
        // releaseAll() in cleanup() does not meet a dead pointer.
        DownloadInstallThread::removeThread(kEditor);
        delete pWorker;
    }

    void percentTextSize_data()
    {
        QTest::addColumn<int>("styled");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<int>("points");
        QTest::newRow("100 %") << 14 << 1.0 << 14;
        // The size drops to 8 at 1.25 alone; at 1.5 it is the styled 14 again, so this is not a
        // rule for every zoom above 100 %.
        QTest::newRow("125 %") << 14 << 1.25 << 8;
        QTest::newRow("150 %") << 14 << 1.5 << 14;
    }

    void percentTextSize()
    {
        QFETCH(int, styled);
        QFETCH(double, zoom);
        QFETCH(int, points);
        gwRecommend panel;
        panel.setProgressFontSize(styled);
        QCOMPARE(panel.percentPointSize(zoom), points);
        // Once 8, always 8.
        QCOMPARE(panel.percentPointSize(1.0), points);
    }

    // The post-recording window offers the popup only with products.
    void endRecordButton()
    {
        // Makes the window read init()'s feed with its two products and not a list held from an
        // earlier test.
        RecommendList::release();
        {
            EndRecord window;
            // The window is not shown here, so isVisible() would be false in both cases.
            // isHidden() tells whether the button itself was hidden.
            QVERIFY(!window.findChild<QPushButton *>("btnMore")->isHidden());
        }
        setFeed({});
        {
            EndRecord window;
            QVERIFY(window.findChild<QPushButton *>("btnMore")->isHidden());
        }
    }

    // Only configured sites, in order; a click opens its address and closes.
    void share_data()
    {
        QTest::addColumn<QJsonObject>("params");
        QTest::addColumn<QStringList>("visible");
        QTest::addColumn<QString>("click");
        QTest::addColumn<QStringList>("opened");
        // QJsonObject sorts its keys, so WeChat comes before YouTube in the parameters. The
        // expected order is the reverse, so it has to come from the dialog.
        const QJsonObject two{{"YouTubeUrl", "https://video.example/upload"}, {"WeChatUrl", "http://chat.example/"}};
        QTest::newRow("two sites") << two << QStringList{"btnYoutube", "btnWechat"} << "btnWechat"
                                   << QStringList{"http://chat.example/"};
        QTest::newRow("Vimeo") << QJsonObject{{"VimoUrl", "https://vimeo.example/u"}} << QStringList{"btnVimo"}
                               << "btnVimo" << QStringList{"https://vimeo.example/u"};
        QTest::newRow("Facebook") << QJsonObject{{"FacebookRUrl", "https://fb.example/s"}}
                                  << QStringList{"btnFacebookR"} << "btnFacebookR"
                                  << QStringList{"https://fb.example/s"};
        // A set address makes the button appear whatever its kind. The click still closes the
        // dialog, but a file address is not passed on to the desktop.
        QTest::newRow("not a web address") << QJsonObject{{"TwitterUrl", "file:///etc/passwd"}}
                                           << QStringList{"btnTwitter"} << "btnTwitter" << QStringList();
        QTest::newRow("none set") << QJsonObject() << QStringList() << "" << QStringList();
    }

    void share()
    {
        QFETCH(QJsonObject, params);
        QFETCH(QStringList, visible);
        QFETCH(QString, click);
        QFETCH(QStringList, opened);
        QVERIFY(loadProductParams(m_dir.path(), params));
        DlgRecordShare dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QStringList lstShown;
        QList<QToolButton *> lstButtons = dialog.findChildren<QToolButton *>(QRegularExpression("^btn"));
        // findChildren returns the buttons in the order of the object tree, so they are sorted by
        // their place on the screen to check what the user sees.
        std::sort(lstButtons.begin(), lstButtons.end(),
            [](QToolButton *a, QToolButton *b) { return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x(); });
        for (QToolButton *pButton : lstButtons) {
            // Just the buttons directly inside "frame" are counted, so a "btn" button elsewhere in
            // the dialog does not disturb the list.
            if (pButton->isVisible() && pButton->parentWidget()->objectName() == "frame")
                lstShown << pButton->objectName();
        }
        QCOMPARE(lstShown, visible);
        QCOMPARE(dialog.findChild<QLabel *>("lblHint")->text(), QString("Share it on"));
        QVERIFY(dialog.findChild<QLabel *>("lblHint")->isVisible());
        if (click.isEmpty()) {
            dialog.close();
        } else {
            // Lets events still in the queue run first, so that the real click meets the dialog in
            // its final layout.
            QVERIFY(waitForPostedEvents());
            QVERIFY(clickOn(dialog.findChild<QToolButton *>(click)));
            QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), 10000);
        }
        QCOMPARE(m_opener.lstOpened, opened);
    }

    // Whatever the feed icon's size, the whole badge of an idle product sits
    // on the icon as shown (a badge placed for a larger icon was cut off,
    // and the product looked installed).
    void badgeOnTheShownIcon_data()
    {
        QTest::addColumn<int>("nIconPixels");
        QTest::newRow("96 px") << 96;
        QTest::newRow("64 px") << 64;
        QTest::newRow("40 px") << 40;
    }

    void badgeOnTheShownIcon()
    {
        QFETCH(int, nIconPixels);
        FeedProduct product{kEditor, "Editor", m_server.url("/installer"), "Cut and join your recordings."};
        product.nIconPixels = nIconPixels;
        setFeed({product});
        openPopup();
        QCOMPARE(panels().size(), 1);
        const QImage shown = icon(panels().first());
        // Even the 40 pixel icon is shown smaller than it came, so each row has an icon that is
        // scaled down and whose own size is the wrong measure for placing the badge.
        QVERIFY(shown.width() < nIconPixels);
        int nBlue = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                nBlue += near(shown.pixel(x, y), kDownloadBlue) ? 1 : 0;
        // The badge's disc (about pi * 9 * 9 pixels at 100 %, less its white
        // sign), not a corner of it.
        QVERIFY2(nBlue > 100, qPrintable(QString::number(nBlue)));
    }

private:
    // The list is dropped and any refresh finished before the file is written, as a late refresh
    // could overwrite it. The feed takes effect at the next openPopup(), or with the next window
    // that reads the list.
    void setFeed(const QList<FeedProduct> &lstProducts)
    {
        RecommendList::release();
        QVERIFY(UpdataXmlThread::waitIdle(30000));
        QVERIFY(writeBytes(RecommendList::cacheFilePath(), feedXml(lstProducts)));
    }

    // Releasing the list makes the new popup read the feed last written. The anchor is set before
    // show(), and the waits at the end let the window appear and its pending events run, since
    // real clicks and pixel checks need the finished layout.
    void openPopup()
    {
        delete m_pPopup;
        RecommendList::release();
        m_pPopup = new DlgRecomend;
        m_pPopup->setShowPos(QPoint(1000, 700));
        m_pPopup->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_pPopup));
        QVERIFY(waitForPostedEvents());
    }

    // The order is that of the child objects, which the tests take to be the order of the feed.
    // The pointers are good until the popup is deleted.
    QList<gwRecommend *> panels() const
    {
        return m_pPopup->findChildren<gwRecommend *>();
    }

    static QImage icon(gwRecommend *pPanel)
    {
        QLabel *pIcon = pPanel->findChild<QLabel *>("lblIcon");
        // The grab holds the label as painted, badge and progress included. On a screen with a
        // higher pixel ratio it would be larger than the label, so it is scaled back for the
        // panel's badge position to fit.
        return pIcon->grab().toImage().scaled(pIcon->size());
    }

    // A point of the badge's disc (left of its white sign), at the skin's place.
    static QRgb badgePixel(gwRecommend *pPanel)
    {
        const QImage image = icon(pPanel);
        // A quarter of the pixmap's width serves as half the badge's width. A pixmap 36 pixels
        // wide gives 9, so the sample lies 3 pixels (9 * 2 / 5, rounded down) from the badge's
        // left edge and 9 below its top.
        const int nHalf = pPanel->downloadIcon().width() / 4;
        return image.pixel(pPanel->downloadIconXpos() + nHalf * 2 / 5, pPanel->downloadIconYpos() + nHalf);
    }

    QTemporaryDir m_dir;
    LocalHttpServer m_server;
    QByteArray m_installer;
    // Refuses to start programs while bRefuse is set; init() clears it again, so a test that stops
    // halfway does not affect the next.
    RefusingHost m_host;
    CapturingOpener m_opener;
    // Owned by the test and null while no popup is open.
    DlgRecomend *m_pPopup = nullptr;
};

QTEST_MAIN(TstRecommendPanel)
#include "tst_RecommendPanel.moc"
