#pragma once

// A discovery daemon of the test's own where the machine runs none (a
// container without a system bus): a private system bus and avahi-daemon on
// it, announcing on the loopback interface only. DBUS_SYSTEM_BUS_ADDRESS
// points this process and the children it starts at that bus until it goes.
// start() says why when it cannot (not root, a program missing, another
// daemon holding the machine's pid file).

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QIODevice>
#include <QString>

#include <unistd.h>

class PrivateAvahi
{
public:
    PrivateAvahi() = default;
    ~PrivateAvahi()
    {
        stop(m_daemon);
        stop(m_bus);
        if (m_bAddressSet)
            qunsetenv("DBUS_SYSTEM_BUS_ADDRESS");
        if (m_bMulticastSet)
            setLoopbackMulticast(false);
    }
    PrivateAvahi(const PrivateAvahi &) = delete;
    PrivateAvahi &operator=(const PrivateAvahi &) = delete;

    // True once avahi-daemon answers on the private bus; else why not.
    bool start(QString *pstrWhy)
    {
        const QString strBus = QStandardPaths::findExecutable("dbus-daemon");
        const QString strAvahi = QStandardPaths::findExecutable("avahi-daemon", {"/usr/sbin", "/sbin"});
        if (strBus.isEmpty() || strAvahi.isEmpty())
            return why(pstrWhy, "dbus-daemon or avahi-daemon is not installed");
        // avahi-daemon runs as root only (it would change to its own user).
        if (::geteuid() != 0)
            return why(pstrWhy, "avahi-daemon of the test's own needs root");
        // A container's loopback often has no multicast flag, and the daemon
        // announces nothing on an interface without it: set while the test
        // runs, taken off again after.
        if (!loopbackMulticast() && !setLoopbackMulticast(true))
            return why(pstrWhy, "the loopback interface carries no multicast and `ip` could not set it");
        if (!m_dir.isValid() || !writeFiles())
            return why(pstrWhy, "no folder for the private bus");
        m_bus.setProcessChannelMode(QProcess::SeparateChannels);
        m_bus.start(strBus, {"--config-file=" + m_dir.filePath("bus.conf"), "--nofork", "--print-address"});
        if (!m_bus.waitForStarted(5000) || !m_bus.waitForReadyRead(10000))
            return why(pstrWhy, "the private bus did not start: " + m_bus.readAllStandardError());
        const QByteArray address = m_bus.readAllStandardOutput().trimmed();
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", address);
        m_bAddressSet = true;
        m_daemon.setProcessChannelMode(QProcess::MergedChannels);
        m_daemon.start(strAvahi, {"--no-drop-root", "--no-chroot", "--no-rlimits", "-f", m_dir.filePath("avahi.conf")});
        if (!m_daemon.waitForStarted(5000))
            return why(pstrWhy, "avahi-daemon did not start");
        QDBusConnection bus = QDBusConnection::connectToBus(QString::fromUtf8(address), "private-avahi");
        const bool bUp = QTest::qWaitFor(
            [&] {
                return m_daemon.state() != QProcess::Running || serverRunning(bus);
            },
            20000);
        QDBusConnection::disconnectFromBus("private-avahi");
        if (!bUp || m_daemon.state() != QProcess::Running)
            return why(pstrWhy, "avahi-daemon did not come up: " + m_daemon.readAll().right(400));
        return true;
    }

private:
    static bool why(QString *pstrWhy, const QString &strWhy)
    {
        if (pstrWhy)
            *pstrWhy = strWhy;
        return false;
    }

    // The daemon has joined its interfaces and its host name is settled: a
    // service registered before that (right after the daemon's name
    // appears on the bus) is never announced.
    static bool serverRunning(const QDBusConnection &bus)
    {
        constexpr int kServerRunning = 2;
        if (!bus.isConnected() || !bus.interface()->isServiceRegistered("org.freedesktop.Avahi").value())
            return false;
        QDBusInterface server("org.freedesktop.Avahi", "/", "org.freedesktop.Avahi.Server", bus);
        const QDBusReply<int> state = server.call("GetState");
        return state.isValid() && state.value() == kServerRunning;
    }

    static void stop(QProcess &process)
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    static bool loopbackMulticast()
    {
        constexpr int kMulticastFlag = 0x1000;
        QFile flags("/sys/class/net/lo/flags");
        return flags.open(QIODevice::ReadOnly) && (flags.readAll().trimmed().toInt(nullptr, 16) & kMulticastFlag);
    }

    bool setLoopbackMulticast(bool bOn)
    {
        const QString strIp = QStandardPaths::findExecutable("ip", {"/usr/sbin", "/sbin", "/usr/bin", "/bin"});
        if (strIp.isEmpty() || QProcess::execute(strIp, {"link", "set", "lo", "multicast", bOn ? "on" : "off"}) != 0)
            return false;
        m_bMulticastSet = bOn;
        return true;
    }

    bool writeFiles()
    {
        QFile bus(m_dir.filePath("bus.conf"));
        QFile avahi(m_dir.filePath("avahi.conf"));
        if (!bus.open(QIODevice::WriteOnly) || !avahi.open(QIODevice::WriteOnly))
            return false;
        // Only this test's processes reach the bus: its socket is in the
        // test's own temporary folder.
        bus.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                  " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                  "<busconfig><type>system</type><listen>unix:path="
            + QFile::encodeName(m_dir.filePath("system_bus_socket"))
            + "</listen><auth>EXTERNAL</auth><policy context=\"default\"><allow user=\"*\"/><allow own=\"*\"/>"
              "<allow send_destination=\"*\"/><allow receive_sender=\"*\"/></policy></busconfig>\n");
        // Announced on the loopback interface only: nothing of the test's
        // reaches the machine's network.
        avahi.write("[server]\nallow-interfaces=lo\nuse-ipv6=no\n[publish]\npublish-workstation=no\n");
        return bus.error() == QFile::NoError && avahi.error() == QFile::NoError;
    }

    QTemporaryDir m_dir;
    QProcess m_bus;
    QProcess m_daemon;
    bool m_bAddressSet = false;
    bool m_bMulticastSet = false;
};
