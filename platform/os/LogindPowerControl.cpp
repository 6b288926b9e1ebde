/*
 * Sends power requests to logind as blocking D-Bus calls. The three public requests differ only in
 * the method name they pass to call(), which checks the sandbox and the connection, sends the
 * message and records the outcome in m_strLastError.
 */
#include "os/LogindPowerControl.h"

#include "Utility/Log.h"

#include <QDBusMessage>
#include <QtGlobal>

namespace {
const char *const kService = "org.freedesktop.login1";
const char *const kPath = "/org/freedesktop/login1";
const char *const kInterface = "org.freedesktop.login1.Manager";
const int kTimeoutMs = 10000;
} // namespace

LogindPowerControl::LogindPowerControl()
    : m_connection(QDBusConnection::systemBus())
    , m_bSystemBus(true)
{
}

// A bus handed in is not marked as the system bus, so the sandbox refusal in call() does not apply
// to it.
LogindPowerControl::LogindPowerControl(const QDBusConnection &connection)
    : m_connection(connection)
    , m_bSystemBus(false)
{
}

bool LogindPowerControl::powerOff()
{
    return call("PowerOff");
}

bool LogindPowerControl::reboot()
{
    return call("Reboot");
}

bool LogindPowerControl::suspend()
{
    return call("Suspend");
}

bool LogindPowerControl::call(const char *pszMethod)
{
    // A test run must never switch the machine off, whatever it clicks.
    if (m_bSystemBus && qEnvironmentVariableIsSet("RECORDER_SANDBOX")) {
        m_strLastError = "refused inside the test sandbox";
        Log("Power", 1, "%s refused inside the test sandbox", pszMethod);
        return false;
    }
    if (!m_connection.isConnected()) {
        m_strLastError = m_connection.lastError().message();
        Log("Power", 1, "%s: no bus (%s)", pszMethod, qUtf8Printable(m_strLastError));
        return false;
    }
    QDBusMessage request = QDBusMessage::createMethodCall(kService, kPath, kInterface, pszMethod);
    request << false; // interactive: no authentication prompt
    // Holds up the calling thread until the answer comes, for at most 10000 ms.
    const QDBusMessage reply = m_connection.call(request, QDBus::Block, kTimeoutMs);
    // A timeout arrives here too, as an error message made by Qt, so this one test covers refusals
    // and silence alike.
    if (reply.type() != QDBusMessage::ReplyMessage) {
        m_strLastError = reply.errorName() + ": " + reply.errorMessage();
        Log("Power", 1, "%s failed: %s", pszMethod, qUtf8Printable(m_strLastError));
        return false;
    }
    // Drops the text of an earlier failure, which would otherwise outlive this success.
    m_strLastError.clear();
    Log("Power", 1, "%s requested", pszMethod);
    return true;
}
