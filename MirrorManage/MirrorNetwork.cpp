/*
 * Looks up the Wi-Fi name over the system bus and the network interfaces through Qt. Both public
 * getters first ask a replaceable source function and make the real query only when none is set.
 * Those functions are shared by the whole process and have no lock, so they should be set before
 * other threads read them.
 */
#include "MirrorManage/MirrorNetwork.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QNetworkInterface>

namespace MirrorNetwork {

namespace {

// Built on first use, so it works even during static initialisation. The reference lets the setter
// replace the very function that the getter calls.
std::function<QList<MirrorRules::NetInterface>()> &interfaceSource()
{
    static std::function<QList<MirrorRules::NetInterface>()> s_fnSource;
    return s_fnSource;
}

std::function<QString()> &ssidSource()
{
    static std::function<QString()> s_fnSource;
    return s_fnSource;
}

const char *const kService = "org.freedesktop.NetworkManager";

// Any failure gives an invalid QVariant, which the callers' conversions turn into an empty text,
// path or byte array, so they need no error handling of their own.
QVariant property(const QString &strPath, const char *szInterface, const char *szName)
{
    QDBusInterface properties(kService, strPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QDBusConnection::systemBus());
    if (!properties.isValid())
        return {};
    // The call blocks its thread; this limits the wait for each property to one second, and a
    // lookup reads several in turn.
    properties.setTimeout(1000);
    const QDBusReply<QVariant> reply = properties.call(QStringLiteral("Get"), QString::fromLatin1(szInterface),
        QString::fromLatin1(szName));
    return reply.isValid() ? reply.value() : QVariant();
}

} // namespace

// Goes from the active connections to the wireless ones, from there to the access point, and reads
// the name from that.
QString wlanSsid()
{
    if (ssidSource())
        return ssidSource()();
    if (!QDBusConnection::systemBus().isConnected())
        return {};
    QString strSsid;
    const QVariant active = property(QStringLiteral("/org/freedesktop/NetworkManager"), kService, "ActiveConnections");
    // The object paths arrive as a still packed D-Bus argument, which only qdbus_cast unpacks; an
    // invalid reply becomes an empty list.
    const QList<QDBusObjectPath> connections = qdbus_cast<QList<QDBusObjectPath>>(active);
    for (const QDBusObjectPath &connection : connections) {
        const QString strType
            = property(connection.path(), "org.freedesktop.NetworkManager.Connection.Active", "Type").toString();
        if (strType != QLatin1String("802-11-wireless"))
            continue;
        const QDBusObjectPath accessPoint = qdbus_cast<QDBusObjectPath>(
            property(connection.path(), "org.freedesktop.NetworkManager.Connection.Active", "SpecificObject"));
        const QByteArray ssid
            = property(accessPoint.path(), "org.freedesktop.NetworkManager.AccessPoint", "Ssid").toByteArray();
        // An SSID is raw bytes, at most 32 by the Wi-Fi standard, and is read here as UTF-8.
        if (!ssid.isEmpty())
            strSsid = QString::fromUtf8(ssid.left(32));
    }
    return strSsid;
}

QList<MirrorRules::NetInterface> interfaces()
{
    if (interfaceSource())
        return interfaceSource()();
    QList<MirrorRules::NetInterface> list;
    for (const QNetworkInterface &system : QNetworkInterface::allInterfaces()) {
        MirrorRules::NetInterface netInterface;
        const QNetworkInterface::InterfaceFlags flags = system.flags();
        netInterface.humanName = system.humanReadableName();
        netInterface.hardwareAddress = system.hardwareAddress();
        netInterface.up = flags.testFlag(QNetworkInterface::IsUp);
        netInterface.running = flags.testFlag(QNetworkInterface::IsRunning);
        netInterface.broadcast = flags.testFlag(QNetworkInterface::CanBroadcast);
        netInterface.multicast = flags.testFlag(QNetworkInterface::CanMulticast);
        netInterface.loopback = flags.testFlag(QNetworkInterface::IsLoopBack);
        for (const QNetworkAddressEntry &entry : system.addressEntries()) {
            // An interface with only IPv6 addresses stays in the list with an empty ipv4, and
            // chooseNetAddress() then announces nothing for it.
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
                netInterface.ipv4 << entry.ip().toString();
        }
        list << netInterface;
    }
    return list;
}

void setInterfaceSource(std::function<QList<MirrorRules::NetInterface>()> fnSource)
{
    interfaceSource() = std::move(fnSource);
}

void setSsidSource(std::function<QString()> fnSource)
{
    ssidSource() = std::move(fnSource);
}

} // namespace MirrorNetwork
