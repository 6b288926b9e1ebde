// The targets of the game and locked-window modes: the game chooser and the
// game tips pop-ups, the lock-window dialog, the exclusions entry, and the
// target buttons with the window's icon and title.
#include "mainwindow/MainWindow.h"

#include "Framework/YkResourceMgr.h"
#include "Framework/YkSettings.h"
#include "Utility/Log.h"
#include "devices/CameraManager.h"
#include "engine/EngineApi.h"
#include "engine/EngineString.h"
#include "os/WindowSystem.h"
#include "recording/windows/DlgExcludeWindow.h"
#include "recording/windows/DlgLockApplication.h"
#include "recording/windows/FrmGameSelect.h"
#include "settings/ParameterInfo.h"
#include "ui_MainWindow.h"
#include "uikit/DlgGameGuide.h"
#include "uikit/SignalsTransfer.h"
#include "uikit/UiKitZoom.h"

#include <QFontMetrics>
#include <QMenu>
#include <QWidgetAction>

namespace {
// The lock-window dialog hides the camera window in this mode only, and finishLockDialog shows it
// again under the same test; the two conditions have to stay alike.
const int kCameraOverlay = 0;
const QSize kTargetIconSize(80, 80);
// The largest icon size asked of a window: the big icon when it has one.
const int kBigIconSize = 256;
const int kTitleWidth = 200;
} // namespace

// Builds two pop-ups that are menus only on the outside: each holds a single QWidgetAction with a
// whole widget in it, the game chooser or the game tips. The menus belong to the shell window when
// there is one, otherwise to this window.
void MainWindow::initGameMenus()
{
    QWidget *pOwner = shellWindow() ? shellWindow() : this;
    m_pGameMenu = new QMenu(pOwner);
    m_pGameMenu->setObjectName("menuGameSelect");
    m_pGameMenu->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    auto *pChooser = new FrmGameSelect(m_pGameMenu, m_hGameWindow);
    m_pGameChooser = pChooser;
    auto *pChooserAction = new QWidgetAction(m_pGameMenu);
    // The action takes ownership of the widget, so the chooser is deleted along with its action
    // and menu.
    pChooserAction->setDefaultWidget(pChooser);
    m_pGameMenu->addAction(pChooserAction);
    connect(pChooser, &FrmGameSelect::selectWindow, this, &MainWindow::onGameSelected);
    connect(pChooser, &FrmGameSelect::cancel, m_pGameMenu, &QMenu::hide);
    // aboutToHide comes however the pop-up closes, by a choice, by cancelling or by a click
    // outside, so the flag is cleared here rather than in each of those paths.
    connect(m_pGameMenu, &QMenu::aboutToHide, this, [this]() { m_bGameMenuOpen = false; });
    pChooser->setSelectedWindow(0);

    m_pGameGuideMenu = new QMenu(pOwner);
    m_pGameGuideMenu->setObjectName("MenuGameGuide");
    m_pGameGuideMenu->setWindowFlags(
        m_pGameGuideMenu->windowFlags() | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    m_pGameGuideMenu->setAttribute(Qt::WA_TranslucentBackground);
    m_pGameGuide = new DlgGameGuide(this);
    auto *pGuideAction = new QWidgetAction(m_pGameGuideMenu);
    pGuideAction->setDefaultWidget(m_pGameGuide);
    m_pGameGuideMenu->addAction(pGuideAction);
    connect(m_pGameGuideMenu, &QMenu::aboutToHide, this, [this]() {
        // Saved each time the tips close, whichever way that happens. The value is isNotRemind(),
        // so true under this key means that the user does not want the reminder.
        YkSettings::instance()->setApplicationParam("Remind/GameGuide", m_pGameGuide->isNotRemind());
        m_bGameMenuOpen = false;
    });
    ui->lblGameName->setText(elidedSelectGameText());
    ui->lblWindowName->setText(elidedSelectWindowText());
}

// The cast gives null as long as initGameMenus has not made the chooser, and the call then does
// nothing.
void MainWindow::refreshGameChooser()
{
    if (auto *pChooser = qobject_cast<FrmGameSelect *>(m_pGameChooser))
        pChooser->setCurrentWindow(m_hGameWindow);
}

// ---- Target icon and label ---------------------------------------------------------

QString MainWindow::elidedTitle(const QString &strText) const
{
    // The width is in pixels and grows with the zoom: at 1.25 it is 250. Both target labels are
    // cut by lblGameName's font, so their fonts should stay the same.
    const int nWidth = int(kTitleWidth * YkResourceMgr::getZoomDPI());
    return QFontMetrics(ui->lblGameName->font()).elidedText(strText, Qt::ElideRight, nWidth);
}

QString MainWindow::elidedSelectGameText() const
{
    return elidedTitle(tr("Select the game"));
}

QString MainWindow::elidedSelectWindowText() const
{
    return elidedTitle(tr("Select the window"));
}

// The default icon stands in both when there is no window and when the window has no icon. The
// result can still be null if the default picture does not load, which showTarget allows for.
QPixmap MainWindow::targetPicture(ScWindow hWindow, const QString &strDefaultIcon) const
{
    const QImage icon = hWindow ? WindowSystem::instance()->windowIcon(WId(hWindow), kBigIconSize) : QImage();
    return icon.isNull() ? QPixmap(strDefaultIcon) : QPixmap::fromImage(icon);
}

// The icon and the elided title of a target; the unscaled picture goes
// back for the mini window.
QPixmap MainWindow::showTarget(QToolButton *pButton, QLabel *pLabel, const WindowsInfo &info,
    const QString &strDefaultIcon, const QString &strDefaultText)
{
    const QPixmap picture = targetPicture(info.hWnd, strDefaultIcon);
    const QSize size = UiKitZoom::zoomedSize(kTargetIconSize);
    pButton->setIconSize(size);
    // A null picture gives an empty icon, which clears the button, instead of being scaled. Other
    // pictures are stretched to the square, whatever their proportions.
    pButton->setIcon(picture.isNull() ? QIcon()
                                      : QIcon(picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    if (info.strTitle.isEmpty()) {
        pLabel->setText(strDefaultText);
    } else {
        pLabel->setText(elidedTitle(info.strTitle));
        pLabel->setToolTip(info.strTitle);
    }
    return picture;
}

// Takes the chooser's choice into the button, the mini window and the model. A game is captured
// whole, hence the empty rectangle where a locked window passes its crop. Hiding the menu also
// clears m_bGameMenuOpen through aboutToHide.
void MainWindow::onGameSelected(WindowsInfo info)
{
    const QPixmap picture
        = showTarget(ui->btnGameMenu, ui->lblGameName, info, m_strDefaultGameIcon, elidedSelectGameText());
    emit updateGameIcon(picture);
    m_hGameWindow = info.hWnd;
    ParameterInfo::instance()->setCaptureWindow(info.hWnd, ScRect{});
    if (m_pGameMenu)
        m_pGameMenu->hide();
}

// ---- Lock-window dialog ------------------------------------------------------------

void MainWindow::onLockApp()
{
    // A dialog left from an earlier call is dropped, not reused, so the new one starts from the
    // current window and crop.
    if (m_pLockAppDialog)
        delete m_pLockAppDialog;
    // Run before the dialog is filled, so that it does not open on a window that has been closed
    // since it was chosen.
    onCheckCurSelectWindow();
    if (m_pShell)
        m_pShell->hideTrayActions();
    auto *pDialog = new DlgLockApplication(activeWindowForBoxes());
    m_pLockAppDialog = pDialog;
    pDialog->initSelectWindow(m_hCapturedWindow, m_rcCrop);
    // Queued, so both slots run from the event loop after the dialog has finished its own closing;
    // they dispose of the dialog and must not do so in the middle of its code.
    connect(pDialog, &QDialog::rejected, this, &MainWindow::onRejectLockApp, Qt::QueuedConnection);
    connect(pDialog, &QDialog::accepted, this, &MainWindow::onAcceptLockApp, Qt::QueuedConnection);
    connect(pDialog, &DlgLockApplication::hideMainwindow, this, [this, pDialog]() { hideMainForDialog(pDialog, true); });
    connect(pDialog, &DlgLockApplication::showMainwindow, this, [this]() { onShowMainOrMini(true); });
    if (CameraManager::instance()->getCameraMode() == kCameraOverlay)
        CameraManager::instance()->showCameraWindow(false, false);
    // show() returns at once, unlike exec(), so nothing chosen is known here yet. The outcome
    // arrives in onAcceptLockApp or onRejectLockApp.
    pDialog->setModal(true);
    pDialog->show();
}

// Looks the stored handle up in the engine's list of recordable windows. If it is not there, or no
// list is returned, the handle and the crop are reset together, since a crop means nothing without
// its window.
void MainWindow::onCheckCurSelectWindow()
{
    if (!m_hCapturedWindow)
        return;
    bool bFound = false;
    EngineObjectPtr<CWindowList> list = scGetRecordableWindowList();
    if (list) {
        for (int i = 0; i < list->Count() && !bFound; ++i)
            bFound = list->At(i) == m_hCapturedWindow;
    }
    if (!bFound) {
        Log("MainWindow", 1, "the locked window is gone");
        m_hCapturedWindow = 0;
        m_rcCrop = ScRect{};
    }
}

// The common end of both outcomes, undoing what onLockApp did to the tray and the camera window.
// The pointer is cleared here, so whatever is needed from the dialog must be read first.
void MainWindow::finishLockDialog()
{
    if (m_pLockAppDialog) {
        m_pLockAppDialog->hide();
        m_pLockAppDialog->deleteLater();
    }
    m_pLockAppDialog = nullptr;
    if (m_pShell)
        m_pShell->setTrayNormalState(m_pShell->isMiniMode());
    if (CameraManager::instance()->getCameraMode() == kCameraOverlay)
        CameraManager::instance()->showCameraWindow(true, false);
}

void MainWindow::onAcceptLockApp()
{
    // The accept signal is queued, so the dialog may already be gone when it is handled.
    if (!m_pLockAppDialog)
        return;
    // Both values are copied before finishLockDialog clears the pointer; the rest of the method
    // works on the copies.
    m_hCapturedWindow = m_pLockAppDialog->getSelectWindow();
    m_rcCrop = m_pLockAppDialog->getSelectWindowRECT();
    ParameterInfo::instance()->setCaptureWindow(m_hCapturedWindow, m_rcCrop);
    finishLockDialog();
    EngineString<kScNameLen> title;
    if (m_hCapturedWindow)
        scGetWindowTitle(m_hCapturedWindow, title.data(), kScNameLen);
    WindowsInfo info;
    info.hWnd = m_hCapturedWindow;
    // Without a window the title stays empty, and showTarget then falls back to the default icon
    // and text, so accepting with nothing selected clears the target.
    info.strTitle = m_hCapturedWindow ? title.toString() : QString();
    const QPixmap picture
        = showTarget(ui->btnWindowMenu, ui->lblWindowName, info, m_strDefaultWindowIcon, elidedSelectWindowText());
    emit updateWindowIcon(picture);
}

// Only closes the dialog: what was picked in it reaches neither the members nor the model.
void MainWindow::onRejectLockApp()
{
    finishLockDialog();
}

// ---- Exclusions ----------------------------------------------------------------------

void MainWindow::onEditExclusions()
{
    // Exclusions are offered only in the engine's high-performance mode; otherwise the hub is
    // asked to show its warning and the list stays as it was.
    if (scIsHighPerformanceMode() == 0) {
        emit SignalsTransfer::instance()->sgShowLowPerformanceWarn();
        return;
    }
    if (m_pShell)
        m_pShell->hideTrayActions();
    auto *pDialog = new DlgExcludeWindow(activeWindowForBoxes());
    // exec() holds this method until the dialog closes, so the tray state can be restored and the
    // list read straight afterwards.
    pDialog->exec();
    pDialog->deleteLater();
    if (m_pShell)
        m_pShell->setTrayNormalState(m_pShell->isMiniMode());
    // The entry's wording follows the list as it now stands, whether the dialog was accepted or
    // cancelled.
    const bool bEmpty = ParameterInfo::instance()->getExcludeWindows()->isEmpty();
    ui->actionAdd_exclusions->setText(bEmpty ? tr("Add exclusions") : tr("Change exclusions"));
}
