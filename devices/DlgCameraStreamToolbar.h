#pragma once

#include "Framework/ui/YkDialogBase.h"
#include "settings/CameraOption.h"

#include <QPointer>

class LabelForGif;
class NoWheelCombobox;
class QCheckBox;
class QFrame;
class QLabel;
class QMovie;
class QStackedWidget;
class QTimer;
class QToolButton;
class VolumeMeasureSlider;
class FrmAudioOption;
class CameraDrawTools;
class CCanvas;
class CCanvasShapeObject;

// The control bar of a recording of the webcam alone: start, pause, resume
// and stop, photos, elapsed time and size, and a stack of pages under the top
// row (record length, drawing, options, saving). It can hide itself and the
// camera window to the tray. The recording is run by the recording
// controller, reached through the webcam manager and the camera host; the
// bar follows the controller's signals for its display.
class DlgCameraStreamToolbar : public YkDialogBase
{
    Q_OBJECT
    Q_PROPERTY(QString progressImg READ progressImg WRITE setProgressImg)
    Q_PROPERTY(QString strWarnColor READ warnColor WRITE setWarnColor)
public:
    explicit DlgCameraStreamToolbar(QWidget *parent = nullptr);
    ~DlgCameraStreamToolbar() override;

    // The size it is made at, before the display zoom (its contents can
    // widen it).
    static QSize firstSize() { return QSize(737, 313); }

    QString progressImg() const { return m_strProgressImg; }
    void setProgressImg(const QString &strFile) { m_strProgressImg = strFile; }
    QString warnColor() const { return m_strWarnColor; }
    void setWarnColor(const QString &strColor) { m_strWarnColor = strColor; }

    // The option page (webcam, resolution, sound, levels, flips, property).
    void refreshDevices();
    void setCurrentCamera(const QString &strId);
    void setPropertyEnabled(bool bEnabled);
    void setDeviceControlsEnabled(bool bEnabled);
    void initCameraList();
    void initResolutionList();
    void updateAudioState();
    void saveSetting();
    // After a recording: the top row usable again, the option page open.
    void showOptionPage();
    bool isHiddenToTray() const { return m_bHiddenToTray; }
    // Hides the toolbar for good.
    void quit();

public slots:
    void onStart();
    void onStop();
    void onPause();
    void onResume();
    // Back to the idle layout (no recording).
    void initState();
    void onMinimizeToTray();
    // Back from the tray (tray click, the tray's show request, a second start).
    void onRestoreFromTray();
    void onTrayActivated(int nReason);

private slots:
    void starMachine();
    void onBtnClicedHandle();
    void onUpdateInfo(const QString &strTime, const QString &strSize);
    void onStopUpdateInfo(bool bOn);
    void onCheckStop(qlonglong nSeconds, qlonglong nMegabytes);
    void onRecordStarted();
    void onRecCompleted();
    void onErrorOccur();
    void onHandleCmbChange(int nIndex);
    void onSoundHandle(bool bChecked);
    void onSetVolume(int nValue);
    void onAudioChange(bool bRender);
    void onAudioMeter(bool bMic, float fLevel);
    void onHotkeyPressEvent(int nType);
    // Drawing on the camera picture
    void onStartCanvas(int nShape);
    void onStopCanvas(bool bQuit);
    void onChangeDrawPicture();
    void onClear();
    void onUndo();
    void onRedo();
    void onDelShape();
    void onCanvasEvent(bool bUndoEnabled, bool bRedoEnabled);
    void onNumberChanged(int n);
    void onShapeSelected(CCanvasShapeObject *pShape);
    void onTextEditChanged(bool bOpen);
    void onEndCanvas();

protected:
    bool eventFilter(QObject *pObject, QEvent *pEvent) override;
    void mouseMoveEvent(QMouseEvent *pEvent) override;
    void showEvent(QShowEvent *pEvent) override;
    void hideEvent(QHideEvent *pEvent) override;
    void reject() override { }

private:
    void buildForm();
    QFrame *buildTopRow();
    void buildPages();
    QFrame *buildOptionPage();
    void connectRecorder();
    void connectTray();
    void setButtonsState(bool bRecording, bool bPaused);
    void setStateMachineVisible(bool bVisible);
    void startLevelMetering();
    void stopLevelMetering();
    void readIdleLevels();
    void clickStop();
    void connectDrawing();
    void initCanvas();
    void loadPicture();
    // Clears the drawing (asking first unless silent or told not to ask);
    // false when the user declined.
    bool clearCanvas(bool bSilent);
    bool isCanvasEdited() const;
    // Drawing mode off and the canvas given back.
    void resetDrawing();

    QString m_strProgressImg;
    QString m_strWarnColor = QStringLiteral("yellow");

    QFrame *m_pFrmContent = nullptr;
    QToolButton *m_pBtnStart = nullptr;
    QToolButton *m_pBtnResume = nullptr;
    QToolButton *m_pBtnPause = nullptr;
    QToolButton *m_pBtnStop = nullptr;
    QToolButton *m_pBtnTray = nullptr;
    QLabel *m_pLblLenth = nullptr;
    QLabel *m_pLblSize = nullptr;
    QToolButton *m_pBtnSnapshot = nullptr;
    QToolButton *m_pBtnClock = nullptr;
    QToolButton *m_pBtnEdit = nullptr;
    QToolButton *m_pBtnOther = nullptr;
    QToolButton *m_pBtnClose = nullptr;

    QStackedWidget *m_pStack = nullptr;
    QWidget *m_pPageTime = nullptr;
    QWidget *m_pPageEdit = nullptr;
    QWidget *m_pPageOther = nullptr;
    QWidget *m_pPageSaveing = nullptr;
    QFrame *m_pFrmRecSegment = nullptr;
    LabelForGif *m_pLblProgress = nullptr;
    QMovie *m_pMovie = nullptr;

    // Option page
    NoWheelCombobox *m_pCmbCameras = nullptr;
    NoWheelCombobox *m_pCmbStreamInfo = nullptr;
    QCheckBox *m_pChbSysSound = nullptr;
    QCheckBox *m_pChbMic = nullptr;
    FrmAudioOption *m_pFrmSpeakerAudio = nullptr;
    FrmAudioOption *m_pFrmMicAudio = nullptr;
    VolumeMeasureSlider *m_pSliderAudioVolume = nullptr;
    VolumeMeasureSlider *m_pSliderMiroVolume = nullptr;
    QFrame *m_pFrameSys = nullptr; // frame_7
    QFrame *m_pFrameSysLevel = nullptr; // frame_6
    QFrame *m_pFrameMic = nullptr; // frame_9
    QFrame *m_pFrameMicLevel = nullptr; // frame_10
    QToolButton *m_pBtnLevel = nullptr;
    QToolButton *m_pBtnVertical = nullptr;
    QLabel *m_pLblProperty = nullptr;

    CameraOption m_cameraOption;
    bool m_bHiddenToTray = false;
    bool m_bStarting = false;
    QTimer *m_pLevelTimer = nullptr;
    int m_nResolutionIndex = 0;
    bool m_bEscConsumed = false;
    QPointer<QObject> m_pLastPageButton;

    // Drawing
    CameraDrawTools *m_pDrawTools = nullptr;
    CCanvas *m_pCanvas = nullptr;
    int m_nCanvasShape = 0;
    bool m_bCanvasStarted = false;
    bool m_bTextEditOpen = false;
    bool m_bUndoEnabled = false;
    bool m_bRedoEnabled = false;
    CCanvasShapeObject *m_pSelectedShape = nullptr;
};
