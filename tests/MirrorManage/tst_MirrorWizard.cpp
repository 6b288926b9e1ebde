// The phone-connection wizard with the shipped skin, driven by real clicks
// and by the mirror manager's own signals: the choice of phone, the USB
// codes and restarts, the iPhone's service over a stand-in service manager,
// the kind switches with their wait prompt, the developer keys, and the
// help popups.

#include "FakeEngine.h"
#include "FakePairingService.h"
#include "FakeWifiPhone.h"
#include "RecordTestFixture.h"

#include "Framework/YkProductInfo.h"
#include "Framework/YkResourceMgr.h"
#include "MirrorManage/DlgAndroidInstallHelp.h"
#include "MirrorManage/DlgMirrorHelp.h"
#include "MirrorManage/DlgMirrorRecorder.h"
#include "JdManager/JdAdbWifi.h"
#include "MirrorManage/FrmAdbWifiQr.h"
#include "MirrorManage/FrmCGAndroidAppInstall.h"
#include "MirrorManage/MirrorHost.h"
#include "MirrorManage/MirrorManager.h"
#include "MirrorManage/MirrorNetwork.h"
#include "MirrorTestNet.h"
#include "MirrorManage/QRCodeAPI.h"
#include "MirrorManage/ServiceController.h"
#include "MirrorManage/UdpRecv.h"
#include "MirrorManage/dlgUSBTransferFiles.h"
#include "support/FakeServiceBackend.h"
#include "support/FakeUxplay.h"
#include "support/XdoWidget.h"
#include "recording/ui/RecordControl.h"
#include "uikit/ProgressDialog.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QLabel>
#include <QMovie>
#include <QScreen>
#include <QStackedWidget>
#include <QToolButton>
#include <QUdpSocket>
#include <QScopeGuard>
#include <QFileInfo>
#include <QTest>
#include <QApplication>
#include <QByteArray>
#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QHostAddress>
#include <QIODevice>
#include <QImage>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QStringLiteral>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <memory>

namespace {

// The tests' usual network interface, taken unchanged from testWifiInterface(). Tests that need
// loopback copy it and replace only the ipv4 list.
MirrorRules::NetInterface wifi()
{
    return testWifiInterface();
}

// Binds to port 0 so that the system picks an unused port on the phone's address, and returns its
// number. The probe socket closes on return, so the port is free but not reserved: bind it soon
// and check that the bind worked. If the bind here fails, localPort() gives 0.
quint16 freePhonePort()
{
    QUdpSocket probe;
    probe.bind(FakeWifiAgent::phoneAddress(), 0);
    return probe.localPort();
}

// Where the wizard's links and help addresses would go.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Addresses in the order they were opened, so tests compare whole lists. init() empties it for
    // every test.
    QStringList urls;
public slots:
    // Must stay a slot taking a QUrl: QDesktopServices finds it by the name "open" given to
    // setUrlHandler.
    void open(const QUrl &url) { urls << url.toString(); }
};

} // namespace

// Qt Test runs each private slot as a test, one run for every row of the matching _data slot, with
// init() before and cleanup() after it. The plain private methods below are helpers. page(),
// choose() and shot() use m_pWizard without a null check, so a test must open a wizard first. The
// kind of connection lives in the MirrorManager singleton, not here, which is why cleanup()
// releases it.
class tst_MirrorWizard : public QObject, public RecordTestFixture
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void choosePhone_data();
    void choosePhone();
    void wifiTabLeadsWithWirelessDebugging();
    void guessedPinIsReplaced();
    void qrTabOutcomes_data();
    void qrTabOutcomes();
    void usbCodes_data();
    void usbCodes();
    void usbRestart_data();
    void usbRestart();
    void usableDevice_data();
    void usableDevice();
    void unplugAndWaited();
    void serviceTable_data();
    void serviceTable();
    void installPollMovesOn();
    void installedWhileMissing();
    void guideMovie();
    void switching_data();
    void switching();
    void tabs();
    void developerKeys();
    void escape_data();
    void escape();
    void helpPopupPages_data();
    void helpPopupPages();
    void helpPopupLinks();
    void helpPlacement_data();
    void helpPlacement();
    void installHelpPlacement_data();
    void installHelpPlacement();
    void helpAddresses();
    void shippedHelpPagesOpen();
    void shippedPhoneHelp();
    void transferHelpLayout_data();
    void transferHelpLayout();
    void helpFromTheUsbPage();
    void helpOnTheSecondMonitor();
    void secondWizard();

private:
    // Gives nullptr when the window is not exposed in time, so callers wrap the call in QVERIFY.
    // The pointer is only borrowed; m_pWizard keeps the ownership.
    DlgMirrorRecorder *openWizard();
    void enterUsb();
    QString page() const;
    void shot(const QString &strName) const;
    void choose(const char *szButton);
    void loadProduct(const QString &strExtra);

    // The sole owner, as the wizard is made without a parent. Tests reset it early to see what the
    // wizard's end does to the manager or to a running poll.
    std::unique_ptr<DlgMirrorRecorder> m_pWizard;
    // ServiceController is given this member's address, so it has to live as long as any wizard
    // that may query it.
    FakeServiceBackend m_service;
    // The iPhone's receiver: run, but no phone comes (the engine is fake).
    FakeUxplay m_uxplay{"silent"};
    // Receiver of every opened address. The handlers are registered once for the whole run, so it
    // must not be shorter-lived than the tests.
    UrlCatcher m_urls;
    // One directory for the whole run, removed with the test object. loadProduct() rewrites the
    // same product.json in it, and guideMovie() puts its pictures there.
    QTemporaryDir m_dir;
};

void tst_MirrorWizard::initTestCase()
{
    // The skin is set once for all tests. A test that changes it has to put "light" back, as
    // transferHelpLayout() does with a guard.
    QVERIFY(YkResourceMgr::instance()->setCurrentSkin("light"));
    // From here no http or https address reaches a real browser; each one lands in m_urls.
    // Addresses of the "file" scheme are caught only in shippedHelpPagesOpen().
    QDesktopServices::setUrlHandler("http", &m_urls, "open");
    QDesktopServices::setUrlHandler("https", &m_urls, "open");
}

// Everything a wizard may ask for is in place before a test opens one: the service, the network,
// the network's name and the product file.
void tst_MirrorWizard::init()
{
    startRecordTest();
    // A fresh value clears the answers and the counted calls of the test before. It is assigned in
    // place, so the address handed over next stays the same.
    m_service = FakeServiceBackend();
    ServiceController::setBackend(&m_service);
    m_urls.urls.clear();
    // One fixed interface and one fixed network name keep the results independent of the machine's
    // real network. Tests may set another source before they open the wizard.
    MirrorNetwork::setInterfaceSource([] { return QList<MirrorRules::NetInterface>{wifi()}; });
    MirrorNetwork::setSsidSource([] { return QString("Home"); });
    loadProduct(QString());
}

// Runs after failed tests too. The wizard goes first because its end still writes to the manager
// (choosePhone() checks that the kind falls back to 0); only then are the manager, the service
// backend and the network sources taken away.
void tst_MirrorWizard::cleanup()
{
    m_pWizard.reset();
    MirrorManager::release();
    ServiceController::setBackend(nullptr);
    MirrorNetwork::setInterfaceSource({});
    MirrorNetwork::setSsidSource({});
    endRecordTest();
}

// Writes the product file anew and loads it. strExtra lands inside "extendParams", after the last
// entry, so it must be empty or begin with a comma, like the one developerKeys() passes. A QVERIFY
// that fails here records the failure but leaves only this helper; the test itself goes on.
void tst_MirrorWizard::loadProduct(const QString &strExtra)
{
    QFile file(m_dir.filePath("product.json"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QString(R"({"productName": "Veruz Izururuv", "productNativeName": "Veruz", "brand": "Veruz",
        "extendParams": {"PhoneApp": "Marlove Mirror", "mirrorFirewall": "https://example.org/firewall",
        "urlConnectUSBDebugging": {"en": "https://example.org/debugging"},
        "urlConnectInstallDriver": {"en": "https://example.org/driver"},
        "urlConnectMoreHelp": {"en": "https://example.org/more"},
        "privacyPolice": "https://example.org/privacy" %1}})")
                   .arg(strExtra)
                   .toUtf8());
    // Closing writes out what is still buffered; load() opens the file by its name and would
    // otherwise find it incomplete.
    file.close();
    QVERIFY(YkProductInfo::instance()->load(file.fileName()));
}

// Replaces m_pWizard, shows it at a fixed offset from the primary screen's corner and waits until
// it is really on screen, since the tests click it with real mouse events.
DlgMirrorRecorder *tst_MirrorWizard::openWizard()
{
    m_pWizard = std::make_unique<DlgMirrorRecorder>(nullptr);
    m_pWizard->move(QGuiApplication::primaryScreen()->geometry().topLeft() + QPoint(200, 120));
    m_pWizard->show();
    if (!QTest::qWaitForWindowExposed(m_pWizard.get()))
        return nullptr;
    return m_pWizard.get();
}

// With RECORDER_SHOTS_DIR set, a picture of the wizard is saved there.
void tst_MirrorWizard::shot(const QString &strName) const
{
    // Without the variable the method ends before the wait below, so ordinary runs lose no time on
    // pictures.
    const QString strDir = qEnvironmentVariable("RECORDER_SHOTS_DIR");
    if (strDir.isEmpty())
        return;
    // Lets pending layout and painting happen before the window is grabbed.
    QTest::qWait(300);
    m_pWizard->grab().save(strDir + "/wizard_" + strName + ".png");
}

// The guide pages shown, the kind USB (as the USB tab sets it, without its
// wait for a phone).
void tst_MirrorWizard::enterUsb()
{
    // The way goes through the Android button because that brings up the guide pages. The kind is
    // then set directly, and it has to be USB: usbCodes() shows that USB codes change no page
    // under another kind.
    choose("btnAndroidSelect");
    QTRY_COMPARE_WITH_TIMEOUT(page(), QString("pageConnectAndroid"), 10000);
    MirrorManager::instance()->setMirrorRecordType(MirrorManager::RecordTypeAndroidUSB);
}

// Name of the current guide page in "stackedWifi". This stack sits apart from "stkMirrorContent",
// which switches between the choice of phone and the guide, so the name says nothing about whether
// the guide is on view.
QString tst_MirrorWizard::page() const
{
    return m_pWizard->findChild<QStackedWidget *>("stackedWifi")->currentWidget()->objectName();
}

// Clicks a button by its object name, and fails if it is absent or hidden. The QVERIFYs leave only
// this helper, so after a failed click the calling test still runs on into its next check. Tests
// usually wait with QTRY afterwards, as the effect of a click may come later.
void tst_MirrorWizard::choose(const char *szButton)
{
    auto *pButton = m_pWizard->findChild<QToolButton *>(szButton);
    QVERIFY(pButton && pButton->isVisible());
    QVERIFY(clickHeard(pButton));
}

// ---- Choice of phone --------------------------------------------------------------

void tst_MirrorWizard::choosePhone_data()
{
    QTest::addColumn<QString>("button");
    // The manager's kinds as numbers, used in all tables here: 0 none, 1 iPhone, 2 Android over
    // Wi-Fi, 3 Android over USB.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("usbTab");
    // How many times the engine is asked to create a receiver: once for the iPhone, not at all for
    // Android over Wi-Fi.
    QTest::addColumn<int>("receivers");
    QTest::newRow("Android, no device: Wi-Fi") << "btnAndroidSelect" << 2 << "pageConnectAndroid" << true << 0;
    QTest::newRow("iPhone, service running") << "btniOSSelect" << 1 << "pageConnect" << false << 1;
}

void tst_MirrorWizard::choosePhone()
{
    QFETCH(QString, button);
    QFETCH(int, kind);
    QFETCH(QString, page);
    QFETCH(bool, usbTab);
    QFETCH(int, receivers);
    QVERIFY(openWizard());
    QCOMPARE(m_pWizard->findChild<QStackedWidget *>("stkMirrorContent")->currentWidget()->objectName(),
        QString("pagePhoneSelect"));
    // Set up before the click, so that a USB request made during the choice itself would be
    // counted.
    QSignalSpy usbConnect(MirrorManager::instance(), &MirrorManager::sgUSBConnectAndroid);
    choose(button.toLatin1().constData());
    QTRY_COMPARE_WITH_TIMEOUT(this->page(), page, 10000);
    QCOMPARE(MirrorManager::instance()->getMirrorRecordType(), kind);
    QCOMPARE(m_pWizard->findChild<QToolButton *>("btnUSB")->isVisible(), usbTab);
    QVERIFY(m_pWizard->findChild<QToolButton *>("btnWifi")->isChecked());
    // The combo box has its own numbering, 0 for the iPhone and 1 for Android. It must not be
    // mixed up with the manager's kinds.
    QCOMPARE(m_pWizard->findChild<QComboBox *>("comboBox")->currentData().toInt(), kind == 1 ? 0 : 1);
    // No device is attached, so choosing Android must lead to Wi-Fi without asking for a USB
    // connection.
    QCOMPARE(usbConnect.count(), 0);
    QCOMPARE(FakeEngine::instance().callsStartingWith("scCreateMirrorRecorder").size(), receivers);
    // The wizard gone, the manager knows no connection kind.
    m_pWizard.reset();
    // The kind belongs to the singleton and would outlive the wizard; its destructor has to clear
    // it, or the next wizard would start with a stale one.
    QCOMPARE(MirrorManager::instance()->getMirrorRecordType(), 0);
}

// Android without a device: the Wi-Fi tab leads with Android's own
// wireless debugging and sends nobody to an app; the phone agent's tab
// says what it needs and is the only one on which the computer announces
// itself and holds the discovery port; the install link explains wireless
// debugging in the tab's own words.
void tst_MirrorWizard::wifiTabLeadsWithWirelessDebugging()
{
    // A copy with the loopback address, the same address on which portFree below looks for the
    // discovery port.
    MirrorRules::NetInterface loopback = wifi();
    loopback.ipv4 = QStringList{"127.0.0.1"};
    MirrorNetwork::setInterfaceSource([loopback] { return QList<MirrorRules::NetInterface>{loopback}; });
    // Plays the phone: what the computer announces arrives at this socket, on a port the system
    // chose.
    QUdpSocket phone;
    QVERIFY(phone.bind(FakeWifiAgent::phoneAddress(), 0));
    QVERIFY(UdpRecv::setTestTarget(FakeWifiAgent::phoneAddress(), phone.localPort()));
    // Takes the test target back on every way out, including the early return of a failed QVERIFY,
    // so that later tests do not announce to a closed socket.
    auto untarget = qScopeGuard([] { UdpRecv::setTestTarget(QHostAddress(), 0); });
    const auto portFree = [&phone] {
        QUdpSocket probe;
        return probe.bind(QHostAddress::LocalHost, phone.localPort(), QUdpSocket::DontShareAddress);
    };
    QVERIFY(openWizard());
    choose("btnAndroidSelect");
    QTRY_COMPARE_WITH_TIMEOUT(page(), QString("pageConnectAndroid"), 10000);
    auto *pWays = m_pWizard->findChild<QStackedWidget *>("stackedWidget");
    QCOMPARE(pWays->currentWidget()->objectName(), QString("pagePIN"));
    QVERIFY(m_pWizard->findChild<QToolButton *>("btnPINCode")->isChecked());
    QVERIFY(m_pWizard->findChild<QWidget *>("frmAdbPair")->isVisible());
    QVERIFY(m_pWizard->findChild<QLabel *>("lblAndroidWifiGuid1")->text().contains("Wireless debugging"));
    // On the pairing code tab the computer must not yet listen for phone agents.
    QVERIFY(portFree());
    shot("android_wifi_pairing_code");
    // Looks through the visible texts of the Android page for words that would send the user to an
    // app. It is called again on each tab, because every tab shows other labels.
    const auto checkNoAppSent = [this] {
        for (const QLabel *pText : m_pWizard->findChild<QWidget *>("pageConnectAndroid")->findChildren<QLabel *>()) {
            // The labels of the tabs not on view are children of the same page and may well speak
            // of the app; only what the user sees counts.
            if (!pText->isVisible())
                continue;
            for (const char *szWord : {"APP", "Install", "Marlove", "network connection"})
                QVERIFY2(!pText->text().contains(szWord), qPrintable(pText->text()));
        }
    };
    checkNoAppSent();

    choose("btnCast");
    // A waiting datagram is the proof that the computer announces itself once this tab is open.
    QTRY_VERIFY_WITH_TIMEOUT(phone.hasPendingDatagrams(), 10000);
    QVERIFY(!portFree());
    QVERIFY(m_pWizard->findChild<QLabel *>("labAgentInfo")->text().contains("no such app is published"));
    QString strDigits;
    // The PIN is spread over four labels, one digit each. Joined in this order they must give the
    // manager's PIN, so "1", "2", "3", "4" stands for "1234".
    for (const char *szDigit : {"labPinCode21", "labPinCode22", "labPinCode23", "labPinCode24"}) {
        QVERIFY(m_pWizard->findChild<QLabel *>(szDigit)->isVisible());
        strDigits += m_pWizard->findChild<QLabel *>(szDigit)->text();
    }
    QCOMPARE(strDigits, MirrorManager::pinCode);
    // The notice belongs to a replaced PIN, which guessedPinIsReplaced() brings about. A first PIN
    // comes without it.
    QVERIFY(!m_pWizard->findChild<QLabel *>("labPinNotice")->isVisible());
    checkNoAppSent();
    shot("android_wifi_agent");

    // The QR tab holds Android's code alone and the port is given up.
    choose("btnQRCode");
    // Checked without a retry: the port has to be given up by the time the click has been handled,
    // not some time later.
    QVERIFY(portFree());
    QVERIFY(m_pWizard->findChild<QWidget *>("frmAdbQr")->isVisible());
    // The button must not exist at all; a hidden one would still be found and fail the check.
    QVERIFY(!m_pWizard->findChild<QToolButton *>("btnRefreshCode"));
    checkNoAppSent();
    shot("android_wifi_qr");

    // "click to learn how" explains wireless debugging.
    auto *pLink = m_pWizard->findChild<QLabel *>("lblAndroidWifiGuid1");
    // Filled while the popup is open and compared after it has closed, as the popup's labels can
    // only be read while it lives.
    QStringList texts;
    // The slot called below does not return until the popup closes. The timer is therefore set
    // first; it fires inside the popup's own event loop, reads the texts and closes it.
    QTimer::singleShot(0, this, [&] {
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::activePopupWidget(), 10000);
        auto *pPopup = qobject_cast<DlgAndroidInstallHelp *>(QApplication::activePopupWidget());
        QVERIFY(pPopup);
        QVERIFY(QTest::qWaitForWindowExposed(pPopup));
        if (!qEnvironmentVariable("RECORDER_SHOTS_DIR").isEmpty())
            pPopup->grab().save(qEnvironmentVariable("RECORDER_SHOTS_DIR") + "/wizard_install_help_wifi.png");
        for (const QLabel *pText : pPopup->findChildren<QLabel *>())
            texts << pText->text();
        pPopup->close();
    });
    // Called by name, so a renamed slot or another argument type shows up here as a false result,
    // not as a compile error.
    QVERIFY(QMetaObject::invokeMethod(m_pWizard.get(), "slShowAndroidApkInstallHelp", Q_ARG(QLabel *, pLink)));
    const QString strAll = texts.join('\n');
    QVERIFY2(strAll.contains("\"Wireless debugging\""), qPrintable(strAll));
    QVERIFY2(strAll.contains("\"Pairing Code\" tab") && strAll.contains("\"QR Code\" tab"), qPrintable(strAll));
    QVERIFY2(strAll.contains("\"USB Connection\" above"), qPrintable(strAll));
    // The tab must be called by its full name, "USB Connection", and the Wi-Fi help must not talk
    // of USB debugging.
    QVERIFY2(!strAll.contains("\"USB\" above") && !strAll.contains("USB debugging"), qPrintable(strAll));
}

// Answers from the LAN that keep proving wrong PINs: the agent's tab shows
// a new PIN and says why, so the user's own agent can still pair.
void tst_MirrorWizard::guessedPinIsReplaced()
{
    MirrorRules::NetInterface loopback = wifi();
    loopback.ipv4 = QStringList{"127.0.0.1"};
    MirrorNetwork::setInterfaceSource([loopback] { return QList<MirrorRules::NetInterface>{loopback}; });
    // Picked before the fake phone exists, because the phone and the test target below must use
    // the same number.
    const quint16 nPort = freePhonePort();
    FakeWifiDiscovery phone(nPort);
    // The port was released after it was picked, so another program may have taken it in between;
    // this notices that.
    QVERIFY(phone.isBound());
    QVERIFY(UdpRecv::setTestTarget(FakeWifiAgent::phoneAddress(), nPort));
    auto untarget = qScopeGuard([] { UdpRecv::setTestTarget(QHostAddress(), 0); });
    QVERIFY(openWizard());
    choose("btnAndroidSelect");
    QTRY_COMPARE_WITH_TIMEOUT(page(), QString("pageConnectAndroid"), 10000);
    choose("btnCast");
    // Each answer has to carry the nonce of the computer's announcement, so nothing can be sent
    // before one has come in.
    QTRY_VERIFY_WITH_TIMEOUT(!phone.lastNonce().isEmpty(), 10000);
    // A copy, since the manager's PIN changes later in the test.
    const QString strOld = MirrorManager::pinCode;
    // Reads the four digit labels anew on each call, so the same lambda serves before and after
    // the change.
    const auto shown = [this] {
        QString strDigits;
        for (const char *szDigit : {"labPinCode21", "labPinCode22", "labPinCode23", "labPinCode24"})
            strDigits += m_pWizard->findChild<QLabel *>(szDigit)->text();
        return strDigits;
    };
    QCOMPARE(shown(), strOld);
    // Sends exactly as many wrong proofs as are needed for a new PIN, so the test follows when the
    // limit is changed.
    for (int i = 0; i < UdpRecv::kMaxWrongProofs; ++i) {
        // The guesses are "x0", "x1" and so on. With a letter in them they can never match a PIN
        // of four digits, whatever was drawn.
        const QString strGuess = QStringLiteral("x%1").arg(i);
        phone.send(FakeWifiDiscovery::answerTo(phone.lastNonce(), QString(32, '1'), strGuess,
            QStringLiteral("127.0.0.2"), 1, 2, 3));
    }
    auto *pNotice = m_pWizard->findChild<QLabel *>("labPinNotice");
    QTRY_VERIFY_WITH_TIMEOUT(pNotice->isVisible(), 10000);
    QVERIFY(pNotice->text().contains("new PIN"));
    // The labels must have followed the manager to its present PIN.
    QCOMPARE(shown(), MirrorManager::pinCode);
    // Equality alone would also hold if the labels and the manager's PIN were both empty, so the
    // form is checked as well: exactly four digits.
    QVERIFY(QRegularExpression("^[0-9]{4}$").match(shown()).hasMatch());
    shot("android_wifi_agent_new_pin");
}

// The QR tab's reasons: an adb that cannot pair is said alone (no code, no
// "scan this code", no new code); a code nobody scanned offers a new one.
void tst_MirrorWizard::qrTabOutcomes_data()
{
    QTest::addColumn<int>("outcome");
    // Whether the "scan this code" text stays on view after the outcome.
    QTest::addColumn<bool>("askedToScan");
    // Whether a new code is offered. The same value decides if start() shows a code again and asks
    // for pairing a second time.
    QTest::addColumn<bool>("newCode");
    QTest::addColumn<QString>("reason");
    QTest::newRow("adb older than 30") << int(JdAdbWifi::CannotPair) << false << false << "cannot pair";
    QTest::newRow("nobody scanned") << int(JdAdbWifi::NoScan) << true << true << "No phone scanned";
}

void tst_MirrorWizard::qrTabOutcomes()
{
    QFETCH(int, outcome);
    QFETCH(bool, askedToScan);
    QFETCH(bool, newCode);
    QFETCH(QString, reason);
    // The frame is tested alone. No wizard and no adb take part; the outcome is handed to it
    // directly.
    FrmAdbWifiQr frame;
    // Made before the first start(), so the counts at the end include it.
    QSignalSpy started(&frame, &FrmAdbWifiQr::sgStart);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    frame.start();
    auto *pCode = frame.findChild<QLabel *>("labAdbQrCode");
    QVERIFY(pCode->isVisible() && pCode->pixmap() && !pCode->pixmap()->isNull());
    // Either outcome hides the code, as it can no longer be used.
    frame.showOutcome(outcome);
    QVERIFY(!pCode->isVisible());
    QCOMPARE(frame.findChild<QLabel *>("labAdbQrInfo")->isVisible(), askedToScan);
    QCOMPARE(frame.findChild<QToolButton *>("btnAdbQrNew")->isVisible(), newCode);
    QVERIFY(frame.findChild<QLabel *>("labAdbQrStatus")->text().contains(reason));
    // Shown again (the tab chosen anew): a code only where it can pair.
    frame.start();
    // After CannotPair a second start() must not bring the code back; after NoScan it must.
    QCOMPARE(pCode->isVisible(), newCode);
    // The first start() always counts. The second adds to it only where pairing is possible: 2
    // after NoScan, 1 after CannotPair.
    QCOMPARE(started.count(), newCode ? 2 : 1);
}

// ---- USB --------------------------------------------------------------------------

void tst_MirrorWizard::usbCodes_data()
{
    // The codes are sent one after the other in the same wizard, and the page is compared after
    // the last one.
    QTest::addColumn<QList<int>>("codes");
    QTest::addColumn<QString>("page");
    QTest::newRow("1 connecting") << QList<int>{1} << "pageUSBConnecting";
    QTest::newRow("9 connecting") << QList<int>{9} << "pageUSBConnecting";
    QTest::newRow("4 allow debugging") << QList<int>{4} << "pageCGAndroidAllowUSBDebugging";
    QTest::newRow("6 allow debugging") << QList<int>{6} << "pageCGAndroidAllowUSBDebugging";
    QTest::newRow("21 installing") << QList<int>{21} << "pageCGAndroidAppInstall";
    // Both codes end on the same page, so the page name cannot tell them apart. The state of the
    // retry frame, noted after every code, does.
    QTest::newRow("21 then 23 failed") << QList<int>{21, 23} << "pageCGAndroidAppInstall";
    QTest::newRow("25 failed") << QList<int>{25} << "pageCGAndroidFailed";
    QTest::newRow("2 developer guide") << QList<int>{2} << "pageCGAndroidTurnOnDeveloper";
    QTest::newRow("18 developer guide") << QList<int>{18} << "pageCGAndroidTurnOnDeveloper";
    QTest::newRow("22 developer guide") << QList<int>{22} << "pageCGAndroidTurnOnDeveloper";
}

void tst_MirrorWizard::usbCodes()
{
    QFETCH(QList<int>, codes);
    QFETCH(QString, page);
    QVERIFY(openWizard());
    enterUsb();
    MirrorManager *pManager = MirrorManager::instance();
    QList<bool> retryShown;
    auto *pRetry = m_pWizard->findChild<QWidget *>("frmRetryFrm");
    for (int nCode : codes) {
        emit pManager->sgCurAndroidUsbEvents(nCode);
        // isHidden() asks for the frame's own state. isVisible() would also depend on all its
        // parents being on screen.
        if (pRetry)
            retryShown << !pRetry->isHidden();
    }
    // The signal is emitted in this thread and the page is expected to be right at once, without a
    // retry.
    QCOMPARE(this->page(), page);
    shot(page);
    if (codes.contains(23)) {
        // First installing, then failed with "Retry".
        QCOMPARE(retryShown, (QList<bool>{false, true}));
    }
    if (page == "pageUSBConnecting") {
        auto *pIcon = m_pWizard->findChild<QLabel *>("labUSBConnectingIcon");
        // The connecting page has to show a moving picture that is running, not merely a loaded
        // one.
        QVERIFY(pIcon->movie());
        QCOMPARE(pIcon->movie()->state(), QMovie::Running);
    }
    // Off USB the codes are only written down.
    pManager->setMirrorRecordType(MirrorManager::RecordTypeAndroidWifi);
    // The code must be one that would lead to another page under USB, or ignoring it would prove
    // nothing. That is 25 in general, but 4 in the row that already stands on the page for 25.
    emit pManager->sgCurAndroidUsbEvents(codes.first() == 25 ? 4 : 25);
    QCOMPARE(this->page(), page);
}

void tst_MirrorWizard::usbRestart_data()
{
    // True clears the manager's pending flag during the wait, as if the request had been taken
    // already.
    QTest::addColumn<bool>("linkTakesIt");
    // The kind set during the wait: 3 stays on USB, 2 means that the user went to Wi-Fi.
    QTest::addColumn<int>("kindAfter");
    QTest::addColumn<int>("connects");
    QTest::newRow("still pending: asked again") << false << 3 << 1;
    QTest::newRow("the link took a request meanwhile") << true << 3 << 0;
    QTest::newRow("the user left USB meanwhile") << false << 2 << 0;
}

void tst_MirrorWizard::usbRestart()
{
    QFETCH(bool, linkTakesIt);
    QFETCH(int, kindAfter);
    QFETCH(int, connects);
    QVERIFY(openWizard());
    enterUsb();
    MirrorManager *pManager = MirrorManager::instance();
    // Moves the wizard to the failed page first, so that the change to pageUSBRemind below can be
    // seen.
    emit pManager->sgCurAndroidUsbEvents(25);
    // Made after enterUsb(), so only requests caused by the restart are counted.
    QSignalSpy usbConnect(pManager, &MirrorManager::sgUSBConnectAndroid);
    QElapsedTimer clock;
    // Started before the signal, so the measured time can only be longer than the wizard's wait,
    // never shorter.
    clock.start();
    emit pManager->sgReStartAndroidMirrorServer();
    // The page and the pending flag change at once; only the connection request itself is put off.
    QCOMPARE(page(), QString("pageUSBRemind"));
    QVERIFY(pManager->isUSBConnectPending());
    if (linkTakesIt)
        pManager->setUSBConnectPending(false);
    // In the rows with kind 3 this sets the value that is there already, which must not drop the
    // waiting request.
    pManager->setMirrorRecordType(kindAfter);
    if (connects) {
        QTRY_COMPARE_WITH_TIMEOUT(usbConnect.count(), 1, 15000);
        // The 2.5 s wait is a coarse timer, which Qt may fire up to 5 % early.
        QVERIFY2(clock.elapsed() >= 2350, qPrintable(QString::number(clock.elapsed())));
    } else {
        // Longer than the 2.5 s wait, so a request that was wrongly kept would have arrived by
        // now.
        QTest::qWait(3500);
        QCOMPARE(usbConnect.count(), 0);
    }
}

void tst_MirrorWizard::usableDevice_data()
{
    QTest::addColumn<int>("kind");
    // The manager's connection step: 0 is idle, 2 is an established link.
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("kindAfter");
    QTest::addColumn<int>("connects");
    QTest::newRow("Wi-Fi, idle: switches to USB") << 2 << 0 << 3 << 1;
    QTest::newRow("Wi-Fi, link up: stays") << 2 << 2 << 2 << 0;
    QTest::newRow("USB: connects") << 3 << 0 << 3 << 1;
    QTest::newRow("iPhone: nothing") << 1 << 0 << 1 << 0;
}

// The same signal, a phone that adb can use, is sent in different situations. Only an idle Wi-Fi
// wizard changes over to USB; an established Wi-Fi link and the iPhone are left alone.
void tst_MirrorWizard::usableDevice()
{
    QFETCH(int, kind);
    QFETCH(int, step);
    QFETCH(int, kindAfter);
    QFETCH(int, connects);
    QVERIFY(openWizard());
    MirrorManager *pManager = MirrorManager::instance();
    pManager->setMirrorRecordType(kind);
    pManager->setConnectMirrorStep(step);
    // Created after the kind and the step are set, so that only the signal below can add to the
    // count.
    QSignalSpy usbConnect(pManager, &MirrorManager::sgUSBConnectAndroid);
    emit pManager->sgUSBAndroidADBOK();
    QCOMPARE(usbConnect.count(), connects);
    QCOMPARE(pManager->getMirrorRecordType(), kindAfter);
    // The one row that changes from Wi-Fi to USB must also carry the page and both tab buttons
    // along.
    if (kind == 2 && kindAfter == 3) {
        QCOMPARE(page(), QString("pageUSBRemind"));
        QVERIFY(m_pWizard->findChild<QToolButton *>("btnUSB")->isChecked());
        QVERIFY(!m_pWizard->findChild<QToolButton *>("btnWifi")->isChecked());
    }
}

// Takes one wizard through an unplugged phone, a wait without result and the phone's own start.
// The order matters, because each part begins on the page the one before has left.
void tst_MirrorWizard::unplugAndWaited()
{
    QVERIFY(openWizard());
    enterUsb();
    MirrorManager *pManager = MirrorManager::instance();
    // The developer guide is the page from which unplugging has to lead back.
    emit pManager->sgCurAndroidUsbEvents(2);
    emit pManager->sgCurAndroidUsbDevOff();
    QCOMPARE(page(), QString("pageUSBRemind"));
    // The developer guide's wait ran out and adb still knows no phone.
    emit pManager->sgCurAndroidUsbEvents(2);
    // A precondition: the failed page is expected because no phone is known when the wait ends.
    QCOMPARE(pManager->getAndroidDeviceCount(), 0);
    // The end of the wait is called directly, so the test need not sit through it.
    QVERIFY(QMetaObject::invokeMethod(m_pWizard.get(), "slUSBConnectWaited"));
    QCOMPARE(page(), QString("pageCGAndroidFailed"));
    // The phone's own start: "Start Mirror" over USB asks the manager.
    QSignalSpy startMirror(pManager, &MirrorManager::sgStartMirrorAndroid);
    emit pManager->sgMirrorStartAlert(false);
    // The start page takes over from the failed page, and its button is what asks the manager to
    // start.
    QCOMPARE(page(), QString("pageStartMirrorAndroid"));
    choose("btnStartMirrorAndroid");
    QTRY_COMPARE_WITH_TIMEOUT(startMirror.count(), 1, 10000);
}

// ---- iPhone and its service -------------------------------------------------------

void tst_MirrorWizard::serviceTable_data()
{
    // What the fake service manager reports when queried: 1 running, 2 stopped, 0 not installed,
    // -1 no answer.
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<bool>("startWorks");
    // The state reported after a start. The rows in which no start succeeds carry -2.
    QTest::addColumn<int>("afterStart");
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("starts");
    // A receiver may be created only when the service was found running, directly or after a
    // start.
    QTest::addColumn<int>("receivers");
    QTest::newRow("running") << QList<int>{1} << true << -2 << "pageConnect" << 0 << 1;
    QTest::newRow("stopped, started, runs") << QList<int>{2} << true << 1 << "pageConnect" << 1 << 1;
    QTest::newRow("stopped, started, still stopped") << QList<int>{2} << true << 2 << "pageStartBonjourNeedAllow" << 1
                                                     << 0;
    QTest::newRow("start refused") << QList<int>{2} << false << -2 << "pageStartBonjourFailed" << 1 << 0;
    QTest::newRow("missing") << QList<int>{0} << true << -2 << "pageNeedBonjourIntall" << 0 << 0;
    QTest::newRow("no answer: taken as missing") << QList<int>{-1} << true << -2 << "pageNeedBonjourIntall" << 0 << 0;
}

// Each row follows the iPhone button to the page that fits the service's state, and counts the
// starts and receivers on the way.
void tst_MirrorWizard::serviceTable()
{
    QFETCH(QList<int>, answers);
    QFETCH(bool, startWorks);
    QFETCH(int, afterStart);
    QFETCH(QString, page);
    QFETCH(int, starts);
    QFETCH(int, receivers);
    // Set before the button is clicked, since the choice of iPhone is what makes the wizard query
    // the service.
    m_service.answers = answers;
    m_service.bStartWorks = startWorks;
    m_service.nStateAfterStart = afterStart;
    QVERIFY(openWizard());
    choose("btniOSSelect");
    QTRY_COMPARE_WITH_TIMEOUT(this->page(), page, 10000);
    shot(page);
    // The number of starts is exact: a running or missing service must not be started, a stopped
    // one just once.
    QCOMPARE(m_service.count("start avahi-daemon.service"), starts);
    // Only the least number is fixed, so the wizard is free to query more than once.
    QVERIFY(m_service.count("query avahi-daemon.service") >= 1);
    QCOMPARE(FakeEngine::instance().callsStartingWith("scCreateMirrorRecorder").size(), receivers);
    if (page == "pageStartBonjourNeedAllow") {
        // "Restart" tries again; this time the service runs.
        m_service.answers = {1};
        choose("btnRestartBonjour3");
        // The second try has to go all the way: the page moves on and the one receiver, held back
        // until now, is created.
        QTRY_COMPARE_WITH_TIMEOUT(this->page(), QString("pageConnect"), 10000);
        QCOMPARE(FakeEngine::instance().callsStartingWith("scCreateMirrorRecorder").size(), 1);
    }
}

// After the install request the wizard polls the service by itself. The test changes the fake's
// answer under it and expects the page to follow without a click.
void tst_MirrorWizard::installPollMovesOn()
{
    m_service.answers = {0};
    QVERIFY(openWizard());
    choose("btniOSSelect");
    QTRY_COMPARE_WITH_TIMEOUT(page(), QString("pageNeedBonjourIntall"), 10000);
    choose("btnInstallBonjour");
    QTRY_COMPARE_WITH_TIMEOUT(m_service.count("install avahi-daemon"), 1, 10000);
    QCOMPARE(page(), QString("pageBonjourInstalled"));
    // Still missing at the poll's ticks: the page stays.
    const int nQueries = m_service.count("query");
    // At least one further query proves that the poll is running, so the unchanged page means
    // "still missing" and not "nobody looked".
    QTRY_VERIFY_WITH_TIMEOUT(m_service.count("query") >= nQueries + 1, 10000);
    QCOMPARE(page(), QString("pageBonjourInstalled"));
    // Installed: the next tick moves on by itself.
    m_service.answers = {1};
    // No button is clicked here; the only way to this page is the poll's next tick.
    QTRY_COMPARE_WITH_TIMEOUT(page(), QString("pageConnect"), 10000);
    QCOMPARE(FakeEngine::instance().callsStartingWith("scCreateMirrorRecorder").size(), 1);
    // And the poll has ended.
    const int nAfter = m_service.count("query");
    // A quiet stretch in which a live poll would query again. This holds as long as the poll's
    // period stays below 3.5 s.
    QTest::qWait(3500);
    QCOMPARE(m_service.count("query"), nAfter);
}

// The other ends of the poll: the user claims that the service is installed while it is not, and
// the wizard is destroyed while polling. Neither may leave queries running behind.
void tst_MirrorWizard::installedWhileMissing()
{
    m_service.answers = {0};
    QVERIFY(openWizard());
    choose("btniOSSelect");
    QTRY_COMPARE_WITH_TIMEOUT(page(), QString("pageNeedBonjourIntall"), 10000);
    choose("btnInstallBonjour");
    QTRY_COMPARE_WITH_TIMEOUT(page(), QString("pageBonjourInstalled"), 10000);
    choose("btnBonjourInstalled");
    QTRY_COMPARE_WITH_TIMEOUT(page(), QString("pageBonjourInstallFailed"), 10000);
    // Counted after the failed page is up, so the query made by the click itself is not taken for
    // a tick.
    const int nQueries = m_service.count("query");
    QTest::qWait(3500);
    QCOMPARE(m_service.count("query"), nQueries);
    // Leaving during a poll: the wizard goes, the poll with it.
    choose("btnInstallBonjour2");
    QTRY_COMPARE_WITH_TIMEOUT(page(), QString("pageBonjourInstalled"), 10000);
    // Destroyed in the middle of the poll on purpose. A timer that outlived the wizard would show
    // in the count below.
    m_pWizard.reset();
    const int nGone = m_service.count("query");
    QTest::qWait(3500);
    QCOMPARE(m_service.count("query"), nGone);
}

void tst_MirrorWizard::guideMovie()
{
    // A plain and a branded animation: the brand's file is preferred.
    QImage frame(8, 8, QImage::Format_RGB32);
    // The content does not matter, as only file names are compared; one plain picture serves for
    // all three files.
    frame.fill(Qt::red);
    const QString strPlain = m_dir.filePath("screen.gif");
    const QString strBranded = m_dir.filePath("screen_Veruz.gif");
    const QString strAudio = m_dir.filePath("audio.gif");
    // Qt reads GIF but usually has no writer for it. PNG data under the same name does as well,
    // since the file only has to exist and load.
    QVERIFY(frame.save(strPlain, "GIF") || frame.save(strPlain, "PNG"));
    // QFile::copy() does not overwrite, so these names must be new in m_dir.
    QVERIFY(QFile::copy(strPlain, strBranded));
    QVERIFY(QFile::copy(strPlain, strAudio));
    // screen.gif gives way to screen_Veruz.gif, which exists beside it.
    QCOMPARE(DlgMirrorRecorder::brandedGif(strPlain, "Veruz"), strBranded);
    // There is no audio_Veruz.gif, so the plain path comes back unchanged.
    QCOMPARE(DlgMirrorRecorder::brandedGif(strAudio, "Veruz"), strAudio);
    // A path without its extension finds the branded file too; with no file at all, as for "none"
    // below, the path is returned as it was given.
    QCOMPARE(DlgMirrorRecorder::brandedGif(m_dir.filePath("screen"), "Veruz"), strBranded);
    QCOMPARE(DlgMirrorRecorder::brandedGif(m_dir.filePath("none"), "Veruz"), m_dir.filePath("none"));
    // One name has a word of its own. The other falls back to "Veruz", which the test's product
    // file holds as both brand and native name.
    QCOMPARE(DlgMirrorRecorder::receiverWord("Pyrne"), QString("Kosmi"));
    QCOMPARE(DlgMirrorRecorder::receiverWord("Other"), QString("Veruz"));

    QVERIFY(openWizard());
    // The plain path is set, before the choice of phone brings up the page that uses it. That the
    // label then plays the branded file shows that the page does the lookup itself.
    m_pWizard->setProperty("fullScreenGif", strPlain);
    m_pWizard->setProperty("fullScreenAudioGif", strAudio);
    choose("btniOSSelect");
    QTRY_COMPARE_WITH_TIMEOUT(page(), QString("pageConnect"), 10000);
    auto *pMovieLabel = m_pWizard->findChild<QLabel *>("lblWifiGuid11");
    // The movie may be set a little after the page appears, and fileName() must not be asked of a
    // null movie.
    QTRY_VERIFY_WITH_TIMEOUT(pMovieLabel->movie(), 5000);
    QCOMPARE(pMovieLabel->movie()->fileName(), strBranded);
    shot("pageConnect");
    auto *pStep2 = m_pWizard->findChild<QLabel *>("lblWifiGuidInfo2");
    QCOMPARE(pStep2->text(), QString("2. Click Screen Mirroring to open the drop-down list."));
    choose("btnAudioGuid");
    QTRY_COMPARE_WITH_TIMEOUT(pMovieLabel->movie()->fileName(), strAudio, 10000);
    // The two guide buttons exclude each other, and the texts of the steps change together with
    // the movie.
    QVERIFY(m_pWizard->findChild<QToolButton *>("btnAudioGuid")->isChecked());
    QVERIFY(!m_pWizard->findChild<QToolButton *>("btnVideoGuid")->isChecked());
    QCOMPARE(pStep2->text(), QString("2. Click the icon in the top-right corner to expand the music playback menu."));
    QCOMPARE(m_pWizard->findChild<QLabel *>("lblWifiGuidInfo3")->text(),
        QString("3. Select \"Veruz\" and wait until the connection is successful."));
}

// ---- Switching ----------------------------------------------------------------------

void tst_MirrorWizard::switching_data()
{
    // True begins with the iPhone and goes to Android, false goes the other way. The receiver that
    // is running at the start decides whether there is something to wait for.
    QTest::addColumn<bool>("withReceiver");
    QTest::newRow("a receiver: the prompt waits") << true;
    QTest::newRow("no receiver: released at once") << false;
}

void tst_MirrorWizard::switching()
{
    QFETCH(bool, withReceiver);
    QVERIFY(openWizard());
    MirrorManager *pManager = MirrorManager::instance();
    // The iPhone's receiver runs after a choice of iOS; Android over Wi-Fi has none.
    choose(withReceiver ? "btniOSSelect" : "btnAndroidSelect");
    QTRY_COMPARE_WITH_TIMEOUT(page(), QString(withReceiver ? "pageConnect" : "pageConnectAndroid"), 10000);
    // Makes sure of the starting point; without it the row would test a switch with nothing to
    // release, or the reverse.
    QCOMPARE(pManager->hasReceiver(), withReceiver);
    QString strPromptText;
    qint64 nPromptMs = -1;
    QElapsedTimer clock;
    QTimer watch;
    // While the wizard waits, setCurrentIndex() does not return, but events are still handled.
    // This timer runs during that time and notes the prompt's text; after the call the prompt is
    // already gone.
    connect(&watch, &QTimer::timeout, this, [&] {
        for (QWidget *pTop : QApplication::topLevelWidgets()) {
            auto *pPrompt = qobject_cast<ProgressDialog *>(pTop);
            if (pPrompt && pPrompt->isVisible()) {
                strPromptText = pPrompt->text();
                nPromptMs = clock.elapsed();
            }
        }
    });
    watch.start(20);
    clock.start();
    auto *pCombo = m_pWizard->findChild<QComboBox *>("comboBox");
    // Chosen by the item's data, 1 for Android and 0 for the iPhone, so the order of the entries
    // may change.
    pCombo->setCurrentIndex(pCombo->findData(withReceiver ? 1 : 0));
    // Taken right after the call returns, so it measures how long the switch held up its caller.
    const qint64 nSwitchMs = clock.elapsed();
    watch.stop();
    // Only the way from the iPhone to Android must end without a receiver. The other way may
    // already have started one, so nothing is asked of it here.
    QVERIFY(!pManager->hasReceiver() || !withReceiver);
    if (withReceiver) {
        QCOMPARE(strPromptText, QString("Device mode switching, please wait..."));
        // The switch has to wait for about two seconds; the bound of 1800 ms leaves room for timer
        // tolerance.
        QVERIFY2(nSwitchMs >= 1800, qPrintable(QString::number(nSwitchMs)));
        QCOMPARE(pManager->getMirrorRecordType(), 2);
        QCOMPARE(page(), QString("pageConnectAndroid"));
    } else {
        // With nothing to release the prompt must not even flash up; the watch timer would have
        // noted its text.
        QVERIFY(strPromptText.isEmpty());
        QCOMPARE(pManager->getMirrorRecordType(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(page(), QString("pageConnect"), 10000);
    }
    // No prompt may stay on view after the switch, in either direction.
    for (QWidget *pTop : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<ProgressDialog *>(pTop) || !pTop->isVisible());
}

// Goes through the tabs in one wizard: the current tab again, USB, the locks while a link is up,
// back to Wi-Fi and home.
void tst_MirrorWizard::tabs()
{
    QVERIFY(openWizard());
    MirrorManager *pManager = MirrorManager::instance();
    choose("btnAndroidSelect");
    QTRY_COMPARE_WITH_TIMEOUT(page(), QString("pageConnectAndroid"), 10000);
    // Emitted when the Wi-Fi side is let go: it must not come for a click on the current tab, and
    // just once on the way to USB.
    QSignalSpy released(pManager, &MirrorManager::stopAndroidWifi);
    // A click on the current tab keeps it and releases nothing.
    choose("btnWifi");
    // A click on a checked button could uncheck it; the current tab has to stay marked.
    QVERIFY(m_pWizard->findChild<QToolButton *>("btnWifi")->isChecked());
    QCOMPARE(released.count(), 0);
    QCOMPARE(pManager->getMirrorRecordType(), 2);
    QSignalSpy usbConnect(pManager, &MirrorManager::sgUSBConnectAndroid);
    choose("btnUSB");
    QTRY_COMPARE_WITH_TIMEOUT(usbConnect.count(), 1, 10000);
    QCOMPARE(released.count(), 1);
    QCOMPARE(page(), QString("pageUSBRemind"));
    QCOMPARE(pManager->getMirrorRecordType(), 3);
    // Link up over USB: no way to Wi-Fi until it is down again.
    pManager->setConnectMirrorStep(MirrorManager::StepLinkUp);
    // While a link is up only the other tab is locked. It is released as soon as the step is idle
    // again.
    QVERIFY(!m_pWizard->findChild<QToolButton *>("btnWifi")->isEnabled());
    QVERIFY(m_pWizard->findChild<QToolButton *>("btnUSB")->isEnabled());
    pManager->setConnectMirrorStep(MirrorManager::StepIdle);
    QVERIFY(m_pWizard->findChild<QToolButton *>("btnWifi")->isEnabled());
    // Clickable only because the step went back to idle above.
    choose("btnWifi");
    QTRY_COMPARE_WITH_TIMEOUT(page(), QString("pageConnectAndroid"), 10000);
    QCOMPARE(pManager->getMirrorRecordType(), 2);
    pManager->setConnectMirrorStep(MirrorManager::StepLinkUp);
    // The same lock the other way round: a link over Wi-Fi closes the way to USB.
    QVERIFY(!m_pWizard->findChild<QToolButton *>("btnUSB")->isEnabled());
    pManager->setConnectMirrorStep(MirrorManager::StepIdle);
    // Home: back to the choice, no kind.
    choose("btnHome");
    QTRY_COMPARE_WITH_TIMEOUT(
        m_pWizard->findChild<QStackedWidget *>("stkMirrorContent")->currentWidget()->objectName(),
        QString("pagePhoneSelect"), 10000);
    // Going home clears the kind just as destroying the wizard does.
    QCOMPARE(pManager->getMirrorRecordType(), 0);
}

void tst_MirrorWizard::developerKeys()
{
    // Replaces the product file that init() loaded. It has to come before the wizard is opened,
    // and the leading comma joins the entry to the list in loadProduct().
    loadProduct(R"(, "skinShortcut": "1")");
    QVERIFY(openWizard());
    choose("btnAndroidSelect");
    QTRY_COMPARE_WITH_TIMEOUT(page(), QString("pageConnectAndroid"), 10000);
    m_pWizard->activateWindow();
    // xdoKeys() sends real key presses, which go to the active window; sent too early they would
    // miss the wizard.
    QTRY_VERIFY_WITH_TIMEOUT(m_pWizard->isActiveWindow(), 10000);
    // Pages 0, then 17, 16, ... from the top of the stack.
    auto *pStack = m_pWizard->findChild<QStackedWidget *>("stackedWifi");
    // The walk starts at 0, jumps to the last page and goes down from there. The numbers are
    // positions in "stackedWifi", so adding or removing a page there changes them.
    for (int nExpected : {0, 17, 16, 15}) {
        QVERIFY(xdoKeys({"ctrl+1"}));
        // Each step waits for its page before the next key is sent, so no two presses run
        // together.
        QTRY_COMPARE_WITH_TIMEOUT(pStack->currentIndex(), nExpected, 10000);
    }
}

void tst_MirrorWizard::escape_data()
{
    // The wizard must ignore Escape during a recording, so that a stray key does not cut the
    // connection.
    QTest::addColumn<bool>("recording");
    QTest::newRow("while recording: nothing") << true;
    QTest::newRow("otherwise: the connection closes") << false;
}

void tst_MirrorWizard::escape()
{
    QFETCH(bool, recording);
    QVERIFY(openWizard());
    choose("btnAndroidSelect");
    QTRY_COMPARE_WITH_TIMEOUT(page(), QString("pageConnectAndroid"), 10000);
    if (recording)
        RecordControl::instance()->onStartRecord(true);
    // Counts the manager's request to close the wizard, which Escape has to set off once or not at
    // all.
    QSignalSpy closeWizard(MirrorManager::instance(), &MirrorManager::closeDlgMirrorRecorder);
    m_pWizard->activateWindow();
    QTRY_VERIFY_WITH_TIMEOUT(m_pWizard->isActiveWindow(), 10000);
    QVERIFY(xdoKeys({"Escape"}));
    if (recording) {
        // Nothing should happen, so there is no event to wait for; the key gets a second to show
        // an effect.
        QTest::qWait(1000);
        QCOMPARE(closeWizard.count(), 0);
        QVERIFY(m_pWizard->isVisible());
        QCOMPARE(MirrorManager::instance()->getMirrorRecordType(), 2);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(closeWizard.count(), 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!m_pWizard->isVisible(), 10000);
        // Closing by Escape has to clear the kind too, like going home.
        QCOMPARE(MirrorManager::instance()->getMirrorRecordType(), 0);
    }
}

// ---- Help popups ------------------------------------------------------------------

void tst_MirrorWizard::helpPopupPages_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("page");
    // The third and fourth help line are only for Android over Wi-Fi.
    QTest::addColumn<bool>("lines34");
    // The USB row expects the default text although its page does not show this line: the label
    // keeps it while hidden.
    QTest::addColumn<QString>("line2");
    const QString strDefault = "2. If you cannot find the name of program in the drop-down list";
    QTest::newRow("none") << 0 << "pageWifi" << false << strDefault;
    QTest::newRow("iPhone") << 1 << "pageWifi" << false << strDefault;
    QTest::newRow("Android Wi-Fi") << 2 << "pageWifi" << true << "2. If you still can't connect";
    QTest::newRow("Android USB") << 3 << "pageAndroidUsb" << false << strDefault;
}

void tst_MirrorWizard::helpPopupPages()
{
    QFETCH(int, kind);
    QFETCH(QString, page);
    QFETCH(bool, lines34);
    QFETCH(QString, line2);
    // Set before the popup is created, as the kind decides which page and lines it shows.
    MirrorManager::instance()->setMirrorRecordType(kind);
    DlgMirrorHelp help;
    help.setShowPos(QGuiApplication::primaryScreen()->geometry().topLeft() + QPoint(300, 400));
    help.show();
    QVERIFY(QTest::qWaitForWindowExposed(&help));
    // Looked up without a name: the popup's first stacked widget is the one that holds its pages.
    QCOMPARE(help.findChild<QStackedWidget *>()->currentWidget()->objectName(), page);
    QCOMPARE(help.findChild<QLabel *>("lblWifiHelp3c")->isVisible(), lines34);
    QCOMPARE(help.findChild<QLabel *>("lblWifiHelp3")->isVisible(), lines34);
    QCOMPARE(help.findChild<QLabel *>("lblWifiHelp2")->text(), line2);
}

// The links are activated by emitting their signal directly, so no popup has to be hit with the
// mouse. The first popup has the USB kind, the second the iPhone kind.
void tst_MirrorWizard::helpPopupLinks()
{
    MirrorManager *pManager = MirrorManager::instance();
    pManager->setMirrorRecordType(3);
    {
        // Lives in a block of its own, so the USB popup is gone before the kind changes and the
        // second one is made.
        DlgMirrorHelp help;
        QSignalSpy driver(&help, &DlgMirrorHelp::sgInstallDriver);
        QSignalSpy more(&help, &DlgMirrorHelp::sgHelp);
        QSignalSpy wifiSwitch(&help, &DlgMirrorHelp::sgSwitchAndroidWifi);
        QSignalSpy transfer(&help, &DlgMirrorHelp::sgFileTransfer);
        auto *pLinks = help.findChild<QLabel *>("labHelpLinkAndroid");
        emit pLinks->linkActivated("#1");
        emit pLinks->linkActivated("#2");
        emit pLinks->linkActivated("#3");
        emit help.findChild<QLabel *>("labAndroidConnectFailed3")->linkActivated("#");
        emit help.findChild<QLabel *>("label_8")->linkActivated("#");
        // Five links were activated and five signals are expected: one for the driver, two for
        // more help, one for Wi-Fi and one for file transfer.
        QCOMPARE(driver.count(), 1);
        QCOMPARE(more.count(), 2);
        QCOMPARE(wifiSwitch.count(), 1);
        QCOMPARE(transfer.count(), 1);
        // The USB page leaves the network links unconnected.
        QSignalSpy restart(pManager, &MirrorManager::sgReStartiOSServer);
        emit help.findChild<QLabel *>("lblWifiHelp2b")->linkActivated("#");
        QCOMPARE(restart.count(), 0);
    }
    pManager->setMirrorRecordType(1);
    DlgMirrorHelp help;
    help.show();
    QVERIFY(QTest::qWaitForWindowExposed(&help));
    // The firewall link opens its address and leaves the popup open.
    emit help.findChild<QLabel *>("lblWifiHelp2a")->linkActivated("x");
    // The address comes from the product file's "mirrorFirewall"; the link's own target, "x", is
    // not used.
    QCOMPARE(m_urls.urls, QStringList{"https://example.org/firewall"});
    QVERIFY(help.isVisible());
    // Restart closes the popup first, then asks the manager.
    bool bClosedFirst = false;
    // The lambda runs while the signal is being emitted, so it sees whether the popup was hidden
    // at that very moment. A check after the emit could not tell the order.
    connect(pManager, &MirrorManager::sgReStartiOSServer, &help, [&] { bClosedFirst = !help.isVisible(); });
    emit help.findChild<QLabel *>("lblWifiHelp2b")->linkActivated("x");
    QVERIFY(bClosedFirst);
    QCOMPARE(help.result(), int(QDialog::Accepted));
    // The same popup is shown again, so closing it must not use it up.
    help.show();
    QVERIFY(QTest::qWaitForWindowExposed(&help));
    bool bFeedbackAfterClose = false;
    // The feedback link keeps the same order: first the popup closes, then the manager is asked.
    connect(pManager, &MirrorManager::sgfeedback, &help, [&] { bFeedbackAfterClose = !help.isVisible(); });
    emit help.findChild<QLabel *>("lblWifiHelp4")->linkActivated("x");
    QVERIFY(bFeedbackAfterClose);
}

void tst_MirrorWizard::helpPlacement_data()
{
    QTest::addColumn<QPoint>("anchor");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QRect>("display");
    QTest::addColumn<QPoint>("expected");
    // Three monitors of equal size: one at the origin, one to its right and one below it. The
    // coordinates are those of the whole desktop.
    const QRect first(0, 0, 1920, 1080);
    const QRect right(1920, 0, 1920, 1080);
    const QRect below(0, 1080, 1920, 1080);
    // The popup is 315 high, and its lower edge overlaps the anchor by 24 pixels times the zoom:
    // 500 + 24 - 315 = 209, and 221 at zoom 1.5.
    QTest::newRow("above the anchor") << QPoint(100, 500) << 1.0 << first << QPoint(100, 500 + 24 - 315);
    QTest::newRow("above, zoom 1.5") << QPoint(100, 500) << 1.5 << first << QPoint(100, 500 + 36 - 315);
    // Above would mean 200 + 24 - 315 = -91, off the display, so it opens below, raised by 16
    // pixels times the zoom: 184.
    QTest::newRow("near the top: below") << QPoint(100, 200) << 1.0 << first << QPoint(100, 200 - 16);
    QTest::newRow("near the top, zoom 1.5") << QPoint(100, 200) << 1.5 << first << QPoint(100, 200 - 24);
    // 1500 + 632 = 2132 goes past 1920, so the popup is moved left until 24 pixels times the zoom
    // remain at the edge: 1264.
    QTest::newRow("near the right edge") << QPoint(1500, 500) << 1.0 << first << QPoint(1920 - 632 - 24, 209);
    QTest::newRow("right edge, fallback width")
        << QPoint(900, 500) << 1.0 << QRect(0, 0, 1280, 720) << QPoint(1280 - 632 - 24, 209);
    QTest::newRow("right edge, zoom 1.5") << QPoint(1500, 500) << 1.5 << first << QPoint(1920 - 632 - 36, 221);
    // A second monitor: its edges, not the first one's width.
    QTest::newRow("second monitor, room on the right") << QPoint(2000, 500) << 1.0 << right << QPoint(2000, 209);
    // Measured against this monitor's right edge, 1920 + 1920 = 3840: 3500 + 632 goes past it,
    // which gives 3184.
    QTest::newRow("second monitor, its right edge")
        << QPoint(3500, 500) << 1.0 << right << QPoint(3840 - 632 - 24, 209);
    // Above would be 1200 + 24 - 315 = 909. That is a valid place on the desktop but above this
    // monitor's top at 1080, so it goes below the anchor: 1184.
    QTest::newRow("monitor below, near its top")
        << QPoint(100, 1200) << 1.0 << below << QPoint(100, 1200 - 16);
}

void tst_MirrorWizard::helpPlacement()
{
    QFETCH(QPoint, anchor);
    QFETCH(double, zoom);
    QFETCH(QRect, display);
    QFETCH(QPoint, expected);
    // The placement is computed from its arguments alone, so monitors that the test machine does
    // not have can be tried, with a fixed size of 632 by 315.
    QCOMPARE(DlgMirrorHelp::placeFor(anchor, QSize(632, 315), zoom, display), expected);
}

// This popup prefers the other side: it opens downward from the given point, and upward only when
// the display's lower edge is too near.
void tst_MirrorWizard::installHelpPlacement_data()
{
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QRect>("display");
    QTest::addColumn<QPoint>("expected");
    const QRect first(0, 0, 1920, 1080);
    QTest::newRow("room below") << QPoint(100, 100) << 1.0 << first << QPoint(100, 100);
    // 900 + 315 = 1215 goes past 1080, so the popup ends at the point and starts at 585.
    QTest::newRow("near the bottom: above") << QPoint(100, 900) << 1.0 << first << QPoint(100, 900 - 315);
    // The right edge is treated as for the other popup: 1920 - 632 - 36 = 1252 at zoom 1.5.
    QTest::newRow("near the right edge") << QPoint(1500, 100) << 1.5 << first << QPoint(1920 - 632 - 36, 100);
    // Both limits at once: 1000 + 632 goes past 1280 and 500 + 315 past 720, which gives 624 and
    // 185.
    QTest::newRow("fallback display") << QPoint(1000, 500) << 1.0 << QRect(0, 0, 1280, 720)
                                      << QPoint(1280 - 632 - 24, 500 - 315);
    // A second monitor: its edges, not the first one's size.
    QTest::newRow("second monitor, room") << QPoint(2000, 100) << 1.0 << QRect(1920, 0, 1920, 1080)
                                          << QPoint(2000, 100);
    QTest::newRow("second monitor, its right edge")
        << QPoint(3500, 100) << 1.5 << QRect(1920, 0, 1920, 1080) << QPoint(3840 - 632 - 36, 100);
    // The lower edge of this monitor is at 2160, so 1200 + 315 fits. Measured against a height of
    // 1080 alone it would be turned upward.
    QTest::newRow("monitor below, room") << QPoint(100, 1200) << 1.0 << QRect(0, 1080, 1920, 1080)
                                         << QPoint(100, 1200);
}

void tst_MirrorWizard::installHelpPlacement()
{
    QFETCH(QPoint, pos);
    QFETCH(double, zoom);
    QFETCH(QRect, display);
    QFETCH(QPoint, expected);
    QCOMPARE(DlgAndroidInstallHelp::placeFor(pos, QSize(632, 315), zoom, display), expected);
}

// The help addresses open through the desktop; the help windows come up
// over the wizard and go with their own buttons.
void tst_MirrorWizard::helpAddresses()
{
    QVERIFY(openWizard());
    enterUsb();
    MirrorManager *pManager = MirrorManager::instance();
    // Brings up the failed page, to which the wizard must still be set after the help dialog
    // below.
    emit pManager->sgCurAndroidUsbEvents(25);
    QVERIFY(QMetaObject::invokeMethod(m_pWizard.get(), "slAndroidFailedInstallDriver"));
    QVERIFY(QMetaObject::invokeMethod(m_pWizard.get(), "slAndroidFailedHelp"));
    QVERIFY(QMetaObject::invokeMethod(m_pWizard.get(), "slAndroidTurnOnDeveloperHelp"));
    QVERIFY(QMetaObject::invokeMethod(m_pWizard.get(), "slPrivacyPolicy"));
    // Compared as a list, so the order of the calls, and exactly one address for each, are checked
    // together.
    QCOMPARE(m_urls.urls, (QStringList{"https://example.org/driver", "https://example.org/more",
                               "https://example.org/debugging", "https://example.org/privacy"}));
    // The file-transfer help: "OK" ends it and the wizard goes on.
    bool bSeen = false;
    // The dialog is modal and holds up the slot called below, so the answer is prepared beforehand
    // and runs inside the dialog's loop.
    QTimer::singleShot(0, this, [&] {
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeModalWidget(), 10000);
        auto *pDialog = qobject_cast<dlgUSBTransferFiles *>(QApplication::activeModalWidget());
        QVERIFY(pDialog);
        QVERIFY(QTest::qWaitForWindowExposed(pDialog));
        bSeen = true;
        // This click is what ends the dialog and lets the slot return.
        QVERIFY(clickHeard(pDialog->findChild<QToolButton *>("btnOK")));
    });
    QVERIFY(QMetaObject::invokeMethod(m_pWizard.get(), "slAndroidFailedFileTransfer"));
    // A QVERIFY that fails inside the lambda leaves only the lambda. The flag shows that the
    // dialog was really found and exposed.
    QVERIFY(bSeen);
    QCOMPARE(page(), QString("pageCGAndroidFailed"));
    // The install help opens under the app page's link and closes on a click elsewhere.
    emit pManager->sgCurAndroidUsbEvents(23);
    // Searched inside the app page only, so a label of the same name elsewhere in the wizard
    // cannot be picked.
    auto *pLink = m_pWizard->findChild<FrmCGAndroidAppInstall *>()->findChild<QLabel *>("labInstallHelp");
    QVERIFY(pLink);
    bool bInstallSeen = false;
    QTimer::singleShot(0, this, [&] {
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::activePopupWidget(), 10000);
        auto *pPopup = qobject_cast<DlgAndroidInstallHelp *>(QApplication::activePopupWidget());
        QVERIFY(pPopup);
        // What the phone needs, with no address that leads nowhere.
        QVERIFY(pPopup->findChild<QLabel *>("labInfo")->text().contains("\"USB debugging\""));
        QVERIFY(pPopup->findChild<QLabel *>("labInfo2")->text().contains("USB cable"));
        // The tab is called what the wizard calls it.
        QVERIFY(pPopup->findChild<QLabel *>("labInfo2")->text().contains("\"USB Connection\" above"));
        // No label may hold a link of any kind, so the raw text is searched for "href".
        for (const QLabel *pText : pPopup->findChildren<QLabel *>())
            QVERIFY2(!pText->text().contains("href"), qPrintable(pText->text()));
        bInstallSeen = true;
        pPopup->close();
    });
    // Returns only after the lambda above has closed the popup, so the flag can be checked right
    // away.
    QVERIFY(QMetaObject::invokeMethod(m_pWizard.get(), "slShowAndroidApkInstallHelp", Q_ARG(QLabel *, pLink)));
    QVERIFY(bInstallSeen);
}

// "Connected, device not recognized?" opens the USB remedies beside the
// link; its Wi-Fi link closes it and takes the wizard to the Wi-Fi tab.
// With the product file the program ships, every help link of the wizard
// opens a page that comes with the program, at the part it names.
void tst_MirrorWizard::shippedHelpPagesOpen()
{
    // Takes the place of the product file that init() loaded, whose addresses are only examples.
    QVERIFY(YkProductInfo::instance()->load(YkResourceMgr::instance()->resourcesPath() + "/product.json"));
    // The shipped pages are local files, so this scheme is caught too. The guard gives it back, as
    // no other test expects it to be held.
    QDesktopServices::setUrlHandler("file", &m_urls, "open");
    auto unset = qScopeGuard([] { QDesktopServices::unsetUrlHandler("file"); });
    QVERIFY(openWizard());
    enterUsb();
    emit MirrorManager::instance()->sgCurAndroidUsbEvents(25);
    for (const char *pszSlot : {"slAndroidFailedInstallDriver", "slAndroidFailedHelp", "slAndroidTurnOnDeveloperHelp",
             "slPrivacyPolicy"})
        QVERIFY2(QMetaObject::invokeMethod(m_pWizard.get(), pszSlot), pszSlot);
    // Checked before the loop, which would pass without a word on an empty list.
    QCOMPARE(m_urls.urls.size(), 4);
    for (const QString &strUrl : qAsConst(m_urls.urls)) {
        const QUrl url(strUrl);
        // A local address is not enough: the file it names must exist and not be a directory.
        QVERIFY2(url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile(), qPrintable(strUrl));
        QFile page(url.toLocalFile());
        QVERIFY(page.open(QIODevice::ReadOnly));
        // A part named in the address must exist in the page: an address ending in "#iphone" needs
        // id="iphone" in the file. An address without such a part only needs the page.
        if (url.hasFragment())
            QVERIFY2(page.readAll().contains(("id=\"" + url.fragment() + "\"").toUtf8()), qPrintable(strUrl));
    }
}

// The phone help page the program ships tells the ways that work without an
// app, the ports a firewall must pass, and no command that reaches another
// adb server than the program's own as if it were the program's.
void tst_MirrorWizard::shippedPhoneHelp()
{
    QFile page(YkResourceMgr::instance()->resourcesPath() + "/help/phone.html");
    QVERIFY(page.open(QIODevice::ReadOnly));
    // simplified() turns line breaks and runs of blanks into single spaces, so a phrase is found
    // even where the HTML wraps it. The phrases below must therefore be written with single
    // spaces.
    const QString strText = QString::fromUtf8(page.readAll()).simplified();
    for (const char *szPart : {"id=\"wireless-debugging\"", "Pair device with pairing code", "Pair device with QR code",
             "adb 30 or later", "id=\"iphone\"", "Screen Mirroring", "7000 to 7002", "5353", "23457",
             "no such app is published"})
        QVERIFY2(strText.contains(szPart), szPart);
    // These three sentences must not appear in the page. The search is literal, so other wording
    // of the same advice would not be noticed.
    QVERIFY(!strText.contains("Mirroring over Wi-Fi and the phone's sound need an app"));
    QVERIFY(!strText.contains("run <code>adb devices</code>"));
    QVERIFY(!strText.contains("Restart the adb server: <code>adb kill-server</code>"));
}

// The file-transfer help in each skin: the steps picture leaves room for
// the steps' text under it.
void tst_MirrorWizard::transferHelpLayout_data()
{
    QTest::addColumn<QString>("skin");
    QTest::newRow("light") << "light";
    QTest::newRow("dark") << "dark";
}

void tst_MirrorWizard::transferHelpLayout()
{
    QFETCH(QString, skin);
    QVERIFY(YkResourceMgr::instance()->setCurrentSkin(skin));
    // Puts the skin of all other tests back, even when a check below fails.
    auto restore = qScopeGuard([] { YkResourceMgr::instance()->setCurrentSkin("light"); });
    dlgUSBTransferFiles dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    if (!qEnvironmentVariable("RECORDER_SHOTS_DIR").isEmpty())
        dialog.grab().save(qEnvironmentVariable("RECORDER_SHOTS_DIR") + "/transfer_help_" + skin + ".png");
    auto *pImage = dialog.findChild<QLabel *>("lblStepsImage");
    // A layout short of space could squeeze the picture below the height it needs; that would
    // leave room for the text but spoil the picture.
    QVERIFY(pImage->height() >= pImage->minimumSizeHint().height());
    // Both rectangles are brought into the dialog's coordinates, so they can be compared even if
    // the labels have different parents.
    const QRect rcImage(pImage->mapTo(&dialog, QPoint(0, 0)), pImage->size());
    for (const char *szStep : {"lblStep1", "lblStep2", "lblStep3", "lblTips"}) {
        auto *pStep = dialog.findChild<QLabel *>(szStep);
        const QRect rcStep(pStep->mapTo(&dialog, QPoint(0, 0)), pStep->size());
        QVERIFY2(!rcImage.intersects(rcStep), szStep);
        // Wrapped text needs more height the narrower its label is. This asks for the height at
        // the actual width, so a cut-off last line is found.
        QVERIFY2(pStep->height() >= pStep->heightForWidth(pStep->width()), szStep);
    }
}

void tst_MirrorWizard::helpFromTheUsbPage()
{
    QVERIFY(openWizard());
    enterUsb();
    MirrorManager *pManager = MirrorManager::instance();
    // With the phone gone the wizard shows the page that carries the link.
    emit pManager->sgCurAndroidUsbDevOff();
    QCOMPARE(page(), QString("pageUSBRemind"));
    auto *pLink = m_pWizard->findChild<QLabel *>("labUSBRemind2");
    // The popup runs its own loop: it is looked at and answered from there.
    QString strPage;
    QPoint at;
    QPoint expected;
    QTimer poll;
    // Looks every 20 ms whether the popup is up. Everything is read before the link is activated,
    // because that closes the popup.
    connect(&poll, &QTimer::timeout, this, [&] {
        auto *pHelp = qobject_cast<DlgMirrorHelp *>(QApplication::activePopupWidget());
        if (!pHelp || !pHelp->isVisible())
            return;
        // Stopped at once, so the popup is answered only a single time.
        poll.stop();
        strPage = pHelp->findChild<QStackedWidget *>()->currentWidget()->objectName();
        // The point from which the popup is placed: the right end of the link, at half its height.
        const QPoint anchor = pLink->mapToGlobal(QPoint(pLink->width(), pLink->height() / 2));
        at = pHelp->pos();
        // Computed with the popup's real size and the monitor under the anchor, so the check holds
        // for any screen and zoom.
        expected = DlgMirrorHelp::placeFor(
            anchor, pHelp->size(), YkResourceMgr::getZoomDPI(), DlgMirrorHelp::displayAt(anchor));
        emit pHelp->findChild<QLabel *>("labAndroidConnectFailed3")->linkActivated("#");
    });
    poll.start(20);
    // Up to three real clicks, each with 3 s for the popup to appear; the loop ends as soon as the
    // popup has been read. If none works, the empty page name fails the comparison below.
    for (int i = 0; i < 3 && strPage.isEmpty(); ++i) {
        QVERIFY(clickOn(pLink));
        QTest::qWaitFor([&] { return !strPage.isEmpty(); }, 3000);
    }
    QCOMPARE(strPage, QString("pageAndroidUsb"));
    // Beside the link's right end, kept on the screen.
    QCOMPARE(at, expected);
    // The link inside the popup must have moved the whole wizard: page, kind and tab button.
    QTRY_COMPARE_WITH_TIMEOUT(page(), QString("pageConnectAndroid"), 10000);
    QCOMPARE(pManager->getMirrorRecordType(), 2);
    QVERIFY(m_pWizard->findChild<QToolButton *>("btnWifi")->isChecked());
}

// The wizard on the second of two monitors: the help its link opens lies
// on that monitor, beside the link, not pushed onto the first one. Runs on
// an X server where Qt sees two screens (the test's "xinerama" run).
void tst_MirrorWizard::helpOnTheSecondMonitor()
{
    // On a single screen there is nothing to test, so the test reports itself as skipped and does
    // not fail.
    if (QGuiApplication::screens().size() < 2)
        QSKIP("needs an X server whose monitors Qt sees as screens");
    const QRect second = QGuiApplication::screens().at(1)->geometry();
    // Not opened through openWizard(), which places the wizard on the primary screen.
    m_pWizard = std::make_unique<DlgMirrorRecorder>(nullptr);
    m_pWizard->move(second.topLeft() + QPoint(100, 120));
    m_pWizard->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pWizard.get()));
    // The window manager moves windows in its own time. The test goes on only when the X server
    // really has the wizard on the second monitor.
    QTRY_VERIFY(second.contains(serverOrigin(m_pWizard.get())));
    enterUsb();
    emit MirrorManager::instance()->sgCurAndroidUsbDevOff();
    QCOMPARE(page(), QString("pageUSBRemind"));
    auto *pLink = m_pWizard->findChild<QLabel *>("labUSBRemind2");
    QRect shown;
    QPoint anchor;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        auto *pHelp = qobject_cast<DlgMirrorHelp *>(QApplication::activePopupWidget());
        if (!pHelp || !pHelp->isVisible())
            return;
        poll.stop();
        // The position is asked of the X server, not of Qt, whose idea of it may differ while the
        // window manager is at work.
        shown = QRect(serverOrigin(pHelp), pHelp->size());
        anchor = pLink->mapToGlobal(QPoint(pLink->width(), pLink->height() / 2));
        pHelp->close();
    });
    poll.start(20);
    for (int i = 0; i < 3 && shown.isNull(); ++i) {
        QVERIFY(clickOn(pLink));
        QTest::qWaitFor([&] { return !shown.isNull(); }, 3000);
    }
    QVERIFY(!shown.isNull());
    // The whole popup has to lie on the second monitor, not just its corner. The message gives
    // both places, for a run that cannot be watched.
    QVERIFY2(second.contains(shown), qPrintable(QString("help at %1,%2 %3x%4 off the monitor at %5,%6")
                                                    .arg(shown.x()).arg(shown.y()).arg(shown.width())
                                                    .arg(shown.height()).arg(second.x()).arg(second.y())));
    // With room on the right the popup starts at the anchor's x. The 40 pixels are tolerance, but
    // far too few to hide a jump to the other monitor.
    QVERIFY(qAbs(shown.left() - anchor.x()) < 40);
}

// A wizard opened after another one: its PIN is the one its pairing page
// drew (never the last wizard's, never empty), and the "Can not connect?"
// popup opens beside its link where the X server has the wizard, though Qt
// may still hold the window manager's first place for it.
void tst_MirrorWizard::secondWizard()
{
    QStringList pins;
    for (int nOpen = 0; nOpen < 2; ++nOpen) {
        // Destroyed before the next one is built. The assignment alone would create the new wizard
        // while the old one still lived, and the old one's end could then disturb the new one's
        // state.
        m_pWizard.reset();
        m_pWizard = std::make_unique<DlgMirrorRecorder>(nullptr);
        // The second wizard stands 400 pixels further right and 200 lower, so a popup placed by
        // the first one's position would be noticed.
        m_pWizard->move(QGuiApplication::primaryScreen()->geometry().topLeft() + QPoint(200 + 400 * nOpen, 120 + 200 * nOpen));
        m_pWizard->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_pWizard.get()));
        QString strDigits;
        for (const char *szDigit : {"labPinCode21", "labPinCode22", "labPinCode23", "labPinCode24"})
            strDigits += m_pWizard->findChild<QLabel *>(szDigit)->text();
        // The form is checked apart from the comparison with the manager, because two empty values
        // would be equal too.
        QVERIFY2(QRegularExpression("^[0-9]{4}$").match(strDigits).hasMatch(), qPrintable(strDigits));
        QCOMPARE(strDigits, MirrorManager::pinCode);
        pins << strDigits;
    }
    // From here on the second wizard is used, the one left over from the loop.
    choose("btnAndroidSelect");
    QTRY_COMPARE_WITH_TIMEOUT(page(), QString("pageConnectAndroid"), 10000);
    auto *pLink = m_pWizard->findChild<QLabel *>("lblWifiGuid8_2");
    QVERIFY(pLink && pLink->isVisible());
    QPoint at;
    QPoint expected;
    bool bShown = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        auto *pHelp = qobject_cast<DlgMirrorHelp *>(QApplication::activePopupWidget());
        if (!pHelp || !pHelp->isVisible())
            return;
        poll.stop();
        bShown = true;
        // Where the link really is: the wizard's place on the X server.
        const QPoint anchor = serverOrigin(m_pWizard.get())
            + pLink->mapTo(m_pWizard.get(), QPoint(pLink->width(), pLink->height() / 2));
        // Both places are taken from the X server, so the comparison does not depend on what Qt
        // believes about either window.
        at = serverOrigin(pHelp);
        expected = DlgMirrorHelp::placeFor(
            anchor, pHelp->size(), YkResourceMgr::getZoomDPI(), DlgMirrorHelp::displayAt(anchor));
        // Ends the popup's loop, so that the click that opened it can finish.
        pHelp->reject();
    });
    poll.start(20);
    // On the link's own words.
    const int nWords = pLink->fontMetrics().horizontalAdvance(pLink->text().remove(QRegularExpression("<[^>]*>")));
    // The label may be much wider than its words, and a click beside them would not hit the link.
    // The tags are taken out before measuring, and the middle of the words follows from the
    // alignment: words 120 wide at the left edge, with no margin, are clicked 60 pixels in.
    const QRect rcText = pLink->contentsRect();
    const int nX = (pLink->alignment() & Qt::AlignHCenter) ? rcText.center().x()
        : (pLink->alignment() & Qt::AlignRight)            ? rcText.right() - nWords / 2
                                                           : rcText.left() + pLink->margin() + nWords / 2;
    for (int i = 0; i < 3 && !bShown; ++i) {
        QVERIFY(clickAt(pLink, QPoint(nX, rcText.center().y())));
        QTest::qWaitFor([&] { return bShown; }, 3000);
    }
    QVERIFY(bShown);
    // Two pixels of tolerance, horizontal and vertical deviation added together.
    QVERIFY2((at - expected).manhattanLength() <= 2,
        qPrintable(QString("popup at %1,%2, beside its link %3,%4").arg(at.x()).arg(at.y()).arg(expected.x()).arg(expected.y())));
}

// Supplies main() with a QApplication. The moc file included after it is needed because the
// classes with Q_OBJECT are defined in this source file, not in a header.
QTEST_MAIN(tst_MirrorWizard)
#include "tst_MirrorWizard.moc"
