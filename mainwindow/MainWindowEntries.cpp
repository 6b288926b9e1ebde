// The home window's doors to the other features: Preferences and the sound
// options, the option and auto-stop drop-downs, the watermark pop-up and
// manager, the full-screen button's state, the preset manager and the phone
// wizard standing in for the home window, and saving everything at the end.
#include "mainwindow/MainWindow.h"

#include "Framework/YkProductInfo.h"
#include "Framework/YkSettings.h"
#include "MirrorManage/DlgMirrorRecorder.h"
#include "MirrorManage/MirrorManager.h"
#include "Utility/Log.h"
#include "devices/AudioOptionDialog.h"
#include "devices/CameraManager.h"
#include "devices/DeviceManager.h"
#include "hotkeys/DlgHotKeyMessage.h"
#include "hotkeys/HotkeyManage.h"
#include "preferences/OptionDialog.h"
#include "preferences/OptionMenuManage.h"
#include "recording/ui/SegmentRecordManage.h"
#include "settings/ParameterInfo.h"
#include "settings/PersetRecord.h"
#include "ui_MainWindow.h"
#include "watermark/DlgWatermarkManage.h"
#include "watermark/WaterMarkDataManage.h"
#include "watermark/WhaterMarkMenuDlg.h"

#include <QTimer>

namespace {

// Preferences pages.
const int kPageGeneral = 5;

// The auto-stop button's text for each stop condition.
const char *const kAutoStopTexts[] = {
    QT_TRANSLATE_NOOP("MainWindow", "Recording Length (ON)"),
    QT_TRANSLATE_NOOP("MainWindow", "Recording File Size (ON)"),
    QT_TRANSLATE_NOOP("MainWindow", "Ending Time (ON)"),
};

} // namespace

void MainWindow::initEntries()
{
    updateSegmentButton();
    initWatermarkMenu();
    ui->chbUseLastRecord->setChecked(ParameterInfo::instance()->isLaunchUseLastRecord());
}

// Gives the screen point at the bottom left corner of the widget whose signal is being handled,
// where a drop-down should open. sender() is only set inside a slot called by a signal, so a plain
// call returns false and leaves ptGlobal untouched; callers must then show nothing.
bool MainWindow::pointUnderSender(QPoint &ptGlobal) const
{
    auto *pWidget = qobject_cast<QWidget *>(sender());
    if (!pWidget)
        return false;
    ptGlobal = pWidget->mapToGlobal(QPoint(0, pWidget->height()));
    return true;
}

// ---- Preferences ------------------------------------------------------------

void MainWindow::onActionOptionsClicked()
{
    onShowOptionsDlg(kPageGeneral);
}

void MainWindow::onShowOptionsDlg(int nPage)
{
    // A dialog left from an earlier call is destroyed first, so at most one Preferences dialog
    // exists. On the first call the pointer is null and the delete does nothing.
    delete m_pOptionsDialog.data();
    Log("OptionDialog", 1, "new OptionDialog");
    auto *pDialog = new OptionDialog(m_pShell ? m_pShell->getActiveWindow() : this);
    m_pOptionsDialog = pDialog;
    // Queued, so closeOptionDlg runs from the event loop after the dialog has finished its own
    // accept or reject. It disposes of the dialog and may run a further modal notice, neither of
    // which should happen inside the dialog's signal.
    connect(pDialog, &QDialog::accepted, this, &MainWindow::closeOptionDlg, Qt::QueuedConnection);
    connect(pDialog, &QDialog::rejected, this, &MainWindow::closeOptionDlg, Qt::QueuedConnection);
    connect(pDialog, &OptionDialog::sgOptionsAduio, this, &MainWindow::onOptionsAduio);
    pDialog->setStartPage(nPage);
    Log("OptionDialog", 1, "m_pOptionDialog->init");
    pDialog->loadSettings(shellWindow());
    pDialog->adjuestDlgSizeAndShow(shellWindow());
    Log("OptionDialog", 1, "m_pOptionDialog->show();");
    // Modal but shown with show(), not exec(): input to the other windows is blocked, yet this
    // method returns at once. Whatever must follow the closing belongs in closeOptionDlg.
    pDialog->setModal(true);
    pDialog->show();
    pDialog->activateWindow();
    // The camera's context menu stays off while Preferences is up; closeOptionDlg turns it on
    // again together with releasing the dialog.
    CameraManager::instance()->setContextMenuEnabled(false);
    Log("OptionDialog", 1, "m_pOptionDialog->showed");
}

// Runs for OK and Cancel alike. Clearing the pointer makes the release happen once: a second call
// skips that block and goes straight to the hotkey check.
void MainWindow::closeOptionDlg()
{
    if (m_pOptionsDialog) {
        m_pOptionsDialog->hide();
        m_pOptionsDialog->deleteLater();
        m_pOptionsDialog = nullptr;
        CameraManager::instance()->setContextMenuEnabled(true);
    }
    // The notice about occupied hotkeys comes only outside a recording and while the reminder is
    // wanted. The setting counts as true when nothing has been stored yet, so a new user does get
    // the notice.
    if (m_bRecording || !YkSettings::instance()->applicationParam("Remind/Hotkey", true).toBool())
        return;
    if (HotkeyManage::instance()->getOccupiedHotkeys().isEmpty())
        return;
    DlgHotKeyMessage notice(nullptr);
    notice.setWindowTitle(YkProductInfo::instance()->productName());
    notice.adjuestDlgSizeAndShow(shellWindow());
    notice.exec();
    Log("checkHotkeys", 1, "DlgHotKeyMessage has been exited");
}

void MainWindow::onOptionsAduio()
{
    // The sound options open a second after the request, from the event loop. The timer is tied to
    // this window, so the call is dropped if the window is destroyed in the meantime.
    QTimer::singleShot(1000, this, &MainWindow::onNowOpenOptionsAduio);
}

void MainWindow::onNowOpenOptionsAduio()
{
    // Raising the camera window is blocked for as long as the dialog runs and allowed again after
    // exec(). An early return added between the two calls would leave it blocked.
    CameraManager::instance()->setRaiseAllowed(false);
    // exec() runs its own event loop, in which the parent window, and with it this dialog, can be
    // destroyed. The QPointer then turns null and the delete below does nothing instead of freeing
    // the dialog twice.
    QPointer<AudioOptionDialog> pDialog = new AudioOptionDialog(m_pShell ? m_pShell->getActiveWindow() : this);
    pDialog->initFromSettings(true);
    pDialog->exec();
    delete pDialog.data();
    CameraManager::instance()->setRaiseAllowed(true);
}

void MainWindow::onShowOptionMenu()
{
    QPoint pt;
    if (pointUnderSender(pt))
        OptionMenuManage::instance()->execMenu(pt);
}

// ---- Watermark --------------------------------------------------------------

void MainWindow::initWatermarkMenu()
{
    WaterMarkDataManage *pLibrary = WaterMarkDataManage::instance();
    m_pWatermarkMenu = new WhaterMarkMenuDlg(this);
    connect(m_pWatermarkMenu, &WhaterMarkMenuDlg::sigBtnAMWaterMarkClicked, this, &MainWindow::onAMWaterMarkClicked);
    connect(m_pWatermarkMenu, &WhaterMarkMenuDlg::sigPopViewListItemClicked, this,
        &MainWindow::onPopViewListItemClicked);
    // The stored choice is shown through the same handler that a click in the pop-up uses, so
    // buttons and index agree from the start. The sender is not the pop-up here, so no image
    // update is posted.
    const int nIndex = pLibrary->m_nCurIndex;
    onPopViewListItemClicked(nIndex, pLibrary->getWaterMarkName(nIndex), -1);
}

void MainWindow::onShowWhaterMarkMenuDlg()
{
    if (!m_pWatermarkMenu)
        return;
    // The list is reloaded before every showing, so it follows changes made in the manager or by a
    // preset since the last time.
    m_pWatermarkMenu->loadList(WaterMarkDataManage::instance()->m_nCurIndex);
    // Without a widget as sender, the pop-up hangs on whichever of the two watermark buttons is in
    // use. isHidden() reads the button's own state, whereas isVisible() would also be false when
    // just a parent is hidden.
    auto *pButton = qobject_cast<QWidget *>(sender());
    if (!pButton)
        pButton = ui->btnWatermark->isHidden() ? ui->btnWatermarkOff : ui->btnWatermark;
    pButton->clearFocus();
    WaterMarkDataManage::adjustPopupPos(m_pWatermarkMenu, pButton, pButton->rect());
    m_pWatermarkMenu->exec();
}

// The one place where a watermark choice takes effect: it sets the library's index, swaps the ON
// and OFF buttons, closes the pop-up and stores the index. An index of -1 means no watermark; then
// qsName is not used.
void MainWindow::onPopViewListItemClicked(int index, QString qsName, int oldIndex)
{
    Q_UNUSED(oldIndex);
    WaterMarkDataManage::instance()->m_nCurIndex = index;
    const bool bOff = index == -1;
    ui->btnWatermark->setVisible(!bOff);
    ui->btnWatermarkOff->setVisible(bOff);
    if (bOff)
        setElidedText(ui->btnWatermarkOff, tr("Watermark (OFF)"));
    else
        setElidedText(ui->btnWatermark, qsName + tr(" (ON)"));
    if (m_pWatermarkMenu && m_pWatermarkMenu->isVisible())
        m_pWatermarkMenu->accept();
    // Written only when it changes: every home window built shows the
    // stored choice through here, and each write rewrites the store.
    YkSettings *pStore = YkSettings::instance();
    // A missing entry reads as -1, so choosing "off" with nothing stored writes nothing.
    if (pStore->applicationParam("WatermarkIndex", -1).toInt() != index)
        pStore->setApplicationParam("WatermarkIndex", index);
    // Only a click in the pop-up posts the image update from here. A caller that changes the index
    // in another way has to post its own, as onPresetSelected does. The short timer lets this
    // handler return first.
    if (m_pWatermarkMenu && sender() == m_pWatermarkMenu)
        QTimer::singleShot(1, this, [index]() { WaterMarkDataManage::instance()->updateWaterMarkImage(index); });
}

void MainWindow::refreshWatermarkButton()
{
    WaterMarkDataManage *pLibrary = WaterMarkDataManage::instance();
    const int nIndex = pLibrary->m_nCurIndex;
    onPopViewListItemClicked(nIndex, pLibrary->getWaterMarkName(nIndex), -1);
}

void MainWindow::onAMWaterMarkClicked()
{
    // The pop-up runs in its own exec() loop, so it is closed before the manager takes over.
    if (m_pWatermarkMenu && m_pWatermarkMenu->isVisible())
        m_pWatermarkMenu->accept();
    auto *pManager = new DlgWatermarkManage(m_pShell ? m_pShell->getActiveWindow() : this);
    m_pWatermarkManager = pManager;
    // The home window gives way to the manager here; onWatermarkManageFinished brings it back with
    // onShowMainOrMini.
    hideMainForDialog(pManager, true);
    pManager->adjuestDlgSizeAndShow(shellWindow());
    pManager->show();
    pManager->initDialog();
    connect(pManager, &QDialog::finished, this, &MainWindow::onWatermarkManageFinished);
}

void MainWindow::onWatermarkManageFinished()
{
    DlgWatermarkManage *pManager = m_pWatermarkManager;
    if (!pManager)
        return;
    // The member is cleared first, so a repeated call stops at the check above. deleteLater()
    // frees the manager only once control is back in the event loop, so its result and fields can
    // still be read below.
    m_pWatermarkManager = nullptr;
    pManager->deleteLater();
    // Edits saved inside the manager count even if it was then cancelled, so m_bSaved is tested
    // beside the result.
    if (pManager->result() == QDialog::Accepted || pManager->m_bSaved) {
        // The library's current index already follows rows the manager
        // deleted or moved.
        WaterMarkDataManage *pLibrary = WaterMarkDataManage::instance();
        const bool bUse = pManager->m_bApplyChoice;
        // With m_bApplyChoice set, the row picked in the manager becomes the watermark; otherwise
        // the library's index stands. For example, index 1 in use and row 3 selected gives 3 with
        // the flag and 1 without it.
        const int nIndex = bUse ? pManager->m_nSelIndex : pLibrary->m_nCurIndex;
        m_pWatermarkMenu->loadList(nIndex);
        if (bUse)
            onPopViewListItemClicked(nIndex, pLibrary->getWaterMarkName(nIndex), -1);
        else
            refreshWatermarkButton();
        pLibrary->saveWaterMarkDataFile();
    }
    // Reached after a cancel too; otherwise the home window would stay hidden.
    onShowMainOrMini(true);
}

// ---- Auto-stop ----------------------------------------------------------------

void MainWindow::onShowSegmentMenu()
{
    QPoint pt;
    if (pointUnderSender(pt))
        SegmentRecordManage::instance()->showMenu(pt);
}

void MainWindow::updateSegmentButton()
{
    SegmentRecordManage *pSegments = SegmentRecordManage::instance();
    // A stop condition other than length or size is the end time, as in the
    // auto-stop menu.
    const int nCellStop = qBound(0, pSegments->getCellStop(), 2);
    // The bound keeps the lookup inside the table: a stop value of 1 gives the file size text, 5
    // becomes 2 and gives the ending time, and -1 becomes 0 and gives the length. The text is set
    // even when auto-stop is off, as the button is merely hidden then.
    ui->btnTimeDuration->setText(tr(kAutoStopTexts[nCellStop]));
    const bool bOn = pSegments->isUseAutoStop();
    ui->btnTimeDuration->setVisible(bOn);
    ui->btnTimeDurationOff->setVisible(!bOn);
}

// ---- Home page state ----------------------------------------------------------

void MainWindow::onUseLastRecordClicked(bool bChecked)
{
    ParameterInfo::instance()->setLaunchUseLastRecord(bChecked);
    if (bChecked)
        PersetRecord::sendEvent(0, "c_recorderbehavior", "what_record", "click_switchlast", 0);
}

void MainWindow::onRecordAreaChanged(const QRect &rc)
{
    // Position and size must both match. On a 1920x1080 display at 0,0, an area of the same size
    // moved by one pixel counts as a chosen region, not as full screen.
    const bool bFull = rc == DeviceManager::instance()->getCurDisplaySizeRect();
    ui->btnFullSc->setChecked(bFull);
    ui->btnVideo->setChecked(!bFull);
}

// ---- Preset manager -----------------------------------------------------------

void MainWindow::onPresetManagerOpened()
{
    // With the task dialog open, the home window is left as it is. onPresetManagerClosed makes the
    // same test, so that hiding and showing go together; change both or neither.
    if (m_pTaskDialog)
        return;
    hideMainForDialog(nullptr, true);
}

void MainWindow::onPresetManagerClosed()
{
    if (!m_pTaskDialog)
        onShowMainOrMini(true);
}

// ---- Phone wizard -------------------------------------------------------------

void MainWindow::connectMirrorManager()
{
    // This may be called repeatedly: UniqueConnection keeps a single connection, without which one
    // closing signal would run the handler several times.
    connect(MirrorManager::instance(), &MirrorManager::closeDlgMirrorRecorder, this,
        &MainWindow::onCloseMirrorRecorder, Qt::UniqueConnection);
}

void MainWindow::showMirrorWizard()
{
    if (m_pMirrorWizard) {
        m_pMirrorWizard->accept();
        delete m_pMirrorWizard.data();
    }
    // No parent, so hiding the home window on the next lines does not take the wizard with it.
    auto *pWizard = new DlgMirrorRecorder(nullptr);
    m_pMirrorWizard = pWizard;
    hideMainForDialog(pWizard, true);
    // Blocks until the wizard leaves its loop. onCloseMirrorRecorder can run during that time and
    // clear the member, which is why it is tested again afterwards rather than using pWizard.
    pWizard->exec();
    // Still held: the wizard hid for the mirror and is out of its own loop.
    if (m_pMirrorWizard)
        m_pMirrorWizard->setOpenedFromMain(true);
}

void MainWindow::onCloseMirrorRecorder()
{
    Log("Device", 1, "onCloseMirrorRecorder");
    if (!m_pMirrorWizard)
        return;
    Log("Device", 1, "onCloseMirrorRecorder delete");
    DlgMirrorRecorder *pWizard = m_pMirrorWizard;
    // Cleared before accept(), so that another close signal raised on the way finds nothing to
    // close.
    m_pMirrorWizard = nullptr;
    pWizard->accept();
    // The flag is set only after exec() has returned in showMirrorWizard, so the wizard can then
    // be deleted on the spot. Without it exec() may still be on the call stack, and deletion has
    // to wait for the event loop.
    if (pWizard->isOpenedFromMain())
        delete pWizard;
    else
        pWizard->deleteLater();
}

// ---- Saving -------------------------------------------------------------------

void MainWindow::saveSettings()
{
    ParameterInfo *pModel = ParameterInfo::instance();
    pModel->saveAll();
    PersetRecord::instance()->saveCustomPresets();
    if (m_pShell)
        m_pShell->setUserAdminStart(pModel->isUserAdminStart());
}

void MainWindow::onBtnHomeClicked()
{
    destroyAdjustBox();
    CameraManager::instance()->closeCamera();
    saveSettings();
}
