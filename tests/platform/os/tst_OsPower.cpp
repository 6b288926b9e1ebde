#include "os/LogindPowerControl.h"
#include "platform/os/FakePowerControl.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QTest>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

#include <mutex>

// A stand-in login manager on a private bus: it records each request with
// its "interactive" flag and refuses when told to.
class StandInLogin1 : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    // A copy of its own (no data shared with the service's thread).
    QStringList calls()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        QStringList copy;
        for (const QString &strCall : m_lstCalls)
            copy << QString(strCall.constData(), strCall.size());
        return copy;
    }
    void setRefuse(bool bRefuse)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bRefuse = bRefuse;
    }

public slots:
    void PowerOff(bool bInteractive) { record("PowerOff", bInteractive); }
    void Reboot(bool bInteractive) { record("Reboot", bInteractive); }
    void Suspend(bool bInteractive) { record("Suspend", bInteractive); }

private:
    void record(const QString &strMethod, bool bInteractive)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lstCalls << QString("%1(%2)").arg(strMethod, bInteractive ? "true" : "false");
        if (m_bRefuse)
            sendErrorReply("org.freedesktop.login1.NotAllowed", "not allowed");
    }
    // A mutex the thread sanitizer sees (QMutex locks inside Qt Core).
    std::mutex m_mutex;
    QStringList m_lstCalls;
    bool m_bRefuse = false;
};

namespace {
StandInLogin1 *s_pKeptLogin1 = nullptr;
} // namespace

class TstOsPower : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void fakeRecordsTheRequest();
    void asksTheLoginManagerPolitely_data();
    void asksTheLoginManagerPolitely();
    void noLoginManagerIsAFailure();

private:
    QProcess m_bus;
    QString m_strAddress;
    QThread m_thread;
    StandInLogin1 *m_pLogin1 = nullptr;
};

void TstOsPower::initTestCase()
{
    if (QStandardPaths::findExecutable("dbus-daemon").isEmpty())
        QSKIP("dbus-daemon is not installed");
    // Bounded in time, so that a crashed test leaves no bus daemon behind.
    m_bus.start("timeout", {"120", "dbus-daemon", "--session", "--nofork", "--print-address"});
    QVERIFY(m_bus.waitForStarted(5000));
    while (!m_bus.canReadLine() && m_bus.waitForReadyRead(5000)) { }
    m_strAddress = QString::fromUtf8(m_bus.readLine()).trimmed();
    QVERIFY(!m_strAddress.isEmpty());

    m_pLogin1 = new StandInLogin1;
    m_pLogin1->moveToThread(&m_thread);
    m_thread.start();
    QDBusConnection service = QDBusConnection::connectToBus(m_strAddress, "login1-service");
    QVERIFY(service.isConnected());
    QVERIFY(service.registerObject("/org/freedesktop/login1", m_pLogin1, QDBusConnection::ExportAllSlots));
    QVERIFY(service.registerService("org.freedesktop.login1"));
}

void TstOsPower::cleanupTestCase()
{
    QDBusConnection::disconnectFromBus("login1-service");
    QDBusConnection::disconnectFromBus("client");
    m_thread.quit();
    m_thread.wait();
    // The stand-in is kept to the end of the process: Qt D-Bus's own thread
    // still looks at it while it forgets the connection, and the end of
    // that is not one the thread sanitizer can see.
    s_pKeptLogin1 = m_pLogin1;
    m_bus.terminate(); // passed on to the daemon
    m_bus.waitForFinished(5000);
}

void TstOsPower::cleanup()
{
    PowerControl::setInstance(nullptr);
}

// What a caller's test does: the fake stands in for the real one, so the
// machine is never switched off.
void TstOsPower::fakeRecordsTheRequest()
{
    FakePowerControl fake;
    PowerControl::setInstance(&fake);
    QVERIFY(PowerControl::instance()->powerOff());
    fake.bResult = false;
    QVERIFY(!PowerControl::instance()->suspend());
    QCOMPARE(fake.lstCalls, QStringList({"powerOff", "suspend"}));
}

void TstOsPower::asksTheLoginManagerPolitely_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<bool>("refuse");
    for (const char *pszRequest : {"PowerOff", "Reboot", "Suspend"}) {
        QTest::addRow("%s granted", pszRequest) << QString(pszRequest) << false;
        QTest::addRow("%s refused", pszRequest) << QString(pszRequest) << true;
    }
}

void TstOsPower::asksTheLoginManagerPolitely()
{
    QFETCH(QString, request);
    QFETCH(bool, refuse);
    m_pLogin1->setRefuse(refuse);
    const int nBefore = m_pLogin1->calls().size();

    LogindPowerControl power(QDBusConnection::connectToBus(m_strAddress, "client"));
    bool bResult = false;
    if (request == "PowerOff")
        bResult = power.powerOff();
    else if (request == "Reboot")
        bResult = power.reboot();
    else
        bResult = power.suspend();

    QCOMPARE(bResult, !refuse);
    QCOMPARE(m_pLogin1->calls().mid(nBefore), QStringList{request + "(false)"});
    QCOMPARE(power.lastError().isEmpty(), !refuse);
}

void TstOsPower::noLoginManagerIsAFailure()
{
    QDBusConnection client = QDBusConnection::connectToBus(m_strAddress, "client");
    QVERIFY(QDBusConnection("login1-service").unregisterService("org.freedesktop.login1"));
    LogindPowerControl power(client);
    QVERIFY(!power.powerOff());
    QVERIFY(!power.lastError().isEmpty());
    QVERIFY(QDBusConnection("login1-service").registerService("org.freedesktop.login1"));

    LogindPowerControl noBus(QDBusConnection("no such connection"));
    QVERIFY(!noBus.suspend());
}

QTEST_GUILESS_MAIN(TstOsPower)
#include "tst_OsPower.moc"
