#pragma once

#include <QDialog>

class FrmAudioOption;
class QCheckBox;
class QFrame;
class QLabel;
class QRadioButton;
class QTimer;
class VolumeMeasureSlider;

// The pop-up under the mirror window's record-content button: screen,
// phone sound, PC speaker, PC microphone and their recording volumes. Each
// change goes at once to the mirror manager and the recording volumes. A
// choice of the phone's sound on an Android phone without the permission
// closes it accepted with the request flag set.
class RecordContentDlg : public QDialog
{
    Q_OBJECT
public:
    RecordContentDlg(bool bShowScreenOption, QWidget *parent = nullptr);

    bool isRequestAudioPermission() const { return m_bRequestAudioPermission; }
    int recordContent() const { return m_nRecordContent; }

public slots:
    void initPCMicrophoneUI();
    void onRecordContentChanged(int nState);
    void onAudioContentChanged();
    void onPCMicrophoneChanged(int nState);
    void onSpinBoxPCMicChagned(int nValue);
    void onSpinBoxSpeakerChagned(int nValue);

protected:
    void showEvent(QShowEvent *pEvent) override;
    void changeEvent(QEvent *pEvent) override;
    bool eventFilter(QObject *pWatched, QEvent *pEvent) override;

private:
    void buildForm();
    void retranslate();
    void connectForm(bool bConnect);
    void checkSourceButton(int nSource);
    void showValueTip(VolumeMeasureSlider *pSlider, int nValue);

    bool m_bRequestAudioPermission = false;
    int m_nRecordContent = 0;
    bool m_bAndroid = false;
    bool m_bShowScreenOption = true;
    QTimer *m_pMeterTimer = nullptr;
    QFrame *m_pFrmSpeaker = nullptr;
    QRadioButton *m_pRdPhoneSpeaker = nullptr;
    QRadioButton *m_pRdPhoneMicrophone = nullptr;
    QRadioButton *m_pRdPCSpeaker = nullptr;
    QRadioButton *m_pRdAllSpeaker = nullptr;
    QLabel *m_pLabOtherAudio = nullptr;
    QLabel *m_pLabel = nullptr;
    QLabel *m_pLabel2 = nullptr;
    QCheckBox *m_pChScreen = nullptr;
    QCheckBox *m_pChSpeaker = nullptr;
    QCheckBox *m_pChPCMicrophone = nullptr;
    VolumeMeasureSlider *m_pSpinBoxSpeaker = nullptr;
    VolumeMeasureSlider *m_pSpinBoxPCMic = nullptr;
    FrmAudioOption *m_pFrmSpeakerAudio = nullptr;
    FrmAudioOption *m_pFrmMicAudio = nullptr;
};
