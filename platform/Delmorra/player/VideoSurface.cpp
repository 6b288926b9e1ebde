/*
 * Shows pictures in a child widget laid over a window of the program. SurfaceFeed is the meeting
 * point between threads: offer() stores the newest picture under the lock and queues a repaint on
 * the GUI thread, and paintEvent() fetches it from there. In the other direction the widget
 * publishes its size, which is empty while it is hidden or gone. The widget shares ownership of
 * the feed, so the feed outlives it.
 */
#include "VideoSurface.h"

#include "EngineLog.h"

#include <QApplication>
#include <QPainter>

namespace delmorra {

QSize SurfaceFeed::targetSize() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_target;
}

void SurfaceFeed::setTargetSize(const QSize &size)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_target = size;
}

// Just the latest picture is kept; one that was not painted before the next offer is replaced.
void SurfaceFeed::offer(QImage picture)
{
    QPointer<VideoSurface> pWidget;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_picture = std::move(picture);
        pWidget = m_pWidget;
    }
    // The repaint is asked for on the GUI thread, where the widget lives.
    QMetaObject::invokeMethod(
        qApp,
        [pWidget] {
            // The widget may be deleted before this queued call runs; the QPointer is null by
            // then.
            if (pWidget)
                pWidget->update();
        },
        Qt::QueuedConnection);
}

QImage SurfaceFeed::picture() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // QImage shares its pixels, so the copy is cheap and painting goes on without the lock.
    return m_picture;
}

void SurfaceFeed::setWidget(VideoSurface *pWidget)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pWidget = pWidget;
}

QWidget *VideoSurface::hostOf(ScWindow window)
{
    // Widgets exist only under a QApplication, and find() knows just the windows of this process.
    if (!window || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return nullptr;
    return QWidget::find(WId(window));
}

VideoSurface *VideoSurface::create(ScWindow window, ScRect rect, std::shared_ptr<SurfaceFeed> feed)
{
    QWidget *pHost = hostOf(window);
    if (!pHost) {
        engineLog("VideoSurface: window 0x%lx is no window of the program; pictures are not shown",
            static_cast<unsigned long>(window));
        return nullptr;
    }
    auto *pSurface = new VideoSurface(pHost, std::move(feed));
    pSurface->place(rect);
    pSurface->show();
    return pSurface;
}

VideoSurface::VideoSurface(QWidget *pHost, std::shared_ptr<SurfaceFeed> feed)
    : QWidget(pHost)
    , m_feed(std::move(feed))
{
    setObjectName("DelmorraVideoSurface");
    // Clicks and keys belong to the host's own widget underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Promises Qt that paintEvent() covers every pixel, which its black fill does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    m_feed->setWidget(this);
}

VideoSurface::~VideoSurface()
{
    m_feed->setWidget(nullptr);
    m_feed->setTargetSize(QSize());
}

void VideoSurface::moveTo(ScWindow window, ScRect rect)
{
    QWidget *pHost = hostOf(window);
    if (pHost && pHost != parentWidget()) {
        setParent(pHost);
        // setParent() hides a widget, so its visibility has to be restored.
        setVisible(m_bShown);
    }
    place(rect);
}

void VideoSurface::place(ScRect rect)
{
    m_rect = rect;
    if (!parentWidget())
        return;
    // The rectangle is on the screen, with exclusive right and bottom.
    const QPoint topLeft = parentWidget()->mapFromGlobal(QPoint(rect.left, rect.top));
    // Left 100 and right 740 give a width of 640; a reversed rectangle gives 0 rather than a
    // negative size.
    setGeometry(QRect(topLeft, QSize(qMax(0, rect.right - rect.left), qMax(0, rect.bottom - rect.top))));
    raise();
}

void VideoSurface::setShown(bool bShown)
{
    m_bShown = bShown;
    setVisible(bShown);
    m_feed->setTargetSize(bShown ? size() : QSize());
}

void VideoSurface::resizeEvent(QResizeEvent *)
{
    m_feed->setTargetSize(m_bShown ? size() : QSize());
}

void VideoSurface::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    const QImage picture = m_feed->picture();
    if (picture.isNull())
        return;
    // A 1920x1080 picture in an 800x600 widget is drawn at 800x450, with black bars of 75 above
    // and below.
    const QSize drawn = picture.size().scaled(size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - drawn.width()) / 2, (height() - drawn.height()) / 2), drawn);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, picture);
}

} // namespace delmorra
