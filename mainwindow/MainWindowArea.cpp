// The recording area in the video mode: the engine's adjust box that shows
// it, the recording toolbar above it, and the commands that change it (the
// region menus, full screen, typed sizes, the aspect lock and the selection
// on the screen).
#include "mainwindow/MainWindow.h"

#include "Framework/YkResourceMgr.h"
#include "Framework/YkSettings.h"
#include "Framework/ui/KeepClearPlacement.h"
#include "Utility/Log.h"
#include "devices/CameraManager.h"
#include "devices/CustomLEDFrame.h"
#include "devices/DeviceManager.h"
#include "engine/EngineApi.h"
#include "recording/windows/DlgLockApplication.h"
#include "recording/ui/DlgRecToolbar.h"
#include "recording/ui/RecToolbarHost.h"
#include "recording/core/ScreenCropCallback.h"
#include "recording/core/ScreenSelectCallback.h"
#include "settings/ParameterInfo.h"
#include "settings/PersetRecord.h"
#include "settings/RecordAreaFit.h"
#include "ui_MainWindow.h"
#include "uikit/DlgVWarning_LimitRes.h"
#include "uikit/SignalsTransfer.h"

#include <QMenu>
#include <QToolButton>

namespace {

// How often a box that the engine would not create or move is tried again
// with the stored area before the area is left as it was.
const int kAdjustAttempts = 3;
// The value of getCameraMode at which a box drag or a screen selection hides the camera window.
const int kCameraOverlay = 0;

// Read from the settings at each call, with 2 when nothing is stored. Here 2 creates the adjust
// box with 0 as its last window argument, 0 makes the shell apply its own choice again and leaves
// the toolbar not top-most, and other values keep the toolbar top-most.
int topMostChoice()
{
    return YkSettings::instance()->applicationParam("TopMost", 2).toInt();
}

// QRect's right() and bottom() name the last pixel inside, while ScRect holds the first one
// outside, so that right minus left is the width. A QRect at (100,50) of 640x480 has right 739 and
// bottom 529 and becomes {100,50,740,530}.
ScRect storedForm(const QRect &rc)
{
    return ScRect{rc.left(), rc.top(), rc.right() + 1, rc.bottom() + 1};
}

// The toolbar's way into the home window.
class ToolbarHost : public RecToolbarHost
{
public:
    // The window is not owned. It holds this object in m_pToolbarHost, so the pointer needs no
    // test in the calls below.
    explicit ToolbarHost(MainWindow *pWindow)
        : m_pWindow(pWindow)
    {
    }
    void onHotKeyShot() override { m_pWindow->onHotKeyShot(); }
    void onRecordStopOrStart() override { m_pWindow->onRecordStopOrStart(); }
    void onFullScreen() override { m_pWindow->onFullScreen(); }
    void onSelectRecRegion() override { m_pWindow->onSelectRecRegion(); }
    void onLock() override { m_pWindow->onLock(); }
    void onSizeChanged(bool bEditWidth) override { m_pWindow->onSizeChanged(bEditWidth); }
    QMenu *createResolutionMenu(QToolButton *pButton) override { return m_pWindow->createResolutionMenu(pButton); }
    void setAdjustBoxVisible(bool bVisible) override { m_pWindow->setAdjustBoxVisible(bVisible); }
    // The names differ on purpose of the call: onRecToolbarClosed does the work that follows
    // minimising the bar, not closing it.
    void onRecToolbarMinimized() override { m_pWindow->onRecToolbarClosed(); }
    void onShowMainOrMini(bool bRestoreArea) override { m_pWindow->onShowMainOrMini(bRestoreArea); }

private:
    MainWindow *m_pWindow;
};

} // namespace

// ---- The adjust box ------------------------------------------------------------------

bool MainWindow::canShowAdjustBox() const
{
    // The box itself is part of the test, so callers may use m_pAdjustBox without checking it
    // again. During a drag the answer is false, which keeps other code from showing or hiding the
    // box under the mouse.
    return !m_bDragging && ParameterInfo::instance()->isVideoStream() && isShowingRecorderPage() && m_pAdjustBox;
}

void MainWindow::showAdjustBox(const QRect &rcArea)
{
    showAdjustArea(storedForm(rcArea));
}

// A box is created with its callback's interface, so any old box is released before a new callback
// takes over. The connections are queued: the slots run later from the event loop and not inside
// the report that raised them, for instance in the middle of a SetRect call.
void MainWindow::createCropCallback()
{
    m_pAdjustBox.reset();
    m_pCropBoxCallback = new ScreenCropCallback();
    CameraManager *pCamera = CameraManager::instance();
    connect(m_pCropBoxCallback, &ScreenCropCallback::screenCropDrag, this, &MainWindow::onDragingScreenCrop,
        Qt::QueuedConnection);
    connect(m_pCropBoxCallback, &ScreenCropCallback::screenCropDrag, pCamera, &CameraManager::onDragingScreenCrop,
        Qt::QueuedConnection);
    connect(m_pCropBoxCallback, &ScreenCropCallback::regionMoved, pCamera, &CameraManager::onFollowRecordBox,
        Qt::QueuedConnection);
    connect(m_pCropBoxCallback, &ScreenCropCallback::sizeChange, pCamera, &CameraManager::onUpdateOffset,
        Qt::QueuedConnection);
    connect(m_pCropBoxCallback, &ScreenCropCallback::regionMoved, this, &MainWindow::ensureRecToolbar,
        Qt::QueuedConnection);
    connect(m_pCropBoxCallback, &ScreenCropCallback::sizeChange, this, &MainWindow::ensureRecToolbar,
        Qt::QueuedConnection);
}

// Fits the area to the display, moves the box or creates it, and stores the area only once a box
// has taken it. The toolbar and the menu text follow from the stored value. Modes other than video
// and custom are ignored.
void MainWindow::showAdjustArea(ScRect area)
{
    ParameterInfo *pModel = ParameterInfo::instance();
    const RecordType type = pModel->getRecordType();
    if (type != RecordType_Video && type != RecordType_Custom)
        return;
    // A call that arrives while the box is being made or moved only leaves its area behind. The
    // latest one wins: if B and then C arrive while A is being shown, C is shown next and B is
    // dropped.
    if (m_bAdjustBusy) {
        Log("showAdjustBox", 1, "creating screen box ... , need update rect");
        m_rcPendingArea = area;
        m_bAdjustPending = true;
        return;
    }
    const QRect rcDisplay = DeviceManager::instance()->getCurDisplaySizeRect();
    area = RecordAreaFit::fitToDisplay(area, rcDisplay.width(), rcDisplay.height());
    Log("adjest Rect", 1, "LeftTop(%d,%d),RightBootom(%d,%d)", area.left, area.top, area.right, area.bottom);
    for (int nAttempt = 1;; ++nAttempt) {
        const bool bKeep = pModel->isKeepRatio();
        // Worked out again on each attempt, because a retry may bring another area. With the lock
        // on, the area's own size is the ratio, such as {1280,720}; without it, {0,0} is passed.
        const ScSize aspect = bKeep ? ScSize{area.right - area.left, area.bottom - area.top} : ScSize{0, 0};
        if (!m_pCropBoxCallback)
            createCropCallback();
        m_bAdjustBusy = true;
        int nResult = 0;
        if (m_pAdjustBox) {
            m_pAdjustBox->SetAspectRatio(aspect);
            nResult = m_pAdjustBox->SetRect(area.left, area.top, area.right, area.bottom);
            // The toolbar work stays inside the busy period in both branches, so an area change it
            // causes is parked instead of starting a second pass within this one.
            ensureRecToolbar();
        } else {
            const int nTopMost = topMostChoice();
            const ScWindow hActive = m_pShell ? ScWindow(m_pShell->getActiveWinId()) : ScWindow(winId());
            // On failure the pointer stays empty and nResult stays 0, so the loop's test relies on
            // the pointer to notice it. Each failed creation sends its own event, up to three in
            // one call.
            m_pAdjustBox = scCreateScreenCropBox(
                m_pCropBoxCallback->engineInterface(), area, hActive, nTopMost == 2 ? 0 : hActive);
            if (m_pAdjustBox) {
                m_pAdjustBox->SetAspectRatio(aspect);
                if (m_pShell && !m_pShell->isMiniMode() && nTopMost == 0)
                    m_pShell->onChangeTopMost(0);
            } else {
                PersetRecord::sendEvent(1, "c_recorderbehavior", "a_cr_srcrop_fail", QString(), 0);
            }
            showRecToolbar();
        }
        // Both flags must be down before the nested call: with the busy flag still up it would
        // park its area again, and with the pending flag up it would repeat itself. The area just
        // handled is not stored, since the newer one replaces it.
        m_bAdjustBusy = false;
        if (m_bAdjustPending) {
            Log("showAdjustBox", 1, "update rect");
            m_bAdjustPending = false;
            showAdjustArea(m_rcPendingArea);
            return;
        }
        // Moving reports through nResult, creating through the pointer, so both have to be good.
        if (nResult == 0 && m_pAdjustBox)
            break;
        Log("Core", 1, "Rebuid select ");
        if (nAttempt >= kAdjustAttempts) {
            // Trying for ever would hang the window; the stored area stays.
            Log("showAdjustBox", 1, "the recording area box failed %d times; the area stays as it was",
                kAdjustAttempts);
            return;
        }
        // The requested area gets the first attempt, the stored one the second and third. After a
        // third failure the function has already returned, before setSelectArea could change the
        // model.
        area = pModel->getSelectArea();
    }
    // Stored before getRecordRect is read, so that the toolbar fields and the menu text show the
    // size now in force and not the one before it.
    pModel->setSelectArea(area);
    const QRect rc = pModel->getRecordRect();
    if (m_pRecToolbar) {
        // The bar stands over the area now shown (it was placed while the
        // box was being made, before the area was stored).
        m_pRecToolbar->updatePosition();
        m_pRecToolbar->setRecordWidth(rc.width());
        m_pRecToolbar->setRecordHeight(rc.height());
    }
    updateCurrentAreaText(rc.width(), rc.height());
}

void MainWindow::updateCurrentAreaText(int nWidth, int nHeight)
{
    ui->actionCurrent_area->setText(tr("Current area (%1x%2)").arg(nWidth).arg(nHeight));
}

// The box goes before the callback whose interface it was given, so it cannot report to a deleted
// object. The toolbar is hidden but kept. Calling this with no box is harmless, and the next
// showAdjustArea creates both parts again.
void MainWindow::destroyAdjustBox()
{
    if (m_pRecToolbar)
        m_pRecToolbar->hideToolbar();
    m_pAdjustBox.reset();
    delete m_pCropBoxCallback;
    m_pCropBoxCallback = nullptr;
    Log("MainWindow", 1, "destory adjust box");
}

// Rebuilds the box instead of moving it, because the active window and the top-most choice are
// handed over only at creation. The stored area carries over.
void MainWindow::refreshAdjustBox()
{
    if (!ParameterInfo::instance()->isVideoStream() || !isShowingRecorderPage())
        return;
    destroyAdjustBox();
    showAdjustArea(ParameterInfo::instance()->getSelectArea());
}

void MainWindow::setAdjustBoxVisible(bool bVisible)
{
    if (canShowAdjustBox())
        m_pAdjustBox->Show(bVisible);
}

// The model already holds the new area here. It is fitted, given straight to the box and written
// back, so box and model agree; the toolbar is not placed again, and there is no retry or busy
// flag as in showAdjustArea.
void MainWindow::onRecToolbarRectChanged()
{
    if (!m_pAdjustBox)
        return;
    ParameterInfo *pModel = ParameterInfo::instance();
    const QRect rcDisplay = DeviceManager::instance()->getCurDisplaySizeRect();
    const ScRect area = RecordAreaFit::fitToDisplay(pModel->getSelectArea(), rcDisplay.width(), rcDisplay.height());
    m_pAdjustBox->SetRect(area.left, area.top, area.right, area.bottom);
    pModel->setSelectArea(area);
}

// Called with true when a drag of the box starts and with false when it ends. The start clears the
// screen of the shell, the tray actions and the camera window; the end corrects the area's size
// and brings the window back. Mini mode takes no part in either.
void MainWindow::onDragingScreenCrop(bool bDrag)
{
    if (m_pShell && m_pShell->isMiniMode())
        return;
    const bool bMinimized = shellWindow() && shellWindow()->isMinimized();
    if (bDrag) {
        // Set before the early return for a minimised shell, because canShowAdjustBox and the
        // toolbar's closing commands depend on it in that case too.
        m_bDragging = true;
        Log("DragingScreenCrop", 1, "Draging... ");
        if (m_pShell)
            m_pShell->applyTopMost(true);
        if (bMinimized)
            return;
        stopLedMeter(ui->frmLEDAudio);
        stopLedMeter(ui->frmLEDMic);
        if (shellWindow())
            shellWindow()->hide();
        if (m_pShell)
            m_pShell->hideTrayActions();
        CameraManager *pCamera = CameraManager::instance();
        // If the camera manager itself sent the signal, its window is left alone, and likewise
        // while the lock dialog is open.
        if (pCamera->getCameraMode() == kCameraOverlay && sender() != pCamera && !m_pLockAppDialog)
            pCamera->showCameraWindow(false, false);
        return;
    }
    Log("DragingScreenCrop", 1, "Drag release... ");
    ParameterInfo *pModel = ParameterInfo::instance();
    const QRect rc = pModel->getRecordRect();
    // An area dragged too small is enlarged and then placed within the screen. The model is
    // written only when the size really had to change.
    const QRect widened = RecordAreaFit::widenedToMinimum(rc);
    if (widened != rc)
        pModel->setRecordRect(pModel->fitRectInScreen(widened.width(), widened.height(), rc));
    if (!bMinimized)
        onShowMainOrMini(false);
    if (m_pShell)
        m_pShell->applyTopMost(false);
    // Cleared last, so that while onShowMainOrMini runs, canShowAdjustBox still says no and the
    // box is neither shown nor hidden by it.
    m_bDragging = false;
}

// The box follows the toolbar: this shows it only while the bar is open, and
// hideAdjustBoxWhenHidden hides it only while the bar is missing, hidden or minimised.
void MainWindow::showAdjustBoxWhenHidden()
{
    if (m_pRecToolbar && !m_pRecToolbar->isHidden() && !m_pRecToolbar->isMinimized())
        setAdjustBoxVisible(true);
}

void MainWindow::hideAdjustBoxWhenHidden()
{
    if (m_pRecToolbar && !m_pRecToolbar->isHidden() && !m_pRecToolbar->isMinimized())
        return;
    setAdjustBoxVisible(false);
}

// ---- The recording toolbar ----------------------------------------------------------

DlgRecToolbar *MainWindow::recToolbar() const
{
    return m_pRecToolbar;
}

// Creates the bar without showing it. The host is made once and serves later bars as well, since
// m_pRecToolbar empties itself when a bar is deleted. It must exist before initToolbar, which
// receives a plain pointer to it.
void MainWindow::createRecToolbar()
{
    m_pRecToolbar = new DlgRecToolbar();
    if (!m_pToolbarHost)
        m_pToolbarHost = std::make_unique<ToolbarHost>(this);
    connect(m_pRecToolbar, &DlgRecToolbar::sgRecRectChanged, this, &MainWindow::onRecToolbarRectChanged);
    m_pRecToolbar->initToolbar(m_pToolbarHost.get());
}

// Shows the bar only when it has just been created; an existing one is merely moved, so a hidden
// bar stays hidden while the box is dragged. Unlike showRecToolbar, it does not ask the setting.
void MainWindow::ensureRecToolbar()
{
    if (!m_pRecToolbar) {
        createRecToolbar();
        m_pRecToolbar->showToolbar();
    }
    m_pRecToolbar->updatePosition();
}

void MainWindow::showRecToolbar()
{
    if (!ParameterInfo::instance()->isRecToolBar())
        return;
    if (!m_pRecToolbar)
        createRecToolbar();
    m_pRecToolbar->showToolbar();
    m_pRecToolbar->updatePosition();
}

// With a bar that is switched on and not closed, the bar is brought back according to its state:
// shown, restored, or raised with the top-most choice applied. That needs a box. In all other
// cases only the box is shown.
void MainWindow::applyTopMostToToolbar()
{
    if (m_pRecToolbar && !m_pRecToolbar->isClosed() && ParameterInfo::instance()->isRecToolBar()) {
        if (!m_pAdjustBox)
            return;
        if (m_pRecToolbar->isHidden()) {
            showRecToolbar();
        } else if (m_pRecToolbar->isMinimized()) {
            m_pRecToolbar->showNormalIfOpen();
        } else {
            m_pRecToolbar->raise();
            m_pRecToolbar->setTopMost(topMostChoice() != 0);
        }
        return;
    }
    if (canShowAdjustBox())
        m_pAdjustBox->Show(true);
}

void MainWindow::setRecToolbarTopMost(bool bTop)
{
    if (m_pRecToolbar)
        m_pRecToolbar->setTopMost(bTop);
}

// A visible bar is minimised first, and the rest is left to its report through the host. Without
// one there is nobody to report, so the follow-up is called directly.
void MainWindow::closeRecToolbar()
{
    if (!m_pRecToolbar || m_pRecToolbar->isHidden())
        onRecToolbarClosed();
    else
        m_pRecToolbar->onMinimizeToTaskbar();
}

void MainWindow::onRecToolbarClosed()
{
    stopLedMeter(ui->frmLEDAudio);
    stopLedMeter(ui->frmLEDMic);
    if (m_pShell && !m_pShell->isMiniMode())
        m_pShell->onMiniMainUI();
    if (canShowAdjustBox())
        m_pAdjustBox->Show(false);
}

void MainWindow::onHotKeyRecToolBar()
{
    // The hotkey toggles. A visible bar is closed, except during a drag, when the key does
    // nothing.
    if (m_pRecToolbar && !m_pRecToolbar->isHidden()) {
        if (!m_bDragging)
            m_pRecToolbar->onCloseBar();
        return;
    }
    // The setting has to be on before showRecToolbar, which returns at once when it is off. The
    // closed mark is cleared as well, because applyTopMostToToolbar passes over a closed bar.
    // Without a box the bar waits until one is made.
    ParameterInfo::instance()->setRecToolBar(true);
    if (m_pRecToolbar)
        m_pRecToolbar->setClosed(false);
    if (m_pAdjustBox)
        showRecToolbar();
}

void MainWindow::onRecToolBarSettingChanged()
{
    if (ParameterInfo::instance()->isRecToolBar()) {
        if (m_pRecToolbar)
            m_pRecToolbar->setClosed(false);
        if (m_pAdjustBox)
            showRecToolbar();
        return;
    }
    if (!m_bDragging && m_pRecToolbar && !m_pRecToolbar->isHidden())
        m_pRecToolbar->onCloseBar();
}

void MainWindow::closeToolbarMagnifier()
{
    if (m_pRecToolbar)
        m_pRecToolbar->destoryZoom();
}

void MainWindow::onCapturedAllWindowChanged(bool bCaptured)
{
    if (bCaptured && m_pRecToolbar)
        scIncludeWindowInCapture(ScWindow(m_pRecToolbar->winId()));
}

QMenu *MainWindow::createResolutionMenu(QToolButton *pButton)
{
    // The button is the parent and deletes the menu with itself, as setMenu takes no ownership.
    // The actions still belong to the form and are only shared.
    auto *pMenu = new QMenu(pButton);
    pMenu->addActions({ui->action4K, ui->action2K, ui->action1080p, ui->action720p, ui->action144p});
    pMenu->addSeparator();
    pMenu->addActions({ui->action360p, ui->action480p});
    // The actions are the region menu's own: choosing one here also makes
    // that menu report it, so it reaches onCustomMenu as a choice there.
    connect(pButton, &QToolButton::clicked, pButton, &QToolButton::showMenu);
    pButton->setMenu(pMenu);
    return pMenu;
}

// ---- Area commands -------------------------------------------------------------------

void MainWindow::onCustomMenu(QAction *pAction)
{
    if (!pAction)
        return;
    // Actions with a meaning of their own are settled by pointer first; only what remains is read
    // as a size from its text.
    if (pAction == ui->actionSelect) {
        startScreenSelection();
        return;
    }
    if (pAction == ui->actionFull_Screen) {
        onFullScreen();
        return;
    }
    if (pAction == ui->actionAdd_exclusions) {
        onEditExclusions();
        return;
    }
    ParameterInfo *pModel = ParameterInfo::instance();
    // Choices made in menuRecordType need the high performance mode. The three commands above have
    // already returned and are not held to it. sender() names the menu only when this slot runs
    // from its signal.
    const bool bAroundMouse = sender() == ui->menuRecordType;
    if (bAroundMouse && scIsHighPerformanceMode() == 0) {
        emit SignalsTransfer::instance()->sgShowLowPerformanceWarn();
        return;
    }
    if (pAction == ui->actionCurrent_rect) {
        PersetRecord::sendEvent(0, "c_recorderbehavior", "what_record", "click_f_mouse", 0);
        pModel->setRegionMode(1);
        onStartRec(true);
        return;
    }
    if (pAction == ui->actionCurrent_area) {
        PersetRecord::sendEvent(0, "c_recorderbehavior", "what_record", "click_a_mouse", 0);
        pModel->setFixedRegion(true);
        // Takes a copy of the present area, so the fixed region is set before the recording
        // starts.
        pModel->setFixedRegionRect(pModel->getRecordRect());
        onStartRec(true);
        return;
    }
    // A text such as 1280x720 gives the two numbers 1280 and 720. A text that does not split into
    // exactly two parts is ignored.
    const QStringList lstParts = pAction->iconText().split('x');
    if (lstParts.size() != 2)
        return;
    const int nWidth = lstParts.at(0).toInt();
    const int nHeight = lstParts.at(1).toInt();
    const QRect rcDisplay = DeviceManager::instance()->getCurDisplayRect();
    // An equal size passes: on a 1920x1080 display, 1920x1080 is accepted and 2560x1440 is
    // refused, with the area left unchanged.
    if (rcDisplay.width() < nWidth || rcDisplay.height() < nHeight) {
        DlgVWarning_LimitRes dlg(m_pShell ? m_pShell->getActiveWindow() : this);
        dlg.setText(tr("To record a %1 video, your display must support and be set to this resolution. Your "
                       "current display resolution is %2 x %3. You can record a video at this resolution or "
                       "lower, or increase your display resolution in settings.")
                        .arg(pAction->text())
                        .arg(rcDisplay.width())
                        .arg(rcDisplay.height()));
        dlg.exec();
        return;
    }
    const QRect rc
        = RecordAreaFit::centredOn(nWidth, nHeight, DeviceManager::instance()->getCurDisplaySizeRect());
    // The action's data decides what a size means: false only moves the area there, true starts a
    // recording with it as the fixed region, leaving the shown area alone.
    if (!pAction->data().toBool()) {
        pModel->setRecordRect(rc);
        showAdjustArea(pModel->getSelectArea());
        return;
    }
    PersetRecord::sendEvent(0, "c_recorderbehavior", "what_record", "click_a_mouse", 0);
    pModel->setFixedRegion(true);
    pModel->setFixedRegionRect(rc);
    onStartRec(false);
}

void MainWindow::startScreenSelection()
{
    ParameterInfo *pModel = ParameterInfo::instance();
    // A new selection may have any shape, so the aspect lock is dropped first, and the toolbar's
    // lock button has to be told.
    if (pModel->isKeepRatio()) {
        pModel->setKeepRatio(false);
        if (m_pRecToolbar)
            m_pRecToolbar->updateLockState();
    }
    // Takes the toolbar off the screen too. From here until onScreenSelected runs there is no box,
    // and the windows hidden below stay hidden.
    destroyAdjustBox();
    stopLedMeter(ui->frmLEDAudio);
    stopLedMeter(ui->frmLEDMic);
    if (m_pShell && m_pShell->isMiniMode())
        m_pShell->hideMiniWindow();
    else if (shellWindow())
        shellWindow()->hide();
    if (m_pShell)
        m_pShell->hideTrayActions();
    CameraManager *pCamera = CameraManager::instance();
    if (pCamera->getCameraMode() == kCameraOverlay && sender() != pCamera && !m_pLockAppDialog)
        pCamera->showCameraWindow(false, false);
    createScreenSelectCallback();
    scStartScreenSelection(m_pScreenSelectCallback->engineInterface());
}

void MainWindow::createScreenSelectCallback()
{
    if (m_pScreenSelectCallback)
        return;
    m_pScreenSelectCallback = new ScreenSelectCallback();
    // Queued, because onScreenSelected deletes the sender; a direct call would delete it in the
    // middle of its own signal.
    connect(m_pScreenSelectCallback, &ScreenSelectCallback::sigComplete, this, &MainWindow::onScreenSelected,
        Qt::QueuedConnection);
}

void MainWindow::onScreenSelected()
{
    // A second queued report can still arrive after the first has deleted the callback.
    if (!m_pScreenSelectCallback)
        return;
    // The engine lets go of the callback before it is deleted, so that no
    // report can reach a deleted object.
    scCancelScreenSelection();
    delete m_pScreenSelectCallback;
    m_pScreenSelectCallback = nullptr;
    onShowMainOrMini(true);
}

void MainWindow::onSelectRecRegion()
{
    onCustomMenu(ui->actionSelect);
}

void MainWindow::onFullScreen()
{
    ParameterInfo *pModel = ParameterInfo::instance();
    // The model translates between the two forms: a QRect goes in through setRecordRect, and
    // getSelectArea returns the ScRect that showAdjustArea takes.
    pModel->setRecordRect(DeviceManager::instance()->getCurDisplaySizeRect());
    showAdjustArea(pModel->getSelectArea());
    Log("FullScreen", 1, "");
}

void MainWindow::onLock()
{
    ParameterInfo *pModel = ParameterInfo::instance();
    pModel->setKeepRatio(!pModel->isKeepRatio());
    if (m_pRecToolbar)
        m_pRecToolbar->updateLockState();
    // The area stays the same; the call is needed to give the box its new ratio. Locking a
    // 1600x900 area passes {1600,900}, unlocking it passes {0,0}.
    showAdjustArea(pModel->getSelectArea());
}

void MainWindow::onSizeChanged(bool bEditWidth)
{
    ParameterInfo *pModel = ParameterInfo::instance();
    const QRect rcRecord = pModel->getRecordRect();
    const ScRect area = pModel->getSelectArea();
    // The typed values come from the toolbar. Without one the stored size stands in.
    int nWidth = m_pRecToolbar ? m_pRecToolbar->getRecordWidth() : area.right - area.left;
    int nHeight = m_pRecToolbar ? m_pRecToolbar->getRecordHeight() : area.bottom - area.top;
    if (nWidth == rcRecord.width() && nHeight == rcRecord.height())
        return;
    if (pModel->isKeepRatio()) {
        // bEditWidth tells which side was typed, so that the other one is worked out from the
        // ratio.
        const QSize size = RecordAreaFit::lockedSize(nWidth, nHeight, pModel->getAreaRatio(), bEditWidth);
        nWidth = size.width();
        nHeight = size.height();
    }
    if (nWidth >= RecordAreaFit::kMinSide && nHeight >= RecordAreaFit::kMinSide)
        pModel->setRecordRect(pModel->fitRectInScreen(nWidth, nHeight, pModel->getRecordRect()));
    // Runs even when the size was too small to store: showAdjustArea then writes the stored width
    // and height back into the toolbar, replacing the refused entry.
    showAdjustArea(pModel->getSelectArea());
}

// The windows kept above all others that a dialog's title bar and buttons
// keep clear of: the recording area's frame (its edges with their handles)
// and its toolbar.
QList<QRect> MainWindow::partsKeptAbove() const
{
    QList<QRect> lstParts;
    if (m_pRecToolbar && m_pRecToolbar->isVisible())
        lstParts << m_pRecToolbar->frameGeometry();
    // A running video recording counts even without a box, as its area still has to be kept clear.
    if (m_pAdjustBox || (m_bRecording && ParameterInfo::instance()->isVideoStream())) {
        const QRect rcArea = ParameterInfo::instance()->getRecordRectOnScreen();
        const int nReach = YkResourceMgr::zoomedPixels(6);
        // Four strips, each centred on an edge and reaching past the corners, leave the inside
        // free for dialogs. With a reach of 6, an area at (100,100) of 200x100 gets a top strip at
        // (94,94), 212 wide and 12 high, and a left strip 12 wide and 112 high.
        lstParts << QRect(rcArea.left() - nReach, rcArea.top() - nReach, rcArea.width() + 2 * nReach, 2 * nReach)
                 << QRect(rcArea.left() - nReach, rcArea.bottom() - nReach, rcArea.width() + 2 * nReach, 2 * nReach)
                 << QRect(rcArea.left() - nReach, rcArea.top() - nReach, 2 * nReach, rcArea.height() + 2 * nReach)
                 << QRect(rcArea.right() - nReach, rcArea.top() - nReach, 2 * nReach, rcArea.height() + 2 * nReach);
    }
    return lstParts;
}
