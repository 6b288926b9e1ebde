#pragma once

#include "engine/EngineObjectPtr.h"
#include "engine/EngineObjects.h"
#include "engine/EngineTypes.h"
#include "history/HistoryFileUtils.h"
#include "recording/core/WindowsInfo.h"
#include "mainwindow/HomeShell.h"
#include "settings/BorderStyle.h"
#include "settings/RecordType.h"

#include <QList>
#include <QMainWindow>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QUuid>

#include <memory>

class CustomLEDFrame;
class DlgLockApplication;
class DlgPaintToScreen;
class DlgSnapshot;
class DlgVideoRecordContorl;
class PanelAhead;
class EndRecord;
class HistoryWindowAhead;
class QLabel;
class DlgRecToolbar;
class RecToolbarHost;
class ScreenCropCallback;
class ScreenSelectCallback;
class QToolButton;
class DlgGameGuide;
class DlgMirrorRecorder;
class DlgWatermarkManage;
class OptionDialog;
class QAbstractButton;
class QAction;
class QFrame;
class QMenu;
class QTimer;
class WhaterMarkMenuDlg;

namespace Ui {
class MainWindow;
}

// The recorder's home window. Its whole widget tree comes from the generated
// form; the shell window lays the central widget into its own client area
// and never shows this window itself. The shell, the floating bar, the tray
// and the hotkeys reach the recording functions through the slots below.
//
// The sub-windows whose own classes are not part of the program yet are held
// as plain widgets: the home window only shows, hides, raises and deletes
// them.
class MainWindow : public QMainWindow
{
    Q_OBJECT
    Q_PROPERTY(QString defaultGameIcon READ defaultGameIcon WRITE setDefaultGameIcon)
    Q_PROPERTY(QString defaultWindowIcon READ defaultWindowIcon WRITE setDefaultWindowIcon)
    Q_PROPERTY(int maxPresetContWidth READ maxPresetContWidth WRITE setMaxPresetContWidth)
    Q_PROPERTY(int menuSnapLeft READ menuSnapLeft WRITE setMenuSnapLeft)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor)
    Q_PROPERTY(int borderWidth READ borderWidth WRITE setBorderWidth)
    Q_PROPERTY(int btnWatermarkWidth READ btnWatermarkWidth WRITE setBtnWatermarkWidth)
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    Ui::MainWindow *form() const { return ui; }

    // ---- Style properties (set by the skin) ----
    QString defaultGameIcon() const { return m_strDefaultGameIcon; }
    void setDefaultGameIcon(const QString &strPath);
    QString defaultWindowIcon() const { return m_strDefaultWindowIcon; }
    void setDefaultWindowIcon(const QString &strPath);
    int maxPresetContWidth() const { return m_nMaxPresetContWidth; }
    void setMaxPresetContWidth(int nWidth) { m_nMaxPresetContWidth = nWidth; }
    int menuSnapLeft() const { return m_nMenuSnapLeft; }
    void setMenuSnapLeft(int nLeft) { m_nMenuSnapLeft = nLeft; }
    QColor borderColor() const { return m_border.color; }
    void setBorderColor(const QColor &color);
    int borderWidth() const { return m_border.width; }
    void setBorderWidth(int nWidth);
    int btnWatermarkWidth() const { return m_nBtnWatermarkWidth; }
    void setBtnWatermarkWidth(int nWidth) { m_nBtnWatermarkWidth = nWidth; }

    // ---- What the shell calls after creating the window ----
    void setMainWindowBase(HomeShell *pShell);
    void initAudioMenus();
    void initWebcamControls();
    void initGameMenus();
    void connectMirrorManager();
    void initCoreProperty();

    QMenu *getMenuCustom() const;
    QMenu *getMenuShotMenu() const;
    QMenu *getGameSelectMenu() const { return m_pGameMenu; }
    QString elidedSelectGameText() const;
    QString elidedSelectWindowText() const;
    QAction *getActionOptions() const;

    // A recording of the home window runs.
    bool isRecording() const { return m_bRecording; }
    bool isStartPending() const { return m_bStartPending; }
    void setRecording(bool bRecording) { m_bRecording = bRecording; }
    void setScreenshot(bool bScreenshot) { m_bScreenshot = bScreenshot; }
    void createScreenSelectCallback();
    // The text on the button, elided in the middle when it is wider than the
    // watermark button's width (zoomed); the whole text then is the tip.
    void setElidedText(QAbstractButton *pButton, const QString &strText);

    // ---- Recording modes ----
    void applyRecordType(RecordType type);
    void updateModeState(RecordType type);
    void showModePage(RecordType type);
    void initDefaultMode();
    void switchToVideoMode();

    // ---- Showing, hiding and sub-windows ----
    bool hasNoSubWindow() const;
    void hideMainForDialog(QWidget *pDialog, bool bDestroyAdjustBox);
    void closeSubWindows(bool bDestroy);
    void restoreMainOrMini();
    void showModeGuide(bool bForce);
    void showGameMenu(bool bTips);

    // ---- Adjust box and recording toolbar ----
    // Minimises the toolbar with the shell (the shell's minimise).
    void closeRecToolbar();
    // The toolbar was minimised: meters off, shell minimised, box hidden.
    void onRecToolbarClosed();
    void destroyAdjustBox();
    void saveSettings();
    void showAdjustBoxWhenHidden();
    void hideAdjustBoxWhenHidden();
    void applyTopMostToToolbar();
    void refreshAdjustBox();
    void setRecToolbarTopMost(bool bTop);
    // The area in the inclusive form, in the capture display's coordinates.
    void showAdjustBox(const QRect &rcArea);
    void setAdjustBoxVisible(bool bVisible);
    void ensureRecToolbar();
    void showRecToolbar();
    void closeToolbarMagnifier();
    QMenu *createResolutionMenu(QToolButton *pButton);
    DlgRecToolbar *recToolbar() const;
    bool hasAdjustBox() const { return bool(m_pAdjustBox); }
    // Stops a running recording because a display changed, through the
    // control panel's stop, and says why.
    void stopRecordingForDeviceChange(const char *pszTag);
    // Runs the scheduled task with that identifier, when the scheduling
    // program announced it: its preset starts a second later (a minute for
    // an early start) with the task's auto-stop and segment settings. Held
    // until the task list arrives; refused while the program is busy.
    void runByTask(const QString &strName);

public slots:
    void onActionOptionsClicked();
    void closeOptionDlg();
    void onOptionsAduio();
    void onNowOpenOptionsAduio();
    void onShowOptionsDlg(int nPage);
    void onLock();
    void onFullScreen();
    void onSizeChanged(bool bEditWidth);
    void onskinChanged();
    void onBtnRecClicked();
    void onStartRec(bool bCheckCanRec = true);
    void onFastRecordTest();
    void onSelectRecRegion();
    void onCustomMenu(QAction *pAction);
    void onHandleShotMenu(QAction *pAction);
    void onCheckCurSelectWindow();
    void onLockApp();
    void onRejectLockApp();
    void onAcceptLockApp();
    void onTaskClicked();
    void onTaskClose();
    void onResetRecord();
    void onRecordDone();
    void onHistoryDone();
    bool onCheckCanRec();
    void startWebcamRecording();
    void onReinitGameHW();
    void onGameSelected(WindowsInfo info);
    void onEditExclusions();
    void releaseDlgSnapshot();
    void onPaintToScreen(const QImage &img);
    void releasePaintToScreen();
    void onChangeScreen(int nIndex);
    void initEndReocrdDlg();
    void onShowHistory();
    void onShowPreview(const HistoryFileUtils::HistoryFileInfo &info);
    void onAddListItem(const HistoryFileUtils::HistoryFileInfo &info);
    void onRecordError();
    void onScreenSelected();
    void onCheckDisplayChange();
    void onCheckDisplayRectChange();
    void onAudioChange(bool bRender);
    void onDefultAudioRenderStateChanged(int nState);
    void onDefultAudioCaptureStateChanged(int nState);
    void onAudioCaptureSelectDeviceChanged();
    void onAudioRenderDefultDeviceChanged();
    void onLedShowChanged(bool bShow);
    void onCameraStateChange(int nState);
    void onDragingScreenCrop(bool bDrag);
    void ledShow();
    void ledHide();
    void onAMWaterMarkClicked();
    void onWatermarkManageFinished();
    void onShowWhaterMarkMenuDlg();
    void onPopViewListItemClicked(int index, QString qsName, int oldIndex);
    void onShowSegmentMenu();
    void onCloseMirrorRecorder();
    void slFoundEnableTask(bool bFound);
    void onRunningTaskChanged();
    void onEarlyStartTimeout();
    void startScheduledRecording();
    void startWebcamTaskLater();
    void onUseLastRecordClicked(bool bChecked);
    void onShowOptionMenu();
    // Leaves the home window's area and webcam and writes all settings.
    void onBtnHomeClicked();

    void onPresetSelected(QUuid uuid);
    void onPresetManagerOpened();
    void onPresetManagerClosed();
    void onShowMainOrMini(bool bRestoreArea);
    void onTrayActivated(int nReason);

    // Sources (the display, webcam and sound work fills them in).
    void onDisplaySwitch(bool bOn);
    void onWebcamSwitch(bool bOn);
    void onSystemSoundSwitch(bool bOn);
    void onMicrophoneSwitch(bool bOn);
    void onBtnUseAudioClicked(bool bOn);
    void onBtnUseMicClicked(bool bOn);
    void onRecToolBarSettingChanged();
    void onRecordAreaChanged(const QRect &rc);

    // Hotkeys and the tray.
    void onRecordStopOrStart();
    void onHotKeyPause();
    void onHotKeyShot();
    void onHotKeyLongShot();
    void onHotKeyMenuShot();
    void onHotKeyWebcam();
    void onHotKeyPanel();
    void onHotKeyRecToolBar();
    void cancelToolbarWindowSelect();
    void onCapturedAllWindowChanged(bool bCaptured);
    void recreateHistoryDlg();
    void onRecToolbarRectChanged();
    void onNoCameraUsable();
    void onWebcamButtonClicked();

signals:
    // A recording mode has been applied to the form.
    void inited();
    void updateGameIcon(const QPixmap &pixmap);
    void updateWindowIcon(const QPixmap &pixmap);
    // The applied RecordType, for the floating mini window.
    void updateFolatUI(int nRecordMode);
    // A scheduled task was asked to run (runByTask was called).
    void sgTaskStarted(const QString &strName);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    friend class TestMainWindow;

    // Construction steps.
    void installModeRowFilters();
    void alignAreaButtons();
    void initPhoneEntry();
    void initMenus();
    void connectFormRows();
    void connectDeviceRows();
    void connectServiceRows();
    void connectLedRows();
    void initPresetMenus();
    void initDisplayList();
    void applyStoredLevels();
    void storeMachineId();
    void initBottomBar();
    // The computed texts that a language change resets.
    void retranslateComputedTexts();

    // Feature entry points (MainWindowEntries.cpp).
    void initEntries();
    void initWatermarkMenu();
    void refreshWatermarkButton();
    void updateSegmentButton();
    // The screen point under the left edge of the widget that sent the
    // signal, where its drop-down opens; false without a sending widget.
    bool pointUnderSender(QPoint &ptGlobal) const;

    void onInited();

    // Starting and finishing a recording.
    QWidget *activeWindowForBoxes();
    bool isExcludedPlayerRunning() const;
    QString checkLockedWindow();
    void applyStartOptions();
    void startWithPanel(RecordType type);
    void startWebcamOnly();
    // The webcam recorder's recording, once the camera's open request has
    // been answered; bTask: a scheduled task asked for it.
    void startWebcamWhenReady(bool bTask);
    void destoryDlgToolBar();
    void runCountdownAndStart(RecordType type);
    void connectPanel(DlgVideoRecordContorl *pPanel);
    void releasePanel();
    DlgVideoRecordContorl *takePanel();
    void showHistoryWindow(bool bFromHistoryCommand);
    // Hotkeys and screenshots.
    bool isWebcamRecorderMode() const;
    bool isPhoneMode() const;
    bool routedElsewhere(const char *pszAction) const;
    bool isHistoryAsking() const;
    QList<QRect> partsKeptAbove() const;
    void startExtendedShot(bool bLong);
    void createDlgSnapshot();
    void reconnectAfterSnapshot(DlgSnapshot *pTool, bool bShellVisible, bool bMiniVisible);
    // Targets.
    QString elidedTitle(const QString &strText) const;
    QPixmap targetPicture(ScWindow hWindow, const QString &strDefaultIcon) const;
    QPixmap showTarget(QToolButton *pButton, QLabel *pLabel, const WindowsInfo &info,
        const QString &strDefaultIcon, const QString &strDefaultText);
    void finishLockDialog();
    void onModeRowReleased(QObject *watched);
    void setPresetButtonText(const QUuid &uuid);
    void restylePresetButton(RecordType type);
    void applyCameraState(RecordType type);
    void applySoundState();
    void showGameTips();
    QPoint gameMenuPoint(bool bTips) const;
    void runGameMenu(QMenu *pMenu, const QPoint &pt);
    void raiseSubWindows();
    QWidget *shellWindow() const;
    bool isShowingRecorderPage() const;
    // Deletes the sub-window, or hides it when the home window's sub-windows
    // hide with it.
    void hideOrDelete(QWidget *pWindow, bool bDestroy, bool bHideMain);

    // Scheduled tasks (MainWindowTasks.cpp).
    void connectTaskServer();
    bool isBusyForTask() const;
    void queueTaskStart();

    // What the home window asks of neighbours whose own work comes later.
    void enterWebcamMode();
    void showMirrorWizard();
    void setWebcamButtonState(bool bOn);
    void setDisplayControlsEnabled(bool bEnabled);
    bool hasMicDevice() const;
    bool hasSpeakerDevice() const;
    void stopLedMeter(CustomLEDFrame *pLed);
    void updateLevelBars();

    // Sound sources (MainWindowAudio.cpp).
    void reselectMicDevice();
    void selectStoredDevice(bool bMic);
    bool isLedPageShown() const;
    void runLedByRule(CustomLEDFrame *pLed, bool bSourceOn);
    void setSoundControls(bool bMic, bool bOn);
    void updateShotMenuTexts();
    bool isSegmentDialogOpen() const;
    void showSegmentDialog();
    void hideSegmentDialog();
    void quitSnapshotTool();
    void closeHistoryPreview();
    bool isHistoryHandedToEditor() const;
    void refreshGameChooser();
    // Area and sources.
    void showAdjustArea(ScRect area);
    bool canShowAdjustBox() const;
    void startScreenSelection();
    void createCropCallback();
    void createRecToolbar();
    void rebuildDisplayList();
    void showNoCameraWarning();
    void updateCurrentAreaText(int nWidth, int nHeight);

    Ui::MainWindow *ui = nullptr;
    HomeShell *m_pShell = nullptr;
    QPointer<DlgVideoRecordContorl> m_pControlPanel;
    QPointer<DlgRecToolbar> m_pRecToolbar;
    std::unique_ptr<RecToolbarHost> m_pToolbarHost;
    int m_nMenuSnapLeft = 65;
    QPointer<EndRecord> m_pHistoryWindow;
    // The next window after a recording, made while the program was quiet.
    HistoryWindowAhead *m_pHistoryAhead = nullptr;
    PanelAhead *m_pPanelAhead = nullptr;
    bool m_bRecording = false;
    bool m_bStartPending = false;
    EngineObjectPtr<CScreenCropBox> m_pAdjustBox;
    ScreenCropCallback *m_pCropBoxCallback = nullptr;
    ScreenSelectCallback *m_pScreenSelectCallback = nullptr;
    bool m_bAdjustBusy = false;
    bool m_bAdjustPending = false;
    ScRect m_rcPendingArea;
    bool m_bDragging = false;
    QMenu *m_pSoundMenu = nullptr;
    QMenu *m_pMicMenu = nullptr;
    QTimer *m_pMeterTimer = nullptr;
    QString m_strDefaultGameIcon;
    QString m_strDefaultWindowIcon;
    QPointer<DlgSnapshot> m_pSnapshotTool;
    QList<DlgPaintToScreen *> m_lstPinnedImages;
    int m_nMaxPresetContWidth = 100;
    bool m_bScreenshot = false;
    // The locked window and the part of it to record.
    ScWindow m_hCapturedWindow = 0;
    ScRect m_rcCrop{};
    ScWindow m_hGameWindow = 0;
    QWidget *m_pGameChooser = nullptr;
    QMenu *m_pGameMenu = nullptr;
    QMenu *m_pGameGuideMenu = nullptr;
    DlgGameGuide *m_pGameGuide = nullptr;
    bool m_bGameMenuOpen = false;
    QPointer<QWidget> m_pTaskDialog;
    QPointer<OptionDialog> m_pOptionsDialog;
    QPointer<DlgLockApplication> m_pLockAppDialog;
    WhaterMarkMenuDlg *m_pWatermarkMenu = nullptr;
    QPointer<DlgMirrorRecorder> m_pMirrorWizard;
    QPointer<DlgWatermarkManage> m_pWatermarkManager;
    BorderStyle m_border;
    QTimer *m_pTaskTimer = nullptr; // the early start's wait
    QUuid m_taskPresetUuid;
    QString m_strPendingTask;
    int m_nEarlyStartMs = 59000;
    int m_nTaskStartDelayMs = 1000;
    bool m_bGuidePending = false;
    bool m_bMetersAllowed = true;
    int m_nBtnWatermarkWidth = 220;
};
