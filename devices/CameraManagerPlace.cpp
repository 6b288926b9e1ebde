// The webcam manager: where the camera window stands (over the recording
// area, beside the settings dialog or the recorder toolbar), the webcam menu
// of the home window and the camera window's own right-click menu.

#include "devices/CameraManager.h"

#include "Framework/YkResourceMgr.h"
#include "Framework/YkSettings.h"
#include "Utility/Log.h"
#include "devices/CameraHost.h"
#include "devices/DeviceManager.h"
#include "devices/DlgCameraSetting.h"
#include "devices/DlgCameraStreamToolbar.h"
#include "devices/FrmCameraOptionMain.h"
#include "engine/EngineApi.h"
#include "engine/EngineString.h"
#include "settings/ParameterInfo.h"
#include "settings/RecordType.h"
#include "uikit/TopMostHintDlg.h"

#include <QGuiApplication>
#include <QMenu>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QWidgetAction>

namespace {

// A 16:9 size, used where the camera's own size is not known.
constexpr int kDefaultWidth = 608;
constexpr int kDefaultHeight = 342;
// Distance of a chosen position from the recording area's edges.
constexpr int kMargin = 10;
// Panel below the camera window: its bottom sits this far (halved) below
// the display's centre, leaving the camera window room above it.
constexpr int kPanelDrop = 451;
constexpr int kStickyTipMs = 1000;
const char *const kTopMostKey = "CameraTopMost";

QRect centredRect(const QSize &size, const QRect &rcDisplay)
{
    QRect rc(QPoint(0, 0), size);
    rc.moveCenter(rcDisplay.center());
    return rc;
}

// The work area of the display (the display less the desktop's bars).
QRect workArea(const QRect &rcDisplay)
{
    // No screen is found when the display's centre lies on none; the empty rectangle then makes
    // the whole display count as the work area.
    const QScreen *pScreen = QGuiApplication::screenAt(rcDisplay.center());
    const QRect rc = pScreen ? pScreen->availableGeometry().intersected(rcDisplay) : QRect();
    return rc.isEmpty() ? rcDisplay : rc;
}

// size made smaller in its proportions until it fits room; never larger.
QSize fitInto(const QSize &size, const QSize &room)
{
    // The invalid size counts as empty, which is how besideHomeRect() recognises a side without
    // room.
    if (room.width() <= 0 || room.height() <= 0)
        return QSize();
    if (size.width() <= room.width() && size.height() <= room.height())
        return size;
    // For example, 608x342 in a room of 400x800 becomes 400x225.
    return size.scaled(room, Qt::KeepAspectRatio);
}

// The top edge of a panel of that height laid out below the camera window.
int panelTop(const QRect &rcDisplay, int nPanelHeight)
{
    // On a display 1080 high starting at 0 the centre is 539. A panel 200 high gets its bottom at
    // 539 + (199 + 451) / 2 = 864 and its top at 665. A taller panel grows by half upwards and
    // half downwards: at 400 high its top is 565.
    const int nBottom = rcDisplay.center().y() + (nPanelHeight - 1 + kPanelDrop) / 2;
    return nBottom - nPanelHeight + 1;
}

} // namespace

// ---- Placement -------------------------------------------------------------------

QRect CameraManager::renderWindowRect()
{
    if (!m_pWindow || !m_bOpened)
        return centredRect(QSize(kDefaultWidth, kDefaultHeight), DeviceManager::instance()->getCurDisplayRect());
    ScRect rc{};
    m_pWindow->GetRenderWindowRect(&rc);
    // The engine's right and bottom edges are exclusive, so plain differences give the size: edges
    // 100 and 708 make a width of 608, while QRect::right() then returns 707.
    const QRect r(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
    Log("CameraManager", 1, "GetRenderWindowRect:(%d,%d,%d,%d)", r.left(), r.top(), r.width(), r.height());
    return r;
}

QSize CameraManager::fitWindowSize(int nPanelWidth, int w, int h)
{
    // A panel 600 wide and a picture of 1280x720 give 600x337, the fraction being cut off. Without
    // a panel width the default width is used, and without a picture size the default height.
    QSize s(nPanelWidth > 0 ? nPanelWidth : kDefaultWidth, kDefaultHeight);
    if (w > 0 && h > 0)
        s.setHeight(int(double(s.width()) / w * h));
    return s;
}

// A tall panel (a large zoom) leaves less room above it than the panel's
// width in the picture's proportions needs: the window keeps those
// proportions and fits the room. A camera of unknown size is taken as 4:3,
// the tallest usual shape: the engine gives the window the camera's own
// proportions at its width once it knows them.
QSize CameraManager::besidePanelSize(const QSize &panel, int w, int h)
{
    const bool bKnown = w > 0 && h > 0;
    QSize s = fitWindowSize(panel.width(), bKnown ? w : 4, bKnown ? h : 3);
    const QRect rcDisplay = DeviceManager::instance()->getCurDisplayRect();
    // The extra 1 is there because layoutWithPanel() puts the window's bottom row on the panel's
    // top row. With the panel's top at 665 on a display starting at 0, the room is 666.
    const int nRoom = panelTop(rcDisplay, panel.height()) - rcDisplay.top() + 1;
    // A window of 1000x750 in a room of 666 becomes 888x666. The product is taken in 64 bits
    // before dividing, which keeps precision and cannot overflow.
    if (nRoom > 0 && s.height() > nRoom)
        s = QSize(qMax(1, int(qint64(s.width()) * nRoom / s.height())), nRoom);
    // For an unknown camera only the width found by the 4:3 reckoning is kept; the height goes
    // back to the default one.
    return bKnown ? s : fitWindowSize(s.width(), 0, 0);
}

int CameraManager::panelWidth(int nMode)
{
    CameraHost *pHost = CameraHost::instance();
    const bool bRecorder = nMode == ModeRecorder;
    const int nSkin = bRecorder ? pHost->cameraRecordBarWidth() : pHost->cameraSettingWidth();
    const int nOwn = bRecorder ? DlgCameraStreamToolbar::firstSize().width() : DlgCameraSetting::firstSize().width();
    // The skin's width is scaled by the zoom first, then raised to the panel's own first width if
    // that is larger.
    return qMax(nOwn, int(nSkin * YkResourceMgr::getZoomDPI()));
}

// Once the panel exists (the camera reopened beside it), its own size;
// before, the width it will be made at and its first height at this zoom
// (at a large zoom its contents make it somewhat lower than that).
QSize CameraManager::panelSize() const
{
    const double zoom = YkResourceMgr::getZoomDPI();
    if (m_nMode == ModeRecorder) {
        if (m_pToolbar)
            return m_pToolbar->size();
        return QSize(panelWidth(m_nMode), int(DlgCameraStreamToolbar::firstSize().height() * zoom));
    }
    // Modes other than the recorder's are measured by the settings dialog.
    if (m_pSettingDlg)
        return m_pSettingDlg->size();
    return QSize(panelWidth(m_nMode), int(DlgCameraSetting::firstSize().height() * zoom));
}

void CameraManager::moveWindow(const QRect &rc, const char *pszWhat)
{
    if (!m_pWindow || !m_bOpened)
        return;
    Log("CameraManager", 1, "%s:(%d,%d,%d,%d)", pszWhat, rc.left(), rc.top(), rc.width(), rc.height());
    // Only the top-left corner reaches the engine; the size in rc is merely logged.
    m_pWindow->MoveRenderWindow(rc.left(), rc.top());
}

QRect CameraManager::recordRect() const
{
    return ParameterInfo::instance()->getRecordRectOnScreen();
}

bool CameraManager::followsRecordBox() const
{
    const ParameterInfo *pModel = ParameterInfo::instance();
    const int nType = pModel->getRecordType();
    // The user's choice alone is not enough: game and locked-window recordings never make the
    // camera follow, and neither does a recording type that is not a video stream.
    return m_option.isFollow && pModel->isVideoStream() && nType != RecordType_Game && nType != RecordType_LockWindow;
}

void CameraManager::placeOverlay()
{
    if (!m_pWindow)
        return;
    // The place is settled in steps, a later one overriding an earlier one: where the engine made
    // the window, then beside the home window if no rectangle is stored, then at the kept offset
    // from the recording area if the camera follows it.
    QRect rc = renderWindowRect();
    if (!m_option.windowRect.isValid()) {
        // The engine made the window in the camera's proportions: it stands
        // beside the home window by that size.
        rc.moveTopLeft(firstOverlayRect(rc.size()).topLeft());
    }
    if (followsRecordBox())
        rc.moveTopLeft(recordRect().topLeft() + ParameterInfo::instance()->getCameraOffset());
    moveWindow(rc, "MoveRenderWindow");
    // The stored value is a step from 0 to 9, not a percentage: 0 means 10 percent and 9 means
    // 100. onTransparency() does the reverse.
    m_pWindow->SetOpacity((m_option.transparent + 1) * 10);
    // This sets the border again as well; its closing layout does nothing unless a panel is open.
    setShape(m_option.shape);
    // Kept only to compare with the current window when the timer fires, and not dereferenced:
    // within the 100 ms the camera may have been closed or opened anew, and the setting must not
    // reach another window.
    CCameraWindow *pWindow = m_pWindow.get();
    const bool bOnTop = m_option.isTop;
    QTimer::singleShot(100, this, [this, pWindow, bOnTop] {
        if (m_pWindow.get() == pWindow)
            setTopMost(bOnTop);
    });
}

QRect CameraManager::besideHomeRect(const QSize &size, const QRect &rcHome, const QRect &rcArea)
{
    // An invalid home rectangle means there is no visible home window; firstOverlayRect() passes
    // one in that case.
    if (!rcHome.isValid() || !rcHome.intersects(rcArea))
        return centredRect(size, rcArea);
    // The room on each side of the home window, a margin away from it.
    const QRect rooms[] = {
        QRect(QPoint(rcHome.right() + 1 + kMargin, rcArea.top()), rcArea.bottomRight()),
        QRect(rcArea.topLeft(), QPoint(rcHome.left() - 1 - kMargin, rcArea.bottom())),
        QRect(QPoint(rcArea.left(), rcHome.bottom() + 1 + kMargin), rcArea.bottomRight()),
        QRect(rcArea.topLeft(), QPoint(rcArea.right(), rcHome.top() - 1 - kMargin)),
    };
    QRect rcBest;
    for (int n = 0; n < 4; ++n) {
        const QRect &room = rooms[n];
        const QSize s = fitInto(size, room.size());
        // The side where the window can be largest wins. Where it fits whole on several sides the
        // areas are equal, and the earlier side is kept, so the right side comes first.
        if (s.isEmpty() || (rcBest.isValid() && s.width() * s.height() <= rcBest.width() * rcBest.height()))
            continue;
        QRect rc(QPoint(), s);
        // Lines the window up with the middle of the home window; the branches below then replace
        // one of the two directions with the edge next to it.
        rc.moveCenter(rcHome.center());
        // Next to the home window, along it as far as the room lets.
        if (n == 0)
            rc.moveLeft(room.left());
        else if (n == 1)
            rc.moveRight(room.right());
        else if (n == 2)
            rc.moveTop(room.top());
        else
            rc.moveBottom(room.bottom());
        // In a room from 1110 to 1919 a window 608 wide may start at 1312 at the latest. The
        // bounds cannot cross, because fitInto() has made the window no larger than the room.
        rc.moveLeft(qBound(room.left(), rc.left(), room.right() - rc.width() + 1));
        rc.moveTop(qBound(room.top(), rc.top(), room.bottom() - rc.height() + 1));
        rcBest = rc;
    }
    // With no room on any side, as when the home window fills the work area, the window keeps its
    // full size and goes to the middle.
    return rcBest.isValid() ? rcBest : centredRect(size, rcArea);
}

QRect CameraManager::firstOverlayRect(const QSize &size) const
{
    const QRect rcDisplay = DeviceManager::instance()->getCurDisplayRect();
    // The parent may be a child widget, so its top-level window is taken; without a parent the
    // main window serves. A hidden home window counts as none, and the camera then goes to the
    // middle of the work area.
    QWidget *pHome = m_pParent ? m_pParent->window() : ParameterInfo::instance()->getMainWindow();
    const QRect rcHome = pHome && pHome->isVisible() ? pHome->frameGeometry() : QRect();
    return besideHomeRect(size, rcHome, workArea(rcDisplay));
}

QRect CameraManager::overlayCreateRect() const
{
    const QRect &rcStored = m_option.windowRect;
    if (!rcStored.isValid()) {
        // Made in the camera's proportions when known, else as 4:3 (the
        // tallest usual shape): the engine gives it the camera's height at
        // this width.
        const bool bKnown = m_option.width > 0 && m_option.height > 0;
        // A 1280x720 camera gives 608x342, an unknown one 608x456.
        const QSize s(kDefaultWidth, int(qint64(kDefaultWidth) * (bKnown ? m_option.height : 3)
                                              / (bKnown ? m_option.width : 4)));
        return firstOverlayRect(s);
    }
    // A copy, so that the stored rectangle stays as it is while the height is adapted.
    QRect rc = rcStored;
    // No resolution known yet (0x0, or nonsense from the settings file): the
    // default size at the stored place.
    if (m_option.width <= 0 || m_option.height <= 0) {
        rc.setSize(QSize(kDefaultWidth, kDefaultHeight));
        return rc;
    }
    // The stored width is kept and the height follows the current resolution, so a rectangle
    // stored for a 4:3 camera does not carry its shape over to a 16:9 one. The 1 is taken off
    // because bottom is inclusive: top 100, width 640 and 1280x720 give height 360 and bottom 459.
    rc.setBottom(rc.top() - 1 + int(qint64(rc.width()) * m_option.height / m_option.width));
    return rc;
}

void CameraManager::onMove2RightBottom(int x, int y, bool bCompensate)
{
    // The point (0, 0) is taken as no position at all.
    if (x == 0 && y == 0)
        return;
    QRect rc = renderWindowRect();
    // A window of 400x600 has its corner put 100 to the left of and 100 below the given point.
    // layoutWithPanel() applies the same shift.
    if (bCompensate && rc.height() > rc.width()) {
        x -= (rc.height() - rc.width()) / 2;
        y += (rc.height() - rc.width()) / 2;
    }
    rc.moveBottomRight(QPoint(x, y));
    if (!m_pWindow || !m_bOpened)
        return;
    // A target wholly off the current display is dropped and the window stays where it is; a
    // partial overlap is enough to move it.
    if (!rc.intersects(DeviceManager::instance()->getCurDisplayRect()))
        return;
    moveWindow(rc, "onMove2RightBottom");
}

void CameraManager::layoutWithPanel()
{
    if ((!m_pSettingDlg && !m_pToolbar) || !m_pWindow)
        return;
    // The engine only moves the window: it keeps the size it was made at
    // (beside the panel's width) and stands on the panel by that size.
    const QSize s = renderWindowRect().size();
    const QRect rcDisplay = DeviceManager::instance()->getCurDisplayRect();
    QRect rcPanel;
    // Both panels are moved if both exist, but the camera window then stands on the settings
    // dialog, the last in the list.
    for (QWidget *pPanel : {static_cast<QWidget *>(m_pToolbar), static_cast<QWidget *>(m_pSettingDlg)}) {
        if (!pPanel)
            continue;
        pPanel->move(rcDisplay.center().x() - pPanel->width() / 2, panelTop(rcDisplay, pPanel->height()));
        rcPanel = pPanel->geometry();
    }
    // The right edges line up, and the window's bottom row shares the panel's top row, which
    // besidePanelSize() allows for.
    QPoint corner(rcPanel.right(), rcPanel.top());
    if (m_pSettingDlg && m_pSettingDlg->isCircleShape() && s.height() > s.width()) {
        const int d = s.height() - s.width();
        corner = QPoint(rcPanel.right() - d / 2, rcPanel.top() + d / 2);
    }
    QRect rc(QPoint(0, 0), s);
    rc.moveBottomRight(corner);
    moveWindow(rc, "MoveRenderWindow");
    // Comes after the move so that the window appears in its final place. It also brings back the
    // window that SetResolution() hid.
    showWindow();
}

// ---- Following the recording area ---------------------------------------------

void CameraManager::setCameraOffset(const QPoint &offset)
{
    // Both copies must change together: the following code reads the offset from ParameterInfo,
    // not from m_option.
    m_option.offset = offset;
    ParameterInfo::instance()->setCameraOffset(offset);
}

void CameraManager::posChanged(QRect rcWindow)
{
    // Beside a panel the position comes from the layout, so it must not replace the overlay's
    // remembered place.
    if (!isCurrentReport() || m_nMode != ModeOverlay)
        return;
    // right() and bottom() hold the engine's exclusive edges.
    m_option.windowRect = QRect(QPoint(rcWindow.left(), rcWindow.top()),
        QPoint(rcWindow.right() - 1, rcWindow.bottom() - 1));
    // During a drag the window's rectangle is still recorded but the offset stays fixed, because
    // onFollowRecordBox() places the window by that offset.
    if (m_bDraggingRecordBox)
        return;
    // A window at (300, 250) over an area at (100, 50) gives (200, 200); following adds this to
    // the area's new corner.
    setCameraOffset(m_option.windowRect.topLeft() - recordRect().topLeft());
}

void CameraManager::onUpdateOffset(QPoint ptTopLeft)
{
    // When the box is resized the camera window stays put and the offset changes instead. The new
    // corner comes as an argument rather than from recordRect().
    setCameraOffset(renderWindowRect().topLeft() - ptTopLeft);
}

void CameraManager::onDragingScreenCrop(bool bDrag)
{
    m_bDraggingRecordBox = bDrag;
}

void CameraManager::onFollowRecordBox()
{
    if (!m_pWindow || !m_bOpened)
        return;
    // When the camera does not follow, this leaves the window's own position in rc, so the move
    // below changes nothing.
    QRect rc = renderWindowRect();
    if (followsRecordBox())
        rc.moveTopLeft(recordRect().topLeft() + ParameterInfo::instance()->getCameraOffset());
    m_pWindow->MoveRenderWindow(rc.left(), rc.top());
}

// ---- The webcam menu ---------------------------------------------------------------

QMenu *CameraManager::getWebcamMenu()
{
    // The menu has no parent. The guarded pointer becomes null if it is deleted elsewhere, and the
    // next call builds a new one.
    if (!m_pWebcamMenu)
        initWebcamMenu();
    return m_pWebcamMenu;
}

void CameraManager::initWebcamMenu()
{
    m_pDevicePanel = new FrmCameraOptionMain();
    m_pDevicePanel->setObjectName(QStringLiteral("GwMenuWebcam"));
    m_pWebcamMenu = new QMenu();
    m_pWebcamMenu->setObjectName(QStringLiteral("WebcamMenu"));
    m_pPanelAction = new QWidgetAction(m_pWebcamMenu);
    // Filled before the panel goes into the menu, because the menu measures an entry when it is
    // added.
    fillDevicePanel();
    m_pPanelAction->setDefaultWidget(m_pDevicePanel);
    m_pWebcamMenu->addAction(m_pPanelAction);
    // Kept as the anchor before which refreshDevicePanel() puts the panel back.
    m_pPanelSeparator = m_pWebcamMenu->addSeparator();
    connect(m_pDevicePanel, &FrmCameraOptionMain::buttonClicked, this, &CameraManager::onCameraBtnClicked);
    m_pSettingsAction = new QAction(tr("Settings"), this);
    m_pSettingsAction->setObjectName(QStringLiteral("actWebcamOpt"));
    connect(m_pSettingsAction, &QAction::triggered, this, &CameraManager::onWebcamOption);
    m_pWebcamMenu->addAction(m_pSettingsAction);
}

void CameraManager::retranslateWebcamMenu()
{
    // Before the menu is first created there is nothing to update, as initWebcamMenu() translates
    // the text itself.
    if (m_pSettingsAction)
        m_pSettingsAction->setText(tr("Settings"));
}

void CameraManager::fillDevicePanel()
{
    if (!m_pDevicePanel)
        return;
    m_pDevicePanel->clearButtons();
    const QList<CameraDeviceInfo> cameras = scGetCameraCount() ? DeviceManager::instance()->getCameraList()
                                                               : QList<CameraDeviceInfo>();
    QStringList ids;
    for (const CameraDeviceInfo &camera : cameras) {
        auto *pButton = new QRadioButton(fromEngineString(camera.name));
        // The identifier travels with the button because the visible name need not be unique.
        pButton->setProperty("deviceId", fromEngineString(camera.id));
        m_pDevicePanel->addDeviceButton(pButton);
        ids << fromEngineString(camera.id);
    }
    ParameterInfo *pModel = ParameterInfo::instance();
    // A stored camera that is no longer present is replaced by the first one in the list, so
    // merely filling the panel can change the settings. With no cameras at all the stored
    // identifier is kept, and that camera is still the chosen one when it comes back.
    if (!ids.isEmpty() && !ids.contains(pModel->getCameraOption().deviceId)) {
        m_option.deviceId = ids.first();
        pModel->setCameraDeviceID(ids.first());
    }
    // Read afresh, since the lines above may have just replaced the stored identifier.
    m_pDevicePanel->setCheckButton(pModel->getCameraOption().deviceId);
}

void CameraManager::refreshDevicePanel()
{
    if (!m_pWebcamMenu || !m_pPanelAction)
        return;
    fillDevicePanel();
    // The menu measures its entries when they are added: the panel's new
    // size needs the entry put in again.
    m_pWebcamMenu->hide();
    m_pWebcamMenu->removeAction(m_pPanelAction);
    // Inserting before the separator keeps the cameras above the Settings entry; appending would
    // put them below it.
    m_pWebcamMenu->insertAction(m_pPanelSeparator, m_pPanelAction);
    m_pWebcamMenu->updateGeometry();
}

// ---- The camera window's context menu --------------------------------------------

void CameraManager::initContextMenu()
{
    // The menu is built anew for each right click, so its texts, the marked opacity and the
    // entries on offer match the present state. Deleting the old one takes its submenus and
    // actions along, as they are its children.
    delete m_pContextMenu.data();
    m_pContextMenu = new QMenu();
    m_pContextMenu->setObjectName(QStringLiteral("CameraContextMenu"));
    auto *pOpacity = new QMenu(tr("Opacity"), m_pContextMenu);
    pOpacity->setObjectName(QStringLiteral("CameraOpacityMenu"));
    auto *pPosition = new QMenu(tr("Position"), m_pContextMenu);
    pPosition->setObjectName(QStringLiteral("CameraPositionMenu"));
    for (QMenu *pMenu : {m_pContextMenu.data(), pOpacity, pPosition})
        pMenu->setWindowFlags(pMenu->windowFlags() | Qt::NoDropShadowWindowHint);

    auto *pProperty = new QAction(tr("Property"), m_pContextMenu);
    auto *pSetting = new QAction(tr("Camera setting"), m_pContextMenu);
    auto *pPhoto = new QAction(tr("Take photo"), m_pContextMenu);
    m_pCloseAction = new QAction(tr("Close"), m_pContextMenu);
    const bool bTopMost = YkSettings::instance()->applicationParam(kTopMostKey, false).toBool();
    // The text names what a click will do, so it is the opposite of the current state.
    auto *pSticky = new QAction(bTopMost ? tr("Cancel Sticky on Top") : tr("Sticky on Top"), m_pContextMenu);

    // The entries stand at positions 0 to 9, the same steps as the stored transparency, so that
    // value can be used directly as an index: step 6 marks 70%.
    for (int n = 10; n <= 100; n += 10)
        pOpacity->addAction(QStringLiteral("%1%").arg(n))->setData(n);
    const QList<QAction *> opacities = pOpacity->actions();
    const int nIndex = ParameterInfo::instance()->getCameraTransparent();
    // A stored value outside the list marks no entry.
    if (nIndex >= 0 && nIndex < opacities.size())
        pOpacity->setDefaultAction(opacities.at(nIndex));

    // The position in this list is the number onResetPos() switches on, so the order here and the
    // cases there must change together.
    const QStringList positions{tr("Top left"), tr("Top right"), tr("Center"), tr("Bottom left"), tr("Bottom right"),
        tr("Top center"), tr("Bottom center"), tr("Center left"), tr("Center right")};
    for (int n = 0; n < positions.size(); ++n)
        pPosition->addAction(positions.at(n))->setData(n);

    const bool bRecording = CameraHost::instance()->isRecordStarted();
    m_pContextMenu->addAction(pPhoto);
    m_pContextMenu->addAction(pSticky);
    m_pContextMenu->addMenu(pOpacity);
    // Moving to a preset position is offered only before recording and not for game recordings;
    // the settings entry also disappears while recording.
    if (ParameterInfo::instance()->getRecordType() != RecordType_Game && !bRecording)
        m_pContextMenu->addMenu(pPosition);
    if (!bRecording)
        m_pContextMenu->addAction(pSetting);
    m_pContextMenu->addAction(m_pCloseAction);

    connect(pProperty, &QAction::triggered, this, &CameraManager::showPropertyPage);
    connect(pOpacity, &QMenu::triggered, this, &CameraManager::onTransparency);
    connect(pPosition, &QMenu::triggered, this, &CameraManager::onResetPos);
    connect(m_pCloseAction, &QAction::triggered, this, &CameraManager::closeCamera);
    connect(pPhoto, &QAction::triggered, this, &CameraManager::takePhoto);
    connect(pSticky, &QAction::triggered, this, &CameraManager::onStickyOnTop);
    connect(pSetting, &QAction::triggered, this, &CameraManager::onWebcamOption);
}

void CameraManager::contextMenu(int x, int y)
{
    // In the recorder and settings modes the window belongs to its panel and has no menu of its
    // own.
    if (!isCurrentReport() || m_nMode != ModeOverlay || !m_bContextMenu)
        return;
    const int nType = ParameterInfo::instance()->getRecordType();
    if (CameraHost::instance()->isRecordStarted() && (nType == RecordType_Game || nType == RecordType_LockWindow))
        return;
    initContextMenu();
    // popup() returns at once, so the engine's reports are still handled while the menu is open.
    m_pContextMenu->popup(QPoint(x, y));
}

void CameraManager::onTransparency(QAction *pAction)
{
    if (!pAction)
        return;
    // An action without a number reads as 0 and is raised to 10. A choice of 70 is stored as step
    // 6, which placeOverlay() turns back into 70.
    const int nPercent = qBound(10, pAction->data().toInt(), 100);
    m_option.transparent = (nPercent - 10) / 10;
    // The next menu marks the chosen entry.
    CameraOption stored = ParameterInfo::instance()->getCameraOption();
    // Only this field is changed in a fresh copy of the stored record, so other values in m_option
    // that differ from the settings are not written along with it.
    stored.transparent = m_option.transparent;
    ParameterInfo::instance()->setCameraOption(stored);
    setOpacity(nPercent);
}

void CameraManager::onResetPos(QAction *pAction)
{
    if (!pAction)
        return;
    QRect rcWindow = renderWindowRect();
    QRect a = rcWindow;
    // For this shape the square in the middle of the window is lined up instead of the whole
    // window: in 608x342 it is 342 wide and starts 133 in from the left.
    if (m_option.shape == 1) {
        const int nSide = qMin(a.width(), a.height());
        a = QRect(0, 0, nSide, nSide);
        a.moveCenter(rcWindow.center());
    }
    const QRect r = recordRect();
    const int cx = (r.left() + r.right()) / 2;
    const int cy = (r.top() + r.bottom()) / 2;
    // The numbers are those initContextMenu() gave the entries; an unknown one leaves the window
    // where it is.
    switch (pAction->data().toInt()) {
    case 0: a.moveTopLeft(QPoint(r.left() + kMargin, r.top() + kMargin)); break;
    case 1: a.moveTopRight(QPoint(r.right() - kMargin, r.top() + kMargin)); break;
    case 2: a.moveCenter(QPoint(cx, cy)); break;
    case 3: a.moveBottomLeft(QPoint(r.left() + kMargin, r.bottom() - kMargin)); break;
    case 4: a.moveBottomRight(QPoint(r.right() - kMargin, r.bottom() - kMargin)); break;
    case 5: a.moveTopLeft(QPoint(cx - a.width() / 2, r.top() + kMargin)); break;
    case 6: a.moveBottomLeft(QPoint(cx - a.width() / 2, r.bottom() - kMargin)); break;
    case 7: a.moveTopLeft(QPoint(r.left() + kMargin, cy - a.height() / 2)); break;
    case 8: a.moveTopRight(QPoint(r.right() - kMargin, cy - a.height() / 2)); break;
    default: break;
    }
    // The square and the window share a centre, so moving the centre carries the placement over.
    // With the recording area at x = 0, "Top left" puts the square at 10 and the window itself at
    // -123, its sides reaching past the edge.
    rcWindow.moveCenter(a.center());
    moveWindow(rcWindow, "MoveRenderWindow");
}

void CameraManager::onStickyOnTop()
{
    // The stored setting decides, the same one the menu text was made from, not m_option.
    const bool bOld = YkSettings::instance()->applicationParam(kTopMostKey, false).toBool();
    if (!bOld) {
        // The hint appears only when switching on. One that is still showing is closed rather than
        // doubled.
        if (m_pTip) {
            closeTip();
        } else {
            m_pTip = new TopMostHintDlg(tr("Set interface always in front, you can click it to cancel."));
            m_pTip->setObjectName(QStringLiteral("CameraStickyTip"));
            m_pTip->show();
            m_tipTimer.start(kStickyTipMs);
        }
    }
    m_option.isTop = !bOld;
    setTopMost(!bOld);
}

void CameraManager::setTopMost(bool bTopMost)
{
    // Outside the overlay mode, or without an open camera, the stored setting is left alone too.
    if (m_nMode != ModeOverlay || !isCameraOpened())
        return;
    m_pWindow->SetTopMost(bTopMost);
    YkSettings::instance()->setApplicationParam(kTopMostKey, bTopMost);
    // A window that stops being topmost may fall behind others, so it is raised once to stay in
    // view.
    if (!bTopMost)
        m_pWindow->BringToFront();
}
