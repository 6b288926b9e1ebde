/*
 * Draws and runs the title bar of a frameless window, doing what a window manager's frame would
 * otherwise do. The constructor builds the buttons, then reads the window's title, icon and flag
 * properties; after that an event filter and the flag signals keep the bar in step. The two flag
 * words decide which buttons show and are enabled, and the mouse handlers and system menu consult
 * them too. Static helpers work out window flags and drag offsets and supply the content frame.
 */
#include "Framework/ui/YkFrameTitleBar.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QToolButton>
#include <QVariant>

#include <cmath>

#include "Framework/YkResourceMgr.h"

YkFrameTitleBar::YkFrameTitleBar(QWidget *window, bool bShowIcon)
    : QFrame(window)
    , m_pWindow(window)
{
    setObjectName("ykTitleBar");
    setAttribute(Qt::WA_StyledBackground, true);
    setMinimumHeight(int(30 * YkResourceMgr::getZoomDPI()));
    m_pLayout = new QHBoxLayout(this);
    m_pLayout->setContentsMargins(YkResourceMgr::zoomedPixels(8), 0, 0, 0);
    m_pLayout->setSpacing(YkResourceMgr::zoomedPixels(4));

    m_pIcon = new QLabel(this);
    m_pIcon->setObjectName("lblAppIcon");
    m_pIcon->setVisible(bShowIcon);
    m_pTitle = new QLabel(this);
    m_pTitle->setObjectName("lblAppTitle");
    // The order matters to setCustomContents(): icon is item 0, title 1 and the stretch 2, so
    // custom contents go in at 3. The buttons follow in the order of the makeButton() calls, each
    // of which appends to the layout.
    m_pLayout->addWidget(m_pIcon);
    m_pLayout->addWidget(m_pTitle);
    m_pLayout->addStretch(1);

    m_pBtnMinimize = makeButton("btnMinimize");
    m_pBtnRestore = makeButton("btnRestore");
    m_pBtnMaximize = makeButton("btnMaximize");
    m_pBtnClose = makeButton("btnClose");
    // By name, so that a window declaring its own showMinimized() slot gets
    // the request instead of QWidget's function.
    connect(m_pBtnMinimize, &QToolButton::clicked, this, [this]() {
        if (m_pWindow)
            QMetaObject::invokeMethod(m_pWindow, "showMinimized");
    });
    connect(m_pBtnRestore, &QToolButton::clicked, this, [this]() {
        if (m_pWindow)
            m_pWindow->showNormal();
        updateButtonsState();
    });
    connect(m_pBtnMaximize, &QToolButton::clicked, this, [this]() {
        if (m_pWindow && canMaximize())
            m_pWindow->showMaximized();
        updateButtonsState();
    });
    connect(m_pBtnClose, &QToolButton::clicked, this, [this]() {
        if (m_pWindow && !(m_nFlagsEx & ExCloseDisabled))
            m_pWindow->close();
    });
    retranslateUi();

    if (m_pWindow) {
        setTitle(m_pWindow->windowTitle());
        setIcon(m_pWindow->windowIcon());
        m_pWindow->installEventFilter(this);
        // The window is only known as a QWidget, so the signals are looked up by name and
        // connected only if it has them. A window without the two properties reads as 0 for both,
        // which hides all four buttons.
        const QMetaObject *meta = m_pWindow->metaObject();
        if (meta->indexOfSignal("windowFlagsChanged(int)") >= 0)
            connect(m_pWindow, SIGNAL(windowFlagsChanged(int)), this, SLOT(onWindowFlagsChanged(int)));
        if (meta->indexOfSignal("windowFlagsExChanged(int)") >= 0)
            connect(m_pWindow, SIGNAL(windowFlagsExChanged(int)), this, SLOT(onWindowFlagsExChanged(int)));
        onWindowFlagsChanged(m_pWindow->property("windowFlags").toInt());
        onWindowFlagsExChanged(m_pWindow->property("windowFlagsEx").toInt());
    }
}

// Fills in what a request leaves open. No flags at all with Qt::Dialog as default type become a
// dialog with title, system menu and close button. A request naming any hint of its own gets no
// further ones: maximize alone means no close button. Frameless windows, tools, popups, tooltips
// and splash screens get no hints either.
Qt::WindowFlags YkFrameTitleBar::normalizedFlags(Qt::WindowFlags flags, Qt::WindowType defaultType)
{
    if (!(flags & Qt::WindowType_Mask))
        flags |= defaultType;
    const Qt::WindowFlags hints = Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
        | Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint;
    if (!(flags & hints) && !(flags & Qt::FramelessWindowHint) && (flags & Qt::WindowType_Mask) != Qt::Tool
        && (flags & Qt::WindowType_Mask) != Qt::Popup && (flags & Qt::WindowType_Mask) != Qt::ToolTip
        && (flags & Qt::WindowType_Mask) != Qt::SplashScreen)
        flags |= Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    return flags;
}

Qt::WindowFlags YkFrameTitleBar::nativeFlags(Qt::WindowFlags flags)
{
    // Qt takes "customize" with any title-bar button as a request for a
    // frame and drops the frameless hint; our own title bar draws those
    // buttons, so the native window never carries it.
    return (flags & ~Qt::CustomizeWindowHint) | Qt::FramelessWindowHint;
}

QToolButton *YkFrameTitleBar::makeButton(const char *name)
{
    auto *button = new QToolButton(this);
    button->setObjectName(name);
    // A click on a title-bar button must not take the keyboard focus from the field the user is
    // working in.
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRaise(true);
    m_pLayout->addWidget(button);
    return button;
}

void YkFrameTitleBar::retranslateUi()
{
    m_pBtnMinimize->setToolTip(tr("Minimize"));
    m_pBtnRestore->setToolTip(tr("Restore"));
    m_pBtnMaximize->setToolTip(tr("Maximize"));
    m_pBtnClose->setToolTip(tr("Close"));
    // Without a skin the buttons still show what they do.
    const struct
    {
        QToolButton *button;
        QStyle::StandardPixmap pixmap;
    } icons[]
        = {{m_pBtnMinimize, QStyle::SP_TitleBarMinButton}, {m_pBtnRestore, QStyle::SP_TitleBarNormalButton},
            {m_pBtnMaximize, QStyle::SP_TitleBarMaxButton}, {m_pBtnClose, QStyle::SP_TitleBarCloseButton}};
    for (const auto &entry : icons) {
        // Only a button with no icon gets one, so a call after a language change renews the
        // tooltips and leaves existing pictures alone.
        if (entry.button->icon().isNull())
            entry.button->setIcon(zoomedStandardIcon(entry.pixmap, entry.button));
    }
}

// The style's title-bar glyphs are small fixed pictures: above 125 % they
// are enlarged by the zoom like the skins' pictures, whole-number zooms
// pixel for pixel so that they stay sharp.
QIcon YkFrameTitleBar::zoomedStandardIcon(QStyle::StandardPixmap which, QWidget *button) const
{
    const QIcon icon = style()->standardIcon(which, nullptr, button);
    const double zoom = YkResourceMgr::getZoomDPI();
    if (zoom <= 1.25 || icon.isNull())
        return icon;
    // Asks for the largest picture the icon offers up to 256 pixels, so the enlargement starts
    // from its real size. A 16 pixel glyph becomes 32 at zoom 2 by plain pixel doubling, and 24 at
    // zoom 1.5 with smoothing.
    const QPixmap pixmap = icon.pixmap(icon.actualSize(QSize(256, 256)));
    const Qt::TransformationMode mode = zoom == std::floor(zoom) ? Qt::FastTransformation : Qt::SmoothTransformation;
    return QIcon(pixmap.scaled(pixmap.size() * zoom, Qt::KeepAspectRatio, mode));
}

void YkFrameTitleBar::setTitle(const QString &title)
{
    m_pTitle->setText(title);
}

QString YkFrameTitleBar::title() const
{
    return m_pTitle->text();
}

void YkFrameTitleBar::setIcon(const QIcon &icon)
{
    // The side follows the zoom: 24 pixels at zoom 1.5. A null icon clears the label's picture.
    const int side = int(16 * YkResourceMgr::getZoomDPI());
    m_pIcon->setPixmap(icon.isNull() ? QPixmap() : icon.pixmap(side, side));
}

// Passing null just takes the present widget out. A replaced widget is hidden and left without a
// parent, not deleted, so from then on its owner is whoever else holds it; the new one becomes a
// child of the bar through the layout.
void YkFrameTitleBar::setCustomContents(QWidget *widget)
{
    if (m_pCustom == widget)
        return;
    if (m_pCustom) {
        m_pLayout->removeWidget(m_pCustom);
        m_pCustom->hide();
        m_pCustom->setParent(nullptr);
    }
    m_pCustom = widget;
    if (widget) {
        // After icon, title and the stretch; before the buttons.
        m_pLayout->insertWidget(3, widget);
        widget->show();
    }
}

bool YkFrameTitleBar::canMaximize() const
{
    return (m_nFlags & Qt::WindowMaximizeButtonHint) && !(m_nFlagsEx & ExMaximizeDisabled);
}

void YkFrameTitleBar::onWindowFlagsChanged(int flags)
{
    m_nFlags = flags;
    m_pBtnMinimize->setVisible(flags & Qt::WindowMinimizeButtonHint);
    m_pBtnClose->setVisible(flags & Qt::WindowCloseButtonHint);
    // Restore and maximize also depend on the window's state, so their visibility is settled there
    // and not here.
    updateButtonsState();
}

void YkFrameTitleBar::onWindowFlagsExChanged(int flagsEx)
{
    m_nFlagsEx = flagsEx;
    m_pBtnClose->setEnabled(!(flagsEx & ExCloseDisabled));
    m_pBtnMaximize->setEnabled(!(flagsEx & ExMaximizeDisabled));
}

void YkFrameTitleBar::updateButtonsState()
{
    const bool hasMax = m_nFlags & Qt::WindowMaximizeButtonHint;
    const bool maximized = m_pWindow && m_pWindow->isMaximized();
    // With the maximize hint exactly one of the pair is shown, according to the window's state;
    // without the hint, neither is.
    m_pBtnRestore->setVisible(hasMax && maximized);
    m_pBtnMaximize->setVisible(hasMax && !maximized);
    refreshClientMaxProperty();
}

void YkFrameTitleBar::refreshClientMaxProperty()
{
    if (!m_pWindow)
        return;
    for (const char *name : {"ykMainWindowClient", "ykDialogExClient", "ykWidgetExClient"}) {
        QWidget *client = m_pWindow->findChild<QWidget *>(name);
        if (!client)
            continue;
        const QString value = m_pWindow->isMaximized() ? "1" : "0";
        // Runs at every resize of the window through eventFilter(), so an unchanged value is
        // skipped to spare the costly restyling below.
        if (client->property("max").toString() == value)
            continue;
        client->setProperty("max", value);
        // Qt does not apply property selectors of a style sheet again when a dynamic property
        // changes; unpolish and polish force it, so rules on "max" take effect.
        client->style()->unpolish(client);
        client->style()->polish(client);
    }
}

void YkFrameTitleBar::toggleMaximized()
{
    if (!m_pWindow || !canMaximize())
        return;
    if (m_pWindow->isMaximized())
        m_pWindow->showNormal();
    else
        m_pWindow->showMaximized();
    updateButtonsState();
}

bool YkFrameTitleBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pWindow) {
        switch (event->type()) {
        case QEvent::WindowTitleChange:
            setTitle(m_pWindow->windowTitle());
            break;
        case QEvent::WindowIconChange:
            setIcon(m_pWindow->windowIcon());
            break;
        case QEvent::WindowStateChange:
        case QEvent::Resize:
            updateButtonsState();
            break;
        default:
            break;
        }
    }
    // The events are only observed: the base returns false, so the window still handles them
    // itself.
    return QFrame::eventFilter(watched, event);
}

// Reckoned from the press itself, whose place in the window and on the
// screen both come from the X server: Qt's idea of a newly shown window's
// place can be stale for a while (the corner of the window manager's frame
// before the frame is placed), and a drag reckoned from it made the window
// jump across the screen at the first move.
QPoint YkFrameTitleBar::dragOffset(const QWidget *window, const QMouseEvent *event)
{
    // A child widget's frame is in its parent's coordinates, but the difference cancels out in
    // mouseMoveEvent(). For a child at (20, 30) pressed at global (500, 400) the offset is (480,
    // 370); moving to (510, 400) places it at (30, 30).
    if (!window->isWindow())
        return event->globalPos() - window->frameGeometry().topLeft();
    // QWidget::move() places the frame corner, while the press is measured from the content
    // corner, so the frame's width is added. A press at (50, 10) in a window with a 4 pixel left
    // and 20 pixel top frame gives (54, 30); with no frame it stays (50, 10).
    return event->windowPos().toPoint() + (window->geometry().topLeft() - window->frameGeometry().topLeft());
}

void YkFrameTitleBar::mousePressEvent(QMouseEvent *event)
{
    // A maximized or full-screen window stays where it is; such presses go on to the base class.
    if (event->button() == Qt::LeftButton && m_pWindow && !m_pWindow->isMaximized()
        && !m_pWindow->isFullScreen()) {
        m_bDragging = true;
        m_ptDragOffset = dragOffset(m_pWindow, event);
        event->accept();
        return;
    }
    QFrame::mousePressEvent(event);
}

void YkFrameTitleBar::mouseMoveEvent(QMouseEvent *event)
{
    // The button state is checked as well as m_bDragging, so that a release that never arrived
    // here does not leave the window following the pointer.
    if (m_bDragging && (event->buttons() & Qt::LeftButton) && m_pWindow) {
        m_pWindow->move(event->globalPos() - m_ptDragOffset);
        event->accept();
        return;
    }
    QFrame::mouseMoveEvent(event);
}

void YkFrameTitleBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_bDragging = false;
    QFrame::mouseReleaseEvent(event);
}

void YkFrameTitleBar::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QFrame::mouseDoubleClickEvent(event);
        return;
    }
    m_bDragging = false;
    // The icon acts as a system menu icon: a double click closes the window, if the flags allow
    // it, and never maximizes. With the icon hidden its place counts as ordinary title bar.
    if (m_pIcon->isVisible() && m_pIcon->geometry().contains(event->pos())) {
        if ((m_nFlags & Qt::WindowCloseButtonHint) && !(m_nFlagsEx & (ExNoSystemMenu | ExCloseDisabled))
            && m_pWindow) {
            m_pWindow->close();
            event->accept();
            return;
        }
    } else {
        toggleMaximized();
    }
    QFrame::mouseDoubleClickEvent(event);
}

void YkFrameTitleBar::contextMenuEvent(QContextMenuEvent *event)
{
    // The right click is left to the base class unless the system menu was asked for and not
    // switched off by the extended flags.
    if (!m_pWindow || (m_nFlagsEx & ExNoSystemMenu) || !(m_nFlags & Qt::WindowSystemMenuHint)) {
        QFrame::contextMenuEvent(event);
        return;
    }
    QMenu menu(this);
    menu.setObjectName("ykSystemMenu");
    const bool minimized = m_pWindow->isMinimized();
    const bool maximized = m_pWindow->isMaximized();
    QAction *restore = menu.addAction(tr("Restore"));
    restore->setEnabled(maximized || minimized);
    QAction *minimize = menu.addAction(tr("Minimize"));
    minimize->setEnabled(!minimized && (m_nFlags & Qt::WindowMinimizeButtonHint));
    QAction *maximize = menu.addAction(tr("Maximize"));
    maximize->setEnabled(canMaximize() && !maximized);
    menu.addSeparator();
    QAction *close = menu.addAction(tr("Close"));
    // Each entry follows the same flags as its button, so the menu offers nothing that the title
    // bar refuses.
    close->setEnabled((m_nFlags & Qt::WindowCloseButtonHint) && !(m_nFlagsEx & ExCloseDisabled));
    QAction *chosen = menu.exec(event->globalPos());
    // Null when the menu was dismissed without a choice.
    if (!chosen || !m_pWindow)
        return;
    if (chosen == restore)
        m_pWindow->showNormal();
    else if (chosen == minimize)
        m_pWindow->showMinimized();
    else if (chosen == maximize)
        m_pWindow->showMaximized();
    else if (chosen == close)
        m_pWindow->close();
    updateButtonsState();
}

QWidget *YkFrameTitleBar::ensureClientFrame(QWidget *window, const QString &name)
{
    // Looked up by name first, so a frame made by the form is used and repeated calls give the
    // same one. Otherwise a new frame is appended to the window's layout; a layout without margins
    // is created only if there is none.
    if (auto *client = window->findChild<QWidget *>(name))
        return client;
    if (!window->layout()) {
        auto *top = new QVBoxLayout(window);
        top->setContentsMargins(0, 0, 0, 0);
        top->setSpacing(0);
    }
    auto *client = new QFrame(window);
    client->setObjectName(name);
    window->layout()->addWidget(client);
    return client;
}
