// LAN discovery against the fake phone's datagrams on 127.0.0.2: the
// announcements and the offline message byte for byte, which answers count,
// one socket per address, and hostile datagrams.

#include "FakeWifiPhone.h"
#include "MirrorManage/MirrorManager.h"
#include "MirrorManage/UdpRecv.h"

#include <QElapsedTimer>
#include <QHostInfo>
#include <QSignalSpy>
#include <QtTest>

namespace {
const QString kPin = QStringLiteral("0427");
const int kWaitMs = 10000;

quint16 freeUdpPort()
{
    QUdpSocket probe;
    probe.bind(FakeWifiAgent::phoneAddress(), 0);
    return probe.localPort();
}
} // namespace

class tst_WifiDiscovery : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void announcesEveryPeriodThenOnceOffline();
    void answers_data();
    void answers();
    void secondAnswerIsDropped();
    void everyAddressAnnouncesOnce();
    void hostileDatagramsAreDropped();
    void phoneAddresses_data();
    void phoneAddresses();

private:
    MirrorManager *manager() { return MirrorManager::instance(); }

    quint16 m_nPort = 0;
    QScopedPointer<FakeWifiDiscovery> m_pPhone;
    QScopedPointer<UdpRecv> m_pDiscovery;
};

void tst_WifiDiscovery::initTestCase()
{
    m_nPort = freeUdpPort();
    QVERIFY(UdpRecv::setTestTarget(FakeWifiAgent::phoneAddress(), m_nPort));
    QVERIFY(!UdpRecv::setTestTarget(QHostAddress(QStringLiteral("192.168.1.255")), m_nPort));
}

void tst_WifiDiscovery::init()
{
    MirrorManager::pinCode = kPin;
    manager()->setMirrorRecordType(MirrorManager::RecordTypeAndroidWifi);
    manager()->setConnectMirrorStep(MirrorManager::StepIdle);
    m_pPhone.reset(new FakeWifiDiscovery(m_nPort));
    QVERIFY(m_pPhone->isBound());
    m_pDiscovery.reset(new UdpRecv);
    emit manager()->netWorkInfo(QStringLiteral("lo"), QStringLiteral("127.0.0.1"));
}

void tst_WifiDiscovery::cleanup()
{
    m_pDiscovery.reset();
    m_pPhone.reset();
    MirrorManager::release();
}

void tst_WifiDiscovery::announcesEveryPeriodThenOnceOffline()
{
    const QByteArray announcement = "{\"deviceId\":\"0427\",\"deviceName\":\"" + QHostInfo::localHostName().toUtf8()
        + "\",\"platform\":\"pc\",\"protocolVersion\":\"3\"}";
    const QByteArray offline = "{\"deviceId\":\"0427\",\"online\":\"-1\"}";
    QElapsedTimer timer;
    timer.start();
    m_pDiscovery->setBroadcastEnabled(true);
    QTRY_COMPARE_WITH_TIMEOUT(m_pPhone->heard().size(), 1, kWaitMs);
    QCOMPARE(m_pPhone->heard().first(), announcement);
    QTRY_COMPARE_WITH_TIMEOUT(m_pPhone->heard().size(), 2, kWaitMs);
    QVERIFY2(timer.elapsed() >= 1900, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(m_pPhone->heard().at(1), announcement);

    m_pDiscovery->setBroadcastEnabled(false);
    QTRY_COMPARE_WITH_TIMEOUT(m_pPhone->heardCount("online"), 1, kWaitMs);
    QCOMPARE(m_pPhone->heard().last(), offline);
    const int nHeard = m_pPhone->heard().size();
    QTest::qWait(2500);
    QCOMPARE(m_pPhone->heard().size(), nHeard);
    // Going away says offline no second time.
    m_pDiscovery.reset();
    QTest::qWait(300);
    QCOMPARE(m_pPhone->heardCount("online"), 1);
}

void tst_WifiDiscovery::answers_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("counts");
    const QByteArray right = FakeWifiDiscovery::answer(kPin, QStringLiteral("127.0.0.2"), 5001, 5002, 5003);
    QTest::newRow("right PIN from its address") << right << "127.0.0.2" << 2 << true;
    QTest::newRow("wrong PIN") << FakeWifiDiscovery::answer(QStringLiteral("0428"), QStringLiteral("127.0.0.2"), 1, 2, 3)
                               << "127.0.0.2" << 2 << false;
    QTest::newRow("right PIN from another sender") << right << "127.0.0.3" << 2 << false;
    QTest::newRow("PIN as a number")
        << QByteArray("{\"ip\":\"127.0.0.2\",\"platform\":\"Android\",\"port\":1,\"t\":427}") << "127.0.0.2" << 2 << false;
    QTest::newRow("no PIN") << QByteArray("{\"ip\":\"127.0.0.2\",\"port\":1}") << "127.0.0.2" << 2 << false;
    QTest::newRow("not over Wi-Fi") << right << "127.0.0.2" << 3 << false;
    QTest::newRow("our own announcement")
        << QByteArray("{\"deviceId\":\"0427\",\"deviceName\":\"x\",\"platform\":\"pc\",\"protocolVersion\":\"3\"}")
        << "127.0.0.2" << 2 << false;
}

void tst_WifiDiscovery::answers()
{
    QFETCH(QByteArray, datagram);
    QFETCH(QString, from);
    QFETCH(int, kind);
    QFETCH(bool, counts);
    manager()->setMirrorRecordType(kind);
    QSignalSpy device(m_pDiscovery.data(), &UdpRecv::sgDevice);
    if (from == QLatin1String("127.0.0.2"))
        m_pPhone->send(datagram);
    else
        m_pPhone->sendFrom(QHostAddress(from), datagram);
    if (counts) {
        QTRY_COMPARE_WITH_TIMEOUT(device.count(), 1, kWaitMs);
        QCOMPARE(device.first(), QVariantList({kPin, QStringLiteral("127.0.0.2"), 5001, 5002, 5003, QStringLiteral("Android")}));
        QCOMPARE(manager()->getConnectMirrorStep(), int(MirrorManager::StepPhoneFound));
        return;
    }
    // A right answer sent after it is what shows the wrong one was read.
    m_pPhone->send(FakeWifiDiscovery::answer(kPin, QStringLiteral("127.0.0.2"), 7, 8, 9, QStringLiteral("iOS")));
    if (kind == MirrorManager::RecordTypeAndroidWifi) {
        QTRY_COMPARE_WITH_TIMEOUT(device.count(), 1, kWaitMs);
        QCOMPARE(device.first().value(1).toString(), QStringLiteral("127.0.0.2"));
        QCOMPARE(device.first().value(2).toInt(), 7);
        QCOMPARE(device.first().value(5).toString(), QStringLiteral("iOS"));
    } else {
        QTest::qWait(500);
        QCOMPARE(device.count(), 0);
        QCOMPARE(manager()->getConnectMirrorStep(), int(MirrorManager::StepIdle));
    }
}

void tst_WifiDiscovery::secondAnswerIsDropped()
{
    QSignalSpy device(m_pDiscovery.data(), &UdpRecv::sgDevice);
    m_pPhone->send("{\"ip\":\"127.0.0.2\",\"platform\":\"Android\",\"port\":\"5001\",\"t\":\"0427\"}");
    QTRY_COMPARE_WITH_TIMEOUT(device.count(), 1, kWaitMs);
    QCOMPARE(device.first().value(2).toInt(), 0); // a port as a string reads 0
    m_pPhone->send(FakeWifiDiscovery::answer(kPin, QStringLiteral("127.0.0.2"), 1, 2, 3));
    QTest::qWait(500);
    QCOMPARE(device.count(), 1);
}

void tst_WifiDiscovery::everyAddressAnnouncesOnce()
{
    // The same address reported again keeps one socket; another adds one.
    emit manager()->netWorkInfo(QStringLiteral("lo"), QStringLiteral("127.0.0.1"));
    emit manager()->netWorkInfo(QStringLiteral("lo:1"), QStringLiteral("127.0.0.4"));
    m_pDiscovery->setBroadcastEnabled(true);
    QTRY_COMPARE_WITH_TIMEOUT(m_pPhone->heard().size(), 2, kWaitMs);
    QTest::qWait(500);
    QCOMPARE(m_pPhone->heard().size(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(m_pPhone->heard().size(), 4, kWaitMs);
    // A phone found ends the announcing with one offline message per socket.
    QSignalSpy device(m_pDiscovery.data(), &UdpRecv::sgDevice);
    m_pPhone->send(FakeWifiDiscovery::answer(kPin, QStringLiteral("127.0.0.2"), 1, 2, 3), QHostAddress(QStringLiteral("127.0.0.4")));
    QTRY_COMPARE_WITH_TIMEOUT(device.count(), 1, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_pPhone->heardCount("online"), 2, kWaitMs);
}

void tst_WifiDiscovery::hostileDatagramsAreDropped()
{
    QSignalSpy device(m_pDiscovery.data(), &UdpRecv::sgDevice);
    m_pPhone->send(QByteArray(60000, '{'));
    m_pPhone->send(QByteArray(2000, '[') + QByteArray(2000, ']'));
    m_pPhone->send("{\"t\":\"0427\",\"ip\":");
    m_pPhone->send(QByteArray(3000, '\0'));
    m_pPhone->send("{\"ip\":\"127.0.0.2\",\"t\":\"0427\",\"x\":" + QByteArray(40, '[') + QByteArray(40, ']') + "}");
    m_pPhone->send(FakeWifiDiscovery::answer(kPin, QStringLiteral("127.0.0.2"), 11, 12, 13));
    QTRY_COMPARE_WITH_TIMEOUT(device.count(), 1, kWaitMs);
    QCOMPARE(device.first().value(2).toInt(), 11);
}

void tst_WifiDiscovery::phoneAddresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("phone");
    QTest::newRow("10/8") << "10.1.2.3" << true;
    QTest::newRow("172.16/12") << "172.31.0.9" << true;
    QTest::newRow("outside 172.16/12") << "172.32.0.9" << false;
    QTest::newRow("192.168/16") << "192.168.0.20" << true;
    QTest::newRow("link-local") << "169.254.10.1" << true;
    QTest::newRow("public") << "8.8.8.8" << false;
    QTest::newRow("broadcast") << "255.255.255.255" << false;
    QTest::newRow("IPv6") << "fe80::1" << false;
    QTest::newRow("not an address") << "phone.local" << false;
    QTest::newRow("loopback under the tests' switch") << "127.0.0.2" << true;
}

void tst_WifiDiscovery::phoneAddresses()
{
    QFETCH(QString, address);
    QFETCH(bool, phone);
    QCOMPARE(UdpRecv::isPhoneAddress(QHostAddress(address)), phone);
}

QTEST_MAIN(tst_WifiDiscovery)
#include "tst_WifiDiscovery.moc"
