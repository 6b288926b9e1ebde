#pragma once

#include "Framework/ui/YkDialogBase.h"
#include "engine/EngineTypes.h"
#include "recording/core/MoveEchoes.h"

#include <QElapsedTimer>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSystemTrayIcon>

class CCanvas;
class CCanvasShapeObject;
class DlgRecFloat;
class FullScreenWatcher;
class GwColor;
class GwWindowMenu;
class QAbstractButton;
class QMenu;

namespace Ui {
struct DlgVideoRecordContorl;
}

// The control panel of a screen, window, game or sound recording: a
// frameless bar that stays on top, with Pause, Resume and Stop, the time
// and size, Snapshot, three buttons that open a tool area below the bar
// (auto-stop and segments, the drawing toolbar, further options), a button
// that swaps the bar for the small floating panel and one that hides it to
// the tray.
//
// One panel exists per recording. The start path creates it without a
// parent (or takes one made ahead, see makeAhead), prepares the recording
// with one of createVideoRecord,
// createGameRecord or createAudioRecord, runs the countdown, calls
// showWindow and startRecord, and releases it with onRelease (deferred
// deletion) afterwards; hold it only through a QPointer.
class DlgVideoRecordContorl : public YkDialogBase
{
    Q_OBJECT
    Q_PROPERTY(QString strWarnColor READ warnColor WRITE setWarnColor)

public:
    explicit DlgVideoRecordContorl(QWidget *parent = nullptr);
    ~DlgVideoRecordContorl() override;

    // A panel made ahead, hidden, while the program is quiet: its widgets,
    // laid out, with their window, but no options read and deaf to the
    // tray, the hotkeys and the recording controller. Making a panel styles
    // a large tree of widgets, which held the GUI thread 80-150 ms on a busy
    // machine when it was made at the start. The start that takes it calls
    // takeOptions first.
    static DlgVideoRecordContorl *makeAhead();
    // Reads the recording's options (floating panel, opacity, sound levels,
    // excluded windows, mode keys, pointer mode, auto-stop) and joins the
    // shared objects. The ordinary constructor does this itself.
    void takeOptions();
    bool isMadeAhead() const { return m_bMadeAhead; }

    // ---- Preparing and starting ----
    // The screen, a region or the chosen window ("Video" files).
    bool createVideoRecord();
    // A game: a full-screen game as the screen, else its window ("Game").
    bool createGameRecord();
    // Sound only ("Audio"); false when neither sound source is on.
    bool createAudioRecord();
    // Starts the prepared recorder after the countdown; always true.
    bool startRecord();
    // Hides the panel while a full-screen game is recorded.
    void hideForFullScreenApp();

    // ---- Running and stopping ----
    // The pause hotkey: pauses a running recording, resumes a paused one.
    void onPauseOrResume();
    // The stop came from a button, the tray, the floating panel, a close
    // or the segment panel.
    bool isUserStopped() const { return m_bUserStopped; }
    // The recording is cut into segments by the auto-stop settings.
    bool isSegmentRecording() const;

    // Disconnects the panel from the shared objects and schedules its (and
    // its floating panel's) deletion.
    void onRelease();
    // True after onRelease until the next panel is constructed.
    static bool isPanelReleased();

    // ---- Drawing toolbar ----
    // The toolbar, made on its first need (Edit opened, a drawing key).
    GwColor *editBar();
    // Measures a toolbar while the program is idle, so that the next panels
    // can leave theirs until Edit is opened and still take its size.
    static void measureEditBarAhead();

    // ---- Placement ----
    // Moves (and in bar mode sizes) the panel; in float mode moves the
    // floating panel.
    void setPanelPos(int x, int y, int w, int h);
    // Puts the bar beside the recording rectangle; acts once per panel.
    void placeBesideRecordRect();
    // The place of the floating panel beside the recording rectangle; the
    // null rectangle without a video recorder or floating panel.
    QRect getFloatPanelRect();
    // The work area of the display in use.
    QRect getWorkArea();
    // Moves the panel back into the work area, remembering where it was.
    void keepInWorkArea();
    // A request to bring the program's window forward (the panel shows
    // itself unless the countdown runs).
    void onShowRequest();

    QString warnColor() const { return m_strWarnColor; }
    void setWarnColor(const QString &strColor) { m_strWarnColor = strColor; }

    // The floating panel, when one was made (null otherwise).
    QWidget *floatPanel() const;
    bool isFloatMode() const { return m_bFloatMode; }
    bool isExpanded() const { return m_bExpanded; }
    int currentTool() const { return m_nCurTool; }
    bool isToolActive() const { return m_bToolActive; }

public slots:
    void onResumeClicked();
    void onRecordStop();
    void onPauseClicked();
    void onUserClickedStop();
    // A stop the user asked for: at once, or, in the recording's first two
    // seconds, as soon as they are over (the panel shows it is coming).
    void requestStop();
    bool isStopPending() const { return m_bStopPending; }
    void onTrayClicked();
    void showWindow();
    void hideWindow();
    void onIconActivated(QSystemTrayIcon::ActivationReason reason);
    void updateRecordInfo(const QString &strTime, const QString &strSize);
    void StopUpdateRecordInfo(bool bStop);
    void onStartCanvas(int nShape);
    void onStopCanvas(bool b);
    void onRedo();
    void onUndo();
    void onClear();
    void onCanUseCamera(int nState);
    void onSaveFramePos();
    void onLoadFramePos();
    void onHotkeyPressEvent(int i);
    void onSnapCompleted(const QString &strFilePath);
    void onRecCompleted();
    void onStarted();
    void appfullChange(bool b);
    void checkStop(qlonglong nSeconds, qlonglong nMegabytes);
    void onChangeDrawPicture();
    void onZoomScaleUp();
    void onZoomScaleDown();
    void onMouseMethodChanged();
    void onShowMouseMethodHelpDlg();
    void onHighFocusChangedUI(bool bFocus);
    void onZoomChangedUI(bool bZoom);
    void onAudioMeter(bool bMic, float fMeter);
    void onFloatClicked();

signals:
    // The recording is over and the panel is done (user stop or normal
    // completion); not emitted for an error stop or after onRelease.
    void recordDone();
    void webcamClicked();
    // The game window to record no longer exists.
    void gameHwNotOpen();
    void sigErrorOccur();

protected:
    bool eventFilter(QObject *pWatched, QEvent *pEvent) override;
    void keyPressEvent(QKeyEvent *pEvent) override;
    void closeEvent(QCloseEvent *pEvent) override;
    void showEvent(QShowEvent *pEvent) override;
    void hideEvent(QHideEvent *pEvent) override;
    void moveEvent(QMoveEvent *pEvent) override;
    void followPlace(QMoveEvent *pEvent);
    QPoint placedPos() const;

private slots:
    void onPageButtonClicked();
    void onTextEditChanged(bool bOpen);
    void onDelShape();
    void onScreenCanvasEvent(bool bUndoEnabled, bool bRedoEnabled);
    void onShapeSelected(CCanvasShapeObject *pShape);
    void onZoomReset();
    void onZoomSliderAction();
    void onCameraClicked();
    void onCameraLost();
    void onMuteClicked();
    void onVolumeChanged(int nType, bool bMute, float fLevel);
    void onVolumeSliderChanged(int nValue);
    void onWindowListClicked();
    void onExcludeWindowChanged(ScWindow hWindow, bool bChecked);
    void onShowRecBar();

private:
    struct WidgetsOnly
    {
    };
    DlgVideoRecordContorl(QWidget *parent, WidgetsOnly);

    // Drawing toolbar
    static GwColor *makeEditBar(QWidget *pParent);
    void placeEditBar();
    void connectEditBar();
    void resetEditTool();
    void closeEditPopups(bool bFocusToo);
    QWidget *editPlace() const;
    // Construction
    void connectFirstTable();
    void connectSharedTable();
    void connectPanelRows();
    void connectSharedObjects();
    void connectToolTable();
    void initSoundLevels();
    void initExcludeText();
    void initModeTexts();
    // States
    void collapseToolArea(bool bMove);
    void openToolArea(QAbstractButton *pSender);
    void setContentStyle(const QString &strStyle);
    void relayoutNow();
    void expandEditPage();
    void dropActiveTool(bool bKeepPrevious);
    void ensureFloatPanel();
    QPoint floatPanelPlace();
    void raiseToTop();
    void setPanelFlags(Qt::WindowFlags flags);
    // Placement
    void placeBottomRight();
    void foldBeforePlacing();
    QRect recordRectForPlacement() const;
    // Preparing
    bool bringWindowForward(WId hWindow);
    static bool isRecordable(WId hWindow);
    void prepareCameraAndSound(const VideoOption &prepared);
    void initZoomRange(const VideoOption &option);
    void validateRecordParam(int nCodecType, const QRect &rcRecord);
    void recordGameAsScreen(VideoOption &option, QRect &rcRecord);
    bool recordGameAsWindow(VideoOption &option, QRect &rcRecord, WId hWindow);
    // False when the panel went while it waited: touch nothing of it then.
    bool waitFor(int nMs);
    // Progress
    void checkForbiddenPlayer();
    // Tools
    void setMouseMode(int nMode, bool bFromUser);
    void applyPicture();
    void updateExcludeText();
    void setSoundButtons(int nType, bool bMuted, bool bSetSlider);
    static bool isHighPerformance();

    Ui::DlgVideoRecordContorl *m_pUi;

    CCanvas *m_pCanvas = nullptr;
    bool m_bHiddenToTray = false;
    bool m_bVideo = true;
    bool m_bGame = false;
    bool m_bRedoEnabled = false;
    bool m_bUndoEnabled = false;
    bool m_bToolActive = false;
    int m_nCurTool = 0;
    int m_nPreTool = 0;
    QAbstractButton *m_pCurPageButton = nullptr;
    QRect m_rcSaved;
    QPoint m_ptEdit;
    QPoint m_ptRecSegment;
    QPoint m_ptOtherOpt;
    WId m_hTarget = 0;
    bool m_bSpeakerMuted = false;
    bool m_bMicMuted = false;
    QPointer<GwWindowMenu> m_pWindowList;
    QPointer<QMenu> m_pWindowListMenu;
    bool m_bUserStopped = false;
    bool m_bStopPending = false;
    QPointer<FullScreenWatcher> m_pFullWatcher;
    bool m_bPreFullScreen = false;
    bool m_bFullScreen = false;
    QList<ScWindow> m_lstExcluded;
    int m_nDisplayIndex = 0;
    CCanvasShapeObject *m_pSelectedShape = nullptr;
    bool m_bTextEditOpen = false;
    QString m_strWarnColor;
    bool m_bExpanded = false;
    QPointer<DlgRecFloat> m_pFloat;
    bool m_bFloatMode = false;
    bool m_bFloatAtStart = false;
    bool m_bFirstShow = true;
    bool m_bPlacedOnce = false;
    bool m_bClamping = false;
    MoveEchoes m_moveEchoes;
    QElapsedTimer m_moveClock;
    // Where the program last put the bar while the window manager takes a
    // newly shown bar in (see followPlace).
    QPoint m_ptPlaced;
    QElapsedTimer m_placeHeld;
    bool m_bReleased = false;
    bool m_bRecordStarted = false;
    bool m_bMadeAhead = false;
};
