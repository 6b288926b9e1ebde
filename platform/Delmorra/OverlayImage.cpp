// The countdown picture: a frameless, click-through, translucent window on
// top of everything, over a rectangle of the recorded display, left out of
// every recording.

#include "engine/EngineApi.h"
#include "engine/EngineString.h"

#include "DisplayRegistry.h"
#include "EngineLog.h"
#include "EngineText.h"
#include "OwnWindows.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QThread>
#include <QWidget>

namespace delmorra {

namespace {

class OverlayWindow : public QWidget
{
public:
    explicit OverlayWindow(const QRect &geometry)
        : QWidget(nullptr,
              Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool | Qt::WindowTransparentForInput
                  | Qt::WindowDoesNotAcceptFocus | Qt::X11BypassWindowManagerHint)
    {
        setObjectName("EngineOverlayImage");
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setGeometry(geometry);
    }

    void setPicture(const QPixmap &picture)
    {
        m_picture = picture;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect(), Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawPixmap(rect(), m_picture);
    }

private:
    QPixmap m_picture;
};

class OverlayImage : public COverlayImage
{
public:
    OverlayImage(const QPixmap &picture, const QRect &geometry)
        : m_pWindow(new OverlayWindow(geometry))
    {
        m_pWindow->setPicture(picture);
        m_pWindow->show();
        m_pWindow->raise();
        // Never part of a recording, whatever the program chose.
        m_nWindow = ScWindow(m_pWindow->winId());
        OwnWindows::addEngineWindow(m_nWindow);
    }

    void Release() override
    {
        OwnWindows::removeEngineWindow(m_nWindow);
        if (m_pWindow) {
            if (QThread::currentThread() == m_pWindow->thread())
                delete m_pWindow.data();
            else
                m_pWindow->deleteLater();
        }
        delete this;
    }

    void SetImage(const char16_t path[kScFilePathLen]) override
    {
        const QPixmap picture(fromEngineString(path, kScFilePathLen));
        if (!picture.isNull() && m_pWindow)
            m_pWindow->setPicture(picture);
    }

private:
    ~OverlayImage() override = default;

    QPointer<OverlayWindow> m_pWindow;
    ScWindow m_nWindow = 0;
};

} // namespace

} // namespace delmorra

EngineObjectPtr<COverlayImage> scCreateOverlayImage(const char16_t path[kScFilePathLen], const ScRect *rect)
{
    using namespace delmorra;
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread() || !rect) {
        engineLog("scCreateOverlayImage: no widget application on this thread or no rectangle");
        return {};
    }
    const QPixmap picture(fromEngineString(path, kScFilePathLen));
    if (picture.isNull()) {
        engineLog("scCreateOverlayImage \"%s\": not a picture", engineUtf8(path, kScFilePathLen).c_str());
        return {};
    }
    const DisplayInfo *display = DisplayRegistry::instance().captureInfo();
    const QPoint origin = display ? QPoint(display->monitor.left, display->monitor.top) : QPoint();
    const QRect geometry(origin + QPoint(rect->left, rect->top), QSize(rect->width(), rect->height()));
    engineLog("scCreateOverlayImage \"%s\" at %d,%d %dx%d", engineUtf8(path, kScFilePathLen).c_str(), geometry.x(),
        geometry.y(), geometry.width(), geometry.height());
    return EngineObjectPtr<COverlayImage>(new OverlayImage(picture, geometry));
}
