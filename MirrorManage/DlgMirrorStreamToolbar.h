#pragma once

#include "Framework/ui/YkDialogBase.h"

#include <QPointer>
#include <QRect>

class DlgAndroidAudioPermissions;
class FrmRecSegment;
class QComboBox;
class QFrame;
class QLabel;
class QMovie;
class QPushButton;
class QStackedWidget;

// The mirror window: the render area the engine's receiver draws the phone
// into (or the sound-only page), the recording toolbar under it (Record,
// Pause, Resume, Stop, snapshots, history), the time and size while
// recording, and the settings frame with the mirror and output
// resolutions and the recorded sound sources.
class DlgMirrorStreamToolbar : public YkDialogBase
{
    Q_OBJECT
    Q_PROPERTY(QString audioGif READ audioGif WRITE setAudioGif)
public:
    explicit DlgMirrorStreamToolbar(QWidget *parent = nullptr);
    ~DlgMirrorStreamToolbar() override;

    // The render area in screen coordinates (right and bottom exclusive);
    // empty while the picture page is not ready.
    QRect getRenderRect() const;
    quint64 getRenderWindowId();
    bool isRenderReady() const { return m_bRenderReady; }
    // The picture page (true) or the sound-only page.
    void setVideoMode(bool bVideo);
    // The output list for a picture of this size; the mirror list's entry.
    void fillOutputResolutions(int nWidth, int nHeight);
    void selectResolution(int nPreset);
    int selectedResolution() const;
    QSize outputListSize() const { return m_outputListSize; }
    void resetToIdle();
    // Ends the window: prompts closed, hidden now, deleted later.
    void closeToolbar();
    void showSettingFrame(bool bShow);
    // Makes the render area smaller (never larger than its 360x720) until
    // the whole window fits the work area, then places it in its middle.
    void fitInto(const QRect &workArea);
    QString audioGif() const { return m_strAudioGif; }
    void setAudioGif(const QString &strPath);
    bool isHiddenToTray() const { return m_bHiddenToTray; }

public slots:
    void onStart();
    void onStop();
    void onPause();
    void onResume();
    // The tray's Stop: ignored in the first two recorded seconds.
    void onTrayStop();
    void showFromTray();
    void hideToTray();
    void onTrayActivated(int nReason);
    void onDealStart();
    void onBtnClicedHandle();
    void onStreamInfoCmbChange(int nIndex);
    void onOutResCmbChange(int nIndex);
    void onAudioPermissionsChanged(bool bHas);
    void onShowSettingFrame();
    void showSnapMirrorImg(const QString &strFileName);
    void onShowRecordContentDlg();
    void checkStop(qlonglong nSeconds, qlonglong nMegabytes);
    void onUpdateInfo(const QString &strTime, const QString &strSize);

protected:
    bool event(QEvent *pEvent) override;
    bool eventFilter(QObject *pWatched, QEvent *pEvent) override;
    void closeEvent(QCloseEvent *pEvent) override;
    void resizeEvent(QResizeEvent *pEvent) override;

private:
    void keepWithinScreen();
    void shrinkToLayout();
    void buildForm();
    void connectAll();
    void initToolbar();
    void showSummary();
    void showPhoneSoundNote();
    bool askToQuit();
    void switchToRecording();
    QRect getVideoRect() const;
    QPushButton *addButton(QWidget *pParent, const char *szName, const QString &strText);

    QStackedWidget *m_pStack = nullptr;
    QFrame *m_pRender = nullptr;
    QLabel *m_pAudioGif = nullptr;
    QFrame *m_pStartCtrl = nullptr;
    QFrame *m_pStart = nullptr;
    QFrame *m_pFileInfo = nullptr;
    QFrame *m_pSettingCon = nullptr;
    FrmRecSegment *m_pRecSegment = nullptr;
    QPushButton *m_pBtnStart = nullptr;
    QPushButton *m_pBtnSnapshot2 = nullptr;
    QPushButton *m_pBtnResume = nullptr;
    QPushButton *m_pBtnPause = nullptr;
    QPushButton *m_pBtnStop = nullptr;
    QPushButton *m_pBtnSnapshot = nullptr;
    QPushButton *m_pBtnHistory = nullptr;
    QPushButton *m_pBtnShowSetting = nullptr;
    QPushButton *m_pBtnRecordContent = nullptr;
    QLabel *m_pLblLength = nullptr;
    QLabel *m_pLblSize = nullptr;
    QLabel *m_pLblPhoneSound = nullptr;
    QComboBox *m_pCmbStreamInfo = nullptr;
    QComboBox *m_pCmbOutRes = nullptr;
    QMovie *m_pGifMovie = nullptr;
    QString m_strAudioGif;
    QPointer<DlgAndroidAudioPermissions> m_pPermissionDlg;
    bool m_bHiddenToTray = false;
    bool m_bStarting = false;
    bool m_bRenderReady = true;
    bool m_bClosing = false;
    int m_nCurrentPreset = 0;
    QSize m_outputListSize;
};
