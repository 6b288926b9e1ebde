#include "MenuFrame.h"

#include "OwnWindows.h"

#include <QPainter>
#include <QRegion>

namespace delmorra {

namespace {
constexpr int kLine = 2;
} // namespace

MenuFrame::MenuFrame(const QColor &color)
    : QWidget(nullptr,
          Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint | Qt::Tool
              | Qt::WindowTransparentForInput)
    , m_color(color)
{
    setObjectName(QStringLiteral("DelmorraMenuFrame"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_color.setAlpha(255);
    OwnWindows::addEngineWindow(ScWindow(winId()));
}

MenuFrame::~MenuFrame()
{
    OwnWindows::removeEngineWindow(ScWindow(winId()));
}

void MenuFrame::frame(const QRect &rc)
{
    const QRect outer = rc.adjusted(-kLine, -kLine, kLine, kLine);
    setGeometry(outer);
    // Only the line is the window: the pop-up inside stays seen and reachable.
    setMask(QRegion(rect()).subtracted(QRegion(kLine, kLine, rc.width(), rc.height())));
    if (!isVisible())
        show();
    raise();
    update();
}

void MenuFrame::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), m_color);
}

} // namespace delmorra
