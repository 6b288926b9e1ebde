/*
 * Runs the bar that floats over the area to be recorded: its buttons and size boxes pass the
 * user's wishes to a RecToolbarHost, and its menus choose the parts shown and the opacity. The
 * constructor builds the form; initToolbar() must follow to connect the host and make the menus,
 * and until then the code copes with a missing host and missing menus. Bar and area follow each
 * other: updatePosition() puts the bar by the area, and a drag goes through eventFilter() to
 * followBar(), which moves the area. ParameterInfo holds the area they share, and m_bClosed keeps
 * a closed bar from being shown.
 */
#include "recording/ui/DlgRecToolbar.h"

#include "Framework/YkProductInfo.h"
#include "Framework/YkResourceMgr.h"
#include "Framework/YkSettings.h"
#include "Utility/Log.h"
#include "devices/DeviceManager.h"
#include "engine/EngineApi.h"
#include "engine/EngineColor.h"
#include "hotkeys/HotkeyManage.h"
#include "os/WindowRaiser.h"
#include "recording/ui/RecToolbarHost.h"
#include "recording/ui/RecordControl.h"
#include "settings/ParameterInfo.h"
#include "settings/PersetRecord.h"
#include "ui_DlgRecToolbar.h"
#include "uikit/SignalsTransfer.h"
#include "uikit/ToolBarMenu.h"
#include "uikit/TopMostHintDlg.h"
#include "uikit/UiKitZoom.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>

namespace {

// Mouse states of the drag that moves the area with the bar.
enum { kMouseStart = 0, kMousePressed = 2, kMouseReleased = 3, kMouseMoving = 4 };
const int kGap = 9; // between the bar and the area below it
const int kInsideGap = 7; // from the area's top when the bar goes inside it
const int kHintMs = 2000;
const int kHotKeyStop = 0;
const int kHotKeyShot = 2;

QVariant stored(const char *pszKey, const QVariant &defaultValue)
{
    return YkSettings::instance()->applicationParam(QString::fromLatin1(pszKey), defaultValue);
}

void store(const char *pszKey, const QVariant &value)
{
    YkSettings::instance()->setApplicationParam(QString::fromLatin1(pszKey), value);
}

} // namespace

DlgRecToolbar::DlgRecToolbar(QWidget *parent)
    : YkDialogBase(parent)
    , ui(new Ui::DlgRecToolbar)
{
    ui->setupUi(this);
    // The form is laid out at 100 %; its text grows with the display zoom.
    UiKitZoom::zoomForm(this);
    resize(YkResourceMgr::zoomedPixels(size()));
    setWindowTitle(YkProductInfo::instance()->productName());
    const QString strIcon = QCoreApplication::applicationDirPath() + "/app_recorder.png";
    if (QFileInfo::exists(strIcon))
        setWindowIcon(QIcon(strIcon));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    // Any value but 0 keeps the bar on top, and so does a setting not yet stored, which reads as
    // 2.
    setTopMost(stored("TopMost", 2).toInt() != 0);
    ensurePolished();
    m_bClosed = !ParameterInfo::instance()->isRecToolBar();
    // Connected before the host's own slot in initToolbar(), and slots run in the order of
    // connection: the bar and its magnifier are hidden before the host is asked for the
    // screenshot.
    connect(ui->btnSnap, &QToolButton::clicked, this, &DlgRecToolbar::hideToolbar);
    connect(ui->btnMagnifier, &QToolButton::clicked, this, &DlgRecToolbar::onZoom);
    ui->btnMagnifier->setVisible(scIsExtendedCaptureSupported() != 0);
    setHotkeyTips();
    postCreateDerivedDialog(false);
    installEventFilter(this);
    // The size boxes take the keyboard when clicked (the form's other
    // controls never take it): a size is typed there and committed with
    // Return or by clicking elsewhere on the bar.
    ui->editWidth->installEventFilter(this);
    ui->editHeight->installEventFilter(this);
}

DlgRecToolbar::~DlgRecToolbar()
{
    ui->btnMagnifier->setChecked(false);
    // The magnifier was created with this bar's window handle, so it is released while that window
    // still exists; the button above needs the form, which is deleted last.
    m_pMagnifier.reset();
    // The closing hint has no owner but its timer here: it goes with the bar.
    delete m_pHint.data();
    delete ui;
}

void DlgRecToolbar::setTopMost(bool bTop)
{
    // Changing the flags of a shown window hides it in Qt, so an unchanged flag returns early and
    // a visible bar is shown again at the end.
    if (Qt::WindowFlags(windowFlagsValue()).testFlag(Qt::WindowStaysOnTopHint) == bTop)
        return;
    const bool bVisible = isVisible();
    Qt::WindowFlags flags = Qt::WindowFlags(windowFlagsValue());
    flags.setFlag(Qt::WindowStaysOnTopHint, bTop);
    setWindowFlags(flags);
    if (bVisible)
        show();
}

void DlgRecToolbar::setHotkeyTips()
{
    HotkeyManage *pHotkeys = HotkeyManage::instance();
    ui->btnSnap->setToolTip(
        tr("Screen Capture\t%1").arg(pHotkeys->getHotkey(kHotKeyShot).toString(QKeySequence::NativeText)));
    ui->btnStartRec->setToolTip(
        tr("Start Recording\t%1").arg(pHotkeys->getHotkey(kHotKeyStop).toString(QKeySequence::NativeText)));
}

// ---- Wiring to the host ------------------------------------------------------------

void DlgRecToolbar::initToolbar(RecToolbarHost *pHost)
{
    // To be called once: a second call would add every connection again, so that one click reached
    // the host twice, and would build a second set of menus.
    m_pHost = pHost;
    connect(ui->btnSnap, &QToolButton::clicked, this, [this]() { m_pHost->onHotKeyShot(); });
    connect(ui->btnStartRec, &QToolButton::clicked, this, [this]() { m_pHost->onRecordStopOrStart(); });
    connect(ui->btnFull, &QToolButton::clicked, this, [this]() { m_pHost->onFullScreen(); });
    connect(ui->btnCustom, &QToolButton::clicked, this, [this]() { m_pHost->onSelectRecRegion(); });
    connect(ui->btnLockOn, &QToolButton::clicked, this, [this]() { m_pHost->onLock(); });
    connect(ui->btnLockOff, &QToolButton::clicked, this, [this]() { m_pHost->onLock(); });

    const ScRect area = ParameterInfo::instance()->getSelectArea();
    // The edges are subtracted without adding 1, as right and bottom lie just past the area: 320
    // to 1600 is 1280 wide.
    setRecordWidth(area.right - area.left);
    setRecordHeight(area.bottom - area.top);
    connect(ui->editWidth, QOverload<int>::of(&QSpinBox::valueChanged), this, &DlgRecToolbar::onSizeBoxChanged);
    connect(ui->editHeight, QOverload<int>::of(&QSpinBox::valueChanged), this, &DlgRecToolbar::onSizeBoxChanged);
    updateSizeRange();

    m_pSizeMenu = m_pHost->createResolutionMenu(ui->btnMenu);
    m_pLockAction = new QAction(tr("Lock aspect ratio"), this);
    connect(m_pLockAction, &QAction::triggered, this, [this]() { m_pHost->onLock(); });
    // The host may return no menu; the lock action is then owned by the bar but offered nowhere.
    if (m_pSizeMenu)
        m_pSizeMenu->addAction(m_pLockAction);
    updateLockState();

    m_pSettingsMenu = new QMenu(this);
    connect(ui->btnSet, &QToolButton::clicked, ui->btnSet, &QToolButton::showMenu);
    buildToolbarMenu();
    buildOpacityMenu();
    m_pCloseAction = new QAction(tr("Close Bar"), this);
    connect(m_pCloseAction, &QAction::triggered, this, &DlgRecToolbar::onCloseBar);
    m_pMinimizeAction = new QAction(tr("Minimize to task bar"), this);
    connect(m_pMinimizeAction, &QAction::triggered, this, &DlgRecToolbar::onMinimizeToTaskbar);
    m_pSettingsMenu->addMenu(m_pToolbarMenu);
    m_pSettingsMenu->addMenu(m_pOpacityMenu);
    m_pSettingsMenu->addAction(m_pCloseAction);
    m_pSettingsMenu->addAction(m_pMinimizeAction);
    ui->btnSet->setMenu(m_pSettingsMenu);
    // The part actions and both submenus have had no text so far and get it here. The opacity
    // comes last because it is applied to the menus too and ticks the matching entry.
    retranslateTexts();
    applyOpacity(ParameterInfo::instance()->getToolBarTrans());
}

QMenu *DlgRecToolbar::toolbarMenu() const
{
    return m_pToolbarMenu;
}

void DlgRecToolbar::buildToolbarMenu()
{
    m_pToolbarMenu = new ToolBarMenu(this);
    m_pToolbarMenu->setObjectName("ToolBarMenu");
    const bool bMagnifier = scIsExtendedCaptureSupported() != 0;
    // The order is relied on elsewhere: retranslateTexts() pairs these parts with its texts by
    // index, and setResolutionEnabled() takes the resolution part at index 2.
    const Part parts[] = {
        {new QAction(m_pToolbarMenu), ui->btnFull, "ToolBarFull", true},
        {new QAction(m_pToolbarMenu), ui->btnCustom, "ToolBarCustom", true},
        {new QAction(m_pToolbarMenu), ui->frmBtnLock, "ToolBarRes", true},
        {new QAction(m_pToolbarMenu), ui->btnMagnifier, "ToolBarMagnifier", false},
        {new QAction(m_pToolbarMenu), ui->btnSnap, "ToolBarSnap", false},
    };
    for (const Part &part : parts) {
        m_lstParts << part;
        part.pAction->setCheckable(true);
        const bool bOn = stored(part.pszKey, part.bDefault).toBool();
        part.pAction->setChecked(bOn);
        // Without engine support the magnifier button stays hidden whatever its tick says; the
        // tick itself is still kept and stored.
        const bool bAllowed = part.pWidget != ui->btnMagnifier || bMagnifier;
        part.pWidget->setVisible(bOn && bAllowed);
        m_pToolbarMenu->addAction(part.pAction);
        // The part is captured by value because the array ends with this function. The signal is
        // triggered, not toggled, so only the user's choice is stored, not the ticks set from
        // code.
        connect(part.pAction, &QAction::triggered, this, [part, bAllowed](bool bChecked) {
            part.pWidget->setVisible(bChecked && bAllowed);
            store(part.pszKey, bChecked);
        });
    }
}

void DlgRecToolbar::buildOpacityMenu()
{
    m_pOpacityMenu = new QMenu(this);
    auto *pGroup = new QActionGroup(m_pOpacityMenu);
    pGroup->setExclusive(true);
    for (const char *pszText : {"100%", "80%", "60%", "30%", "10%"}) {
        QAction *pAction = m_pOpacityMenu->addAction(QString::fromLatin1(pszText));
        pAction->setCheckable(true);
        pGroup->addAction(pAction);
    }
    connect(m_pOpacityMenu, &QMenu::triggered, this, &DlgRecToolbar::onOpacityChanged);
}

void DlgRecToolbar::applyOpacity(int nPercent)
{
    const qreal dOpacity = nPercent / 100.0;
    setWindowOpacity(dOpacity);
    // The size menu is null when the host made none, and the others are null before initToolbar()
    // has built them.
    for (QMenu *pMenu : {m_pSettingsMenu, static_cast<QMenu *>(m_pToolbarMenu), m_pOpacityMenu, m_pSizeMenu}) {
        if (pMenu)
            pMenu->setWindowOpacity(dOpacity);
    }
    if (!m_pOpacityMenu)
        return;
    // The tick follows the text, so a stored 80 ticks "80%", while a value not on the list, such
    // as 50, leaves every entry unticked. Ticking from code does not trigger the menu, so this
    // does not come back through onOpacityChanged().
    const QString strText = QString::number(nPercent) + "%";
    for (QAction *pAction : m_pOpacityMenu->actions())
        pAction->setChecked(pAction->text() == strText);
}

void DlgRecToolbar::onOpacityChanged(QAction *pAction)
{
    if (!pAction)
        return;
    // A copy, since remove() changes the string in place and the action must keep its percent
    // sign: "80%" is read as 80.
    QString strText = pAction->text();
    const int nPercent = strText.remove('%').toInt();
    applyOpacity(nPercent);
    ParameterInfo::instance()->setToolBarTrans(nPercent);
}

void DlgRecToolbar::retranslateTexts()
{
    static const char *const kPartTexts[]
        = {"Full Screen", "Custom Recording Area", "Recording Resolution", "Magnifier", "Screen Capture"};
    // Before the toolbar menu is built the list is empty and the pointers below are null, so a
    // language change that early passes through without effect.
    for (int i = 0; i < m_lstParts.size(); ++i)
        m_lstParts.at(i).pAction->setText(tr(kPartTexts[i]));
    if (m_pToolbarMenu)
        m_pToolbarMenu->setTitle(tr("Toolbar"));
    if (m_pOpacityMenu)
        m_pOpacityMenu->setTitle(tr("Opacity"));
    if (m_pCloseAction)
        m_pCloseAction->setText(tr("Close Bar"));
    if (m_pMinimizeAction)
        m_pMinimizeAction->setText(tr("Minimize to task bar"));
    updateLockState();
}

// ---- Showing -----------------------------------------------------------------

void DlgRecToolbar::showToolbar()
{
    if (m_bClosed)
        return;
    if (isMinimized())
        showNormal();
    else
        show();
    WindowRaiser::instance()->bringToFront(winId());
}

void DlgRecToolbar::hideToolbar()
{
    if (m_pMagnifier)
        destoryZoom();
    hide();
}

void DlgRecToolbar::showNormalIfOpen()
{
    if (!m_bClosed)
        showNormal();
}

QRect DlgRecToolbar::recordArea() const
{
    return ParameterInfo::instance()->getRecordRectOnScreen();
}

void DlgRecToolbar::updatePosition()
{
    // The bar keeps its place while a video recorder exists, and a closed bar is not brought
    // forward by a change of the area.
    if (m_bClosed || RecordControl::instance()->hasVideoRecorder())
        return;
    const QRect work = DeviceManager::instance()->getCurDisplayWorkRect();
    const QRect area = recordArea();
    const int w = width();
    const int h = height();
    // Centred above the area: for an area of 1280 by 720 at (320, 180) and a bar of 600 by 60,
    // left is 320 + 640 - 300 = 660 and top is 180 - 60 - 9 = 111.
    int left = area.left() + area.width() / 2 - w / 2;
    int top = area.top() - h - kGap;
    if (left < work.left())
        left = work.left();
    // QRect::right() is the last column inside, hence the 1 taken off here and added below. This
    // test comes second, so a bar wider than the work area lines up with its right edge.
    if (left + w - 1 > work.right())
        left = work.right() - w + 1;
    // No room above: an area starting at the top of the screen would give -69, so the bar goes 7
    // pixels inside the area instead.
    if (top < work.top())
        top = area.top() + kInsideGap;
    setGeometry(left, top, w, h);
    if (isVisible())
        WindowRaiser::instance()->bringToFront(winId());
    setRecordWidth(area.width());
    setRecordHeight(area.height());
}

void DlgRecToolbar::updateSizeRange()
{
    const QRect rcDisplay = DeviceManager::instance()->getCurDisplayRect();
    // A narrower range can change the value in a box; with signals blocked the host does not take
    // that for a size the user entered.
    const QSignalBlocker blockWidth(ui->editWidth);
    const QSignalBlocker blockHeight(ui->editHeight);
    // The lower bound also guards the upper one: an empty display rectangle would otherwise give a
    // maximum below the minimum.
    ui->editHeight->setRange(64, std::max(64, rcDisplay.height()));
    ui->editWidth->setRange(64, std::max(64, rcDisplay.width()));
}

void DlgRecToolbar::updateLockState()
{
    const bool bLocked = ParameterInfo::instance()->isKeepRatio();
    ui->btnLockOn->setVisible(bLocked);
    ui->btnLockOff->setVisible(!bLocked);
    if (m_pLockAction)
        m_pLockAction->setText(bLocked ? tr("Unlock aspect ratio") : tr("Lock aspect ratio"));
}

void DlgRecToolbar::setRecordWidth(int nWidth)
{
    // Blocked because the host listens to this box: a size that comes from the area must not
    // return to it as a new request.
    const QSignalBlocker block(ui->editWidth);
    ui->editWidth->setValue(nWidth);
}

void DlgRecToolbar::setRecordHeight(int nHeight)
{
    const QSignalBlocker block(ui->editHeight);
    ui->editHeight->setValue(nHeight);
}

int DlgRecToolbar::getRecordWidth() const
{
    // Takes the text as it stands in the box, so digits still being typed count before they are
    // committed. Text that is not a plain number gives 0.
    return ui->editWidth->text().toInt();
}

int DlgRecToolbar::getRecordHeight() const
{
    return ui->editHeight->text().toInt();
}

void DlgRecToolbar::setResolutionEnabled(bool bEnabled)
{
    ui->frmBtnLock->setEnabled(bEnabled);
    // Before initToolbar() there are no parts yet. The menu entry is hidden as well, so that a
    // disabled control cannot be switched on or off there.
    if (m_lstParts.size() > 2)
        m_lstParts.at(2).pAction->setVisible(bEnabled);
}

void DlgRecToolbar::onSizeBoxChanged()
{
    // True tells the host that the width changed, false the height. The box is known from
    // sender(), so this works only as a slot called by a box's signal.
    if (m_pHost)
        m_pHost->onSizeChanged(sender() == ui->editWidth);
}

// ---- Closing and minimising -------------------------------------------------------

void DlgRecToolbar::onCloseBar()
{
    PersetRecord::sendEvent(1, "c_recorderbehavior", "close_banner", QString(), 0);
    ParameterInfo::instance()->setRecToolBar(false);
    // Set before hide(), because hideEvent() reads it: a closed bar leaves the adjust box of the
    // area visible, while a bar merely hidden takes the box with it.
    m_bClosed = true;
    if (m_pMagnifier)
        destoryZoom();
    hide();
    if (m_pHost)
        m_pHost->onShowMainOrMini(false);
    showCloseHint(tr("You can reopen the recording bar in Preferences."));
}

void DlgRecToolbar::onMinimizeToTaskbar()
{
    if (m_pMagnifier)
        destoryZoom();
    if (m_pHost)
        m_pHost->onRecToolbarMinimized();
    // Read after the host's handler has run; showMinimized() would otherwise give a closed bar a
    // window again.
    if (!m_bClosed)
        showMinimized();
}

void DlgRecToolbar::showCloseHint(const QString &strText)
{
    // One hint at a time: closing the bar again while it shows neither adds another nor extends
    // its time.
    if (m_pHint)
        return;
    m_pHint = new TopMostHintDlg(strText);
    m_pHint->adjustSize();
    QRect rc = m_pHint->geometry();
    rc.moveCenter(DeviceManager::instance()->getCurDisplayRect().center());
    m_pHint->move(rc.topLeft());
    m_pHint->show();
    // The bar is the timer's context, so the call is dropped if the bar is destroyed first; the
    // destructor then deletes the hint.
    QTimer::singleShot(kHintMs, this, [this]() {
        if (!m_pHint)
            return;
        m_pHint->hide();
        m_pHint->deleteLater();
        // Cleared at once because deleteLater() waits for the event loop, and until then the old
        // hint would block a new one.
        m_pHint = nullptr;
    });
}

// ---- Magnifier -------------------------------------------------------------------

void DlgRecToolbar::onZoom()
{
    if (scIsHighPerformanceMode() == 0) {
        // The click may already have checked the button, though no magnifier opens.
        ui->btnMagnifier->setChecked(false);
        emit SignalsTransfer::instance()->sgShowLowPerformanceWarn();
        return;
    }
    if (scIsExtendedCaptureSupported() == 0)
        return;
    // A second click closes the magnifier.
    if (m_pMagnifier) {
        destoryZoom();
        return;
    }
    // There is no magnifier yet, so these three calls only write the settings back, which stores
    // the defaults on first use.
    setZoomSize(stored("ZoomSize", 1).toInt());
    setZoomBorder(stored("ZoomBorder", 0).toInt());
    setZoomShape(stored("ZoomShape", 0).toInt());
    const int nMagnify = stored("ZoomMagnify", 1).toInt();
    // The stored magnification counts one lower than the engine's argument: the default 1 is
    // passed as 2.
    m_pMagnifier = scCreateMagnifier(nMagnify + 1, stored("ZoomSize", 1).toInt(), stored("ZoomBorder", 0).toInt(),
        engineColor(m_zoomColor), stored("ZoomShape", 0).toInt(), ScWindow(winId()));
    // A magnifier that could not be made leaves the button unchecked.
    ui->btnMagnifier->setChecked(bool(m_pMagnifier));
}

void DlgRecToolbar::destoryZoom()
{
    ui->btnMagnifier->setChecked(false);
    m_pMagnifier.reset();
}

void DlgRecToolbar::setZoomSize(int nSize)
{
    if (m_pMagnifier)
        m_pMagnifier->SetSize(nSize);
    store("ZoomSize", nSize);
}

void DlgRecToolbar::setZoomBorder(int nBorder)
{
    if (m_pMagnifier)
        m_pMagnifier->SetBorder(nBorder);
    store("ZoomBorder", nBorder);
}

void DlgRecToolbar::setZoomShape(int nShape)
{
    if (m_pMagnifier)
        m_pMagnifier->SetShape(nShape);
    store("ZoomShape", nShape);
}

// ---- Events ------------------------------------------------------------------

bool DlgRecToolbar::eventFilter(QObject *watched, QEvent *event)
{
    // Serves the bar and both size boxes. The events are only watched here; each still goes on to
    // the base class, whose answer decides whether it is consumed.
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        m_nMouseState = kMousePressed;
        // Losing the focus makes a spin box commit the number typed so far, so a click on the bar
        // is enough to apply it.
        if (ui->editWidth->hasFocus() || ui->editHeight->hasFocus()) {
            ui->editWidth->clearFocus();
            ui->editHeight->clearFocus();
        }
        const auto *pMouse = static_cast<QMouseEvent *>(event);
        // Only a press on the bar itself (not in a size box) drags it.
        if (watched != this)
            m_nMouseState = kMouseReleased;
        // The grip point within the bar, which keeps the bar from jumping to the pointer: pressed
        // at (700, 120) with the bar at (660, 111) it is (40, 9), and a pointer at (800, 220) puts
        // the bar at (760, 211).
        m_ptDragOffset = pMouse->globalPos() - pos();
        break;
    }
    case QEvent::MouseButtonRelease:
        // Where the area could not follow the bar all the way (at the
        // display's edge), the bar goes back over the area.
        if (m_nMouseState == kMouseMoving)
            updatePosition();
        m_nMouseState = kMouseReleased;
        break;
    case QEvent::MouseMove:
        if (watched == this && (m_nMouseState == kMousePressed || m_nMouseState == kMouseMoving)) {
            m_nMouseState = kMouseMoving;
            move(static_cast<QMouseEvent *>(event)->globalPos() - m_ptDragOffset);
            // Comes after move(), since the area is worked out from the bar's new geometry.
            followBar();
        }
        break;
    default:
        break;
    }
    return YkDialogBase::eventFilter(watched, event);
}

void DlgRecToolbar::followBar()
{
    const QRect area = recordArea();
    const QRect bar = geometry();
    const QRect display = DeviceManager::instance()->getCurDisplayRect();
    // The reverse of updatePosition(): a bar of 600 by 60 at (760, 211) puts an area of 1280 by
    // 720 at left 760 + 300 - 640 = 420 and top 211 + 60 + 9 = 280.
    QRect moved(bar.x() + bar.width() / 2 - area.width() / 2, bar.y() + bar.height() + kGap, area.width(),
        area.height());
    // The moveLeft() family shifts the rectangle whole, where setLeft() would resize it: the
    // recording keeps its size at the display's edges.
    if (moved.left() < display.left())
        moved.moveLeft(display.left());
    if (moved.right() > display.right())
        moved.moveRight(display.right());
    if (moved.bottom() > display.bottom())
        moved.moveBottom(display.bottom());
    // Stored before the signal, so that a receiver reading the area gets the new one.
    ParameterInfo::instance()->setRecordRectGlobal(moved);
    emit sgRecRectChanged();
}

void DlgRecToolbar::keyPressEvent(QKeyEvent *event)
{
    // Kept from the base class, where Escape would close a dialog; ignoring the event lets it
    // travel on to a parent.
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    YkDialogBase::keyPressEvent(event);
}

void DlgRecToolbar::moveEvent(QMoveEvent *event)
{
    YkDialogBase::moveEvent(event);
}

void DlgRecToolbar::showEvent(QShowEvent *event)
{
    YkDialogBase::showEvent(event);
    // The adjust box around the area appears and goes with the bar, however the bar came to be
    // shown.
    if (m_pHost)
        m_pHost->setAdjustBoxVisible(true);
}

void DlgRecToolbar::hideEvent(QHideEvent *event)
{
    YkDialogBase::hideEvent(event);
    if (!m_bClosed && m_pHost)
        m_pHost->setAdjustBoxVisible(false);
}

void DlgRecToolbar::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange && ui) {
        ui->retranslateUi(this);
        // Must follow retranslateUi(), which can put the form's own tooltips back over those that
        // name the hotkeys.
        setHotkeyTips();
        retranslateTexts();
    }
    YkDialogBase::changeEvent(event);
}
