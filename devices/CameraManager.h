#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

class QMenu;
class QWidget;

// Process-wide owner of the webcam window. This first form keeps the state
// the shell reads; the webcam itself comes with the device work.
class CameraManager : public QObject
{
    Q_OBJECT
public:
    static CameraManager *instance();
    static void releaseInstance();

    // 0 overlay during a screen recording, 1 webcam recorder, 2 camera settings.
    int getCameraMode() const { return m_nMode; }
    // The camera window is open.
    bool isOpened() const { return m_bOpened; }
    void showCameraWindow(bool bShow, bool bRaise);
    bool isCameraWindowShown() const { return m_bShown; }
    // The device the camera window shows; empty until one was chosen.
    QString cameraId() const { return m_strCameraId; }
    // Whether the camera window may be brought to the front, and whether its
    // right-click menu works (both off while a dialog of the home window
    // sits over it).
    void setRaiseAllowed(bool bAllowed) { m_bRaiseAllowed = bAllowed; }
    bool isRaiseAllowed() const { return m_bRaiseAllowed; }
    void setContextMenuEnabled(bool bEnabled) { m_bContextMenu = bEnabled; }
    bool isContextMenuEnabled() const { return m_bContextMenu; }
    // Opens the camera in a mode (see getCameraMode).
    void startCamera(int nMode);
    void closeCamera();
    void closeSettingDlg();
    // An open request of the webcam recorder waits for its answer.
    bool isCameraOn() const { return false; }
    // Starts the webcam recorder's recording; false when it cannot start.
    bool startWebcamRecording();
    // Leaves the webcam-recorder mode when it is not recording.
    void quitCameraRecorder();
    // The menu of the home window's webcam buttons (choice of webcam and its
    // settings); created on first use.
    QMenu *getWebcamMenu();
    // The window the camera's own windows belong to.
    void setParentWindow(QWidget *pParent) { m_pParent = pParent; }

public slots:
    // The webcam's options were asked for.
    void onWebcamOption();
    // Switches the open camera to another device (its identifier).
    void onChangeCamera(const QString &strId);
    // A recording starts: bGameOrScreen says whether the webcam picture may
    // be laid over it (screen, locked window and game recordings).
    void onCheckCamAdapter(bool bGameOrScreen);
    // The recording area's box: dragged (true at the start, false at the
    // end), moved, or resized with its new top-left corner. The webcam
    // overlay follows the box once it exists.
    void onDragingScreenCrop(bool bDrag);
    void onFollowRecordBox();
    void onUpdateOffset(QPoint ptTopLeft);

signals:
    void hideMainwindow();
    void showMainwindow();
    // The webcam recorder switched the microphone or the system sound.
    void sigMicChange(bool bOn);
    void sigSpeakChange(bool bOn);
    // Whether the webcam can be used: 0 off, 1 on, 2 on but not usable,
    // 3 usable again.
    void canUseCamera(int nState);
    // The webcam in use went away.
    void sigCamDisconnect();
    // No camera is usable at all.
    void noCanUseCamera();

private:
    CameraManager() = default;
    static CameraManager *s_pInstance;
    int m_nMode = 0;
    bool m_bOpened = false;
    bool m_bShown = false;
    QString m_strCameraId;
    bool m_bRaiseAllowed = true;
    bool m_bContextMenu = true;
    QPointer<QMenu> m_pWebcamMenu;
    QPointer<QWidget> m_pParent;
};
