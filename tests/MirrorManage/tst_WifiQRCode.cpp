// The QR pairing client against a local pairing service: the picture, the
// polls up to the phone, and every way the exchange ends.

#include "FakePairingService.h"
#include "MirrorManage/MirrorManager.h"
#include "MirrorManage/QRCodeAPI.h"
#include "MirrorManage/QRCodePrivate.h"
#include "MirrorManage/UdpRecv.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QBuffer>
#include <QByteArray>
#include <QHostAddress>
#include <QIODevice>
#include <QImage>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QScopedPointer>
#include <QString>
#include <QStringLiteral>
#include <QTcpServer>
#include <QUrl>
#include <QUrlQuery>
#include <QVariantList>

namespace {
// Upper bound for each wait, not an expected duration: the longest exchange here, three polls at
// the two-second period, needs about 6 s.
const int kWaitMs = 15000;

// The port is a QJsonValue so that a row can pass the string "5001" where a number belongs; the
// video and audio ports stay numbers.
QJsonObject phone(const QJsonValue &port = 5001)
{
    return QJsonObject{{QStringLiteral("ip"), QStringLiteral("127.0.0.2")}, {QStringLiteral("port"), port},
        {QStringLiteral("portVideo"), 5002}, {QStringLiteral("portAudio"), 5003},
        {QStringLiteral("platform"), QStringLiteral("Android")}};
}

struct Spies
{
    // Has to be built before start() is called, since a spy records only what is emitted after it
    // connects.
    explicit Spies(TQM::QRCodePrivate *p)
        : qrCode(p, &TQM::QRCodePrivate::sgQRCode)
        , device(p, &TQM::QRCodePrivate::sgDevice)
        , network(p, &TQM::QRCodePrivate::sgErrorNetwork)
        , timeout(p, &TQM::QRCodePrivate::sgErrorTimeout)
        , finish(p, &TQM::QRCodePrivate::sgFinish)
    {
    }
    QSignalSpy qrCode, device, network, timeout, finish;
};
} // namespace

// Each test builds its own QRCodePrivate against a fresh fake service, attaches Spies, calls
// start() and waits on the signals. In most tests sgFinish is the mark that the exchange is over,
// and the other counts are read only after it.
class tst_WifiQRCode : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void thirdPollBringsThePhone();
    void pairingFailures_data();
    void pairingFailures();
    void pollOutcomes_data();
    void pollOutcomes();
    void tokenReachesTheServiceIntact();
    void destructionWakesTheSleepingPoll();
    void refreshRightAfterTheEndIsNotLost();

private:
    // Replaced before each test and data row, so polls() and targets() count one exchange setup
    // only.
    QScopedPointer<FakePairingService> m_pService;
};

void tst_WifiQRCode::initTestCase()
{
    UdpRecv::setTestTarget(QHostAddress(QStringLiteral("127.0.0.2")), 23999);
}

// The service has to exist before its baseUrl() is handed to QRCodeAPI. The record type matters
// too: pollOutcomes() shows that leaving Android Wi-Fi ends the polling. The 100 ms period lets
// fifteen polls pass in about 1.5 s.
void tst_WifiQRCode::init()
{
    MirrorManager::instance()->setMirrorRecordType(MirrorManager::RecordTypeAndroidWifi);
    MirrorManager::instance()->setConnectMirrorStep(MirrorManager::StepIdle);
    m_pService.reset(new FakePairingService);
    TQM::QRCodeAPI::setServiceBaseUrl(m_pService->baseUrl());
    TQM::QRCodeAPI::setPollPeriodMs(100);
}

// Runs after the test function has returned, so a pairing object on its stack is already destroyed
// when the service and the manager go.
void tst_WifiQRCode::cleanup()
{
    m_pService.reset();
    MirrorManager::release();
}

void tst_WifiQRCode::thirdPollBringsThePhone()
{
    // Undoes the short period from init(), because this test measures the real one.
    TQM::QRCodeAPI::setPollPeriodMs(TQM::QRCodeAPI::kPollPeriodMs);
    m_pService->setToken(QStringLiteral("tok-42"));
    m_pService->setPhone(3, phone());
    TQM::QRCodePrivate pairing;
    Spies spies(&pairing);
    QElapsedTimer timer;
    timer.start();
    pairing.start();
    QTRY_COMPARE_WITH_TIMEOUT(spies.qrCode.count(), 1, kWaitMs);
    qInfo("refresh to QR picture: %lld ms", timer.elapsed());
    const QImage picture = spies.qrCode.first().first().value<QImage>();
    // QImage comparison also compares the pixel format, so both sides are brought to RGB32 first.
    // The code's text is the token with a fixed prefix.
    QCOMPARE(picture.convertToFormat(QImage::Format_RGB32),
        FakePairingService::qrImage(QStringLiteral("tessaryn-pair:tok-42")).convertToFormat(QImage::Format_RGB32));
    QTRY_COMPARE_WITH_TIMEOUT(spies.finish.count(), 1, kWaitMs);
    // A wait comes before the first poll as well: three waits make about 6000 ms, while an
    // immediate first poll would make about 4000 ms and fail here.
    QVERIFY(timer.elapsed() >= 5500); // three polls two seconds apart
    QCOMPARE(spies.device.count(), 1);
    QCOMPARE(spies.device.first(), QVariantList({QStringLiteral("tok-42"), QStringLiteral("127.0.0.2"), 5001, 5002, 5003,
                                        QStringLiteral("Android")}));
    QCOMPARE(m_pService->polls(), 3);
    QCOMPARE(spies.network.count() + spies.timeout.count(), 0);
    // The end signal is not taken as proof that the run has stopped, so that is awaited
    // separately.
    QTRY_VERIFY_WITH_TIMEOUT(!pairing.isRunning(), kWaitMs);
}

// Status 0 stands for no server at all. Only that row expects sgErrorNetwork; a bad status or an
// unusable body must end the run without it.
void tst_WifiQRCode::pairingFailures_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("network");
    QTest::newRow("unreachable") << 0 << QByteArray() << true;
    QTest::newRow("status 500") << 500 << QByteArray("{}") << false;
    QTest::newRow("not JSON") << 200 << QByteArray("<html>") << false;
    QTest::newRow("no qr") << 200 << QByteArray("{\"t\":\"a\"}") << false;
    QTest::newRow("qr not a picture") << 200 << QByteArray("{\"t\":\"a\",\"qr\":\"bm90IGEgcGljdHVyZQ==\"}") << false;
    // One bit per pixel and a single colour: 4000 x 4000 pixels compress to a small PNG, so the
    // dimensions are large while the reply is not. The fill is needed because a new QImage holds
    // uninitialised pixels.
    QImage huge(4000, 4000, QImage::Format_Mono);
    huge.fill(0);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    huge.save(&buffer, "PNG");
    QTest::newRow("picture too large") << 200 << QByteArray("{\"t\":\"a\",\"qr\":\"" + png.toBase64() + "\"}") << false;
    QTest::newRow("reply too large") << 200 << QByteArray("{\"t\":\"a\",\"qr\":\"" + QByteArray(2 * 1024 * 1024, 'A') + "\"}")
                                     << false;
    // Balanced brackets, so this is well-formed JSON that nests 5000 levels deep and holds no
    // object.
    QTest::newRow("deep JSON") << 200 << QByteArray(5000, '[') + QByteArray(5000, ']') << false;
}

void tst_WifiQRCode::pairingFailures()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, network);
    if (status == 0) {
        // Listening without a port number lets the system pick a free one. The probe closes at the
        // end of this block, which leaves an address where nobody listens.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        TQM::QRCodeAPI::setServiceBaseUrl(QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort()));
    } else {
        m_pService->setPairingReply(status, body);
    }
    TQM::QRCodePrivate pairing;
    Spies spies(&pairing);
    pairing.start();
    QTRY_COMPARE_WITH_TIMEOUT(spies.finish.count(), 1, kWaitMs);
    QCOMPARE(spies.network.count(), network ? 1 : 0);
    QCOMPARE(spies.qrCode.count(), 0);
    QCOMPARE(m_pService->polls(), 0);
}

// A changeKindAtPoll of 0 means the record type is left alone, and ports of -1 means no device may
// be reported. The string port still yields a device, with port 0, whereas the refused address
// yields none and the polling runs to its fifteenth try.
void tst_WifiQRCode::pollOutcomes_data()
{
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<int>("changeKindAtPoll");
    QTest::addColumn<int>("ports");
    QTest::addColumn<int>("polls");
    QTest::addColumn<bool>("timesOut");
    QTest::newRow("ports as strings read 0") << phone(QStringLiteral("5001")) << 0 << 0 << 2 << false;
    QTest::newRow("fifteen empty polls") << QJsonObject() << 0 << -1 << 15 << true;
    QTest::newRow("kind 3 while polling") << QJsonObject() << 2 << -1 << 3 << false;
    QTest::newRow("ip not a LAN address") << QJsonObject{{QStringLiteral("ip"), QStringLiteral("8.8.8.8")}} << 0 << -1
                                          << 15 << true;
}

void tst_WifiQRCode::pollOutcomes()
{
    QFETCH(QJsonObject, reply);
    QFETCH(int, changeKindAtPoll);
    QFETCH(int, ports);
    QFETCH(int, polls);
    QFETCH(bool, timesOut);
    // A full phone reply is set for poll 2, matching that row's count of 2; the address-only reply
    // is set for poll 1. An empty reply leaves the service without a phone.
    if (!reply.isEmpty())
        m_pService->setPhone(reply.contains(QStringLiteral("port")) ? 2 : 1, reply);
    TQM::QRCodePrivate pairing;
    Spies spies(&pairing);
    pairing.start();
    if (changeKindAtPoll > 0) {
        QTRY_COMPARE_WITH_TIMEOUT(m_pService->polls(), changeKindAtPoll, kWaitMs);
        MirrorManager::instance()->setMirrorRecordType(MirrorManager::RecordTypeAndroidUSB);
    }
    QTRY_COMPARE_WITH_TIMEOUT(spies.finish.count(), 1, kWaitMs);
    QCOMPARE(spies.timeout.count(), timesOut ? 1 : 0);
    QCOMPARE(spies.device.count(), ports >= 0 ? 1 : 0);
    // Argument 2 of sgDevice is the port, after the token and the address.
    if (ports >= 0)
        QCOMPARE(spies.device.first().value(2).toInt(), ports);
    // The type change races with the next poll, so with an expected 3 the counts 2 to 4 pass.
    // Without a change the count must be exact.
    QVERIFY2(qAbs(m_pService->polls() - polls) <= (changeKindAtPoll > 0 ? 1 : 0), qPrintable(QString::number(m_pService->polls())));
}

// Unescaped, the query t=a&b=c#d e would be cut at the ampersand and the service would read only
// "a".
void tst_WifiQRCode::tokenReachesTheServiceIntact()
{
    m_pService->setToken(QStringLiteral("a&b=c#d e"));
    m_pService->setPhone(1, phone());
    TQM::QRCodePrivate pairing;
    Spies spies(&pairing);
    pairing.start();
    QTRY_COMPARE_WITH_TIMEOUT(spies.finish.count(), 1, kWaitMs);
    QCOMPARE(spies.device.count(), 1);
    QCOMPARE(spies.device.first().first().toString(), QStringLiteral("a&b=c#d e"));
    // Request 0 is the pairing call, so request 1 is the first poll. value() gives an empty string
    // if there was none, which fails the comparison instead of reading out of range.
    const QString strPoll = m_pService->targets().value(1);
    QCOMPARE(QUrlQuery(QUrl(strPoll).query()).queryItemValue(QStringLiteral("t"), QUrl::FullyDecoded),
        QStringLiteral("a&b=c#d e"));
    QCOMPARE(m_pService->targets().first(), QStringLiteral("/qrc/v1/?p=w&u=2"));
}

void tst_WifiQRCode::destructionWakesTheSleepingPoll()
{
    // The long period makes sure the run is still waiting for its first poll when the object is
    // deleted.
    TQM::QRCodeAPI::setPollPeriodMs(TQM::QRCodeAPI::kPollPeriodMs);
    auto *pPairing = new TQM::QRCodePrivate;
    Spies spies(pPairing);
    pPairing->start();
    QTRY_COMPARE_WITH_TIMEOUT(spies.qrCode.count(), 1, kWaitMs);
    QElapsedTimer timer;
    timer.start();
    delete pPairing;
    // The limit lies below the two-second period, so a destructor that sat out the whole wait
    // would fail.
    QVERIFY2(timer.elapsed() < 1500, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(m_pService->polls(), 0);
}

void tst_WifiQRCode::refreshRightAfterTheEndIsNotLost()
{
    m_pService->setPairingReply(500, "{}");
    TQM::QRCodePrivate pairing;
    Spies spies(&pairing);
    // As the widget does: its refresh page comes back with the end, and a
    // user's refresh may follow at once.
    connect(&pairing, &TQM::QRCodePrivate::sgFinish, &pairing, [&pairing, &spies] {
        // The spies connected earlier, so the first end is already counted here. Restarting on
        // that one alone keeps the test from looping.
        if (spies.finish.count() == 1)
            pairing.start();
    });
    pairing.start();
    QTRY_COMPARE_WITH_TIMEOUT(spies.finish.count(), 2, kWaitMs);
    // Status 500 stops each run before polling, so two requests mean two pairing calls: the second
    // start() really ran.
    QCOMPARE(m_pService->targets().size(), 2);
}

QTEST_MAIN(tst_WifiQRCode)
#include "tst_WifiQRCode.moc"
