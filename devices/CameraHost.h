#pragma once

#include <QString>

class CameraDrawTools;
class QFrame;
class QObject;
class QSystemTrayIcon;
class QWidget;

// What the webcam manager needs of the program around it: the recording's
// state and its start and stop, the program's boxes and usage statistics,
// the tray icon and the history window. The start-up
// installs the program's implementation; tests install one of their own.
// Without one installed the manager uses this base, which records nothing,
// shows nothing and logs what it was asked.
class CameraHost
{
public:
    virtual ~CameraHost() = default;

    // The installed host (never null: the quiet base when none is installed).
    static CameraHost *instance();
    // Installs a host (not owned); nullptr goes back to the quiet base.
    static void setInstance(CameraHost *pHost);

    // ---- The recording ----
    // Between a recording's start and stop; started and not paused.
    virtual bool isRecordStarted();
    virtual bool isRecording();
    // 1 screen, 2 window, 3 webcam, 4 phone.
    virtual int recordSource();
    virtual bool hasVideoRecorder();
    virtual bool hasRecordedTwoSeconds();
    // Stops the running recording quietly (no completion signal).
    virtual void stopRecord();
    // Prepares and starts a recording of the camera's picture at its size;
    // false when it did not start (the user has been told).
    virtual bool startCameraRecord(QWidget *pToolbar, int nWidth, int nHeight);
    virtual void pauseRecord();
    virtual void resumeRecord();

    // ---- What the webcam recorder's toolbar follows and asks ----
    // The recording controller, whose signals the toolbar follows by name
    // (sigUpdateInfo, sigStopUpdateInfo, sigCheckStop, sigStarted,
    // sigRecCompleted, sigErrorOccur, sigAudioMeter and the canvas events);
    // null: there is none.
    virtual QObject *recorder();
    // Checks the output folder before a start; false when it is refused
    // (the user has been told).
    virtual bool checkOutputFolder();
    virtual int recordSeconds();
    virtual void startAudioMeter();
    virtual void stopAudioMeter();
    // Goes on in the next segment file.
    virtual void nextSegment();
    virtual QString soundUnstableTip();
    // The record-length and segment panel, and its answer to one tick:
    // 0 go on, 1 next segment, 2 stop.
    virtual QFrame *createSegmentPanel(QWidget *pParent);
    virtual int checkStop(QFrame *pPanel, qint64 nSeconds, qint64 nMegabytes);
    // The drawing toolbar of the recorder's Edit page (owned by pParent);
    // null: no drawing.
    virtual CameraDrawTools *createDrawTools(QWidget *pParent);
    // The hotkey hub, whose hotkeyPressEvent(int) the toolbar follows; null: none.
    virtual QObject *hotkeys();

    // ---- The shell ----
    // The camera privacy guide (error report box of kind 2): 1 when the
    // user asks to try again.
    virtual int privacyGuide();
    // A usage statistics event of category "c_recorderbehavior".
    virtual void sendEvent(int nType, const QString &strAction, const QString &strLabel);
    virtual void trayCameraState();
    virtual void trayStartEnabled(bool bEnabled);
    virtual void trayHideAllActions();
    // Emits the tray's own request to show or hide the floating panel.
    virtual void trayFloatPanel(bool bShow);
    // The tray icon (its signals startTriggered, pauseTriggered,
    // resumeTriggered, stopTriggered, showFloatTriggered, hideFloatTriggered
    // are followed by name); null: no tray.
    virtual QSystemTrayIcon *trayIcon();
    virtual void trayFloatPanelHidden(bool bHidden);
    // Widths before the display zoom of the camera window beside the
    // webcam recorder toolbar and beside the camera settings dialog.
    virtual int cameraRecordBarWidth();
    virtual int cameraSettingWidth();

    // ---- Windows of other parts ----
    // Runs the post-recording history window modally (again as long as it
    // asks for it) with its "Record Again" button.
    virtual void runHistoryWindow();
    // Closes a running history window.
    virtual void closeHistoryWindow();
};
