/*
 * Declares the shell as both a framework window and the HomeShell through which other code can
 * reach it without knowing this class. It holds the long-lived windows as plain pointers and a few
 * flags that outlast a single event. The shell stays the owner of the floating and home windows
 * whichever of them is visible: mini mode changes which window is shown and acts as dialog parent,
 * not who deletes what. Icon names arrive through the three properties, which a style sheet can
 * set.
 */
#pragma once

#include "Framework/ui/YkMainWindowBase.h"
#include "history/EditCommonInfo.h"
#include "mainwindow/HomeShell.h"

#include <QPointer>
#include <QSystemTrayIcon>

class DlgSkinChoose;
class FeedBackDialog;
class FrmTopMostMenu;
class GwFloatWindow;
class MainWindow;
class QAction;
class QFrame;
class QMenu;
class TaskServer;
class TitleTool;
namespace Ui {
// A different class from the global TitleTool above: this is the form that TitleTool::form()
// returns.
class TitleTool;
}

// The application's top-level window, the shell. It hosts the home window's
// central widget in its client frame, carries the title tools in its title
// bar, owns the tray icon's wiring, the floating mini window, the task
// hand-off server, the drop-down menu and the after-recording actions, and
// decides what closing the window does.
class MainWindowBase : public YkMainWindowBase, public HomeShell
{
    Q_OBJECT
    Q_PROPERTY(QString normalIcon READ normalIcon WRITE setNormalIcon)
    Q_PROPERTY(QString pauseIcon READ pauseIcon WRITE setPauseIcon)
    Q_PROPERTY(QString recordingIcon READ recordingIcon WRITE setRecordingIcon)
public:
    explicit MainWindowBase(QWidget *parent = nullptr);
    ~MainWindowBase() override;

    QString normalIcon() const { return m_strNormalIcon; }
    // Also passes the value to the tray, as the other two icon setters do.
    void setNormalIcon(const QString &strIcons);
    QString pauseIcon() const { return m_strPauseIcon; }
    void setPauseIcon(const QString &strIcons);
    QString recordingIcon() const { return m_strRecordingIcon; }
    void setRecordingIcon(const QString &strIcons);

    // Valid from the constructor until the shell is destroyed; callers must not delete it.
    MainWindow *mainWindow() const { return m_pMainWindow; }
    GwFloatWindow *getFloatWindow() const { return m_pFloatWindow; }
    // The parent of the program's dialogs: the floating window in mini mode.
    QWidget *getActiveWindow() override;
    QWidget *shellWidget() override { return this; }
    // Follows getActiveWindow, so the id belongs to the floating window in mini mode. It can
    // change while the program runs, so ask again instead of storing it.
    WId getActiveWinId() override;
    void hideMiniWindow() override;
    bool isMiniMode() const override { return m_bMiniMode; }
    void setTrayNormalState(bool bShowMainEntry) override;
    bool isTrayNormalState() const override;
    void hideTrayActions() override;
    void setUserAdminStart(bool bOn) override;
    bool isCountdownShowing() const { return m_bCountdownShowing; }
    TaskServer *taskServer() const { return m_pTaskServer; }
    QMenu *dropdownMenu() const { return m_pMenu; }
    Ui::TitleTool *titleToolForm() const { return m_pTitleToolUi; }
    void setFloatDisplayChecked(bool bChecked) override;
    void initDefaultMode();
    void showModeGuide(bool bForce);
    void setMenuActionsEnabled(bool bEnabled) override;

    // Connected to the task server, which passes on the name it has received.
    void runTaskByName(const QString &strName);
    void startDefaultPreset();
    void startGamePreset();
    void connectSkinChooser(DlgSkinChoose *pChooser);

    void updateTopMostToolTip();
    void applyTopMost(bool bTop) override;
    void showMainWindow(bool bDestroyAdjustBox);
    bool suspendComputer();

    // The countdown dialog reports while it is open; hotkeys wait meanwhile.
    Q_INVOKABLE void setCountdownShowing(bool bShowing);

    static QString getSocialLink(const QString &strBrand, bool bBrandOnly, const QString &strNetwork);
    QAction *addFollowUsEntry(QMenu *pMenu, const QString &strBrand, const QString &strNetwork);

    // Framework hooks.
    bool isRecordingBusy() override;
    // A start is on its way (the hotkey's start comes a moment after the key).
    bool isRecordingStarting() const;
    bool isInterruptForbidden() override;
    bool onLanguageChanging(const QString &strLanguage) override;
    bool onFeedbackRequested(bool bShow) override;
    void releaseObject(QObject *pObject) override;

public slots:
    void onDropdownShow();
    void onDropdownHide();
    void onMenuBtnClicked();
    void on_changeSkin() override;
    void onOpenFeedBackDialog();
    void onOpenLog();
    void onFollowUS(QAction *pAction);
    void onHotkeyPressEvent(int nIndex);
    void onShutdown();
    void onDoCompletedTask(int nTask);
    void onCapturedAllWindowChanged(bool bCapture);
    void onSetTopMost(bool bChecked);
    void onMiniMainUI() override;
    void onChangeTopMost(int nChoice) override;
    void onActQuick_learning();
    void onSwitchHighPerformance();
    // Not a minimise: it closes the recording toolbar and hides QWidget's function of this name.
    void showMinimized();

    void switchToMiniMode() override;
    void leaveMiniMode() override;
    void checkFreeMemory(QWidget *pParent) override;
    void showMiniHelp();
    void onTrayActive();
    void onTrayExit();
    void onCoreTerminated(int nExitCode);
    void onShowLowPerformanceWarn();
    void showHistoryFromFloat();
    void activateSkinByName(const QString &strSkin);

protected:
    bool eventFilter(QObject *pWatched, QEvent *pEvent) override;
    void keyPressEvent(QKeyEvent *pEvent) override;
    void closeEvent(QCloseEvent *pEvent) override;
    void showEvent(QShowEvent *pEvent) override;
    void hideEvent(QHideEvent *pEvent) override;
    void moveEvent(QMoveEvent *pEvent) override;
    void changeEvent(QEvent *pEvent) override;

private:
    void buildForm();
    void createMainWindow();
    void connectFloatWindow();
    void connectTray();
    void prepareMainWindow();
    void setupTitleTools();
    void buildDropdownMenu();
    void addFollowUsMenu();
    void registerEditCallbacks();
    void retranslateShell();
    // Returns true when the window was hidden or minimised instead of closed; the caller then
    // refuses the close event.
    bool hideToTray();
    // Saves settings and releases the camera and the tray, but does not end the event loop; the
    // caller does that.
    void quitApplication();
    void warnRecording();
    void sendNoMinimize();
    void setOnTop(bool bTop);
    // Use this instead of winId() for a window that has been shown, as winId() may name a window
    // that is gone.
    static WId currentWinId(QWidget *pWindow);
    // Has to run again whenever the native window may have changed; showEvent does so.
    void publishWindowHandle();

    void runCompletedTask(int nTask);
    void powerOffAfterCountdown();
    int runCountdown(int nTask);
    void endCountdown();
    void exitSoon();

    void onMergeHistoryRequested(EEditDlgType type, QVector<EditParam::HistoryFileInfo> &lstFiles);
    void onConversionResults(EEditDlgType type, QVector<EditParam::SCvtResultParam> lstResults);
    void onFeedbackFromEditor(EEditDlgType type, QWidget *pWidget);

    // A child of the shell, deleted by Qt. It is the parent of the home window's central widget.
    QFrame *m_pClient = nullptr;
    // Taken from m_pTitleTool, so it is not deleted separately and must not be used after that
    // object is gone.
    Ui::TitleTool *m_pTitleToolUi = nullptr;
    TitleTool *m_pTitleTool = nullptr;
    // Has no parent and is deleted in the destructor, like m_pTitleTool and m_pFloatWindow.
    MainWindow *m_pMainWindow = nullptr;
    QMenu *m_pMenu = nullptr;
    // A guarded pointer, because the dialog may be deleted before the shell is.
    QPointer<FeedBackDialog> m_pFeedback;
    GwFloatWindow *m_pFloatWindow = nullptr;
    // Chooses the window that receives tray clicks and serves as the parent of dialogs.
    bool m_bMiniMode = false;
    // This menu and the four actions below stay null until built, so test them before use.
    QMenu *m_pMenuFollowUs = nullptr;
    QAction *m_pActFacebook = nullptr;
    QAction *m_pActTwitter = nullptr;
    QAction *m_pActYouTube = nullptr;
    QAction *m_pActGuide = nullptr;
    // Set by the tray's exit and not cleared there, since the program is then on its way out.
    bool m_bExitRequested = false;
    // True from hiding to the tray until sendNoMinimize has reported the return or the exit.
    // Minimising on a desktop without a tray does not set it.
    bool m_bMinimizedToTray = false;
    TaskServer *m_pTaskServer = nullptr;
    bool m_bCountdownShowing = false;
    // Null until first needed, like m_pMenuSegment; the destructor tests both.
    FrmTopMostMenu *m_pTopMostMenu = nullptr;
    QMenu *m_pMenuSegment = nullptr;
    QString m_strNormalIcon;
    QString m_strPauseIcon;
    QString m_strRecordingIcon;
};
