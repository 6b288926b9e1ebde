#pragma once

#include <QImage>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QWaitCondition>

#include <atomic>

class CurlDownloader;

namespace TQM {

// The QR pairing exchange with the pairing web service, run on a worker
// thread from its start to its end: ask for a token and a QR picture, show
// it, then poll every 2 s (at most 15 times) until a phone has scanned it.
class QRCodeAPI : public QObject
{
    Q_OBJECT
public:
    static constexpr int kPollPeriodMs = 2000;
    static constexpr int kMaxPolls = 15;
    static constexpr int kMaxReplyBytes = 512 * 1024;
    static constexpr int kMaxPictureSide = 1024;

    QRCodeAPI();
    ~QRCodeAPI() override;

    // The service's base address (scheme and host); tests point it at a
    // local service.
    static QString serviceBaseUrl();
    static void setServiceBaseUrl(const QString &strUrl);
    static QString pairingUrl();
    static QString pollUrl(const QString &strToken);
    // Tests only: a shorter wait between polls.
    static void setPollPeriodMs(int nMs);

    // GUI thread: whether a phone is still wanted (Android over Wi-Fi, no
    // phone found yet). Read by the worker between polls.
    void setPollWanted(bool bWanted) { m_bPollWanted.store(bWanted); }
    // Any thread: ends the exchange at once (transfer and sleep).
    void cancel();

public slots:
    void slRefresh();

signals:
    void sgQRCode(QImage imQRCode);
    void sgDevice(QString strToken, QString strIP, int nPort, int nPortXfer, int nPortLegacy, QString strPlatform);
    void sgErrorNetwork();
    void sgErrorTimeout();
    void sgFinish();

private:
    void exchange();
    void pollDevice(const QString &strToken);
    bool sleepPeriod();
    static QImage readPicture(const QString &strBase64);

    CurlDownloader *m_pClient = nullptr;
    std::atomic<bool> m_bPollWanted{true};
    std::atomic<bool> m_bCancelled{false};
    QMutex m_sleepLock;
    QWaitCondition m_wake;
};

} // namespace TQM
