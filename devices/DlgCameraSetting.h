#pragma once

#include "Framework/ui/YkDialogBase.h"
#include "settings/CameraOption.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;
class QToolButton;

// The webcam settings dialog, below the live camera window. Camera,
// resolution, style, opacity, flips and denoise act on the camera at once
// through the webcam manager; OK stores everything, Cancel, Escape and a
// close of the window stores and asks whether to keep the changes when
// anything differs from the values it opened with ("No" puts those back).
class DlgCameraSetting : public YkDialogBase
{
    Q_OBJECT
public:
    explicit DlgCameraSetting(QWidget *parent = nullptr);

    // The size it is made at, before the display zoom.
    static QSize firstSize() { return QSize(715, 514); }

    // Selects this camera in the list and shows its sizes.
    void setCurrentCamera(const QString &strId);
    void setPropertyEnabled(bool bEnabled);
    bool isCircleShape() const;
    void refreshCameraList();

public slots:
    void onHandleCmbChange(int nIndex);
    void onHandleBtnClicked();
    void onRestore();
    void onSetDenoise(int nLevel);
    void onDenoiseHandle(bool bEnabled);
    void onShowDeNoiseTip();
    void slot_comboBox_GameShow(int nIndex);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    // Never rejected: a rejection (Escape reaching QDialog) is a Cancel.
    void reject() override;

private:
    void buildForm();
    void initControls();
    void refreshResolutions();
    // The controls' and the camera's values into the working copy, and
    // stored.
    void saveSetting();
    void collectSetting();
    // Whether the collected values differ from the opening ones, and the
    // user's answer then (Yes without a question when they agree... No).
    int askSaveChanges();

    CameraOption m_option;
    CameraOption m_opening;
    bool m_bKeepingInside = false;

    QComboBox *m_pCmbCameras = nullptr;
    QLabel *m_pLblProperty = nullptr;
    QComboBox *m_pCmbStreamInfo = nullptr;
    QComboBox *m_pCmbShap = nullptr;
    QComboBox *m_pCmbTramcparency = nullptr;
    QToolButton *m_pBtnLevel = nullptr;
    QToolButton *m_pBtnVertical = nullptr;
    QCheckBox *m_pChDenoise = nullptr;
    QToolButton *m_pBtnDeNoiseTip = nullptr;
    QWidget *m_pFrmDenoiseCtrl = nullptr;
    QSlider *m_pSlDenoise = nullptr;
    QCheckBox *m_pChbTop = nullptr;
    QComboBox *m_pCmbGameShow = nullptr;
    QComboBox *m_pCmbGamePos = nullptr;
    QToolButton *m_pBtnRestore = nullptr;
    QToolButton *m_pBtnOk = nullptr;
    QToolButton *m_pBtnCancel = nullptr;
};
