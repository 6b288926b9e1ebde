/*
 * Checks typed or announced addresses and secrets, hands them to adb through the shared JdAdb as
 * separate arguments, and turns adb's printed text into an Outcome, a state word or an address.
 * Input is checked before a run starts, and the parsers are static functions that work on captured
 * output alone, so no result is kept between calls. The QR pieces fit in this order: randomAlnum,
 * qrText, mdnsServices with findPairing, pairWithPassword, then findConnect and connect. Apart
 * from startDisconnect, the methods that run adb block the calling thread until it ends or times
 * out.
 */
#include "JdManager/JdAdbWifi.h"

#include "Utility/Log.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringList>

namespace {

// Trimming drops the "\r" of a "\r\n" ending as well. Output that ends in a newline yields a last
// empty entry, which matches none of the texts looked for here.
QList<QByteArray> linesOf(const QByteArray &output)
{
    QList<QByteArray> lines;
    for (const QByteArray &line : output.split('\n'))
        lines << line.trimmed();
    return lines;
}

bool hasLine(const QByteArray &output, const QByteArray &wanted)
{
    return linesOf(output).contains(wanted);
}

} // namespace

// Only a reference is kept, so the JdAdb must outlive this object.
JdAdbWifi::JdAdbWifi(const JdAdb &adb)
    : m_adb(adb)
{
}

bool JdAdbWifi::isValidHost(const QString &strHost)
{
    // Each octet is 0 to 255 without leading zeros. The end is "\z" because "$" would also match
    // before a final newline.
    static const QRegularExpression s_reIpv4(QStringLiteral(
        "^((25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])\\.){3}(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])\\z"));
    // One character, or up to 1 + 61 + 1 = 63 with a letter or digit at both ends. No accepted
    // host can therefore start with "-" and be read by adb as an option.
    static const QRegularExpression s_reLabel(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?\\z"));
    static const QRegularExpression s_reLetter(QStringLiteral("[A-Za-z]"));
    if (strHost.isEmpty() || strHost.size() > 253)
        return false;
    if (s_reIpv4.match(strHost).hasMatch())
        return true;
    // A host name: labels of letters, digits and inner hyphens, the last
    // one not all digits (that would be a mistyped address).
    const QStringList labels = strHost.split(QLatin1Char('.'));
    // Empty labels fail too, so "a..b" and a name with a final dot are refused.
    for (const QString &strLabel : labels) {
        if (!s_reLabel.match(strLabel).hasMatch())
            return false;
    }
    return s_reLetter.match(labels.last()).hasMatch();
}

bool JdAdbWifi::parseAddress(const QString &strText, QString &strHost, int &nPort)
{
    static const QRegularExpression s_rePort(QStringLiteral("^[0-9]{1,5}\\z"));
    const QString strTrimmed = strText.trimmed();
    // Splits at the last colon, so any earlier colon stays in the host part and makes isValidHost
    // refuse it. Zero or less means an empty host or no colon.
    const int nColon = strTrimmed.lastIndexOf(QLatin1Char(':'));
    if (nColon <= 0)
        return false;
    const QString strName = strTrimmed.left(nColon);
    const QString strPort = strTrimmed.mid(nColon + 1);
    if (!isValidHost(strName) || !s_rePort.match(strPort).hasMatch())
        return false;
    // Five digits at most cannot overflow an int; "99999" gets this far and fails the range. The
    // outputs are written only after every check, so a refused text leaves the caller's values
    // alone.
    const int nValue = strPort.toInt();
    if (nValue < 1 || nValue > 65535)
        return false;
    strHost = strName;
    nPort = nValue;
    return true;
}

bool JdAdbWifi::isValidCode(const QString &strCode)
{
    static const QRegularExpression s_re(QStringLiteral("^[0-9]{6}\\z"));
    return s_re.match(strCode).hasMatch();
}

// The same text serves as adb's argument and as the address expected in its reply, so both must be
// built here.
QString JdAdbWifi::serialOf(const QString &strHost, int nPort)
{
    return QStringLiteral("%1:%2").arg(strHost).arg(nPort);
}

bool JdAdbWifi::isNetworkSerial(const QString &strSerial)
{
    // "HOST:PORT" after "adb connect"; "adb-…._adb-tls-connect._tcp" when
    // adb found the phone on the network itself.
    return strSerial.contains(QLatin1Char(':')) || strSerial.contains(QLatin1String("._adb-tls-connect."));
}

JdAdbWifi::Outcome JdAdbWifi::pair(const QString &strHost, int nPort, const QString &strCode) const
{
    return isValidCode(strCode) ? runPair(strHost, nPort, strCode) : BadInput;
}

JdAdbWifi::Outcome JdAdbWifi::pairWithPassword(const QString &strHost, int nPort, const QString &strPassword) const
{
    return isValidPassword(strPassword) ? runPair(strHost, nPort, strPassword) : BadInput;
}

// Expects a secret its caller has already checked: pair and pairWithPassword differ only in that
// check.
JdAdbWifi::Outcome JdAdbWifi::runPair(const QString &strHost, int nPort, const QString &strSecret) const
{
    if (!isValidHost(strHost) || nPort < 1 || nPort > 65535)
        return BadInput;
    const QString strAddress = serialOf(strHost, nPort);
    const Outcome outcome = pairOutcome(m_adb.run({QStringLiteral("pair"), strAddress, strSecret}, kPairMs), strAddress);
    // The log gets the address and the outcome's number (3 is WrongCode), not the secret.
    Log("JdManager", 1, "pair %s: %d", qUtf8Printable(strAddress), int(outcome));
    return outcome;
}

JdAdbWifi::Outcome JdAdbWifi::connect(const QString &strHost, int nPort) const
{
    if (!isValidHost(strHost) || nPort < 1 || nPort > 65535)
        return BadInput;
    const QString strAddress = serialOf(strHost, nPort);
    const Outcome outcome
        = connectOutcome(m_adb.run({QStringLiteral("connect"), strAddress}, JdAdb::kShortMs), strAddress);
    Log("JdManager", 1, "connect %s: %d", qUtf8Printable(strAddress), int(outcome));
    return outcome;
}

QProcess *JdAdbWifi::startDisconnect(const QString &strHost, int nPort) const
{
    if (!isValidHost(strHost) || nPort < 1 || nPort > 65535)
        return nullptr;
    const QString strAddress = serialOf(strHost, nPort);
    Log("JdManager", 1, "disconnect %s", qUtf8Printable(strAddress));
    return m_adb.startCommand({QStringLiteral("disconnect"), strAddress});
}

// Empty also stands for a failed run or a state stateIn does not accept, so it does not prove that
// the device is absent.
QString JdAdbWifi::deviceState(const QString &strSerial) const
{
    const JdAdb::Result result = m_adb.run({QStringLiteral("devices")}, JdAdb::kShortMs);
    if (!result.bRan || result.nExit != 0)
        return QString();
    return stateIn(result.out, strSerial);
}

JdAdbWifi::Outcome JdAdbWifi::pairOutcome(const JdAdb::Result &result, const QString &strSerial)
{
    if (!result.bRan)
        return Failed;
    if (result.out.contains("unknown command pair"))
        return CannotPair;
    // The first line that fits decides. The space after the address matters: without it, a reply
    // for port 37001 would pass as success for port 3700.
    for (const QByteArray &line : linesOf(result.out)) {
        // "Successfully paired to HOST:PORT [guid=adb-…]": for this address only.
        if (result.nExit == 0 && line.startsWith("Successfully paired to " + strSerial.toUtf8() + ' '))
            return Ok;
        if (line.startsWith("Failed: Wrong password"))
            return WrongCode;
        if (line.startsWith("Failed: Unable to start pairing client") || line.startsWith("Failed to parse address"))
            return PairUnreachable;
    }
    return Failed;
}

JdAdbWifi::Outcome JdAdbWifi::connectOutcome(const JdAdb::Result &result, const QString &strSerial)
{
    if (!result.bRan)
        return Failed;
    const QByteArray address = strSerial.toUtf8();
    // Success is searched for in the whole output before any failure line is considered, and it
    // needs exit code 0 as well. The failure lines below count whatever the exit code.
    if (result.nExit == 0
        && (hasLine(result.out, "connected to " + address) || hasLine(result.out, "already connected to " + address)))
        return Ok;
    for (const QByteArray &line : linesOf(result.out)) {
        if (line.startsWith("failed to authenticate to "))
            return NotAllowed;
        if (line.startsWith("failed to connect to ") || line.startsWith("cannot connect to "))
            return ConnectRefused;
    }
    return Failed;
}

QString JdAdbWifi::stateIn(const QByteArray &devices, const QString &strSerial)
{
    // "List of devices attached", then "SERIAL<TAB>STATE" lines; the first
    // line for a serial counts.
    const QByteArray serial = strSerial.toUtf8();
    for (const QByteArray &line : devices.split('\n')) {
        const QList<QByteArray> fields = line.trimmed().split('\t');
        // The heading has no tab, so it gives one field and is passed over.
        if (fields.size() == 2 && fields.first() == serial) {
            static const QRegularExpression s_reState(QStringLiteral("^[a-z]{1,20}\\z"));
            const QString strState = QString::fromLatin1(fields.last().trimmed());
            // A state that is not a single lowercase word, such as "no permissions", gives an
            // empty string, and later lines are not tried.
            return s_reState.match(strState).hasMatch() ? strState : QString();
        }
    }
    return QString();
}

// services is written only when the outcome is Ok.
JdAdbWifi::Outcome JdAdbWifi::mdnsServices(QByteArray &services) const
{
    const JdAdb::Result result = m_adb.run({QStringLiteral("mdns"), QStringLiteral("services")}, JdAdb::kShortMs);
    if (!result.bRan)
        return Failed;
    if (result.out.contains("unknown command"))
        return CannotPair;
    if (result.nExit != 0)
        return Failed;
    services = result.out;
    return Ok;
}

// Nothing is escaped, so neither part may contain characters the format uses, such as ";" or ":".
// Text from randomAlnum has none.
QString JdAdbWifi::qrText(const QString &strName, const QString &strPassword)
{
    return QStringLiteral("WIFI:T:ADB;S:%1;P:%2;;").arg(strName, strPassword);
}

QString JdAdbWifi::randomAlnum(int nLength)
{
    static const char s_szAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // Leaves out the terminating zero: 62 characters, so bounded() picks an index from 0 to 61.
    const int nSize = int(sizeof(s_szAlphabet)) - 1;
    QString strText;
    for (int i = 0; i < nLength; ++i)
        strText += QLatin1Char(s_szAlphabet[QRandomGenerator::system()->bounded(nSize)]);
    return strText;
}

bool JdAdbWifi::isValidPassword(const QString &strPassword)
{
    static const QRegularExpression s_re(QStringLiteral("^[A-Za-z0-9]{6,64}\\z"));
    return s_re.match(strPassword).hasMatch();
}

bool JdAdbWifi::isPrivateIpv4(const QString &strHost)
{
    // Keeps host names out before the parts are read as numbers: "10.lan" is a valid host, and its
    // first part alone would pass as 10.
    static const QRegularExpression s_reIpv4(QStringLiteral("^[0-9.]{7,15}\\z"));
    if (!s_reIpv4.match(strHost).hasMatch() || !isValidHost(strHost))
        return false;
    const QStringList parts = strHost.split(QLatin1Char('.'));
    const int nFirst = parts.value(0).toInt();
    const int nSecond = parts.value(1).toInt();
    return nFirst == 10 || (nFirst == 172 && nSecond >= 16 && nSecond <= 31) || (nFirst == 192 && nSecond == 168);
}

bool JdAdbWifi::findPairing(const QByteArray &services, const QString &strName, QString &strHost, int &nPort)
{
    // An empty name must stop here, because findService takes it to mean any name.
    return !strName.isEmpty() && findService(services, strName, kPairingType, QString(), strHost, nPort);
}

bool JdAdbWifi::findConnect(const QByteArray &services, const QString &strHost, int &nPort)
{
    QString strFound;
    // The search goes by host, with no name asked for. The check also stops an empty host, which
    // findService would take as any host. On success strFound equals strHost, so only the port is
    // passed on.
    return isPrivateIpv4(strHost) && findService(services, QString(), kConnectType, strHost, strFound, nPort);
}

bool JdAdbWifi::isServiceType(const QByteArray &field, const char *szType)
{
    // adb's Bonjour back end writes the type as a full DNS name, with its
    // final dot ("_adb-tls-pairing._tcp."); its own back end without.
    return field == szType || field == QByteArray(szType) + '.';
}

// Returns false with strHost and nPort untouched when no line qualifies.
bool JdAdbWifi::findService(const QByteArray &services, const QString &strName, const char *szType,
    const QString &strWantedHost, QString &strHost, int &nPort)
{
    // Anyone on the network can announce anything: a line counts only with
    // exactly three fields, the type asked for, the name asked for (when
    // one is asked for) and a private IPv4 address with a port. The first
    // such line wins.
    const QByteArray name = strName.toUtf8();
    for (const QByteArray &line : services.split('\n')) {
        const QList<QByteArray> fields = line.trimmed().split('\t');
        // Trimming the line first removes a leading tab, so a line with an empty name has only two
        // fields and is skipped.
        if (fields.size() != 3 || !isServiceType(fields.at(1).trimmed(), szType))
            continue;
        if (!name.isEmpty() && fields.at(0).trimmed() != name)
            continue;
        // Locals, because a line can parse and still be rejected by the checks that follow; its
        // address must not reach the caller.
        QString strFoundHost;
        int nFoundPort = 0;
        if (!parseAddress(QString::fromLatin1(fields.at(2).trimmed()), strFoundHost, nFoundPort)
            || !isPrivateIpv4(strFoundHost))
            continue;
        if (!strWantedHost.isEmpty() && strFoundHost != strWantedHost)
            continue;
        strHost = strFoundHost;
        nPort = nFoundPort;
        return true;
    }
    return false;
}
