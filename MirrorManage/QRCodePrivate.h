#pragma once

#include <QImage>
#include <QObject>
#include <QString>

class QThread;
class QTimer;

namespace TQM {

class QRCodeAPI;

// The GUI side of QR pairing: owns the worker thread and the exchange,
// starts one exchange at a time and passes the worker's reports on.
class QRCodePrivate : public QObject
{
    Q_OBJECT
public:
    explicit QRCodePrivate(QObject *pParent = nullptr);
    // Cancels a running exchange and ends its thread (bounded) first.
    ~QRCodePrivate() override;

    void start();
    bool isRunning() const;

signals:
    void sgQRCode(QImage imQRCode);
    void sgDevice(QString strToken, QString strIP, int nPort, int nPortXfer, int nPortLegacy, QString strPlatform);
    void sgErrorNetwork();
    void sgErrorTimeout();
    void sgFinish();

private:
    void refreshPollWanted();

    QThread *m_pThread = nullptr;
    QRCodeAPI *m_pApi = nullptr;
    // Copies the mirror manager's state for the worker, which must not
    // read it across threads.
    QTimer *m_pStateCopy = nullptr;
    // The exchange has reported its end: its thread is only quitting.
    bool m_bEnding = false;
};

} // namespace TQM
