// The home window's entry points whose behaviour comes with the features
// behind them (sources, area, recording start, screenshots, tasks, history,
// watermarks, the adjust box). Each keeps the interface the shell, the
// floating bar, the tray and the hotkeys are wired to.
#include "mainwindow/MainWindow.h"

#include "Utility/Log.h"
#include "preferences/OptionDialog.h"
#include "settings/ParameterInfo.h"
#include "ui_MainWindow.h"

// ---- Preferences ----------------------------------------------------------------

void MainWindow::onActionOptionsClicked()
{
    onShowOptionsDlg(-1);
}

void MainWindow::onShowOptionsDlg(int nPage)
{
    if (m_pOptionsDialog) {
        m_pOptionsDialog->show();
        m_pOptionsDialog->raise();
        return;
    }
    auto *pDialog = new OptionDialog(m_pShell ? m_pShell->getActiveWindow() : this);
    m_pOptionsDialog = pDialog;
    if (nPage >= 0)
        pDialog->setStartPage(nPage);
    pDialog->loadSettings(shellWindow());
    connect(pDialog, &OptionDialog::sgOptionsAduio, this, &MainWindow::onOptionsAduio);
    connect(pDialog, &QDialog::finished, this, &MainWindow::closeOptionDlg);
    hideMainForDialog(pDialog, true);
    pDialog->show();
}

void MainWindow::closeOptionDlg()
{
    if (m_pOptionsDialog)
        m_pOptionsDialog->deleteLater();
    m_pOptionsDialog = nullptr;
    restoreMainOrMini();
}

void MainWindow::onOptionsAduio() { }
void MainWindow::onNowOpenOptionsAduio()
{
    onShowOptionsDlg(2);
}

void MainWindow::onShowOptionMenu() { }
void MainWindow::onUseLastRecordClicked(bool bChecked)
{
    ParameterInfo::instance()->setLaunchUseLastRecord(bChecked);
}

// ---- Area and sources -------------------------------------------------------------

void MainWindow::onLock() { }
void MainWindow::onFullScreen() { }
void MainWindow::onSizeChanged(bool) { }
void MainWindow::onSelectRecRegion() { }
void MainWindow::onCustomMenu(QAction *) { }
void MainWindow::onChangeScreen(int) { }
void MainWindow::onDisplaySwitch(bool bOn)
{
    ui->btnUseDisplay->setChecked(bOn);
    setDisplayControlsEnabled(bOn);
}
void MainWindow::onWebcamSwitch(bool bOn)
{
    setWebcamButtonState(bOn);
}
void MainWindow::onCheckDisplayChange() { }
void MainWindow::onCheckDisplayRectChange() { }
void MainWindow::onCameraStateChange(int) { }
void MainWindow::onRecordAreaChanged(const QRect &) { }

// ---- Adjust box and recording toolbar ------------------------------------------------

void MainWindow::createScreenSelectCallback() { }
void MainWindow::onScreenSelected() { }
void MainWindow::onDragingScreenCrop(bool) { }
void MainWindow::destroyAdjustBox()
{
    m_pAdjustBox.reset();
    delete m_pCropBoxCallback;
    m_pCropBoxCallback = nullptr;
}
void MainWindow::showAdjustBox(const QRect &) { }
void MainWindow::showAdjustBoxWhenHidden() { }
void MainWindow::hideAdjustBoxWhenHidden() { }
void MainWindow::refreshAdjustBox() { }
void MainWindow::applyTopMostToToolbar() { }
void MainWindow::setRecToolbarTopMost(bool) { }
void MainWindow::onRecToolBarSettingChanged() { }
void MainWindow::cancelToolbarWindowSelect() { }
void MainWindow::onCapturedAllWindowChanged(bool) { }

void MainWindow::closeRecToolbar()
{
    onRecToolbarClosed();
}

void MainWindow::onRecToolbarClosed()
{
    ledHide();
    if (m_pShell)
        m_pShell->onMiniMainUI();
}

// ---- Recording, screenshots, tasks, history ------------------------------------------

void MainWindow::onHotKeyWebcam() { }
void MainWindow::onHotKeyRecToolBar() { }
void MainWindow::onTaskClicked() { }
void MainWindow::onTaskClose() { }
void MainWindow::slFoundEnableTask(bool) { }
void MainWindow::saveSettings() { }

void MainWindow::runByTask(const QString &strName)
{
    if (m_bRecording || m_bScreenshot) {
        Log("MainWindow", 1, "task %s refused: busy", qUtf8Printable(strName));
        return;
    }
    Log("MainWindow", 1, "runByTask %s", qUtf8Printable(strName));
    emit sgTaskStarted(strName);
}

// ---- Watermarks, presets, phone --------------------------------------------------------

void MainWindow::onAMWaterMarkClicked() { }
void MainWindow::onWatermarkManageFinished() { }
void MainWindow::onShowWhaterMarkMenuDlg() { }
void MainWindow::onPopViewListItemClicked(int, QString, int) { }
void MainWindow::onShowSegmentMenu() { }
void MainWindow::onCloseMirrorRecorder() { }
void MainWindow::onPresetManagerOpened() { }
void MainWindow::onPresetManagerClosed() { }

// ---- Shell hand-over -----------------------------------------------------------------

void MainWindow::initWebcamControls() { }
void MainWindow::connectMirrorManager() { }

void MainWindow::initCoreProperty()
{
    connect(this, &MainWindow::inited, this, &MainWindow::onInited, Qt::UniqueConnection);
}
