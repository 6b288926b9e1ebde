// The Wi-Fi pairing page with the shipped skins, against the fake phone on
// 127.0.0.2 and a local pairing service: the QR way to a shown picture,
// the LAN way, the ten-second wait and its outcomes, a replaced link, the
// user's messages (closed with real clicks) and the agent commands.

#include "FakeEngine.h"
#include "FakePairingService.h"
#include "FakeWifiPhone.h"
#include "Framework/YkProductInfo.h"
#include "Framework/ui/YkMessageBox.h"
#include "Framework/YkResourceMgr.h"
#include "MirrorManage/AgentCommand.h"
#include "MirrorManage/MirrorManager.h"
#include "MirrorManage/QRCode.h"
#include "MirrorManage/QRCodeAPI.h"
#include "MirrorManage/UdpRecv.h"
#include "MirrorManage/WiFi.h"
#include "MirrorManage/frmWiFi.h"
#include "support/XdoWidget.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QMovie>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QApplication>
#include <QGuiApplication>
#include <QHostAddress>
#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRegularExpression>
#include <QRgb>
#include <QScopedPointer>
#include <QString>
#include <QStringList>
#include <QStringLiteral>
#include <QTcpServer>
#include <QTimer>
#include <QUdpSocket>
#include <QWidget>

namespace {
// Has to stay well above the page's ten-second wait for an accept, or waitOutcomes would give up
// before the page does.
const int kWaitMs = 20000;
// The two media ports are only carried along: the page passes them to the engine, and
// mirrorCreatedAt looks for them in the recorded call.
const int kVideoPort = 27183;
const int kAudioPort = 27184;

// Binding to port 0 makes the system pick a free port. The socket closes on return, which leaves
// the number free for the fake phone to use later.
quint16 freeUdpPort()
{
    QUdpSocket probe;
    probe.bind(FakeWifiAgent::phoneAddress(), 0);
    return probe.localPort();
}

// One phone as the pairing service reports it. nWsPort is where the agent listens; a test that
// never gets as far as a link can pass any number.
QJsonObject phoneAt(int nWsPort, const QString &strPlatform = QStringLiteral("Android"))
{
    return QJsonObject{{QStringLiteral("ip"), QStringLiteral("127.0.0.2")}, {QStringLiteral("port"), nWsPort},
        {QStringLiteral("portVideo"), kVideoPort}, {QStringLiteral("portAudio"), kAudioPort},
        {QStringLiteral("platform"), strPlatform}};
}

// Works for the page and for the QR widget inside it, as each has a stack of this name: the page's
// stack tells which step is shown, the widget's how far the code is. There is no null check, so
// the stack must exist.
QString currentPage(QWidget *pWidget)
{
    return pWidget->findChild<QStackedWidget *>(QStringLiteral("stackedWidget"))->currentWidget()->objectName();
}

// The share of a widget's pixels that differ from its corner: something drawn.
double drawnShare(QWidget *pWidget)
{
    const QImage image = pWidget->grab().toImage();
    if (image.isNull())
        return 0;
    // The corner stands for the background, so a widget filled with one colour yields 0.
    const QRgb corner = image.pixel(0, 0);
    int nDrawn = 0;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2)
            nDrawn += image.pixel(x, y) != corner;
    }
    // Every second pixel in both directions is a quarter of them, hence the factor 4. In a 100 by
    // 100 image 2500 pixels are looked at; 500 that differ give 500 * 4 / 10000 = 0.2.
    return nDrawn * 4.0 / (image.width() * image.height());
}

// Puts the token in as it is, so it suits only tokens that need no JSON escaping, such as those
// used here.
QString tokenMessage(const QString &strToken)
{
    return QStringLiteral("{\"cmd\":\"CONN\",\"request\":{\"subcmd\":\"wifi\",\"token\":\"%1\"}}").arg(strToken);
}

bool mirrorCreatedAt(const QString &strHost)
{
    const QStringList created = FakeEngine::instance().callsStartingWith("scCreateMirrorRecorder");
    return created.size() == 1 && created.first().contains(QStringLiteral("%1:%2").arg(strHost).arg(kVideoPort))
        && created.first().contains(QStringLiteral("%1:%2").arg(strHost).arg(kAudioPort));
}

// The engine's receiver reports the phone and its first picture (as the
// engine does, from a thread of its own); true once the mirror shows.
bool firstPictureShows()
{
    // Null as long as no recorder has been created, so a test that gets here too early fails
    // instead of crashing.
    CMirrorRecorderCallback *pCallback = FakeEngine::instance().callbacks().mirror;
    if (!pCallback)
        return false;
    FakeEngine::fireOnThread([pCallback] {
        pCallback->OnConnected();
        pCallback->OnVideoSizeChanged(1080, 2340);
    });
    // The callbacks arrive on another thread, so this one keeps its event loop turning until the
    // manager has taken them in.
    return QTest::qWaitFor([] { return MirrorManager::instance()->isMirroring(); }, kWaitMs);
}

// Answers the page's information boxes as a user does, with a real click
// on OK, and keeps their texts.
class BoxAnswerer : public QObject
{
public:
    BoxAnswerer()
    {
        // A timer still fires while a modal box runs an event loop of its own, at a time when the
        // test function itself is stuck in the call that opened the box. Connecting to a member
        // function pointer needs no Q_OBJECT here.
        connect(&m_timer, &QTimer::timeout, this, &BoxAnswerer::look);
        m_timer.start(50);
    }
    QStringList texts;

private:
    void look()
    {
        auto *pBox = qobject_cast<YkMessageBox *>(QApplication::activeModalWidget());
        // The busy flag keeps a tick that arrives during the click from starting a second one.
        if (!pBox || m_bBusy || !pBox->isVisible())
            return;
        m_bBusy = true;
        // A box can be seen on several ticks before it closes, but its text is kept once. m_pLast
        // is a QPointer and turns null when the box is destroyed, so a later box at the same
        // address still counts as new.
        if (m_pLast != pBox)
            texts.append(pBox->labelInfo());
        m_pLast = pBox;
        const QList<QPushButton *> buttons = pBox->findChildren<QPushButton *>();
        // Only a box with a single button is answered; one that offers a choice stays open and
        // lets the test time out. pBox is not touched after the click, which may have ended it.
        if (buttons.size() == 1)
            clickHeard(buttons.first());
        m_bBusy = false;
    }

    QTimer m_timer;
    bool m_bBusy = false;
    QPointer<YkMessageBox> m_pLast;
};
} // namespace

class tst_WifiPairing : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void qrWayShowsThePhone_data();
    void qrWayShowsThePhone();
    void lanWayKeepsThePageAndStartsTheMirror();
    void waitOutcomes_data();
    void waitOutcomes();
    void replacedLinkIsClosed();
    void otherPlatformIsRefused();
    void unreachableServiceSaysSo();
    void refreshTwiceAsksOnce();
    void commandsGoOverTheLink();

private:
    MirrorManager *manager() { return MirrorManager::instance(); }
    bool showPage(QWidget &page);

    // Chosen once in initTestCase and shared by all tests, because UdpRecv is pointed at it for
    // the whole run.
    quint16 m_nUdpPort = 0;
    // A fresh service for each test, so its poll and request counts start from zero.
    QScopedPointer<FakePairingService> m_pService;
};

void tst_WifiPairing::initTestCase()
{
    QVERIFY(YkResourceMgr::instance()->setCurrentSkin("light"));
    m_nUdpPort = freeUdpPort();
    // Sends the page's announcements to the fake phone's address and port.
    QVERIFY(UdpRecv::setTestTarget(FakeWifiAgent::phoneAddress(), m_nUdpPort));
}

// Engine, manager and QRCodeAPI settings are shared by the whole process, so each test starts by
// putting them back. The service has to be up and its address set before a test builds its page.
void tst_WifiPairing::init()
{
    FakeEngine::instance().reset();
    // The page shows its messages only while the record type is Wi-Fi; unreachableServiceSaysSo
    // switches it away to prove that.
    manager()->setMirrorRecordType(MirrorManager::RecordTypeAndroidWifi);
    manager()->setConnectMirrorStep(MirrorManager::StepIdle);
    m_pService.reset(new FakePairingService);
    TQM::QRCodeAPI::setServiceBaseUrl(m_pService->baseUrl());
    // Back to the normal period, since otherPlatformIsRefused shortens it and the setting outlives
    // the test.
    TQM::QRCodeAPI::setPollPeriodMs(TQM::QRCodeAPI::kPollPeriodMs);
}

// QTest calls this after a failed test as well, so the dark skin or a half-built mirror does not
// leak into the next one. The test's page is a local and is already gone by now.
void tst_WifiPairing::cleanup()
{
    MirrorManager::release();
    m_pService.reset();
    QVERIFY(YkResourceMgr::instance()->setCurrentSkin("light"));
}

// Returns true once the window is really exposed. Drawing checks and real mouse clicks depend on
// that, so callers wrap it in QVERIFY.
bool tst_WifiPairing::showPage(QWidget &page)
{
    page.resize(520, 420);
    page.move(QGuiApplication::primaryScreen()->geometry().topLeft() + QPoint(120, 60));
    page.setWindowTitle(QStringLiteral("Connect a phone"));
    page.show();
    return QTest::qWaitForWindowExposed(&page);
}

void tst_WifiPairing::qrWayShowsThePhone_data()
{
    QTest::addColumn<QString>("skin");
    // The skin's name is also part of the spinner's file name, so the dark row expects
    // qr_spinner_dark.gif.
    QTest::newRow("light") << "light";
    QTest::newRow("dark") << "dark";
}

// The whole way in one run: slRefresh() gets a code, the widget polls until the service knows a
// phone, the page opens the link with token and address, the agent accepts, the manager reaches
// StepLinkUp and creates the recorder, and the first picture starts the mirror.
void tst_WifiPairing::qrWayShowsThePhone()
{
    QFETCH(QString, skin);
    QVERIFY(YkResourceMgr::instance()->setCurrentSkin(skin));
    FakeWifiAgent agent(QStringLiteral("tok-qr"));
    m_pService->setToken(QStringLiteral("tok-qr"));
    // The phone turns up with the third poll, which leaves the code on show long enough to be
    // checked; polls() is compared with 3 further down.
    m_pService->setPhone(3, phoneAt(agent.port()));
    TQM::frmWiFi page;
    QVERIFY(showPage(page));
    QSignalSpy refreshButton(&page, &TQM::frmWiFi::sgRefreshCodeBtn);
    QSignalSpy connected(&page, &TQM::frmWiFi::sgConnected);
    // The skin draws the refresh page and gives the spinner.
    QVERIFY(drawnShare(page.findChild<QLabel *>(QStringLiteral("labNeedRefresh"))) > 0.1);
    QVERIFY(page.qrCode()->gifRefreshing().endsWith(QStringLiteral("qr_spinner_%1.gif").arg(skin)));
    QElapsedTimer timer;
    timer.start();
    page.slRefresh();
    QTRY_COMPARE_WITH_TIMEOUT(currentPage(page.qrCode()), QStringLiteral("pageDisplay"), kWaitMs);
    qInfo("refresh to QR code shown: %lld ms", timer.elapsed());
    auto *pCode = page.findChild<QLabel *>(QStringLiteral("lblDisplay"));
    QVERIFY(pCode->isVisible());
    // Images of different formats never compare equal, so both are converted first. The match is
    // exact, pixel for pixel, so the label must hold the service's image unscaled.
    QCOMPARE(pCode->pixmap()->toImage().convertToFormat(QImage::Format_RGB32),
        FakePairingService::qrImage(QStringLiteral("tessaryn-pair:tok-qr")).convertToFormat(QImage::Format_RGB32));
    QCOMPARE(currentPage(&page), QStringLiteral("pageQRCode"));
    auto *pSpinner = page.findChild<QLabel *>(QStringLiteral("lblRefreshing"));
    QVERIFY(pSpinner->movie() && pSpinner->movie()->isValid());

    // The outer stack moves on only after a poll has brought the phone.
    QTRY_COMPARE_WITH_TIMEOUT(currentPage(&page), QStringLiteral("pageConnecting"), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(drawnShare(page.findChild<QLabel *>(QStringLiteral("lblConnecting"))) > 0.1, kWaitMs);
    // A poll after the phone was found would make this 4.
    QCOMPARE(m_pService->polls(), 3);
    QTRY_COMPARE_WITH_TIMEOUT(agent.received().size(), 2, kWaitMs);
    QCOMPARE(agent.received().first(), tokenMessage(QStringLiteral("tok-qr")));
    QCOMPARE(agent.received().at(1), AgentCommand::productName(YkProductInfo::instance()->productNativeName(QString())));
    QTRY_COMPARE_WITH_TIMEOUT(manager()->getConnectMirrorStep(), int(MirrorManager::StepLinkUp), kWaitMs);
    QVERIFY(mirrorCreatedAt(QStringLiteral("127.0.0.2")));
    QCOMPARE(connected.count(), 1);
    // Checked first because last() must not be called on an empty list.
    QVERIFY(!refreshButton.isEmpty());
    QCOMPARE(refreshButton.last().first().toBool(), true); // the widget's exchange ended
    // The phone's first picture: the mirror shows.
    QVERIFY(firstPictureShows());
}

void tst_WifiPairing::lanWayKeepsThePageAndStartsTheMirror()
{
    // The PIN is static and may be left from an earlier page; emptying it proves that the page
    // makes its own.
    MirrorManager::pinCode.clear();
    TQM::frmWiFi page;
    QVERIFY(showPage(page));
    const QString strPin = MirrorManager::pinCode;
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9]{4}$")).match(strPin).hasMatch());
    FakeWifiAgent agent(strPin);
    FakeWifiDiscovery phone(m_nUdpPort);
    // The test emits the manager's signal itself, so the page learns of the loopback interface
    // whatever network the machine has.
    emit manager()->netWorkInfo(QStringLiteral("lo"), QStringLiteral("127.0.0.1"));
    page.setBroadcastEnabled(true);
    // The answer has to fit the announcement it replies to, so the phone must have heard a nonce
    // before answer() and computerProof() are called.
    QTRY_VERIFY_WITH_TIMEOUT(!phone.lastNonce().isEmpty(), kWaitMs);
    QElapsedTimer timer;
    timer.start();
    phone.send(phone.answer(strPin, QStringLiteral("127.0.0.2"), agent.port(), kVideoPort, kAudioPort));
    // The agent takes only the computer's proof of the PIN, never the PIN.
    agent.setToken(phone.computerProof(strPin));
    QTRY_COMPARE_WITH_TIMEOUT(manager()->getConnectMirrorStep(), int(MirrorManager::StepLinkUp), kWaitMs);
    // Unlike the QR way, the page does not change to pageConnecting, although the link is up.
    QCOMPARE(currentPage(&page), QStringLiteral("pageQRCode"));
    QVERIFY(mirrorCreatedAt(QStringLiteral("127.0.0.2")));
    QVERIFY(firstPictureShows());
    qInfo("LAN answer to the mirror showing (engine stand-in): %lld ms", timer.elapsed());
    // The phone found ends the announcing with the offline message.
    QTRY_COMPARE_WITH_TIMEOUT(phone.heardCount("\"online\":\"-1\""), 1, kWaitMs);
}

void tst_WifiPairing::waitOutcomes_data()
{
    QTest::addColumn<int>("script");
    QTest::addColumn<bool>("stopInWait");
    QTest::addColumn<bool>("failure");
    QTest::newRow("no accept in 10 s, then a late accept") << int(FakeWifiAgent::NeverAccept) << false << true;
    QTest::newRow("upgrade refused") << int(FakeWifiAgent::Refuse403) << false << true;
    // A stop by the user is no failure: neither failure signal may come.
    QTest::newRow("stopped in the wait") << int(FakeWifiAgent::NeverAccept) << true << false;
}

// slDevice() returns only when its wait is over, so it is started from the event loop and
// bReturned reports its end. The loops nest: QTRY_VERIFY runs the test's loop, slDevice() waits
// inside it, and the stopper's timer fires inside that wait.
void tst_WifiPairing::waitOutcomes()
{
    QFETCH(int, script);
    QFETCH(bool, stopInWait);
    QFETCH(bool, failure);
    FakeWifiAgent agent(QStringLiteral("tok"), FakeWifiAgent::Script(script));
    TQM::frmWiFi page;
    QVERIFY(showPage(page));
    QSignalSpy failed(manager(), &MirrorManager::sgAndroidWifiConnectFailed);
    QSignalSpy pageFailed(&page, &TQM::frmWiFi::sgConnectFailed);
    QSignalSpy lost(manager(), &MirrorManager::sgDisconnected);
    bool bReturned = false;
    QElapsedTimer timer;
    timer.start();
    // With a delay of 0 the call starts as soon as the QTRY_VERIFY below turns the event loop, and
    // the spies are in place by then.
    QTimer::singleShot(0, &page, [&] {
        page.slDevice(QStringLiteral("tok"), QStringLiteral("127.0.0.2"), agent.port(), kVideoPort, kAudioPort,
            QStringLiteral("Android"));
        bReturned = true;
    });
    // The page's wait runs an event loop of its own: the user's stop comes
    // from inside it.
    int nStepAfterStop = -1;
    QTimer stopper;
    connect(&stopper, &QTimer::timeout, &page, [&] {
        // Holds back until the agent has the token, so the stop falls in the wait for the accept
        // and not before the connection is made.
        if (!stopInWait || agent.received().isEmpty() || nStepAfterStop >= 0)
            return;
        page.onStop();
        // Read straight after onStop(), while slDevice() is still waiting: the step must be idle
        // at once, not only when the wait ends.
        nStepAfterStop = manager()->getConnectMirrorStep();
    });
    stopper.start(20);
    QTRY_VERIFY_WITH_TIMEOUT(bReturned, kWaitMs);
    if (stopInWait)
        QCOMPARE(nStepAfterStop, int(MirrorManager::StepIdle));
    // Covers the stopped row as well: the step goes idle at the stop, but slDevice() still returns
    // only after the full ten seconds. 9500 leaves half a second of tolerance.
    if (script == FakeWifiAgent::NeverAccept)
        QVERIFY2(timer.elapsed() >= 9500, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(manager()->getConnectMirrorStep(), int(MirrorManager::StepIdle));
    QCOMPARE(failed.count(), failure ? 1 : 0);
    QCOMPARE(pageFailed.count(), failure ? 1 : 0);
    QCOMPARE(FakeEngine::instance().callCount("scCreateMirrorRecorder"), 0);
    // A refused upgrade ends the link itself, so the manager reports the disconnect once besides
    // the failure.
    if (script == FakeWifiAgent::Refuse403)
        QCOMPARE(lost.count(), 1);
    if (script == FakeWifiAgent::NeverAccept) {
        // The phone accepting after the wait changes nothing.
        QSignalSpy late(page.link(), &DC::WiFi::sgConnected);
        agent.sendText(FakeWifiAgent::acceptMessage());
        // After a timeout the link still stands and takes the late accept, so sgConnected comes
        // once; after a stop it must not come. Either way the step stays idle and no recorder is
        // created.
        QTRY_COMPARE_WITH_TIMEOUT(late.count(), stopInWait ? 0 : 1, stopInWait ? 1000 : kWaitMs);
        QTest::qWait(300);
        QCOMPARE(manager()->getConnectMirrorStep(), int(MirrorManager::StepIdle));
        QCOMPARE(FakeEngine::instance().callCount("scCreateMirrorRecorder"), 0);
    }
}

void tst_WifiPairing::replacedLinkIsClosed()
{
    FakeWifiAgent first(QStringLiteral("a"));
    FakeWifiAgent second(QStringLiteral("b"));
    TQM::frmWiFi page;
    QVERIFY(showPage(page));
    QSignalSpy lost(manager(), &MirrorManager::sgDisconnected);
    // Called directly, since this agent accepts by itself and the wait inside is short. The step
    // can be checked as soon as the call returns.
    page.slDevice(QStringLiteral("a"), QStringLiteral("127.0.0.2"), first.port(), kVideoPort, kAudioPort,
        QStringLiteral("Android"));
    QCOMPARE(manager()->getConnectMirrorStep(), int(MirrorManager::StepLinkUp));
    // Set back by hand, so the next StepLinkUp can only come from the second phone.
    manager()->setConnectMirrorStep(MirrorManager::StepIdle);
    page.slDevice(QStringLiteral("b"), QStringLiteral("127.0.0.2"), second.port(), kVideoPort, kAudioPort,
        QStringLiteral("Android"));
    QCOMPARE(manager()->getConnectMirrorStep(), int(MirrorManager::StepLinkUp));
    QTRY_COMPARE_WITH_TIMEOUT(first.closedConnections(), 1, kWaitMs);
    // Closing the old link must leave the new one connected.
    QVERIFY(second.hasClient());
    // The old link's end does not tear down the new phone.
    QTest::qWait(300);
    QCOMPARE(lost.count(), 0);
}

void tst_WifiPairing::otherPlatformIsRefused()
{
    TQM::QRCodeAPI::setPollPeriodMs(100);
    // Port 1 is a mere filler: the platform is turned down before a link is made, as the null
    // link() at the end confirms.
    m_pService->setPhone(1, phoneAt(1, QStringLiteral("iOS")));
    TQM::frmWiFi page;
    QVERIFY(showPage(page));
    // Must exist before the refresh, because the test cannot click while the box is blocking it.
    BoxAnswerer answerer;
    page.slRefresh();
    QTRY_COMPARE_WITH_TIMEOUT(answerer.texts,
        QStringList({QStringLiteral("For now, we only support Wi-Fi Connection for Android devices.")}), kWaitMs);
    QCOMPARE(manager()->getConnectMirrorStep(), int(MirrorManager::StepIdle));
    // The page had already moved on when the platform was checked, and the message does not take
    // it back.
    QCOMPARE(currentPage(&page), QStringLiteral("pageConnecting"));
    QVERIFY(!page.link());
}

void tst_WifiPairing::unreachableServiceSaysSo()
{
    // Borrows a free port and closes it again, so the request is refused quickly. The number is
    // read before close(), since a closed server reports port 0.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    TQM::QRCodeAPI::setServiceBaseUrl(QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort()));
    probe.close();
    TQM::frmWiFi page;
    QVERIFY(showPage(page));
    QSignalSpy refreshButton(&page, &TQM::frmWiFi::sgRefreshCodeBtn);
    BoxAnswerer answerer;
    page.slRefresh();
    QTRY_COMPARE_WITH_TIMEOUT(answerer.texts,
        QStringList({QStringLiteral("Please check your network connection or try to again.")}), kWaitMs);
    // The failed exchange returns the widget to its refresh page, and the last signal carries
    // true, so the user can try again.
    QTRY_COMPARE_WITH_TIMEOUT(currentPage(page.qrCode()), QStringLiteral("pageRefresh"), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!refreshButton.isEmpty() && refreshButton.last().first().toBool(), kWaitMs);
    // Not over Wi-Fi any more: the page says nothing.
    manager()->setMirrorRecordType(MirrorManager::RecordTypeAndroidUSB);
    page.slRefresh();
    QTRY_COMPARE_WITH_TIMEOUT(currentPage(page.qrCode()), QStringLiteral("pageRefresh"), kWaitMs);
    QTest::qWait(500);
    // Still the one text from the first attempt: the second failed without a box.
    QCOMPARE(answerer.texts.size(), 1);
}

// Asks in both states that must ignore a refresh: while the first request is under way, and while
// a code is on show.
void tst_WifiPairing::refreshTwiceAsksOnce()
{
    TQM::frmWiFi page;
    QVERIFY(showPage(page));
    page.slRefresh();
    page.slRefresh();
    // Compared without waiting, so slRefresh() must change the page before it returns.
    QCOMPARE(currentPage(page.qrCode()), QStringLiteral("pageRefreshing"));
    QTRY_COMPARE_WITH_TIMEOUT(currentPage(page.qrCode()), QStringLiteral("pageDisplay"), kWaitMs);
    page.qrCode()->slRefresh(); // while the code shows
    QTest::qWait(500);
    QCOMPARE(currentPage(page.qrCode()), QStringLiteral("pageDisplay"));
    // Polls are requests too, so they are taken off. With two polls made, three targets leave 3 -
    // 2 = 1 request for a code.
    QCOMPARE(m_pService->targets().size() - m_pService->polls(), 1);
}

void tst_WifiPairing::commandsGoOverTheLink()
{
    FakeWifiAgent agent(QStringLiteral("tok"));
    TQM::frmWiFi page;
    QVERIFY(showPage(page));
    // No phone yet: nothing to send to.
    page.slotStartMirrorAndroid();
    // Commands without a link are dropped, not kept for later: had these two been queued, the
    // agent would receive 10 messages instead of 8.
    page.slotMirrorAndroidAudio(true);
    page.slDevice(QStringLiteral("tok"), QStringLiteral("127.0.0.2"), agent.port(), kVideoPort, kAudioPort,
        QStringLiteral("Android"));
    QCOMPARE(manager()->getConnectMirrorStep(), int(MirrorManager::StepLinkUp));
    page.slotResolutionChanged(1280, 720);
    page.slotReqAudioPermissions();
    page.slotStartMirrorAndroid();
    page.slotMirrorAndroidAudio(true);
    page.slotMirrorAndroidAudio(false);
    page.slotAndroidProtocolVersion(3);
    // The token and the product name make two, the six commands above the rest. mid(2) skips the
    // first two, and the others must arrive in calling order.
    QTRY_COMPARE_WITH_TIMEOUT(agent.received().size(), 8, kWaitMs);
    QCOMPARE(agent.received().mid(2),
        QStringList({AgentCommand::resolution(1280, 720), AgentCommand::permission(), AgentCommand::startMirror(),
            AgentCommand::audio(true), AgentCommand::audio(false), AgentCommand::protocolVersion(3)}));
}

QTEST_MAIN(tst_WifiPairing)
#include "tst_WifiPairing.moc"
