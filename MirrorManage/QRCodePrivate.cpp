#include "MirrorManage/QRCodePrivate.h"

#include "MirrorManage/MirrorManager.h"
#include "MirrorManage/QRCodeAPI.h"
#include "Utility/Log.h"

#include <QThread>
#include <QTimer>

namespace TQM {

namespace {
constexpr int kStateCopyMs = 50;
// A cancelled transfer and the sleep both end at once; past this the
// thread is left running rather than destroyed under it.
constexpr unsigned long kThreadEndMs = 10000;
// A thread that has reported its end only has its event loop to leave.
constexpr unsigned long kThreadQuitMs = 2000;
} // namespace

QRCodePrivate::QRCodePrivate(QObject *pParent)
    : QObject(pParent)
    , m_pThread(new QThread)
    , m_pApi(new QRCodeAPI)
    , m_pStateCopy(new QTimer(this))
{
    m_pThread->setObjectName(QStringLiteral("QRCode"));
    m_pApi->moveToThread(m_pThread);
    connect(m_pThread, &QThread::started, m_pApi, &QRCodeAPI::slRefresh);
    connect(m_pThread, &QThread::finished, m_pStateCopy, &QTimer::stop);
    connect(m_pApi, &QRCodeAPI::sgQRCode, this, &QRCodePrivate::sgQRCode);
    connect(m_pApi, &QRCodeAPI::sgDevice, this, &QRCodePrivate::sgDevice);
    connect(m_pApi, &QRCodeAPI::sgErrorNetwork, this, &QRCodePrivate::sgErrorNetwork);
    connect(m_pApi, &QRCodeAPI::sgErrorTimeout, this, &QRCodePrivate::sgErrorTimeout);
    connect(m_pApi, &QRCodeAPI::sgFinish, this, [this] { m_bEnding = true; });
    connect(m_pApi, &QRCodeAPI::sgFinish, this, &QRCodePrivate::sgFinish);
    connect(m_pStateCopy, &QTimer::timeout, this, &QRCodePrivate::refreshPollWanted);
    connect(MirrorManager::instance(), &MirrorManager::sgConnectMirrorStepChanged, this,
        &QRCodePrivate::refreshPollWanted);
}

QRCodePrivate::~QRCodePrivate()
{
    disconnect(m_pApi, nullptr, this, nullptr);
    m_pApi->cancel();
    if (m_pThread->wait(kThreadEndMs)) {
        delete m_pApi;
        delete m_pThread;
    } else {
        Log("QRCode", 1, "pairing thread did not end; left running");
    }
}

void QRCodePrivate::start()
{
    // One exchange at a time; one that has ended is let finish quitting,
    // so a refresh right after it is not lost.
    if (m_pThread->isRunning() && !(m_bEnding && m_pThread->wait(kThreadQuitMs)))
        return;
    m_bEnding = false;
    refreshPollWanted();
    m_pStateCopy->start(kStateCopyMs);
    m_pThread->start();
}

bool QRCodePrivate::isRunning() const
{
    return m_pThread->isRunning();
}

void QRCodePrivate::refreshPollWanted()
{
    MirrorManager *pManager = MirrorManager::instance();
    m_pApi->setPollWanted(pManager->getMirrorRecordType() == MirrorManager::RecordTypeAndroidWifi
        && pManager->getConnectMirrorStep() == MirrorManager::StepIdle);
}

} // namespace TQM
