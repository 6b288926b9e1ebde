#pragma once

#include "engine/EngineObjectPtr.h"
#include "engine/EngineObjects.h"
#include "settings/CameraOption.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QTimer>

class CameraCallback;
class CCanvas;
class CCanvasShapeObject;
class DlgCameraCanvas;
class DlgCameraSetting;
class FrmCameraOptionMain;
class DlgCameraStreamToolbar;
class QAbstractButton;
class QAction;
class QImage;
class QMenu;
class QWidget;
class QWidgetAction;
class TopMostHintDlg;

// Process-wide owner of the webcam: opens the camera in the engine's camera
// window, keeps the webcam settings record, follows the engine's reports,
// device changes and errors, and hosts the settings dialog and the webcam
// recorder toolbar that work on the open camera. Runs on the GUI thread; the
// engine's reports arrive queued and are dropped when they come from a
// window that is no longer the current one.
class CameraManager : public QObject
{
    Q_OBJECT
public:
    // 0 overlay over a screen recording, 1 webcam recorder, 2 camera settings.
    enum Mode { ModeOverlay = 0, ModeRecorder = 1, ModeSettings = 2 };

    static CameraManager *instance();
    static void releaseInstance();

    // Opens the camera in a mode, or only switches the mode when the stored
    // camera is already open.
    void startCamera(int nMode);
    int getCameraMode() const { return m_nMode; }
    // The camera window exists, its open succeeded and no resolution change
    // is waiting.
    bool isCameraOpened() const;
    bool isOpened() const { return isCameraOpened(); }
    // An open waits for its result.
    bool isCameraOn() const { return m_bOpenPending; }
    bool isSettingDlgOpen() const { return !m_pSettingDlg.isNull(); }
    void showCameraWindow(bool bShow, bool bRaise);
    bool isCameraWindowShown() const { return m_bWindowShown; }
    // The device last given to the engine; empty before the first open.
    QString cameraId() const { return m_strOpenDeviceId; }
    // Whether the camera window may be brought to the front, and whether its
    // right-click menu works (both off while a dialog of the home window
    // sits over it).
    void setRaiseAllowed(bool bAllowed) { m_bRaiseAllowed = bAllowed; }
    bool isRaiseAllowed() const { return m_bRaiseAllowed; }
    void setContextMenuEnabled(bool bEnabled) { m_bContextMenu = bEnabled; }
    bool isContextMenuEnabled() const { return m_bContextMenu; }
    // The parent of the settings dialog (the Preferences dialog); null for
    // none.
    void setSettingDlgParent(QWidget *pParent) { m_pSettingDlgParent = pParent; }
    // The window the camera's messages belong to when no dialog of its own
    // is open.
    void setParentWindow(QWidget *pParent) { m_pParent = pParent; }

    // The camera's sizes as "WxH" (no zero side); *pDefIndex gets the
    // position of the stored size in the list (0 when absent).
    QStringList supportedResolutionList(int *pDefIndex);
    void setResolution(const QString &strRes);
    void SetResolution(int nWidth, int nHeight);
    void getCurrentResolution(int *pWidth, int *pHeight) const;
    CameraOption option() const { return m_option; }

    int getFlipType();
    void flip(int nAxis);
    void setFlipType(int nFlipType);
    void setOpacity(int nPercent);
    void setDenoise(int nLevel);
    void setShape(int nShape);
    void showPropertyPage();

    void showCameraSettingDlg();
    void closeSettingDlg();
    // Starts the webcam recorder's recording; false without its toolbar.
    bool startWebcamRecording();
    // The recorder toolbar starts and stops through these.
    void startCameraRecord();
    void stopRecord();
    // Leaves the webcam-recorder mode when it is not recording.
    void quitCameraRecorder();
    void updateToolbarPauseState();
    void syncTrayFloatAction();

    // The menu of the home window's webcam buttons; created on first use.
    QMenu *getWebcamMenu();
    void retranslateWebcamMenu();

    // ---- Placement ----
    // The camera window's rectangle; without a camera a 608x342 one in the
    // middle of the display.
    QRect renderWindowRect();
    // The size of the camera window for a picture of w x h beside a panel
    // of the given width: as wide as the panel (a smaller picture is shown
    // larger), in the picture's proportions.
    static QSize fitWindowSize(int nPanelWidth, int w, int h);
    // The same beside a panel of the given size laid out low on the display,
    // made smaller where it would reach above the display's top.
    static QSize besidePanelSize(const QSize &panel, int w, int h);
    // The width the recorder toolbar (ModeRecorder) or the settings dialog
    // (ModeSettings) is made at: the skin's width for the camera window at
    // this zoom, so the two line up; never narrower than the panel's own.
    static int panelWidth(int nMode);
    // Where a window of the given size first stands beside the home window
    // (rcHome, its frame) within the work area: on the side with the most
    // room, made smaller in its proportions where no side holds it whole,
    // never over the home window. In the middle of the area when the home
    // window is not on it.
    static QRect besideHomeRect(const QSize &size, const QRect &rcHome, const QRect &rcArea);
    // Puts the window's bottom-right corner at (x, y); a circle in a window
    // taller than wide puts its inscribed square there when compensating.
    void onMove2RightBottom(int x, int y, bool bCompensate);
    // Places the camera window above the settings dialog or the recorder
    // toolbar, the panel in the middle of the display.
    void layoutWithPanel();

    // ---- Photos and drawing ----
    // Saves a still of the open camera into the screenshots folder.
    void takePhoto();
    // Moves the picture into the canvas dialog at full size; the engine's
    // canvas, null when not possible (no camera, or already drawing).
    CCanvas *openCanvas();
    void closeCanvas();
    bool isInCanvas() const { return m_bInCanvas; }
    DlgCameraCanvas *canvasDialog() const;
    void updateCanvasViewport();
    void updateCanvasGeometry();
    void setCanvasScroll(int nHorizontal, int nVertical);

public slots:
    void closeCamera();
    void onWebcamOption();
    void onChangeCamera(const QString &strId);
    void onCameraBtnClicked(QAbstractButton *pButton);
    // A recording starts: bApply says whether the "Recording & Display"
    // choice applies (screen and locked-window recordings).
    void onCheckCamAdapter(bool bApply);
    void onRecordStopOrStart();
    void onRecordCompleted();
    void onHistoryDone();
    void onDeviceChange();
    void onAudioChange(bool) { }
    void onEnableDenoise(bool) { }
    void onSetDenoiseSigma(int nValue);
    void onSetDenoiseThreshold(int nValue);
    // The resolution guard ran out.
    void onChangeSetRes();
    // The recording area's box: dragged (true at the start, false at the
    // end), moved, or resized with its new top-left corner.
    void onDragingScreenCrop(bool bDrag);
    void onFollowRecordBox();
    void onUpdateOffset(QPoint ptTopLeft);
    // The camera window's context menu.
    void onTransparency(QAction *pAction);
    void onResetPos(QAction *pAction);
    void onStickyOnTop();
    void setTopMost(bool bTopMost);

signals:
    // 0 open in the overlay mode; 1 closed or failed; 2 no camera exists;
    // 3 the list changed and cameras are left.
    void canUseCamera(int nState);
    void hideMainwindow();
    void showMainwindow();
    // The webcam recorder switched the system sound or the microphone.
    void sigSpeakChange(bool bOn);
    void sigMicChange(bool bOn);
    void sigCamDisconnect();
    // The webcam options were asked for without any camera.
    void noCanUseCamera();
    void screenCavasEvent(bool bUndoEnabled, bool bRedoEnabled);
    void numberChanged(int n);
    void shapeSelected(CCanvasShapeObject *pShape);
    void textEditChanged(bool bOpen);
    void sgScrollTop();
    void sgScrollBottom();
    void sgScrollTo(int nLeft, int nTop);
    void sgEndCanvas();

private slots:
    void openResult(int hr);
    void errorOccurred(int hr);
    void resolutionChanged(int nWidth, int nHeight);
    void contextMenu(int x, int y);
    void posChanged(QRect rcWindow);
    void onPPageClose();
    void onCallClose();
    void onCallDisConnect();
    void onSettingDlgAccepted();
    void onRecorderToolbarAccepted();

private:
    CameraManager();
    ~CameraManager() override;

    void openCamera(const QString &strId);
    void handleOpenResult(int hr);
    void dropCallback();
    void runHistoryAfterRecording();
    // Whether a report comes from the current camera window's callback.
    bool isCurrentReport() const;
    void showOpeningTip();
    void closeTip();
    void showOpenError(const QString &strMessage);
    void sendErrorCode(int nCode);
    void applyRecordDisplay(bool bApply);
    void showWindow();
    void hideWindow();
    bool mayShowWindow() const;
    void placeOverlay();
    // Where the engine makes the overlay window: the stored rectangle with
    // the camera's proportions, else the default size in the middle.
    QRect overlayCreateRect() const;
    // The first place of the overlay window (none stored) for a window of
    // that size: beside the home window on the recorded display.
    QRect firstOverlayRect(const QSize &size) const;
    // In the recorder mode: the open window is not as wide as the window
    // made beside the recorder bar (it was made over the screen).
    bool needsWiderWindow();
    // The panel the camera window is made beside in this mode.
    QSize panelSize() const;
    void setCameraOffset(const QPoint &offset);
    void initWebcamMenu();
    void fillDevicePanel();
    void initContextMenu();
    QRect recordRect() const;
    bool followsRecordBox() const;
    void moveWindow(const QRect &rc, const char *pszWhat);
    void playPhotoAnimation(const QImage &image);
    void showRecorderToolbar();
    void leaveCanvas();
    void closeAfterLoss(bool bStopRecording);
    bool showMainAfterFailure() const;
    QWidget *messageParent() const;
    QRect currentWindowRect();
    void refreshDevicePanel();
    void warnCameraLoss(const QString &strText);

    // The identifiers of the cameras present now.
    static QStringList cameraIds();

    static CameraManager *s_pInstance;

    EngineObjectPtr<CCameraWindow> m_pWindow;
    CameraCallback *m_pCallback = nullptr;
    QString m_strOpenDeviceId;
    CameraOption m_option;
    int m_nMode = ModeOverlay;
    bool m_bOpened = false;
    bool m_bOpenPending = false;
    bool m_bReusedOpen = false;
    bool m_bWindowShown = false;
    bool m_bPropertyPageOpen = false;
    bool m_bResolutionChangePending = false;
    bool m_bInCanvas = false;
    bool m_bPendingClose = false;
    bool m_bIsTips = false;
    bool m_bDraggingRecordBox = false;
    bool m_bRaiseAllowed = true;
    bool m_bContextMenu = true;
    bool m_bLastAdapterArg = false;
    bool m_bHistoryOpen = false;
    int m_nCurWidth = 0;
    int m_nCurHeight = 0;
    QPointer<DlgCameraSetting> m_pSettingDlg;
    QPointer<DlgCameraStreamToolbar> m_pToolbar;
    QPointer<TopMostHintDlg> m_pTip;
    QPointer<QWidget> m_pSettingDlgParent;
    QPointer<QWidget> m_pParent;
    QPointer<QMenu> m_pWebcamMenu;
    QPointer<QMenu> m_pContextMenu;
    QPointer<QAction> m_pCloseAction;
    QPointer<FrmCameraOptionMain> m_pDevicePanel;
    QPointer<QWidgetAction> m_pPanelAction;
    QPointer<QAction> m_pPanelSeparator;
    QPointer<QAction> m_pSettingsAction;
    QPointer<DlgCameraCanvas> m_pCanvasDlg;
    int m_nPhotoCounter = 0;
    QString m_strLastPhotoStamp;
    QTimer m_tipTimer;
    QTimer m_resolutionGuard;
};
