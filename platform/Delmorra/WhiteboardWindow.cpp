#include "WhiteboardWindow.h"

#include "OwnWindows.h"

#include <QMoveEvent>
#include <QTimer>

namespace delmorra {

WhiteboardWindow::WhiteboardWindow()
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::Tool | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName("WhiteboardWindow");
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    OwnWindows::addEngineWindow(ScWindow(winId()));
}

WhiteboardWindow::~WhiteboardWindow()
{
    OwnWindows::removeEngineWindow(ScWindow(winId()));
}

void WhiteboardWindow::showOver(const QRect &area)
{
    if (area.isEmpty()) {
        hide();
        return;
    }
    m_rcWanted = area;
    setGeometry(area);
    show();
    raise();
}

// A window manager may place a new window where it likes; asked again once
// the window is there, it moves it where the board belongs.
void WhiteboardWindow::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    if (isVisible() && geometry() != m_rcWanted)
        QTimer::singleShot(0, this, [this] {
            if (isVisible() && geometry() != m_rcWanted)
                setGeometry(m_rcWanted);
        });
}

} // namespace delmorra
