/*
 * Runs one QR pairing exchange on a worker thread: slRefresh() asks for a token and a picture,
 * emits the picture, polls with the token until a usable address comes back, then reports its end
 * and leaves the event loop. The requests keep the worker busy, so cancel() has to be called
 * directly from another thread; a queued call would wait until the exchange was over. The cancel
 * flag is not set back, so a cancelled object polls no more.
 */
#include "MirrorManage/QRCodeAPI.h"

#include "MirrorManage/UdpRecv.h"
#include "MirrorManage/WebSocketClient.h"
#include "Utility/Log.h"
#include "outreach/CurlDownloader.h"

#include <QBuffer>
#include <QImageReader>
#include <QJsonObject>
#include <QMutexLocker>
#include <QThread>
#include <QUrl>

namespace TQM {

namespace {
// No such service runs for this program; the address is ours to choose
// and the QR way then reports a network failure.
const char kDefaultServiceBaseUrl[] = "https://pair.tessaryn.invalid";
// Shared by all instances and reached under s_urlLock, as the worker may read it while another
// thread sets it.
QString s_strServiceBaseUrl = QString::fromLatin1(kDefaultServiceBaseUrl);
QMutex s_urlLock;
constexpr qint64 kTransferLimitMs = 15000;
std::atomic<int> s_nPollPeriodMs{QRCodeAPI::kPollPeriodMs};
} // namespace

QRCodeAPI::QRCodeAPI()
    : m_pClient(new CurlDownloader)
{
    m_pClient->setSizeLimit(kMaxReplyBytes);
    m_pClient->setTimeLimit(kTransferLimitMs);
}

QRCodeAPI::~QRCodeAPI()
{
    delete m_pClient;
}

QString QRCodeAPI::serviceBaseUrl()
{
    QMutexLocker locker(&s_urlLock);
    return s_strServiceBaseUrl;
}

void QRCodeAPI::setServiceBaseUrl(const QString &strUrl)
{
    QMutexLocker locker(&s_urlLock);
    s_strServiceBaseUrl = strUrl;
}

QString QRCodeAPI::pairingUrl()
{
    return serviceBaseUrl() + QStringLiteral("/qrc/v1/?p=w&u=2");
}

QString QRCodeAPI::pollUrl(const QString &strToken)
{
    // Encoded, so a token with '&' or '#' reaches the service as it is.
    return pairingUrl() + QStringLiteral("&t=") + QString::fromLatin1(QUrl::toPercentEncoding(strToken));
}

void QRCodeAPI::setPollPeriodMs(int nMs)
{
    s_nPollPeriodMs.store(nMs);
}

void QRCodeAPI::cancel()
{
    m_bCancelled.store(true);
    m_pClient->cancel();
    // sleepPeriod() tests the flag and begins its wait under this same lock, so the wake cannot
    // fall between the two and be lost.
    QMutexLocker locker(&m_sleepLock);
    m_wake.wakeAll();
}

void QRCodeAPI::slRefresh()
{
    exchange();
    // Emitted however exchange() returned, so its receivers get one end for each start.
    emit sgFinish();
    QThread::currentThread()->quit();
}

void QRCodeAPI::exchange()
{
    m_pClient->clearResponse();
    m_pClient->get(pairingUrl());
    const int nResult = m_pClient->getResult();
    if (nResult == CurlDownloader::ResultTransferError) {
        Log("QRCode", 1, "pairing request failed");
        emit sgErrorNetwork();
        return;
    }
    // Only a transfer error is reported as a network failure. Other results, a cancel among them,
    // end with a log line and sgFinish() alone.
    if (nResult != CurlDownloader::ResultOk) {
        Log("QRCode", 1, "pairing request ended: %d", nResult);
        return;
    }
    QJsonObject reply;
    if (!DC::WebSocketClient::readObject(m_pClient->getResponse(), kMaxReplyBytes, &reply)
        || !reply.contains(QStringLiteral("t")) || !reply.contains(QStringLiteral("qr"))) {
        Log("QRCode", 1, "pairing reply dropped: not a pairing reply");
        return;
    }
    const QString strToken = reply.value(QStringLiteral("t")).toString();
    Log("QRCode", 1, "token: received (%d characters)", int(strToken.size()));
    const QImage picture = readPicture(reply.value(QStringLiteral("qr")).toString());
    if (picture.isNull()) {
        Log("QRCode", 1, "pairing reply dropped: no readable picture");
        return;
    }
    emit sgQRCode(picture);
    pollDevice(strToken);
}

QImage QRCodeAPI::readPicture(const QString &strBase64)
{
    QByteArray bytes = QByteArray::fromBase64(strBase64.toLocal8Bit());
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The declared size is checked before the pixels are decoded, so a small reply cannot ask for
    // a huge picture in memory. 1024 x 1024 passes, 1025 x 10 does not.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxPictureSide || size.height() > kMaxPictureSide)
        return QImage();
    return reader.read();
}

bool QRCodeAPI::sleepPeriod()
{
    QMutexLocker locker(&m_sleepLock);
    if (!m_bCancelled.load())
        m_wake.wait(&m_sleepLock, static_cast<unsigned long>(s_nPollPeriodMs.load()));
    // The flag decides, not the way the wait ended: a stray wake only shortens one period.
    return !m_bCancelled.load();
}

void QRCodeAPI::pollDevice(const QString &strToken)
{
    const QString strUrl = pollUrl(strToken);
    // The wait comes before each request, so at the default period 15 polls give about 30 s plus
    // transfer time. A failed or unusable reply uses up one poll and is not reported.
    for (int nCount = 0; nCount < kMaxPolls; ++nCount) {
        if (!sleepPeriod())
            return;
        m_pClient->clearResponse();
        m_pClient->get(strUrl);
        const int nResult = m_pClient->getResult();
        if (nResult == CurlDownloader::ResultCancelled || m_bCancelled.load())
            return;
        if (nResult != CurlDownloader::ResultOk)
            continue;
        // Tested after the transfer, so a phone found meanwhile by another way ends the polling,
        // without a timeout report.
        if (!m_bPollWanted.load())
            return;
        QJsonObject reply;
        if (!DC::WebSocketClient::readObject(m_pClient->getResponse(), kMaxReplyBytes, &reply)
            || !reply.contains(QStringLiteral("ip")))
            continue;
        const QString strIP = reply.value(QStringLiteral("ip")).toString();
        if (!UdpRecv::isPhoneAddress(QHostAddress(strIP))) {
            Log("QRCode", 1, "poll reply dropped: not a LAN address");
            continue;
        }
        Log("QRCode", 1, "phone at %s", qPrintable(strIP));
        // The reply's portVideo and portAudio fill the arguments nPortXfer and nPortLegacy, in
        // that order; a port missing from the reply becomes 0.
        emit sgDevice(strToken, strIP, reply.value(QStringLiteral("port")).toInt(),
            reply.value(QStringLiteral("portVideo")).toInt(), reply.value(QStringLiteral("portAudio")).toInt(),
            reply.value(QStringLiteral("platform")).toString());
        return;
    }
    // Reached only when the polls are used up; the other ways out return earlier.
    emit sgErrorTimeout();
}

} // namespace TQM
