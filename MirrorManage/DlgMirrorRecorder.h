#pragma once

#include "Framework/ui/YkDialogBase.h"

#include <QPointer>
#include <QString>

class FrmAdbWifiPair;
class FrmAdbWifiQr;
class FrmCGAndroidAppInstall;
class FrmCGAndroidTurnOnDeveloper;
class ProgressDialog;
class QComboBox;
class QLabel;
class QMovie;
class QStackedWidget;
class QTimer;
class QToolButton;

namespace TQM {
class frmWiFi;
}

// The phone-connection wizard: the choice of iPhone or Android, then the
// Wi-Fi or USB tab with a page for every step and every failure of the
// connection. It holds no connection itself: it tells the mirror manager
// what the user chose and follows the manager's signals to its pages. A
// connected phone hides it; the mirror's end shows it again.
class DlgMirrorRecorder : public YkDialogBase
{
    Q_OBJECT
    // Animations and pictures, set by the skin.
    Q_PROPERTY(QString fullScreenGif MEMBER m_strFullScreenGif)
    Q_PROPERTY(QString fullScreenGif_Marlove MEMBER m_strFullScreenGifMarlove)
    Q_PROPERTY(QString fullScreenAudioGif MEMBER m_strFullScreenAudioGif)
    Q_PROPERTY(QString fullScreenAudioGif_Marlove MEMBER m_strFullScreenAudioGifMarlove)
    Q_PROPERTY(QString usbConnectingGif MEMBER m_strUsbConnectingGif)
    Q_PROPERTY(QString bonjourStartingGif MEMBER m_strBonjourStartingGif)
    Q_PROPERTY(QString bonjourInstallGif MEMBER m_strBonjourInstallGif)
    Q_PROPERTY(QString androidUSBConnectingGif MEMBER m_strAndroidUSBConnectingGif)
public:
    // Pages of the guide stack, in order.
    enum WifiPage {
        PageConnect = 0,
        PageConnectAndroid,
        PageMirrorAndroid,
        PageStartMirrorAndroid,
        PageStartBonjour,
        PageStartBonjourNeedAllow,
        PageStartBonjourFailed,
        PageNeedBonjourIntall,
        PageBonjourInstalled,
        PageBonjourInstallFailed,
        PageNetError,
        PageAndroidConnectFailed,
        PageUSBRemind,
        PageUSBConnecting,
        PageCGAndroidTurnOnDeveloper,
        PageCGAndroidAllowUSBDebugging,
        PageCGAndroidAppInstall,
        PageCGAndroidFailed,
        PageCount
    };
    // The name the iPhone's service has for the service controller.
    static const char *const kBonjourService;
    static constexpr int kInstallPollMs = 3000;
    static constexpr int kSwitchWaitMs = 2000;
    static constexpr int kUsbRestartMs = 2500;
    static constexpr int kGuideWidth = 940;
    static constexpr int kGuideHeight = 700;

    explicit DlgMirrorRecorder(QWidget *parent = nullptr);
    ~DlgMirrorRecorder() override;

    // The home window's modal run has ended: it may delete the wizard at once.
    void setOpenedFromMain(bool bFromMain) { m_bOpenedFromMain = bFromMain; }
    bool isOpenedFromMain() const { return m_bOpenedFromMain; }

    // The receiver's word of the iPhone guide for a brand.
    static QString receiverWord(const QString &strBrand);
    // The guide animation for a skin value: the brand's file beside it
    // when there is one, else the value itself.
    static QString brandedGif(const QString &strValue, const QString &strBrand);

protected:
    bool eventFilter(QObject *pWatched, QEvent *pEvent) override;
    void closeEvent(QCloseEvent *pEvent) override;

public slots:
    void onShortcut();
    void onInstallBonjour();
    void onBonjourInstalled();
    void onStartiOSServer();
    void onNetError();
    void onTimerOutInstall();
    void onTimerOutProcess();
    void onDeviceCmbChanged();
    void onRefreshQRCode();
    // The wireless-debugging code waits while the QR tab shows, and only then.
    void showAdbQr(bool bShown);
    void onReStartAndroidMirrorServer();
    void onAndroidMirrorStartAlert(bool bShow);
    void onStopAndroidWifi();
    void slotAndroidWifiConnectFailed();
    void slotAndroidStartMirror();
    void onRestartServer(const QString &strLink);
    void onFeedback(const QString &strLink);
    void onFirewallHelp(const QString &strLink);
    void slotUSBAndroidADBOK();
    void slotCurAndroidUsbDevOff();
    void slotCurAndroidUsbEvents(int nEvent);
    void slotAndroidUSBConnecting();
    void slotStartMirrorAndroid();
    void slShowAndroidApkInstallHelp(QLabel *pLabel);
    void slAndroidTurnOnDeveloperHelp();
    void slUSBConnectWaited();
    void slPrivacyPolicy();
    void slAndroidFailedFileTransfer();
    void slAndroidFailedInstallDriver();
    void slAndroidFailedHelp();
    void slotConnectMirrorStepChanged();
    void showProtocolVersionDlg();

private:
    // Form (DlgMirrorRecorderForm.cpp).
    void buildForm();
    QWidget *buildPhoneSelectPage();
    QWidget *buildGuidePage();
    QWidget *buildTitleBar(QWidget *pParent);
    void buildIosPages();
    void buildConnectPage();
    void buildAndroidPages();
    void buildConnectAndroidPage();
    void buildUsbPages();
    QWidget *addWifiPage(const char *szName);
    QWidget *addServicePage(const char *szName, const char *szIcon, const char *szLabel, const QString &strText);
    QToolButton *addPageButton(QWidget *pPage, const char *szName, const QString &strText,
        const char *szSecond = nullptr, const QString &strSecond = QString());

    // Wiring and navigation (DlgMirrorRecorder.cpp).
    void init();
    void setAndroidTexts();
    void wireManager();
    void wireButtons();
    void onPhoneSelected();
    void chooseAndroid();
    void chooseIos();
    void onBtnHomeClicked();
    void onBtnWifiClicked();
    void onBtnUSBClicked();
    void onShowWizard();
    void onNetWorkInfo(QString netName, QString netIP);
    void showConnectHelp();
    void showSwitchingPrompt(QString text);
    void showWifiPage(int nPage);
    void growToContents();
    void setRecordType(int nType);
    int recordType() const;
    void openProductParam(const QString &strKey, const QString &strLanguage);

    // iPhone and its service (DlgMirrorRecorderIos.cpp).
    void showBonjourStarting();
    void checkBonjourAndStart(int nMode);
    void startServiceThenReceiver();
    void startReceiver();
    void showScreenMirroringGuide();
    void showAudioMirroringGuide();
    void showGuide(bool bScreen);
    void setGuideMovie(QString path);
    void startMovie(QMovie *&pMovie, const QString &strPath, const char *szLabel);

    // Android (DlgMirrorRecorderAndroid.cpp).
    void onAndroidWifiModeClicked();
    void onInstallAppLinkActivated();
    void startUSBConnectingMovie();
    void emitUsbConnect();
    // The Wi-Fi pairing page's share of the Android Wi-Fi choice; the page
    // itself comes from its own work and plugs in here.
    void showWiFiPage();
    void wifiSetBroadcastEnabled(bool bEnabled);
    // The agent's PIN into its four boxes; bRedrawn: a new one replaced a
    // PIN the network kept guessing at, and the user is told.
    void showPin(bool bRedrawn);

    QString m_strFullScreenGif;
    QString m_strFullScreenGifMarlove;
    QString m_strFullScreenAudioGif;
    QString m_strFullScreenAudioGifMarlove;
    QString m_strUsbConnectingGif;
    QString m_strBonjourStartingGif;
    QString m_strBonjourInstallGif;
    QString m_strAndroidUSBConnectingGif;

    QMovie *m_pGuideMovie = nullptr;
    QMovie *m_pBonjourStartingMovie = nullptr;
    QMovie *m_pBonjourInstallMovie = nullptr;
    QMovie *m_pUsbConnectingMovie = nullptr;
    int m_nShortcutPage = 0;
    QTimer *m_pInstallTimer = nullptr;
    QTimer *m_pGrowTimer = nullptr;
    QPointer<ProgressDialog> m_pProgress;
    QTimer *m_pProcessTimer = nullptr;
    bool m_bOpenedFromMain = false;

    QStackedWidget *m_pStkContent = nullptr;
    QStackedWidget *m_pStkGuide = nullptr;
    QStackedWidget *m_pStkWifi = nullptr;
    QStackedWidget *m_pStkAndroidWays = nullptr;
    QComboBox *m_pCombo = nullptr;
    QToolButton *m_pBtnWifi = nullptr;
    QToolButton *m_pBtnUSB = nullptr;
    QToolButton *m_pBtnVideoGuid = nullptr;
    QToolButton *m_pBtnAudioGuid = nullptr;
    QToolButton *m_pBtnCast = nullptr;
    QToolButton *m_pBtnPINCode = nullptr;
    QToolButton *m_pBtnQRCode = nullptr;
    QLabel *m_pLabPinNotice = nullptr;
    TQM::frmWiFi *m_pWiFi = nullptr;
    FrmCGAndroidTurnOnDeveloper *m_pFrmTurnOnDeveloper = nullptr;
    FrmCGAndroidAppInstall *m_pFrmAppInstall = nullptr;
    FrmAdbWifiPair *m_pFrmAdbPair = nullptr;
    FrmAdbWifiQr *m_pFrmAdbQr = nullptr;
};
