/*
 * Finds a phone by challenge and answer over UDP. Switching on opens a socket for each known
 * address, sends a first challenge and starts a timer that sends the next ones; each tick first
 * checks that the mirror manager still waits for a Wi-Fi phone, and otherwise shuts everything
 * down. Incoming datagrams pass through size, format, challenge, sender and PIN checks, in that
 * order, before sgDevice is emitted. The list of recent challenges links the two halves: an answer
 * must name one that was announced and not yet used.
 */
#include "MirrorManage/UdpRecv.h"

#include "MirrorManage/MirrorManager.h"
#include "MirrorManage/WebSocketClient.h"
#include "Utility/Log.h"

#include <QHostInfo>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkDatagram>
#include <QPointer>
#include <QTimer>
#include <QUdpSocket>

#include <algorithm>

namespace {

// These three are shared by all instances; setTestTarget changes them together.
QHostAddress s_target(QHostAddress::Broadcast);
quint16 s_nTargetPort = UdpRecv::kPort;
bool s_bLoopbackPhones = false;

bool inSubnet(const QHostAddress &address, const char *szNet, int nBits)
{
    return address.isInSubnet(QHostAddress(QString::fromLatin1(szNet)), nBits);
}

MirrorManager *manager()
{
    return MirrorManager::instance();
}

// Both conditions come from the mirror manager, so announcing ends by itself once the record type
// or the connection step changes there.
bool waitingForPhone()
{
    return manager()->getMirrorRecordType() == MirrorManager::RecordTypeAndroidWifi
        && manager()->getConnectMirrorStep() == MirrorManager::StepIdle;
}

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// 16 bytes from the system's random source, as 32 lower-case hex digits.
QString freshNonce()
{
    QByteArray bytes(16, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), 4);
    return QString::fromLatin1(bytes.toHex());
}

bool isNonce(const QString &strText)
{
    static const QRegularExpression s_re(QStringLiteral("^[0-9a-f]{32}$"));
    return s_re.match(strText).hasMatch();
}

// Equal texts, in a time that does not depend on where they differ.
bool sameProof(const QByteArray &left, const QByteArray &right)
{
    if (left.size() != right.size())
        return false;
    int nDiff = 0;
    // Differences are gathered instead of returning at the first one: 'a' against 'b' leaves 3 in
    // nDiff, and later equal characters cannot clear it.
    for (int i = 0; i < left.size(); ++i)
        nDiff |= left.at(i) ^ right.at(i);
    return nDiff == 0;
}

} // namespace

bool UdpRecv::isPhoneAddress(const QHostAddress &address)
{
    // IPv6 is refused here, including IPv4 addresses in mapped form, so callers convert those
    // first.
    if (address.protocol() != QAbstractSocket::IPv4Protocol)
        return false;
    if (s_bLoopbackPhones && address.isLoopback())
        return true;
    return inSubnet(address, "10.0.0.0", 8) || inSubnet(address, "172.16.0.0", 12)
        || inSubnet(address, "192.168.0.0", 16) || inSubnet(address, "169.254.0.0", 16);
}

bool UdpRecv::setTestTarget(const QHostAddress &address, quint16 nPort)
{
    if (!address.isLoopback() || address.protocol() != QAbstractSocket::IPv4Protocol)
        return false;
    s_target = address;
    s_nTargetPort = nPort;
    s_bLoopbackPhones = true;
    return true;
}

UdpRecv::UdpRecv(QObject *pParent)
    : QObject(pParent)
    , m_pPeriod(new QTimer(this))
{
    m_pPeriod->setInterval(kPeriodMs);
    connect(m_pPeriod, &QTimer::timeout, this, &UdpRecv::onPeriod);
    connect(manager(), &MirrorManager::netWorkInfo, this, &UdpRecv::setNetWorkInfo);
}

UdpRecv::~UdpRecv()
{
    closeBroadcast();
}

void UdpRecv::setNetWorkInfo(const QString &, const QString &strNetIP)
{
    // Addresses are remembered even while announcing is off, and openBroadcast binds them later.
    if (!m_addresses.contains(strNetIP))
        m_addresses.append(strNetIP);
    // An address reported again while listening gets a fresh socket.
    if (m_bBroadcasting)
        openSocket(strNetIP);
}

void UdpRecv::openSocket(const QString &strNetIP)
{
    const QHostAddress address(strNetIP);
    // One socket per address: an address reported again replaces its socket.
    for (int i = 0; i < m_sockets.size(); ++i) {
        if (m_sockets.at(i)->localAddress() == address || m_sockets.at(i)->property("netIP") == strNetIP) {
            delete m_sockets.takeAt(i);
            break;
        }
    }
    auto *pSocket = new QUdpSocket(this);
    // The tag keeps the address as it was reported, so the socket can be found by it even when
    // localAddress() does not match.
    pSocket->setProperty("netIP", strNetIP);
    connect(pSocket, &QUdpSocket::readyRead, this, &UdpRecv::read_data);
    // Under test the listening port follows the target port, so announcements and answers stay off
    // kPort.
    const quint16 nPort = s_target == QHostAddress(QHostAddress::Broadcast) ? kPort : s_nTargetPort;
    if (!pSocket->bind(address, nPort, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)) {
        int nLeftOut = 0;
        if (m_log.pass("bind", nLeftOut))
            Log("UdpRecv", 1, "bind: %s (%d more since the last line)", qPrintable(pSocket->errorString()), nLeftOut);
    }
    m_sockets.append(pSocket);
}

void UdpRecv::closeSockets()
{
    // Deleted later: a socket may be closed from its own readyRead.
    for (QUdpSocket *pSocket : qAsConst(m_sockets)) {
        // Disconnected first, so a socket awaiting deletion no longer calls read_data.
        pSocket->disconnect(this);
        pSocket->close();
        pSocket->deleteLater();
    }
    m_sockets.clear();
}

void UdpRecv::setBroadcastEnabled(bool bOn)
{
    if (bOn == m_bBroadcasting)
        return;
    if (!bOn) {
        // The port is given up at once, not at the next period.
        closeBroadcast();
        return;
    }
    m_bBroadcasting = true;
    // Opened from the event loop, while the flag is already set. If announcing is switched off
    // within that millisecond, openBroadcast finds the flag cleared and closes instead.
    QTimer::singleShot(1, this, &UdpRecv::openBroadcast);
}

bool UdpRecv::mayAnnounce() const
{
    return m_bBroadcasting && waitingForPhone();
}

void UdpRecv::openBroadcast()
{
    // Each opening earns one new offline message at its close.
    m_bOfflineSent = false;
    if (!mayAnnounce()) {
        // This also clears the broadcasting flag, so setBroadcastEnabled(true) is needed before
        // another try.
        closeBroadcast();
        return;
    }
    for (const QString &strNetIP : qAsConst(m_addresses)) {
        // A socket that setNetWorkInfo opened in the meantime is kept, not replaced.
        const bool bOpen = std::any_of(m_sockets.cbegin(), m_sockets.cend(),
            [&strNetIP](const QUdpSocket *pSocket) { return pSocket->property("netIP") == strNetIP; });
        if (!bOpen)
            openSocket(strNetIP);
    }
    announceOnce();
    m_pPeriod->start();
}

void UdpRecv::onPeriod()
{
    if (mayAnnounce()) {
        announceOnce();
        return;
    }
    m_pPeriod->stop();
    closeBroadcast();
}

QString UdpRecv::proof(const QString &strPin, const QStringList &parts)
{
    // The order of the parts counts, and the line feeds keep them apart: "1","23" and "12","3"
    // would otherwise give the same proof.
    return QString::fromLatin1(
        QMessageAuthenticationCode::hash(parts.join(QLatin1Char('\n')).toUtf8(), strPin.toUtf8(), QCryptographicHash::Sha256)
            .toHex());
}

void UdpRecv::announceOnce()
{
    // No secret goes out: only a fresh challenge the phone answers with a
    // proof that it knows the PIN the user sees.
    m_nonces.append(freshNonce());
    // With 4 kept and one sent every 2 s, the challenge sent at 0 s is dropped when the fifth goes
    // out at 8 s.
    while (m_nonces.size() > kNoncesKept)
        m_nonces.removeFirst();
    const QJsonObject announcement{{QStringLiteral("deviceName"), QHostInfo::localHostName()},
        {QStringLiteral("nonce"), m_nonces.last()}, {QStringLiteral("platform"), QStringLiteral("pc")},
        {QStringLiteral("protocolVersion"), QStringLiteral("4")}};
    writeAll(compact(announcement), true);
}

void UdpRecv::closeBroadcast()
{
    m_bBroadcasting = false;
    m_pPeriod->stop();
    // The offline message needs the sockets, so it goes out before they close. The flag keeps it
    // to one per opening, however often this is called, the destructor included.
    if (!m_bOfflineSent && !m_sockets.isEmpty()) {
        const QJsonObject offline{{QStringLiteral("deviceName"), QHostInfo::localHostName()},
            {QStringLiteral("online"), QStringLiteral("-1")}};
        writeAll(compact(offline), false);
        m_bOfflineSent = true;
    }
    closeSockets();
}

void UdpRecv::writeAll(const QByteArray &message, bool bLogErrors)
{
    for (QUdpSocket *pSocket : qAsConst(m_sockets)) {
        int nLeftOut = 0;
        // The limiter is asked last, so only failed writes that are to be logged add to its count.
        if (pSocket->writeDatagram(message, s_target, s_nTargetPort) < 0 && bLogErrors && m_log.pass("write", nLeftOut))
            Log("UdpRecv", 1, "openBroadcast: %s (%d more since the last line)", qPrintable(pSocket->errorString()),
                nLeftOut);
    }
}

void UdpRecv::logDropped(const char *szKind, const char *szWhat)
{
    // Any host on the LAN can send as much as it likes: one line per kind
    // per interval, with how many were left out, keeps the log bounded.
    int nLeftOut = 0;
    if (m_log.pass(szKind, nLeftOut))
        Log("UdpRecv", 1, "datagram dropped: %s (%d more since the last line)", szWhat, nLeftOut);
}

void UdpRecv::read_data()
{
    // Guarded: what an answer sets off may close the socket meanwhile.
    QPointer<QUdpSocket> pSocket = qobject_cast<QUdpSocket *>(sender());
    // A bounded share of a flood per turn: the window keeps painting, and
    // the socket tells again while more waits.
    for (int i = 0; pSocket && i < kDatagramsPerTurn && pSocket->hasPendingDatagrams(); ++i) {
        if (pSocket->pendingDatagramSize() > kMaxDatagramBytes) {
            logDropped("size", "too large");
            // Reading zero bytes discards the whole datagram; without this the loop would meet the
            // same one again.
            pSocket->readDatagram(nullptr, 0);
            continue;
        }
        const QNetworkDatagram datagram = pSocket->receiveDatagram(kMaxDatagramBytes);
        // Checked after the read, so datagrams that are not wanted still leave the queue.
        if (!waitingForPhone())
            continue;
        if (acceptAnswer(datagram.data(), datagram.senderAddress()))
            return; // the phone is found
    }
}

bool UdpRecv::acceptAnswer(const QByteArray &payload, const QHostAddress &sender)
{
    QJsonObject answer;
    if (!DC::WebSocketClient::readObject(payload, kMaxDatagramBytes, &answer)) {
        logDropped("message", "not a message");
        return false;
    }
    const QString strNonce = answer.value(QStringLiteral("nonce")).toString();
    const QString strPhoneNonce = answer.value(QStringLiteral("pnonce")).toString();
    // Dropped without a log line and before the PIN is tested, so a stale or repeated challenge
    // does not use up one of the allowed wrong proofs.
    if (!m_nonces.contains(strNonce) || !isNonce(strPhoneNonce) || MirrorManager::pinCode.isEmpty())
        return false;
    const QString strIP = answer.value(QStringLiteral("ip")).toString();
    const QHostAddress phone(strIP);
    if (!isPhoneAddress(phone) || QHostAddress(sender.toIPv4Address()) != phone) {
        logDropped("sender", "an answer not from the LAN address it names");
        return false;
    }
    const int nPort = answer.value(QStringLiteral("port")).toInt();
    const int nPortVideo = answer.value(QStringLiteral("portVideo")).toInt();
    const int nPortAudio = answer.value(QStringLiteral("portAudio")).toInt();
    // The phone must hash these parts in this order, with "ip" exactly as it wrote it. A port that
    // is missing or not a JSON number enters as "0".
    if (!provesPin(answer.value(QStringLiteral("proof")).toString(),
            {QStringLiteral("phone"), strNonce, strPhoneNonce, strIP, QString::number(nPort), QString::number(nPortVideo),
                QString::number(nPortAudio)}))
        return false;
    // A challenge answers once; the agent then checks our proof in turn.
    m_nonces.removeAll(strNonce);
    Log("UdpRecv", 1, "answer from %s", qPrintable(strIP));
    // Set before the signal, so its receivers already see the new step.
    manager()->setConnectMirrorStep(MirrorManager::StepPhoneFound);
    // The leading "pc", where the phone used "phone", keeps either side's proof from passing as
    // the other's. portVideo and portAudio arrive as the signal's nPortXfer and nPortLegacy.
    emit sgDevice(proof(MirrorManager::pinCode, {QStringLiteral("pc"), strNonce, strPhoneNonce}), strIP, nPort,
        nPortVideo, nPortAudio, answer.value(QStringLiteral("platform")).toString());
    return true;
}

bool UdpRecv::provesPin(const QString &strProof, const QStringList &parts)
{
    // Guessing the 4 digits by answering is cut off after a few wrong
    // proofs, until a new PIN is drawn.
    if (m_strPinOfWrong != MirrorManager::pinCode) {
        // Wrong proofs are counted per PIN, so a newly drawn one starts at zero; a right proof
        // does not reset the count.
        m_strPinOfWrong = MirrorManager::pinCode;
        m_nWrongProofs = 0;
    }
    // Past the limit even a right proof is refused, because this comes before the comparison.
    if (m_nWrongProofs >= kMaxWrongProofs) {
        int nLeftOut = 0;
        if (m_log.pass("refused", nLeftOut))
            Log("UdpRecv", 1, "answer refused: too many wrong PINs for this one (%d more since the last line)",
                nLeftOut);
        return false;
    }
    if (sameProof(strProof.toLatin1(), proof(MirrorManager::pinCode, parts).toLatin1()))
        return true;
    logDropped("proof", "an answer with a wrong PIN");
    // Equality makes the signal fire once per PIN, on the 20th wrong proof; later answers return
    // above.
    if (++m_nWrongProofs == kMaxWrongProofs) {
        int nLeftOut = 0;
        if (m_log.pass("guessed", nLeftOut))
            Log("UdpRecv", 2, "%d answers with a wrong PIN: a new PIN is wanted (%d more since the last line)",
                kMaxWrongProofs, nLeftOut);
        emit sgPinGuessed();
    }
    return false;
}
