#include "MenuFrame.h"

#include "OwnWindows.h"

#include <QGuiApplication>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QX11Info>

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
    update();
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
