/*
 * Builds a title bar in code and ties it to one window, which it both listens to and controls.
 * Button clicks become signals connected to the window's show and close slots, while the window's
 * flag signals and filtered events come back to update the title, icon and buttons. bindWindow()
 * has to run before the bar can act on a window; until then the flags read as 0 and the handlers
 * that need a window do nothing. Mouse handling shares two flags: m_bDragging between press, move
 * and release, and m_bIconDoubleClicked between a double click and the delayed single-click
 * action.
 */
#include "uikit/YkWinTitleBar.h"

#include "Framework/Framework.h"
#include "Framework/YkResourceMgr.h"
#include "Framework/ui/YkFrameTitleBar.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QSpacerItem>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

namespace {
// These bits have the same values as Qt's own window hints. showSystemMenu() depends on that,
// because it tests either a "windowFlags" property or QWidget::windowFlags() with the same masks.
const int kMinimizeHint = 0x4000;
const int kMaximizeHint = 0x8000;
const int kCloseHint = 0x08000000;
const int kSystemMenuHint = 0x2000;
const int kFixedSizeDialogHint = 0x100;
} // namespace

YkWinTitleBar::YkWinTitleBar(QWidget *parent)
    : QFrame(parent)
{
    buildForm();
    if (!Framework::isAboutIcnShow())
        m_pLblIcon->hide();
    // Both alignment fields start at 0, so these calls get past the setters' "unchanged" check and
    // really arrange the spacers: title to the left, buttons centred vertically.
    setTitleAlign(1);
    setSysBtnAlign(2);
    m_pBtnMenu->hide();
}

YkWinTitleBar::~YkWinTitleBar()
{
    // Spacers taken out of their layouts stay ours.
    for (QSpacerItem *pSpacer : {m_pLeftSpacer, m_pRightSpacer}) {
        // A layout deletes the items it still holds, so only a spacer that setTitleAlign() has
        // removed may be deleted here; deleting one still in the layout would free it twice.
        if (m_pTitleLayout->indexOf(pSpacer) < 0)
            delete pSpacer;
    }
    for (QSpacerItem *pSpacer : {m_pTopSpacer, m_pBottomSpacer}) {
        if (m_pSysBtnLayout->indexOf(pSpacer) < 0)
            delete pSpacer;
    }
}

void YkWinTitleBar::buildForm()
{
    if (objectName().isEmpty())
        setObjectName("YkWinTitleBar");
    resize(431, 30);
    m_pTitleLayout = new QHBoxLayout(this);
    m_pTitleLayout->setObjectName("titleHLayout");
    m_pTitleLayout->setContentsMargins(0, 0, 0, 0);
    // The spacers have no width of their own and only take up leftover space, so whichever of them
    // is in the layout decides where the icon and title sit.
    m_pLeftSpacer = new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    m_pRightSpacer = new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    m_pLblIcon = new QLabel(this);
    m_pLblIcon->setObjectName("lblAppIcon");
    m_pLblTitle = new QLabel("Application Caption", this);
    m_pLblTitle->setObjectName("lblAppTitle");
    m_pTitleLayout->addItem(m_pLeftSpacer);
    m_pTitleLayout->addWidget(m_pLblIcon);
    m_pTitleLayout->addWidget(m_pLblTitle);
    m_pTitleLayout->addItem(m_pRightSpacer);

    m_pSysBtnLayout = new QVBoxLayout;
    m_pSysBtnLayout->setObjectName("sysBtnVLayout");
    m_pSysBtnLayout->setSpacing(0);
    m_pTopSpacer = new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
    m_pBottomSpacer = new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
    auto *pRow = new QHBoxLayout;
    pRow->setObjectName("horizontalLayout");
    pRow->setSpacing(0);
    // The object names are part of the wiring: connectSlotsByName() pairs "btnClose" with
    // on_btnClose_clicked(). Renaming a button or its slot breaks the click without a compile
    // error.
    auto makeButton = [this, pRow](const char *pszName) {
        auto *pButton = new QToolButton(this);
        pButton->setObjectName(pszName);
        pButton->setFocusPolicy(Qt::NoFocus);
        pRow->addWidget(pButton);
        return pButton;
    };
    m_pBtnMenu = makeButton("btnMenu");
    m_pBtnMenu->setCheckable(true);
    // Unlike the other buttons, which never take the keyboard focus, the menu button can be
    // reached by keyboard.
    m_pBtnMenu->setFocusPolicy(Qt::StrongFocus);
    m_pBtnMinimize = makeButton("btnMinimize");
    m_pBtnRestore = makeButton("btnRestore");
    m_pBtnMaximize = makeButton("btnMaximize");
    m_pBtnClose = makeButton("btnClose");
    m_pSysBtnLayout->addItem(m_pTopSpacer);
    m_pSysBtnLayout->addLayout(pRow);
    m_pSysBtnLayout->addItem(m_pBottomSpacer);
    m_pTitleLayout->addLayout(m_pSysBtnLayout);
    retranslate();
    // Must come after the buttons exist as named children of the bar, since it searches for them.
    // The menu button has no slot of the matching name and is therefore connected by hand below.
    QMetaObject::connectSlotsByName(this);
    connect(m_pBtnMenu, &QToolButton::clicked, this, &YkWinTitleBar::onSysMenuShow);
}

void YkWinTitleBar::retranslate()
{
    m_pBtnMinimize->setToolTip(tr("Minimize"));
    m_pBtnRestore->setToolTip(tr("Restore"));
    m_pBtnMaximize->setToolTip(tr("Maximize"));
    m_pBtnClose->setToolTip(tr("Close"));
}

bool YkWinTitleBar::bindWindow(QWidget *pWindow)
{
    // A bar is bound once: a null window or a second call returns false and changes nothing.
    if (m_pWindow || !pWindow)
        return false;
    // Set before the flag handlers are called below, because they read the window's state through
    // it and onTopWindowFlagsExChanged() returns early without it.
    m_pWindow = pWindow;
    connect(this, SIGNAL(sig_windowMinimize()), pWindow, SLOT(showMinimized()));
    connect(this, SIGNAL(sig_windowRestore()), pWindow, SLOT(showNormal()));
    connect(this, SIGNAL(sig_windowMaximize()), pWindow, SLOT(showMaximized()));
    connect(this, SIGNAL(sig_windowClose()), pWindow, SLOT(close()));
    // The flag signals are optional. Looking them up first lets a plain QWidget be bound without a
    // failed connect.
    if (pWindow->metaObject()->indexOfSignal("windowFlagsChanged(int)") >= 0)
        connect(pWindow, SIGNAL(windowFlagsChanged(int)), this, SLOT(onTopWindowFlagsChanged(int)));
    if (pWindow->metaObject()->indexOfSignal("windowFlagsExChanged(int)") >= 0)
        connect(pWindow, SIGNAL(windowFlagsExChanged(int)), this, SLOT(onTopWindowFlagsExChanged(int)));
    // Reads the starting state, since the signals report later changes only. A window without the
    // property gives 0, which hides the minimize, maximize, restore and close buttons.
    onTopWindowFlagsChanged(pWindow->property("windowFlags").toInt());
    onTopWindowFlagsExChanged(pWindow->property("windowFlagsEx").toInt());
    pWindow->installEventFilter(this);
    m_pLblTitle->setText(pWindow->windowTitle());
    showWindowIcon(pWindow->windowIcon());
    return true;
}

int YkWinTitleBar::boundFlags() const
{
    return m_pWindow ? m_pWindow->property("windowFlags").toInt() : 0;
}

void YkWinTitleBar::setTitleAlign(int nAlign)
{
    if (nAlign == m_nTitleAlign)
        return;
    m_nTitleAlign = nAlign;
    // Starting from neither spacer makes the indexes below fixed. With icon, title and buttons
    // left, inserting at 0 moves the buttons to index 3, so the second insert lands between the
    // title and the buttons. Then 3 drops the right spacer (title at the right), 2 keeps both
    // (centred), and other values drop the left one (title at the left). A removed spacer is not
    // deleted and is reused by the next call.
    for (QSpacerItem *pSpacer : {m_pLeftSpacer, m_pRightSpacer})
        m_pTitleLayout->removeItem(pSpacer);
    m_pTitleLayout->insertItem(0, m_pLeftSpacer);
    m_pTitleLayout->insertItem(3, m_pRightSpacer);
    if (nAlign == 3)
        m_pTitleLayout->removeItem(m_pRightSpacer);
    else if (nAlign != 2)
        m_pTitleLayout->removeItem(m_pLeftSpacer);
    m_pTitleLayout->invalidate();
}

void YkWinTitleBar::setSysBtnAlign(int nAlign)
{
    if (nAlign == m_nSysBtnAlign)
        return;
    m_nSysBtnAlign = nAlign;
    // Same scheme as in setTitleAlign(), vertically: the button row alone is index 0, so the
    // spacers go in at 0 and 2. Here 1 puts the buttons at the top, 3 at the bottom, and other
    // values centre them.
    for (QSpacerItem *pSpacer : {m_pTopSpacer, m_pBottomSpacer})
        m_pSysBtnLayout->removeItem(pSpacer);
    m_pSysBtnLayout->insertItem(0, m_pTopSpacer);
    m_pSysBtnLayout->insertItem(2, m_pBottomSpacer);
    if (nAlign == 1)
        m_pSysBtnLayout->removeItem(m_pTopSpacer);
    else if (nAlign == 3)
        m_pSysBtnLayout->removeItem(m_pBottomSpacer);
    m_pSysBtnLayout->invalidate();
}

QString YkWinTitleBar::title() const
{
    return m_pLblTitle->text();
}

void YkWinTitleBar::setTitle(const QString &strTitle)
{
    m_pLblTitle->setText(strTitle);
}

void YkWinTitleBar::setIconPath(const QString &strPath)
{
    m_strIconPath = strPath;
    // Only the label changes; m_icon keeps the window's icon, which replaces this picture the next
    // time showWindowIcon() runs.
    m_pLblIcon->setPixmap(QPixmap(strPath));
}

bool YkWinTitleBar::isIconShown() const
{
    // isVisible() also requires the bar and its parents to be shown, so this is false before the
    // window appears even when the icon is switched on.
    return m_pLblIcon->isVisible();
}

void YkWinTitleBar::setIconShown(bool bShow)
{
    m_pLblIcon->setVisible(bShow);
}

void YkWinTitleBar::setIconSize(const QSize &size)
{
    // A negative width or height means "no size given" and is stored without redrawing; the
    // automatic size then applies from the next icon update.
    m_sizeIcon = size;
    if (size.width() >= 0 && size.height() >= 0 && !m_icon.isNull())
        showWindowIcon(m_icon);
}

void YkWinTitleBar::showWindowIcon(const QIcon &icon)
{
    m_icon = icon;
    const bool bGiven = m_sizeIcon.width() >= 0 && m_sizeIcon.height() >= 0;
    // The icon is requested as a square with the given width as its side, so 20x30 asks for 20x20.
    // Without a given size a zoom of 1.5 yields int(16 * 1.5) = 24 pixels.
    const int nSide = bGiven ? m_sizeIcon.width() : int(16 * YkResourceMgr::getZoomDPI());
    m_pLblIcon->setPixmap(icon.pixmap(QSize(nSide, nSide), QIcon::Normal, QIcon::Off));
}

void YkWinTitleBar::setFlag(QWidget *pButton, const char *pszName, const QString &strValue)
{
    pButton->setProperty(pszName, strValue);
    // Changing a property does not make a style sheet re-evaluate its property selectors;
    // unpolishing and polishing again does.
    pButton->style()->unpolish(pButton);
    pButton->style()->polish(pButton);
}

void YkWinTitleBar::onTopWindowFlagsChanged(int nFlags)
{
    const bool bMin = nFlags & kMinimizeHint;
    const bool bMax = nFlags & kMaximizeHint;
    const bool bClose = nFlags & kCloseHint;
    const bool bMaximized = m_pWindow && m_pWindow->isMaximized();
    m_pBtnMinimize->setVisible(bMin);
    // Restore and maximize share one place in the row: with the maximize hint exactly one of them
    // is shown, without it neither.
    m_pBtnRestore->setVisible(bMax && bMaximized);
    m_pBtnMaximize->setVisible(bMax && !bMaximized);
    m_pBtnClose->setVisible(bClose);
    setSkinFlags(nFlags);
    setFlag(m_pBtnClose, "singleButton", !bMin && !bMax ? "1" : "");
    if (m_pWindow && m_pWindow->property("SysBtnSpaceStyle").toBool())
        setFlag(m_pBtnMenu, "ButtonSkinFlag", QString());
}

void YkWinTitleBar::setSkinFlags(int nFlags)
{
    const bool bMin = nFlags & kMinimizeHint;
    const bool bMax = nFlags & kMaximizeHint;
    const bool bClose = nFlags & kCloseHint;
    // With no button hint there is no row to describe, and the earlier skin values stay.
    if (!bMin && !bMax && !bClose)
        return;
    QString strMin, strMax, strClose;
    // By position, "2" marks the first button, "0" the middle one, "1" the last and "3" a button
    // on its own. Minimize and close without maximize also lands here, and the "0" then goes to
    // hidden buttons. For flags 0xC000 (minimize and maximize) the next branch gives "2" and "1",
    // and close gets an empty value.
    if (bMin && bClose) {
        strMin = "2", strMax = "0", strClose = "1";
    } else if (bMin && bMax) {
        strMin = "2", strMax = "1";
    } else if (bMin) {
        strMin = "3";
    } else if (bMax && bClose) {
        strMax = "2", strClose = "1";
    } else if (bMax) {
        strMax = "3";
    } else {
        strClose = "3";
    }
    setFlag(m_pBtnMinimize, "ButtonSkinFlag", strMin);
    setFlag(m_pBtnMaximize, "ButtonSkinFlag", strMax);
    // Restore takes the value of maximize because it stands in the same place.
    setFlag(m_pBtnRestore, "ButtonSkinFlag", strMax);
    setFlag(m_pBtnClose, "ButtonSkinFlag", strClose);
    setFlag(m_pBtnMenu, "ButtonSkinFlag", QString());
}

void YkWinTitleBar::onTopWindowFlagsExChanged(int nFlagsEx)
{
    if (!m_pWindow)
        return;
    // The bits are independent: 17 (1 + 16) disables both close and maximize.
    m_pBtnClose->setEnabled(!(nFlagsEx & ExCloseDisabled));
    m_pBtnMaximize->setEnabled(!(nFlagsEx & ExMaximizeDisabled));
    // Kept for the double-click and system menu code, which must obey the same limits without
    // going through the buttons.
    m_nFlagsEx = nFlagsEx;
}

void YkWinTitleBar::updateButtonsState()
{
    // Without the maximize hint both buttons are already hidden, and going on would make one of
    // them appear.
    if (!m_pWindow || !(boundFlags() & kMaximizeHint))
        return;
    const bool bMaximized = m_pWindow->isMaximized();
    m_pBtnRestore->setVisible(bMaximized);
    m_pBtnMaximize->setVisible(!bMaximized);
}

void YkWinTitleBar::refreshClientFrame()
{
    if (!m_pWindow)
        return;
    if (auto *pClient = m_pWindow->findChild<QFrame *>("ykMainWindowClient")) {
        // The client frame is found by object name at any depth. Its "max" property lets a style
        // sheet tell the maximized look from the normal one, and takes effect through the repolish
        // below.
        pClient->setProperty("max", m_pWindow->isMaximized() ? "1" : "0");
        pClient->setStyle(QApplication::style());
        pClient->style()->unpolish(pClient);
        pClient->style()->polish(pClient);
    }
}

void YkWinTitleBar::on_btnMinimize_clicked()
{
    emit sig_windowMinimize();
    updateButtonsState();
}

void YkWinTitleBar::on_btnRestore_clicked()
{
    emit sig_windowRestore();
    // The signal is connected directly, so the window's slot has already run when emit returns and
    // isMaximized() is read after the request.
    updateButtonsState();
    refreshClientFrame();
}

void YkWinTitleBar::on_btnMaximize_clicked()
{
    emit sig_windowMaximize();
    updateButtonsState();
    refreshClientFrame();
}

void YkWinTitleBar::on_btnClose_clicked()
{
    emit sig_windowClose();
    updateButtonsState();
}

void YkWinTitleBar::changeEvent(QEvent *pEvent)
{
    // Only the tool tips need renewing here: showSystemMenu() builds its menu, with fresh
    // translations, each time it opens.
    if (pEvent->type() == QEvent::LanguageChange)
        retranslate();
    QFrame::changeEvent(pEvent);
}

bool YkWinTitleBar::eventFilter(QObject *pWatched, QEvent *pEvent)
{
    // The events are only observed, not consumed, so the window still handles them itself.
    if (pWatched == m_pWindow) {
        switch (pEvent->type()) {
        case QEvent::WindowTitleChange:
            m_pLblTitle->setText(m_pWindow->windowTitle());
            break;
        case QEvent::WindowIconChange:
            showWindowIcon(m_pWindow->windowIcon());
            break;
        // The window can be maximized or restored without these buttons, for instance by the
        // desktop, so the restore/maximize pair is refreshed from its events too.
        case QEvent::Resize:
        case QEvent::WindowStateChange:
            updateButtonsState();
            break;
        default:
            break;
        }
    }
    return QFrame::eventFilter(pWatched, pEvent);
}

void YkWinTitleBar::mousePressEvent(QMouseEvent *pEvent)
{
    if (pEvent->button() == Qt::LeftButton && m_pLblIcon->isVisible()
        && m_pLblIcon->geometry().contains(pEvent->pos())) {
        pEvent->accept();
        // The single-click action waits until a double click can no longer follow: with an
        // interval of 400 ms it runs after 500 ms. Acting at once would open the menu before the
        // second click could close the window. The early return also keeps a press on the icon
        // from starting a drag.
        QTimer::singleShot(QApplication::doubleClickInterval() + 100, this, &YkWinTitleBar::onAppIconClicked);
        return;
    }
    // The bound window has no frame of its own: the bar is where it is moved.
    if (pEvent->button() == Qt::LeftButton && m_pWindow && !m_pWindow->isMaximized() && !m_pWindow->isFullScreen()) {
        m_bDragging = true;
        // The offset is taken once at the press and subtracted from every later pointer position,
        // which keeps the same point of the bar under the pointer.
        m_ptDragOffset = YkFrameTitleBar::dragOffset(m_pWindow, pEvent);
        pEvent->accept();
        return;
    }
    QFrame::mousePressEvent(pEvent);
}

void YkWinTitleBar::mouseMoveEvent(QMouseEvent *pEvent)
{
    // buttons() gives the buttons held during the move; button() is always NoButton for move
    // events.
    if (m_bDragging && (pEvent->buttons() & Qt::LeftButton) && m_pWindow) {
        m_pWindow->move(pEvent->globalPos() - m_ptDragOffset);
        pEvent->accept();
        return;
    }
    QFrame::mouseMoveEvent(pEvent);
}

void YkWinTitleBar::onAppIconClicked()
{
    // Runs from the timer started by the press. If a double click came in between, the click is
    // already dealt with, and only the flag is cleared for the next one.
    if (!m_bIconDoubleClicked) {
        showSystemMenu(QPoint(0, height()));
        return;
    }
    m_bIconDoubleClicked = false;
}

void YkWinTitleBar::mouseDoubleClickEvent(QMouseEvent *pEvent)
{
    m_bDragging = false;
    const int nFlags = boundFlags();
    if (m_pLblIcon->isVisible() && m_pLblIcon->geometry().contains(pEvent->pos())) {
        if (m_pWindow && (nFlags & kCloseHint) && !(m_nFlagsEx & ExNoSystemMenu)) {
            // Set before closing, so that a window that refuses to close or is merely hidden does
            // not get the menu from the timer still pending.
            m_bIconDoubleClicked = true;
            on_btnClose_clicked();
            pEvent->accept();
            return;
        }
        QFrame::mouseDoubleClickEvent(pEvent);
        return;
    }
    // Outside the icon a double click toggles between maximized and normal, under the same hint
    // and disable bit as the maximize button.
    if (m_pWindow && (nFlags & kMaximizeHint) && !(m_nFlagsEx & ExMaximizeDisabled)) {
        if (m_pWindow->isMaximized())
            on_btnRestore_clicked();
        else
            on_btnMaximize_clicked();
    }
    QFrame::mouseDoubleClickEvent(pEvent);
}

void YkWinTitleBar::mouseReleaseEvent(QMouseEvent *pEvent)
{
    if (pEvent->button() == Qt::LeftButton)
        m_bDragging = false;
    if (pEvent->button() == Qt::RightButton) {
        showSystemMenu(pEvent->pos());
        pEvent->accept();
        return;
    }
    QFrame::mouseReleaseEvent(pEvent);
}

// The window menu: restore, move, size, minimize, maximize, close, each
// enabled as the window's state and hints allow.
void YkWinTitleBar::showSystemMenu(const QPoint &pos)
{
    if (!m_pWindow || !(boundFlags() & kSystemMenuHint) || (m_nFlagsEx & ExNoSystemMenu))
        return;
    // The menu acts on the top-level window, which need not be the bound widget. If that has no
    // "windowFlags" property, its real Qt flags are used instead.
    QWidget *pTop = m_pWindow->window();
    const int nFlags = pTop->property("windowFlags").isValid() ? pTop->property("windowFlags").toInt()
                                                               : int(pTop->windowFlags());
    const bool bMin = pTop->isMinimized();
    const bool bMax = pTop->isMaximized();
    pTop->activateWindow();
    QMenu menu;
    menu.addAction(tr("Restore"), pTop, &QWidget::showNormal)->setEnabled(bMax || bMin);
    // The native handle is null until the window has been created, hence the checks in the two
    // actions below. Moving and sizing are handed over to the window system.
    QWindow *pHandle = pTop->windowHandle();
    menu.addAction(tr("Move"),
            [pHandle]() {
                if (pHandle)
                    pHandle->startSystemMove();
            })
        ->setEnabled(!bMin && !bMax);
    // Sizing needs the maximize hint as well, so a window that cannot be maximized does not offer
    // it.
    menu.addAction(tr("Size"),
            [pHandle]() {
                if (pHandle)
                    pHandle->startSystemResize(Qt::BottomEdge | Qt::RightEdge);
            })
        ->setEnabled(!bMin && !bMax && !(nFlags & kFixedSizeDialogHint) && (nFlags & kMaximizeHint));
    menu.addAction(tr("Minimize"), pTop, &QWidget::showMinimized)
        ->setEnabled(!bMin && (nFlags & kMinimizeHint));
    // A window minimized while maximized reports both states. Restore and Maximize are then
    // enabled, hints permitting, while Move, Size and Minimize are not.
    menu.addAction(tr("Maximize"), pTop, &QWidget::showMaximized)
        ->setEnabled((nFlags & kMaximizeHint) && (!bMax || bMin));
    menu.addSeparator();
    menu.addAction(tr("Close"), pTop, &QWidget::close)->setEnabled(nFlags & kCloseHint);
    // Negative coordinates are raised to 0, so a right button released at (-5, 12) opens the menu
    // at (0, 12) of the bar. exec() blocks until the menu closes, which lets the menu live on the
    // stack.
    menu.exec(mapToGlobal(QPoint(qMax(0, pos.x()), qMax(0, pos.y()))));
}

void YkWinTitleBar::onSysMenuShow()
{
    // A click toggles a checkable button, so the state is forced on here. exec() returns only when
    // the dropdown has closed, which keeps the button pressed in meanwhile; with no dropdown or
    // window it is released at once.
    m_pBtnMenu->setChecked(true);
    if (m_pDropdown && m_pWindow) {
        const QPoint pos = m_pWindow->pos() + m_pBtnMenu->pos() + QPoint(0, m_pBtnMenu->height());
        m_pDropdown->exec(pos);
    }
    onSysMenuHide();
}

void YkWinTitleBar::onSysMenuHide()
{
    m_pBtnMenu->setChecked(false);
}
