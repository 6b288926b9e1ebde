#pragma once

#include "history/HistoryFileUtils.h"
#include "mainwindow/HomeShell.h"

#include <QMainWindow>
#include <QPixmap>

class QAction;
class QMenu;

// The recorder's home window. The shell window shows its central widget in
// its own client area and never shows this window itself; the shell and the
// floating bar reach the recording functions through the slots below.
//
// This first form carries the menus and the state the shell relies on; the
// recording modes, sources and dialogs come with the home window's own work.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    void setMainWindowBase(HomeShell *pShell) { m_pShell = pShell; }
    void initAudioMenus();
    void initWebcamControls();
    void initGameMenus();
    void connectMirrorManager();
    void initCoreProperty();

    QMenu *getMenuCustom() const { return m_pMenuCustom; }
    QMenu *getMenuShotMenu() const { return m_pMenuShot; }
    QMenu *getGameSelectMenu() const { return m_pMenuGame; }
    QAction *getActionOptions() const { return m_pActionOptions; }

    // A recording runs: set when it starts, cleared when it ends.
    bool isRecording() const { return m_bRecording; }
    void setRecording(bool bRecording) { m_bRecording = bRecording; }
    bool hasNoSubWindow() const { return true; }

    void hideMainForDialog(QWidget *pDialog, bool bDestroyAdjustBox);
    void closeRecToolbar();
    void onRecToolbarClosed();
    void ledHide();
    void destroyAdjustBox();
    void saveSettings();
    void showAdjustBoxWhenHidden();
    void hideAdjustBoxWhenHidden();
    void applyTopMostToToolbar();
    void refreshAdjustBox();
    void setRecToolbarTopMost(bool bTop);
    void switchToVideoMode();
    void restoreMainOrMini();
    void setScreenshot(bool bScreenshot) { m_bScreenshot = bScreenshot; }
    void closeSubWindows(bool bDestroy);
    void showAdjustBox(const QRect &rcArea);
    void initDefaultMode();
    void showModeGuide(bool bForce);
    // Runs the scheduled task of that name; refused while recording or
    // taking a screenshot.
    void runByTask(const QString &strName);

public slots:
    void onBtnRecClicked();
    void onActionOptionsClicked();
    void onOptionsAduio();
    void onHotKeyShot();
    void onHotKeyLongShot();
    void onHotKeyMenuShot();
    void onDisplaySwitch(bool bOn);
    void onWebcamSwitch(bool bOn);
    void onSystemSoundSwitch(bool bOn);
    void onMicrophoneSwitch(bool bOn);
    void onChangeScreen(int nIndex);
    void onTaskClicked();
    void onCustomMenu(QAction *pAction);
    void onLockApp();
    void recreateHistoryDlg();
    void onTrayActivated(int nReason);
    void onRecordStopOrStart();
    void onHotKeyPause();
    void onHotKeyWebcam();
    void onHotKeyPanel();
    void onHotKeyRecToolBar();
    void onScreenSelected();
    void cancelToolbarWindowSelect();
    void onCapturedAllWindowChanged(bool bCaptured);
    void onAddListItem(const HistoryFileUtils::HistoryFileInfo &info);

signals:
    void updateFolatUI(int nRecordMode);
    void updateGameIcon(const QPixmap &pixmap);
    void updateWindowIcon(const QPixmap &pixmap);
    // A scheduled task was started (runByTask accepted it).
    void sgTaskStarted(const QString &strName);

private:
    QWidget *shellWindow() const;

    HomeShell *m_pShell = nullptr;
    QMenu *m_pMenuCustom = nullptr;
    QMenu *m_pMenuShot = nullptr;
    QMenu *m_pMenuGame = nullptr;
    QAction *m_pActionOptions = nullptr;
    bool m_bRecording = false;
    bool m_bScreenshot = false;
};
