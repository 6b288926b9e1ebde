#pragma once

#include "Framework/ui/YkDialogBase.h"
#include "engine/EngineTypes.h"

class AuditionSession;
class GifLabel;
class NoWheelCombobox;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFrame;
class QGridLayout;
class QLabel;
class QTimer;
class QToolButton;
class TopMostHintDlg;
class VolumeMeasureSlider;
struct PersetInfo;

// The sound options window ("Preferences"): the speaker whose sound is
// recorded and the microphone, both recording levels and delays, noise
// cancellation and enhancement of the microphone, the system's sound pages,
// a live level bar behind each volume slider, the recording test and the
// built-in speaker's controls.
//
// Devices and levels take effect at once; noise, enhancement and delays only
// with OK (or Yes to the question on closing). In preset mode the caller
// copies the current settings into its preset after OK. While the window
// exists the home window's level meters are hidden.
class AudioOptionDialog : public YkDialogBase
{
    Q_OBJECT
    Q_PROPERTY(QString limitColor READ limitColor WRITE setLimitColor)
public:
    explicit AudioOptionDialog(QWidget *parent = nullptr);
    ~AudioOptionDialog() override;

    // Current-settings mode; bRestoreLed asks for the level meters to come
    // back when the window goes. Always true.
    bool initFromSettings(bool bRestoreLed);
    // Preset mode over the caller's record (it must outlive the run).
    bool initFromPreset(PersetInfo *pPreset);

    QString limitColor() const { return m_strLimitColor; }
    void setLimitColor(const QString &strColor);

    // The three system-page programs are started with these arguments.
    static QStringList systemPageArguments(int nPage);

public slots:
    void accept() override;
    void onSetVolume(int nAction);
    void onSetAuditionTone(int nAction);
    void onSetSpeakDelay(int nAction);
    void onSetMicDelay(int nAction);
    void onSetslSpeakDelay(double dValue);
    void onSetslMicDelay(double dValue);
    void onReSetAuditionTone();
    void onVolumeShow(int nType, bool bMute, float fVolume);
    void setAudioSider();
    void setPresetAudioSider();
    void onSelectSpeakerChanged(int nIndex);
    void onSelectMicChanged(int nIndex);
    void refreshDeviceList(bool bRender);
    void onRenderDefaultDeviceChanged();
    void onRenderStateChanged(int nState);
    void onCaptureStateChanged(int nState);
    // Recording test
    void onAuditionRecord();
    void onListen();
    void onCheckRecState(bool bChecked);
    void onAudioMeter(bool bMic, float fMeter);
    // Built-in speaker
    void onInatsllVad();
    void onDelVad();
    void onVadChannelsChanged(int nIndex);
    void onVadStateChanged(int nTypeVad);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildForm();
    void buildDeviceRows(QGridLayout *pGrid);
    void buildVadRows(QGridLayout *pGrid);
    QFrame *buildTestRow();
    void retranslate();
    void initAudioSources();
    void fillMicList();
    void fillSpeakerList();
    void selectDevice(bool bMic, const QString &strId, const QString &strText);
    void saveSettings();
    // 0 no change; otherwise the user's answer to the save question.
    bool askSaveChanges(bool *pSave);
    void openSystemPage(int nPage);
    // Recording test
    void setRecordState(int nState);
    void showTip();
    void onSessionState(int nState);
    void onRecordingEnded();
    bool checkMicrophoneAccess();
    AudioOption testOption() const;
    // Built-in speaker
    void setupVad();
    void showVadState();
    void selectChannelItem(int nData);

    QWidget *m_pClient = nullptr;
    NoWheelCombobox *m_pCmbSpeaker = nullptr;
    NoWheelCombobox *m_pCmbMic = nullptr;
    QToolButton *m_pBtnSwitchSpeaker = nullptr;
    QToolButton *m_pBtnVolumeMix = nullptr;
    QToolButton *m_pBtnSwitchMicrophone = nullptr;
    VolumeMeasureSlider *m_pSliderSpeaker = nullptr;
    VolumeMeasureSlider *m_pSliderMic = nullptr;
    VolumeMeasureSlider *m_pSliderTone = nullptr;
    VolumeMeasureSlider *m_pSliderSpeakDelay = nullptr;
    VolumeMeasureSlider *m_pSliderMicDelay = nullptr;
    QDoubleSpinBox *m_pSpSpeakDelay = nullptr;
    QDoubleSpinBox *m_pSpMicDelay = nullptr;
    QFrame *m_pFrmTone = nullptr;
    QToolButton *m_pBtnResetTone = nullptr;
    QCheckBox *m_pChbMicDenoise = nullptr;
    QCheckBox *m_pChbMicEnhance = nullptr;
    QLabel *m_pLabVad = nullptr;
    QFrame *m_pFrmVadState = nullptr;
    QLabel *m_pLabVadState = nullptr;
    QLabel *m_pLabVadTip = nullptr;
    QFrame *m_pFrmVadCtrl = nullptr;
    QToolButton *m_pBtnInstallVad = nullptr;
    QComboBox *m_pCmbVadChannels = nullptr;
    QToolButton *m_pBtnUnInstall = nullptr;
    QCheckBox *m_pChbSpeaker = nullptr;
    QCheckBox *m_pChbMicrophone = nullptr;
    QToolButton *m_pBtnAuditionRecorder = nullptr;
    GifLabel *m_pLblRecording = nullptr;
    GifLabel *m_pLblListening = nullptr;
    QToolButton *m_pBtnListen = nullptr;
    QLabel *m_pLblAuditionTips = nullptr;
    QToolButton *m_pBtnOK = nullptr;
    QList<QLabel *> m_lstTextLabels;

    QTimer *m_pRefreshTimer = nullptr;
    AuditionSession *m_pSession = nullptr;
    PersetInfo *m_pPreset = nullptr;
    QString m_strPresetRenderId;
    QString m_strPresetCaptureId;
    QString m_strLimitColor;
    int m_nVadState = 0;
    int m_nSpeakerIndex = 0;
    TopMostHintDlg *m_pLoadingTip = nullptr;
    bool m_bRestoreLed = true;
    QString m_strTipState;
    QString m_strTipSeconds;
    int m_nRecordState = 0;
};
