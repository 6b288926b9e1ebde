// The home window's entry points whose behaviour comes with the features
// behind them (sources, area, recording start, screenshots, tasks, history,
// watermarks, the adjust box). Each keeps the interface the shell, the
// floating bar, the tray and the hotkeys are wired to.
#include "mainwindow/MainWindow.h"

#include "Utility/Log.h"
#include "preferences/OptionDialog.h"
#include "recording/InitCoreProperty.h"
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

void MainWindow::onRecordAreaChanged(const QRect &) { }

// ---- Adjust box and recording toolbar ------------------------------------------------

void MainWindow::cancelToolbarWindowSelect()
{
    closeToolbarMagnifier();
}

// ---- Recording, screenshots, tasks, history ------------------------------------------

void MainWindow::saveSettings() { }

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

void MainWindow::connectMirrorManager() { }

void MainWindow::initCoreProperty()
{
    connect(this, &MainWindow::inited, this, &MainWindow::onInited, Qt::UniqueConnection);
    InitCoreProperty::instance()->applyCoreColors();
    update();
}
