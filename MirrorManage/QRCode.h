#pragma once

#include <QFrame>
#include <QImage>
#include <QString>

class QLabel;
class QMovie;
class QStackedWidget;

namespace TQM {

class QRCodePrivate;

// The pairing QR code on the Wi-Fi page: a refresh page (nothing to scan),
// a spinner while a code is fetched and the code itself. Passes the
// pairing client's results on and tells its host when its refresh button
// should show.
class QRCode : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QString gifRefreshing READ gifRefreshing WRITE setGifRefreshing)
public:
    explicit QRCode(QWidget *pParent = nullptr);
    ~QRCode() override;

    QString gifRefreshing() const { return m_strGifRefreshing; }
    void setGifRefreshing(const QString &strFile) { m_strGifRefreshing = strFile; }
    QStackedWidget *stack() const { return m_pStack; }

public slots:
    void slRefresh();
    void slQRCode(const QImage &imQRCode);
    void slFinish();

signals:
    void sgErrorNetwork();
    void sgErrorTimeout();
    void sgDevice(QString strToken, QString strIP, int nPort, int nPortXfer, int nPortLegacy, QString strPlatform);
    void sgRefreshCodeBtn(bool bShow);

private:
    void buildForm();
    void startSpinner();
    void stopSpinner();

    QStackedWidget *m_pStack = nullptr;
    QWidget *m_pPageRefresh = nullptr;
    QWidget *m_pPageRefreshing = nullptr;
    QWidget *m_pPageDisplay = nullptr;
    QLabel *m_pLblRefreshing = nullptr;
    QLabel *m_pLblDisplay = nullptr;
    QRCodePrivate *m_pPairing = nullptr;
    QString m_strGifRefreshing;
};

} // namespace TQM
