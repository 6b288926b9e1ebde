/*
 * Keeps the last picture taken of a window and paints a chosen part of it over the whole widget.
 * setWindow() takes the first picture at once, and the timer, which runs only between the show and
 * hide events, has refresh() take the later ones.
 */
#include "recording/windows/WindowThumbnail.h"

#include "os/WindowSystem.h"

#include <QPainter>

WindowThumbnail::WindowThumbnail(QWidget *parent)
    : QWidget(parent)
{
    // Clicks on the picture go to the widget beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timer.setInterval(kRefreshMs);
    connect(&m_timer, &QTimer::timeout, this, &WindowThumbnail::refresh);
}

bool WindowThumbnail::setWindow(ScWindow window)
{
    if (!window || !WindowSystem::instance()->isWindow(WId(window)))
        return false;
    m_hWindow = window;
    // An empty rectangle is invalid, which paintEvent() reads as the whole picture until place()
    // names a part.
    m_rcSource = QRect();
    refresh();
    return true;
}

void WindowThumbnail::refresh()
{
    if (!m_hWindow)
        return;
    const QImage picture = WindowSystem::instance()->windowPicture(WId(m_hWindow));
    // A minimised or closed window keeps its last picture.
    if (!picture.isNull()) {
        m_picture = picture;
        ++m_nPictures;
    }
    update();
}

void WindowThumbnail::place(const QRect &dest, const QRect &source)
{
    m_rcSource = source;
    setGeometry(dest);
    update();
}

void WindowThumbnail::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect rcSource = m_rcSource.isValid() ? m_rcSource : m_picture.rect();
    painter.drawImage(rect(), m_picture, rcSource);
}

void WindowThumbnail::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_timer.start();
}

void WindowThumbnail::hideEvent(QHideEvent *event)
{
    m_timer.stop();
    QWidget::hideEvent(event);
}
