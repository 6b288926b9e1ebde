// LAN discovery against the fake phone's datagrams on 127.0.0.2: the
// announcements (no secret in them) and the offline message, which answers
// prove the PIN, a LAN peer that heard everything, one socket per address,
// hostile datagrams, a flood from another process against the log, and the
// port bound only while announcing.

#include "FakeWifiPhone.h"
#include "MirrorManage/MirrorManager.h"
#include "MirrorManage/UdpRecv.h"
#include "Utility/Log.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QHostInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QByteArray>
#include <QFile>
#include <QHostAddress>
#include <QIODevice>
#include <QJsonValue>
#include <QLatin1Char>
#include <QLatin1String>
#include <QObject>
#include <QScopeGuard>
#include <QScopedPointer>
#include <QString>
#include <QStringList>
#include <QStringLiteral>
#include <QUdpSocket>
#include <QVariantList>

namespace {
const QString kPin = QStringLiteral("0427");
const int kWaitMs = 10000;
const int kForkCopyMs = 2000;

quint16 freeUdpPort()
{
    QUdpSocket probe;
    probe.bind(FakeWifiAgent::phoneAddress(), 0);
    return probe.localPort();
}

// One kind of datagram a LAN host floods the computer with, the nth of it.
QByteArray floodDatagram(const QString &strKind, const QString &strNonce, int n)
{
    const QString strPNonce = QStringLiteral("%1").arg(n, 32, 16, QLatin1Char('0'));
    if (strKind == QLatin1String("too large"))
        return QByteArray(UdpRecv::kMaxDatagramBytes + 1 + n % 100, 'x');
    if (strKind == QLatin1String("not a message"))
        return "junk " + QByteArray::number(n);
    if (strKind == QLatin1String("not from its address"))
        return FakeWifiDiscovery::answerTo(strNonce, strPNonce, kPin, QStringLiteral("127.0.0.3"), 1, 2, 3);
    return FakeWifiDiscovery::answerTo(strNonce, strPNonce, QStringLiteral("guess%1").arg(n), QStringLiteral("127.0.0.2"),
        1, 2, 3);
}

// The flooding host, run as a process of its own: --flood KIND PORT NONCE COUNT.
int flood(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 6)
        return 2;
    QUdpSocket socket;
    if (!socket.bind(FakeWifiAgent::phoneAddress(), 0))
        return 3;
    const QString strKind = QString::fromLatin1(argv[2]);
    const quint16 nPort = quint16(QByteArray(argv[3]).toUInt());
    const QString strNonce = QString::fromLatin1(argv[4]);
    const int nCount = QByteArray(argv[5]).toInt();
    for (int i = 0; i < nCount; ++i)
        socket.writeDatagram(floodDatagram(strKind, strNonce, i), QHostAddress::LocalHost, nPort);
    return 0;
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
    void lanPeerCannotPair();
    void everyAddressAnnouncesOnce();
    void hostileDatagramsAreDropped();
    void floodKeepsTheLogBounded_data();
    void floodKeepsTheLogBounded();
    void portOnlyWhileAnnouncing();
    void guessedPinAsksForANewOne();
    void phoneAddresses_data();
    void phoneAddresses();

private:
    static QString nonceOf(const QByteArray &announcement);
    static void checkAnnouncement(const QByteArray &announcement);
    void hearAnnouncement();
    QByteArray shaped(const QString &strShape);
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
    const QByteArray offline = "{\"deviceName\":\"" + QHostInfo::localHostName().toUtf8() + "\",\"online\":\"-1\"}";
    QElapsedTimer timer;
    timer.start();
    m_pDiscovery->setBroadcastEnabled(true);
    QTRY_COMPARE_WITH_TIMEOUT(m_pPhone->heard().size(), 1, kWaitMs);
    checkAnnouncement(m_pPhone->heard().first());
    QTRY_COMPARE_WITH_TIMEOUT(m_pPhone->heard().size(), 2, kWaitMs);
    QVERIFY2(timer.elapsed() >= 1900, qPrintable(QString::number(timer.elapsed())));
    checkAnnouncement(m_pPhone->heard().at(1));
    // Every announcement is a fresh challenge.
    QVERIFY(nonceOf(m_pPhone->heard().at(0)) != nonceOf(m_pPhone->heard().at(1)));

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

QString tst_WifiDiscovery::nonceOf(const QByteArray &announcement)
{
    return QJsonDocument::fromJson(announcement).object().value("nonce").toString();
}

void tst_WifiDiscovery::checkAnnouncement(const QByteArray &announcement)
{
    const QJsonObject object = QJsonDocument::fromJson(announcement).object();
    QCOMPARE(object.keys(), QStringList({"deviceName", "nonce", "platform", "protocolVersion"}));
    QCOMPARE(object.value("deviceName").toString(), QHostInfo::localHostName());
    QCOMPARE(object.value("platform").toString(), QStringLiteral("pc"));
    QCOMPARE(object.value("protocolVersion").toString(), QStringLiteral("4"));
    QVERIFY(QRegularExpression("^[0-9a-f]{32}$").match(object.value("nonce").toString()).hasMatch());
}

void tst_WifiDiscovery::hearAnnouncement()
{
    m_pDiscovery->setBroadcastEnabled(true);
    QTRY_VERIFY_WITH_TIMEOUT(!m_pPhone->lastNonce().isEmpty(), kWaitMs);
}

void tst_WifiDiscovery::answers_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("counts");
    QTest::newRow("right proof from its address") << "right" << "127.0.0.2" << 2 << true;
    QTest::newRow("wrong PIN") << "wrong PIN" << "127.0.0.2" << 2 << false;
    QTest::newRow("right proof from another sender") << "right" << "127.0.0.3" << 2 << false;
    QTest::newRow("PIN in the clear") << "clear PIN" << "127.0.0.2" << 2 << false;
    QTest::newRow("challenge never sent") << "unknown nonce" << "127.0.0.2" << 2 << false;
    QTest::newRow("ports changed after the proof") << "other ports" << "127.0.0.2" << 2 << false;
    QTest::newRow("phone nonce not hex") << "bad pnonce" << "127.0.0.2" << 2 << false;
    QTest::newRow("no proof") << "no proof" << "127.0.0.2" << 2 << false;
    QTest::newRow("not over Wi-Fi") << "right" << "127.0.0.2" << 3 << false;
    QTest::newRow("our own announcement") << "announcement" << "127.0.0.2" << 2 << false;
}

QByteArray tst_WifiDiscovery::shaped(const QString &strShape)
{
    const QString strNonce = m_pPhone->lastNonce();
    const QString strPNonce = QStringLiteral("00112233445566778899aabbccddeeff");
    const QString strIP = QStringLiteral("127.0.0.2");
    if (strShape == QLatin1String("right"))
        return m_pPhone->answer(kPin, strIP, 5001, 5002, 5003);
    if (strShape == QLatin1String("wrong PIN"))
        return FakeWifiDiscovery::answerTo(strNonce, strPNonce, QStringLiteral("0428"), strIP, 1, 2, 3);
    if (strShape == QLatin1String("clear PIN"))
        return "{\"ip\":\"127.0.0.2\",\"platform\":\"Android\",\"port\":1,\"t\":\"0427\",\"nonce\":\"" + strNonce.toUtf8()
            + "\"}";
    if (strShape == QLatin1String("unknown nonce"))
        return FakeWifiDiscovery::answerTo(QString(32, 'a'), strPNonce, kPin, strIP, 1, 2, 3);
    if (strShape == QLatin1String("other ports"))
        return FakeWifiDiscovery::answerTo(strNonce, strPNonce, kPin, strIP, 1, 2, 3).replace("\"port\":1", "\"port\":9");
    if (strShape == QLatin1String("bad pnonce"))
        return FakeWifiDiscovery::answerTo(strNonce, QString(32, 'x'), kPin, strIP, 1, 2, 3);
    if (strShape == QLatin1String("no proof")) {
        QJsonObject object = QJsonDocument::fromJson(FakeWifiDiscovery::answerTo(strNonce, strPNonce, kPin, strIP, 1, 2, 3)).object();
        object.remove("proof");
        return QJsonDocument(object).toJson(QJsonDocument::Compact);
    }
    return m_pPhone->heard().last();
}

void tst_WifiDiscovery::answers()
{
    QFETCH(QString, shape);
    QFETCH(QString, from);
    QFETCH(int, kind);
    QFETCH(bool, counts);
    hearAnnouncement();
    manager()->setMirrorRecordType(kind);
    QSignalSpy device(m_pDiscovery.data(), &UdpRecv::sgDevice);
    const QByteArray datagram = shaped(shape);
    if (from == QLatin1String("127.0.0.2"))
        m_pPhone->send(datagram);
    else
        m_pPhone->sendFrom(QHostAddress(from), datagram);
    if (counts) {
        QTRY_COMPARE_WITH_TIMEOUT(device.count(), 1, kWaitMs);
        // The token handed to the agent's link is the computer's proof.
        QCOMPARE(device.first(), QVariantList({m_pPhone->computerProof(kPin), QStringLiteral("127.0.0.2"), 5001, 5002,
                                     5003, QStringLiteral("Android")}));
        QCOMPARE(manager()->getConnectMirrorStep(), int(MirrorManager::StepPhoneFound));
        return;
    }
    // A right answer sent after it is what shows the wrong one was read.
    m_pPhone->send(m_pPhone->answer(kPin, QStringLiteral("127.0.0.2"), 7, 8, 9, QStringLiteral("iOS")));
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
    hearAnnouncement();
    QSignalSpy device(m_pDiscovery.data(), &UdpRecv::sgDevice);
    const QByteArray first = m_pPhone->answer(kPin, QStringLiteral("127.0.0.2"), 5001, 0, 0);
    m_pPhone->send(first);
    QTRY_COMPARE_WITH_TIMEOUT(device.count(), 1, kWaitMs);
    QCOMPARE(device.first().value(2).toInt(), 5001);
    m_pPhone->send(m_pPhone->answer(kPin, QStringLiteral("127.0.0.2"), 1, 2, 3));
    // The same answer again while waiting anew: its challenge is spent.
    manager()->setConnectMirrorStep(MirrorManager::StepIdle);
    m_pPhone->send(first);
    QTest::qWait(500);
    QCOMPARE(device.count(), 1);
}

void tst_WifiDiscovery::lanPeerCannotPair()
{
    // A host on the LAN hears the announcements and answers at once with
    // all it heard, in the old form (the PIN in "t") and the new.
    hearAnnouncement();
    const QJsonObject heard = QJsonDocument::fromJson(m_pPhone->heard().first()).object();
    for (const QJsonValue &value : heard)
        QVERIFY2(value.toString() != kPin, "the PIN went out in the clear");
    const QString strHeardPin = heard.value("deviceId").toString();
    QSignalSpy device(m_pDiscovery.data(), &UdpRecv::sgDevice);
    m_pPhone->send(FakeWifiDiscovery::answerTo(m_pPhone->lastNonce(), QString(32, '1'), strHeardPin,
        QStringLiteral("127.0.0.2"), 1, 2, 3).replace("{", "{\"t\":\"" + strHeardPin.toUtf8() + "\","));
    // Then it guesses; after a few wrong proofs not even the right PIN
    // is taken any more.
    for (int i = 0; i < UdpRecv::kMaxWrongProofs; ++i) {
        const QString strGuess = QStringLiteral("%1").arg(9000 + i, 4, 10, QLatin1Char('0'));
        m_pPhone->send(FakeWifiDiscovery::answerTo(m_pPhone->lastNonce(), QString(32, '1'), strGuess,
            QStringLiteral("127.0.0.2"), 1, 2, 3));
    }
    QTemporaryDir logDir;
    const QString strLog = logDir.filePath("discovery.log");
    SetLogfile(QFile::encodeName(strLog).constData());
    m_pPhone->send(m_pPhone->answer(kPin, QStringLiteral("127.0.0.2"), 7, 8, 9));
    const auto logged = [&strLog] {
        QFile log(strLog);
        return log.open(QIODevice::ReadOnly) && log.readAll().contains("answer refused: too many wrong PINs");
    };
    QTRY_VERIFY_WITH_TIMEOUT(logged(), kWaitMs);
    SetLogfile(nullptr);
    QCOMPARE(device.count(), 0);
    // A new PIN (the user refreshed the page) is taken again.
    MirrorManager::pinCode = QStringLiteral("5180");
    m_pPhone->send(m_pPhone->answer(QStringLiteral("5180"), QStringLiteral("127.0.0.2"), 4, 5, 6));
    QTRY_COMPARE_WITH_TIMEOUT(device.count(), 1, kWaitMs);
    QCOMPARE(device.first().value(2).toInt(), 4);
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
    m_pPhone->send(m_pPhone->answer(kPin, QStringLiteral("127.0.0.2"), 1, 2, 3), QHostAddress(QStringLiteral("127.0.0.4")));
    QTRY_COMPARE_WITH_TIMEOUT(device.count(), 1, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_pPhone->heardCount("online"), 2, kWaitMs);
}

void tst_WifiDiscovery::hostileDatagramsAreDropped()
{
    hearAnnouncement();
    QSignalSpy device(m_pDiscovery.data(), &UdpRecv::sgDevice);
    const QByteArray nonce = m_pPhone->lastNonce().toUtf8();
    m_pPhone->send(QByteArray(60000, '{'));
    m_pPhone->send(QByteArray(2000, '[') + QByteArray(2000, ']'));
    m_pPhone->send("{\"nonce\":\"" + nonce + "\",\"ip\":");
    m_pPhone->send(QByteArray(3000, '\0'));
    m_pPhone->send("{\"ip\":\"127.0.0.2\",\"nonce\":\"" + nonce + "\",\"x\":" + QByteArray(40, '[') + QByteArray(40, ']') + "}");
    m_pPhone->send("{\"ip\":\"127.0.0.2\",\"nonce\":\"" + nonce + "\",\"pnonce\":\"" + QByteArray(32, 'a')
        + "\",\"proof\":\"" + QByteArray(3000, 'f') + "\"}");
    m_pPhone->send(m_pPhone->answer(kPin, QStringLiteral("127.0.0.2"), 11, 12, 13));
    QTRY_COMPARE_WITH_TIMEOUT(device.count(), 1, kWaitMs);
    QCOMPARE(device.first().value(2).toInt(), 11);
}

void tst_WifiDiscovery::floodKeepsTheLogBounded_data()
{
    QTest::addColumn<QString>("kind");
    for (const char *szKind : {"too large", "not a message", "not from its address", "wrong PIN"})
        QTest::newRow(szKind) << QString::fromLatin1(szKind);
}

// Any host on the LAN may send without end while the port is open: the log
// takes one line per kind (with a count once the interval is over), and a
// phone that proves the PIN still gets through afterwards.
void tst_WifiDiscovery::floodKeepsTheLogBounded()
{
    QFETCH(QString, kind);
    const int nCount = 3000;
    QTemporaryDir logDir;
    const QString strLog = logDir.filePath("flood.log");
    SetLogfile(QFile::encodeName(strLog).constData());
    auto unsetLog = qScopeGuard([] { SetLogfile(nullptr); });
    // As the pairing page does: a PIN guessed at is replaced.
    connect(m_pDiscovery.data(), &UdpRecv::sgPinGuessed, this, [] {
        MirrorManager::pinCode = MirrorManager::pinCode == kPin ? QStringLiteral("5180") : kPin;
    });
    hearAnnouncement();
    QProcess host;
    host.start(QCoreApplication::applicationFilePath(),
        {"--flood", kind, QString::number(m_nPort), m_pPhone->lastNonce(), QString::number(nCount)});
    QVERIFY(host.waitForStarted(kWaitMs));
    QTRY_COMPARE_WITH_TIMEOUT(host.state(), QProcess::NotRunning, 60000);
    QCOMPARE(host.exitCode(), 0);
    // Datagrams from one host arrive in order: an answer after the flood
    // that gets through shows the flood was read (or dropped by the system).
    QSignalSpy device(m_pDiscovery.data(), &UdpRecv::sgDevice);
    QTRY_VERIFY_WITH_TIMEOUT(
        (m_pPhone->send(m_pPhone->answer(MirrorManager::pinCode, QStringLiteral("127.0.0.2"), 4, 5, 6)), !device.isEmpty()),
        kWaitMs);
    unsetLog.dismiss();
    SetLogfile(nullptr);
    QFile log(strLog);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = log.readAll().split('\n');
    int nDiscoveryLines = 0;
    for (const QByteArray &line : lines)
        nDiscoveryLines += line.contains("UdpRecv") ? 1 : 0;
    // The answer's own line, and one or two for the flood's kind.
    QVERIFY2(nDiscoveryLines <= 4, qPrintable(QString::number(nDiscoveryLines)));
    QVERIFY2(log.size() < 2048, qPrintable(QString::number(log.size())));
}

void tst_WifiDiscovery::portOnlyWhileAnnouncing()
{
    const auto portFree = [this] {
        QUdpSocket probe;
        return probe.bind(QHostAddress::LocalHost, m_nPort, QUdpSocket::DontShareAddress);
    };
    // The address is known, but nobody wants the port yet.
    QVERIFY(portFree());
    QVERIFY(!m_pDiscovery->isListening());
    hearAnnouncement();
    QVERIFY(!portFree());
    // Turned off: given up at once, after the goodbye. A helper program the
    // phone watch starts at that moment (another thread forks it) holds a
    // copy of every socket until it has started its own program: the port
    // is free within moments, not necessarily at this very instant.
    m_pDiscovery->setBroadcastEnabled(false);
    QTRY_VERIFY_WITH_TIMEOUT(portFree(), kForkCopyMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_pPhone->heardCount("online"), 1, kWaitMs);
    // An address reported while off opens nothing.
    emit manager()->netWorkInfo(QStringLiteral("lo"), QStringLiteral("127.0.0.1"));
    QVERIFY(portFree());
    // Announcing again, then a phone is found: the port goes with the
    // announcements.
    m_pPhone->clearHeard();
    hearAnnouncement();
    QVERIFY(!portFree());
    QSignalSpy device(m_pDiscovery.data(), &UdpRecv::sgDevice);
    m_pPhone->send(m_pPhone->answer(kPin, QStringLiteral("127.0.0.2"), 1, 2, 3));
    QTRY_COMPARE_WITH_TIMEOUT(device.count(), 1, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(portFree(), kWaitMs);
    QVERIFY(!m_pDiscovery->isListening());
}

// Wrong proofs for one PIN ask once for a new PIN; the new one is taken.
void tst_WifiDiscovery::guessedPinAsksForANewOne()
{
    hearAnnouncement();
    QSignalSpy guessed(m_pDiscovery.data(), &UdpRecv::sgPinGuessed);
    QSignalSpy device(m_pDiscovery.data(), &UdpRecv::sgDevice);
    for (int i = 0; i < UdpRecv::kMaxWrongProofs + 5; ++i)
        m_pPhone->send(FakeWifiDiscovery::answerTo(m_pPhone->lastNonce(), QString(32, '1'),
            QStringLiteral("%1").arg(9000 + i), QStringLiteral("127.0.0.2"), 1, 2, 3));
    QTRY_COMPARE_WITH_TIMEOUT(guessed.count(), 1, kWaitMs);
    MirrorManager::pinCode = QStringLiteral("5180");
    m_pPhone->send(m_pPhone->answer(QStringLiteral("5180"), QStringLiteral("127.0.0.2"), 4, 5, 6));
    QTRY_COMPARE_WITH_TIMEOUT(device.count(), 1, kWaitMs);
    QCOMPARE(guessed.count(), 1);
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

int main(int argc, char *argv[])
{
    if (argc > 1 && qstrcmp(argv[1], "--flood") == 0)
        return flood(argc, argv);
    QTEST_MAIN_IMPL(tst_WifiDiscovery)
}
#include "tst_WifiDiscovery.moc"
