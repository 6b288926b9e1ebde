// What the home window asks of its neighbours: the sound devices, the
// webcam, the screenshot tool, the auto-stop settings, the history window
// and the game chooser. Each answers here in the least form that keeps the
// home window whole until the neighbour's own work replaces it.
#include "mainwindow/MainWindow.h"

#include "Utility/Log.h"
#include "devices/CameraManager.h"
#include "devices/CustomLEDFrame.h"
#include "devices/DeviceManager.h"
#include "engine/EngineApi.h"
#include "hotkeys/HotkeyManage.h"
#include "recording/ui/SegmentRecordManage.h"
#include "settings/ParameterInfo.h"
#include "screenshot/DlgSnapshot.h"
#include "ui_MainWindow.h"

#include <QKeySequence>



bool MainWindow::hasMicDevice() const
{
    return DeviceManager::instance()->hasMicDevice();
}

bool MainWindow::hasSpeakerDevice() const
{
    return DeviceManager::instance()->hasSpeakerDevice();
}

void MainWindow::stopLedMeter(CustomLEDFrame *pLed)
{
    pLed->setMeterRunning(false);
}

void MainWindow::updateShotMenuTexts()
{
    HotkeyManage *pHotkeys = HotkeyManage::instance();
    auto entry = [pHotkeys](const QString &strText, int nHotkey) {
        return strText.arg(pHotkeys->getHotkey(nHotkey).toString(QKeySequence::NativeText));
    };
    ui->actionNormal->setText(entry(tr("Screen Capture\t%1"), 2));
    ui->actionLong->setText(entry(tr("Scrolling Window\t%1"), 3));
    ui->actionMenu->setText(entry(tr("Popup Menu Capture\t%1"), 4));
    const bool bExtended = scIsExtendedCaptureSupported() != 0;
    ui->actionLong->setEnabled(bExtended);
    ui->actionMenu->setEnabled(bExtended);
}

bool MainWindow::isSegmentDialogOpen() const
{
    return SegmentRecordManage::instance()->settingDialog() != nullptr;
}

void MainWindow::showSegmentDialog()
{
    SegmentRecordManage::instance()->showSettingDlg(true);
}

void MainWindow::hideSegmentDialog()
{
    SegmentRecordManage::instance()->showSettingDlg(false);
}

void MainWindow::quitSnapshotTool()
{
    if (m_pSnapshotTool)
        m_pSnapshotTool->quitSnapshot();
}

void MainWindow::closeHistoryPreview() { }

bool MainWindow::isHistoryHandedToEditor() const
{
    return false;
}

