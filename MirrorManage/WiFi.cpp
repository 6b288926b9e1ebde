#include "MirrorManage/WiFi.h"

#include "Framework/YkProductInfo.h"
#include "MirrorManage/AgentCommand.h"
#include "MirrorManage/WSCCommand.h"
#include "Utility/Log.h"

#include <QTimer>

namespace DC {

namespace {
// The client ends within one poll pass once asked; a thread that does not
// end in this time is left running rather than destroyed under it.
constexpr unsigned long kThreadEndMs = 3000;
} // namespace

WiFi::WiFi(const QString &strToken, const QString &strIP, int nPort, QObject *pParent)
    : QObject(pParent)
    , m_strToken(strToken)
    , m_strIP(strIP)
    , m_nPort(nPort)
{
    m_pThread = new QThread;
    m_pThread->setObjectName(QStringLiteral("WiFiLink"));
    m_pThread->start();
}

WiFi::~WiFi()
{
    if (m_pClient) {
        disconnect(m_pClient, nullptr, this, nullptr);
        m_pClient->requestStop();
    }
    m_pThread->quit();
    if (m_pThread->wait(kThreadEndMs))
        delete m_pThread;
    else
        Log("frmWiFi", 1, "link thread did not end; left running");
}

void WiFi::start()
{
    if (m_pClient)
        return;
    const QString strUrl = QStringLiteral("ws://%1:%2/").arg(m_strIP).arg(m_nPort);
    m_pClient = new WSCCommand(strUrl, m_strToken);
    m_pClient->moveToThread(m_pThread);
    // The client goes with its thread: deferred deletes run as it finishes.
    connect(m_pThread, &QThread::finished, m_pClient, &QObject::deleteLater);
    // The product goes first, before anything queued by those told of the
    // connection.
    connect(m_pClient, &WebSocketClient::sgConnected, this, [this] {
        sendProductName();
        emit sgConnected();
    });
    connect(m_pClient, &WebSocketClient::sgDisconnected, this, &WiFi::sgDisconnected);
    QTimer::singleShot(1, m_pClient, &WebSocketClient::slStart);
}

void WiFi::sendProductName()
{
    sendCommand(QStringLiteral("ProductName"), YkProductInfo::instance()->productNativeName(QString()));
}

void WiFi::sendCommand(const QString &strSubcmd, const QString &strType)
{
    if (m_pClient)
        m_pClient->send(AgentCommand::notification(strSubcmd, strType));
}

bool WiFi::isConnected() const
{
    return m_pClient && m_pClient->isConnected();
}

void WiFi::stop()
{
    if (m_pClient)
        m_pClient->sendClose();
}

} // namespace DC
