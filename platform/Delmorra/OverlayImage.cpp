// The countdown picture: a frameless, click-through window on top of
// everything, over a rectangle of the recorded display, left out of every
// recording. Where a compositing manager blends windows it is translucent;
// without one the X server would show its see-through parts black, so the
// window is cut to the picture's shape and its edge pixels are drawn over
// what the screen showed there.

#include "engine/EngineApi.h"
#include "engine/EngineString.h"

#include "DisplayRegistry.h"
#include "EngineLog.h"
#include "EngineText.h"
#include "OwnWindows.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QRegion>
#include <QScreen>
#include <QThread>
#include <QWidget>
#include <QX11Info>

namespace delmorra {

namespace {

// The widget that shows the picture, stretched to the whole window. Whether it blends is decided
// once, at construction, and both the mask and the painting follow that choice.
class OverlayWindow : public QWidget
{
public:
    explicit OverlayWindow(const QRect &geometry)
        : QWidget(nullptr,
              Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool | Qt::WindowTransparentForInput
                  | Qt::WindowDoesNotAcceptFocus | Qt::X11BypassWindowManagerHint)
        , m_bTranslucent(QX11Info::isPlatformX11() && QX11Info::isCompositingManagerRunning())
    {
        setObjectName("EngineOverlayImage");
        // Translucency has to be set before the native window exists, as it decides the window's
        // visual. The other branch has to read the screen before the window is shown, or it would
        // find itself in its own background.
        if (m_bTranslucent)
            setAttribute(Qt::WA_TranslucentBackground);
        else
            m_behind = screenBehind(geometry);
        setAttribute(Qt::WA_ShowWithoutActivating);
        // Has to precede setPicture(), which scales the mask to size().
        setGeometry(geometry);
    }

    void setPicture(const QPixmap &picture)
    {
        m_picture = picture;
        // The mask is scaled just as paintEvent() stretches the picture, so both outlines agree: a
        // 100x100 picture in a 200x50 window gets a 200x50 mask. It is built anew for each
        // picture, since the next one may have another shape.
        if (!m_bTranslucent)
            setMask(shapeOf(picture.toImage().scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        if (m_bTranslucent) {
            // Source mode writes the transparent pixels instead of blending them, which would
            // change nothing; this wipes the former picture. SourceOver then lets the new one's
            // soft edges blend.
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.fillRect(rect(), Qt::transparent);
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        } else {
            // Half-transparent edge pixels blend with this stored copy of the screen; it is not
            // taken again when the screen below changes.
            painter.drawPixmap(rect(), m_behind);
        }
        painter.drawPixmap(rect(), m_picture);
    }

private:
    // What the screen shows where the window goes, taken before it is shown.
    static QPixmap screenBehind(const QRect &geometry)
    {
        // A rectangle whose centre lies on no screen falls back to the primary one; without any
        // screen the background is a null pixmap.
        QScreen *pScreen = QGuiApplication::screenAt(geometry.center());
        if (!pScreen)
            pScreen = QGuiApplication::primaryScreen();
        return pScreen ? pScreen->grabWindow(0, geometry.x(), geometry.y(), geometry.width(), geometry.height())
                       : QPixmap();
    }

    // The pixels of the picture that show anything, row by row.
    static QRegion shapeOf(const QImage &picture)
    {
        const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
        QRegion shape;
        for (int y = 0; y < image.height(); ++y) {
            const auto *pLine = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            int nStart = -1;
            // Runs one step past the last pixel so that a run touching the right edge is closed as
            // well; the width test comes first and keeps that step from reading the line. With
            // alphas 0, 9, 9, 0, 7 the row gives a run at x 1 of width 2 and one at x 4 of width
            // 1.
            for (int x = 0; x <= image.width(); ++x) {
                const bool bShown = x < image.width() && qAlpha(pLine[x]) > 0;
                if (bShown && nStart < 0)
                    nStart = x;
                if (!bShown && nStart >= 0) {
                    shape += QRect(nStart, y, x - nStart, 1);
                    nStart = -1;
                }
            }
        }
        return shape;
    }

    const bool m_bTranslucent;
    QPixmap m_picture;
    QPixmap m_behind;
};

// The object handed to the program. It owns the window through a QPointer, which turns null if the
// window is destroyed elsewhere, and it frees itself in Release().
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
        // The id is kept in a member so that Release() can unregister it without asking the
        // window, which may be gone by then or belong to another thread.
        OwnWindows::addEngineWindow(m_nWindow);
    }

    void Release() override
    {
        OwnWindows::removeEngineWindow(m_nWindow);
        if (m_pWindow) {
            // A widget may only be destroyed on its own thread; from elsewhere the deletion is
            // posted to that thread's event loop, so the window can outlast this call a little.
            if (QThread::currentThread() == m_pWindow->thread())
                delete m_pWindow.data();
            else
                m_pWindow->deleteLater();
        }
        // The caller's pointer is dead from here on.
        delete this;
    }

    void SetImage(const char16_t path[kScFilePathLen]) override
    {
        // A file that does not load leaves the present picture up. Unlike Release(), this does not
        // post to the window's thread, so it has to be called there.
        const QPixmap picture(fromEngineString(path, kScFilePathLen));
        if (!picture.isNull() && m_pWindow)
            m_pWindow->setPicture(picture);
    }

private:
    // Private, so that outside code cannot delete the object past Release() and leave its window
    // registered.
    ~OverlayImage() override = default;

    QPointer<OverlayWindow> m_pWindow;
    ScWindow m_nWindow = 0;
};

} // namespace

} // namespace delmorra

EngineObjectPtr<COverlayImage> scCreateOverlayImage(const char16_t path[kScFilePathLen], const ScRect *rect)
{
    using namespace delmorra;
    // Widgets need a QApplication, not merely a QGuiApplication, and have to be made on its
    // thread; both are checked before anything is created.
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
    // The rectangle counts from the corner of the captured display: with that display at 1920,0 a
    // rectangle at 100,50 lands at 2020,50. Without a captured display it counts from 0,0.
    const DisplayInfo *display = DisplayRegistry::instance().captureInfo();
    const QPoint origin = display ? QPoint(display->monitor.left, display->monitor.top) : QPoint();
    const QRect geometry(origin + QPoint(rect->left, rect->top), QSize(rect->width(), rect->height()));
    engineLog("scCreateOverlayImage \"%s\" at %d,%d %dx%d", engineUtf8(path, kScFilePathLen).c_str(), geometry.x(),
        geometry.y(), geometry.width(), geometry.height());
    return EngineObjectPtr<COverlayImage>(new OverlayImage(picture, geometry));
}
