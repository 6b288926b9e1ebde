#include "MenuFrame.h"

#include "OwnWindows.h"

#include <QGuiApplication>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QWindow>
#include <QX11Info>

#include <cstdlib>
#include <xcb/xcb.h>

namespace delmorra {

namespace {
constexpr int kLine = 2;
} // namespace

MenuFrame::MenuFrame(const QColor &line, const QColor &back)
    : QWidget(nullptr,
          Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint | Qt::Tool
              | Qt::WindowTransparentForInput)
    , m_line(line)
    , m_back(back)
    , m_bTranslucent(QX11Info::isPlatformX11() && QX11Info::isCompositingManagerRunning())
{
    setObjectName(QStringLiteral("DelmorraMenuFrame"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Without blending a dimmed screen would be a dark one: only the line.
    if (m_bTranslucent)
        setAttribute(Qt::WA_TranslucentBackground);
    m_line.setAlpha(255);
    OwnWindows::addEngineWindow(ScWindow(winId()));
}

MenuFrame::~MenuFrame()
{
    OwnWindows::removeEngineWindow(ScWindow(winId()));
}

void MenuFrame::frame(const QRect &rc)
{
    m_rcPopup = rc;
    const QRect outer = rc.adjusted(-kLine, -kLine, kLine, kLine);
    QRect window = outer;
    if (m_bTranslucent) {
        if (QScreen *screen = QGuiApplication::screenAt(rc.center()))
            window |= screen->geometry();
    }
    setGeometry(window);
    // The pop-up is a hole: it stays seen and reachable, and no picture of
    // it holds any of this window.
    QRegion shape = m_bTranslucent ? QRegion(rect()) : QRegion(outer.translated(-window.topLeft()));
    setMask(shape.subtracted(QRegion(localPopup())));
    if (!isVisible())
        show();
    raise();
    m_setPanelsAbove.clear();
    keepPanelsAbove();
    update();
}

void MenuFrame::keepPanelsAbove()
{
    // The program's panels (its instruction strip, shown once a pop-up is
    // picked) stay readable above the dimmed screen.
    if (!m_bTranslucent || !isVisible())
        return;
    for (QWindow *panel : OwnWindows::programPanels()) {
        if (!m_setPanelsAbove.contains(panel->winId())) {
            m_setPanelsAbove.insert(panel->winId());
            stackBelow(panel->winId());
        }
    }
}

// Window managers stack their windows among themselves, under windows
// they do not manage such as this one: this one goes under the panel's
// top-level window (its frame) instead.
void MenuFrame::stackBelow(WId panel)
{
    xcb_connection_t *c = QX11Info::connection();
    const xcb_window_t root = xcb_window_t(QX11Info::appRootWindow());
    xcb_window_t top = xcb_window_t(panel);
    for (int nDepth = 0; nDepth < 16; ++nDepth) {
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c, xcb_query_tree(c, top), nullptr);
        const xcb_window_t parent = tree ? tree->parent : XCB_WINDOW_NONE;
        free(tree);
        if (parent == XCB_WINDOW_NONE)
            return; // gone
        if (parent == root)
            break;
        top = parent;
    }
    const uint32_t values[] = {top, XCB_STACK_MODE_BELOW};
    xcb_configure_window(
        c, xcb_window_t(winId()), XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
    xcb_flush(c);
}

void MenuFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect popup = localPopup();
    if (m_bTranslucent) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect(), m_back);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    const QRegion ring = QRegion(popup.adjusted(-kLine, -kLine, kLine, kLine)) - QRegion(popup);
    for (const QRect &part : ring)
        painter.fillRect(part, m_line);
}

} // namespace delmorra
