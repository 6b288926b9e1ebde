#pragma once

#include <QFrame>
#include <QPointer>
#include <QString>

class QStackedWidget;
class UdpRecv;

namespace DC {
class WiFi;
}

namespace TQM {

class QRCode;

// The wizard's page that pairs an Android phone over Wi-Fi, by the QR code
// or by the PIN over the LAN. When a phone answers it opens the control
// link, waits up to 10 s for the agent to accept us and then has the
// mirror manager start the mirror on the phone's media ports. Afterwards
// it carries the wizard's and the mirror window's requests to the phone.
//
// Embedding: add it to a layout; call slRefresh() when the QR tab shows
// (and from the host's refresh button, shown while sgRefreshCodeBtn(true)),
// setBroadcastEnabled(true) while the phone agent tab shows, onStop() when the user
// leaves or goes back during a connection attempt. sgConnected() follows a
// started mirror, sgConnectFailed() a link that did not come up (the
// mirror manager's sgAndroidWifiConnectFailed fires too).
class frmWiFi : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kLinkWaitMs = 10000;

    explicit frmWiFi(QWidget *pParent = nullptr);
    ~frmWiFi() override;

    void setBroadcastEnabled(bool bOn);
    QRCode *qrCode() const { return m_pQRCode; }
    UdpRecv *discovery() const { return m_pDiscovery; }
    DC::WiFi *link() const { return m_pWiFi; }

public slots:
    void slRefresh();
    void onStop();
    void slDevice(QString strToken, QString strIP, int nPortWs, int nPortVideo, int nPortAudio, QString strPlatform);

    void slotResolutionChanged(int nWidth, int nHeight);
    void slotReqAudioPermissions();
    void slotStartMirrorAndroid();
    void slotMirrorAndroidAudio(bool bMute);
    void slotAndroidProtocolVersion(int nV);

    void showNetworkError();
    void showNotSupported();
    void showConnectError();
    void showAlreadyConnected();

signals:
    void sgRefreshCodeBtn(bool bShow);
    // A new PIN was drawn because answers from the LAN kept proving wrong
    // ones: the PIN shown must change and the user be told.
    void sgPinRedrawn();
    void sgConnected();
    void sgConnectFailed();

private:
    void buildForm();
    void drawPin();
    void onPinGuessed();
    void replaceLink(DC::WiFi *pLink);
    bool waitForLink(DC::WiFi *pLink);
    void showInfo(const QString &strText);

    QStackedWidget *m_pStack = nullptr;
    QWidget *m_pPageQRCode = nullptr;
    QWidget *m_pPageConnecting = nullptr;
    QRCode *m_pQRCode = nullptr;
    DC::WiFi *m_pWiFi = nullptr;
    bool m_bStopped = false;
    UdpRecv *m_pDiscovery = nullptr;
};

} // namespace TQM
