/*
 * Shows the surroundings of the pointer enlarged in a window next to it. On each timer step
 * follow() grabs a square around the pointer into m_picture and moves the window; paintEvent()
 * then stretches that picture over the window and draws the cross and the border. The size and the
 * magnification together decide how much of the screen is grabbed. Magnifier is the engine's
 * handle: it forwards settings to the window and deletes it on Release().
 */
#include "Magnifier.h"

#include "EngineLog.h"
#include "HiddenWindows.h"
#include "OwnWindows.h"

#include "engine/EngineApi.h"
#include "engine/EngineColor.h"

#include <QApplication>
#include <QCursor>
#include <QPainter>
#include <QScreen>
#include <QThread>

namespace delmorra {

namespace {

constexpr int kFollowMs = 33;
constexpr int kGap = 12; // between the enlarged part and the window

} // namespace

MagnifierWindow::MagnifierWindow()
    : QWidget(nullptr,
          Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint | Qt::Tool
              | Qt::WindowTransparentForInput)
{
    setObjectName(QStringLiteral("DelmorraMagnifier"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    resize(m_nSide, m_nSide);
    applyShape();
    // winId() makes the native window if needed. It is registered before the timer starts, so that
    // the grabs can leave it out.
    OwnWindows::addEngineWindow(ScWindow(winId()));
    m_timer.setInterval(kFollowMs);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { follow(); });
    m_timer.start();
}

MagnifierWindow::~MagnifierWindow()
{
    OwnWindows::removeEngineWindow(ScWindow(winId()));
}

int MagnifierWindow::sideFor(int sizeChoice)
{
    switch (sizeChoice) {
    case 0:
        return 240;
    case 2:
        return 120;
    default:
        return 180;
    }
}

// The enlarged part shrinks as the magnification grows: side 180 at x2 takes 90 pixels, so a
// pointer at (500, 500) gives a square from 455 to 544. The inner max() keeps a magnification of 0
// from dividing by zero, the outer one keeps at least one pixel.
QRect MagnifierWindow::sourceRect(const QPoint &pt, int side, int magnification)
{
    const int src = std::max(1, side / std::max(1, magnification));
    return QRect(pt.x() - src / 2, pt.y() - src / 2, src, src);
}

QPoint MagnifierWindow::windowPos(const QPoint &pt, int side, int magnification, const QRect &screen)
{
    const QRect source = sourceRect(pt, side, magnification);
    // Below and right of the enlarged part; the other side where the screen
    // ends.
    int x = source.right() + 1 + kGap;
    int y = source.bottom() + 1 + kGap;
    // QRect::right() is the last pixel inside, hence the + 1. With side 180 at x2 and the pointer
    // at x 1800 on a 1920 wide screen, the source spans 1755 to 1844; 1857 + 180 goes past 1920,
    // so x becomes 1755 - 12 - 180 = 1563. Each axis switches on its own.
    if (x + side > screen.right() + 1)
        x = source.left() - kGap - side;
    if (y + side > screen.bottom() + 1)
        y = source.top() - kGap - side;
    return QPoint(x, y);
}

// A change shows at once, not at the next step of the pointer.
void MagnifierWindow::setMagnification(int magnification)
{
    m_nMagnification = qBound(1, magnification, 6);
    follow();
}

void MagnifierWindow::setSide(int sizeChoice)
{
    m_nSide = sideFor(sizeChoice);
    resize(m_nSide, m_nSide);
    // The mask is cut for one side length, so a new size needs a new mask.
    applyShape();
    follow();
}

void MagnifierWindow::setShape(int shape)
{
    m_nShape = shape;
    applyShape();
}

void MagnifierWindow::applyShape()
{
    // Shape 0 is the circle; any other value gives the full rectangle.
    if (m_nShape == 0)
        setMask(QRegion(0, 0, m_nSide, m_nSide, QRegion::Ellipse));
    else
        clearMask();
    update();
}

void MagnifierWindow::follow()
{
    const QPoint pt = QCursor::pos();
    // No screen is found when the pointer's position lies in none of them; the primary screen
    // stands in.
    QScreen *screen = QGuiApplication::screenAt(pt);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect geometry = screen->geometry();
    const QRect source = sourceRect(pt, m_nSide, m_nMagnification);
    QPixmap picture(source.size());
    // Black stays wherever the square reaches beyond the screen.
    picture.fill(Qt::black);
    QPainter painter(&picture);
    // The magnifier is one of the engine's windows: the screen's picture
    // leaves it out wherever it still stands over the enlarged part.
    const QRect inside = source & geometry;
    // The offset keeps the pointer centred at an edge: with a 90 pixel square and the pointer at x
    // 10, the source starts at -35, so the grabbed part is drawn from x 35 of the picture.
    if (!inside.isEmpty())
        painter.drawImage(inside.topLeft() - source.topLeft(), grabWithoutHiddenWindows(inside));
    // The painter has to let go of the pixmap before it is handed to m_picture.
    painter.end();
    m_picture = picture;
    move(windowPos(pt, m_nSide, m_nMagnification, geometry));
    // The window first appears here, when it has both a picture and a place.
    if (!isVisible())
        show();
    update();
}

void MagnifierWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect area = rect();
    if (!m_picture.isNull())
        painter.drawPixmap(area, m_picture);
    else
        painter.fillRect(area, Qt::black);
    // A small cross marks the pointer's pixel.
    painter.setPen(QPen(QColor(255, 255, 255, 200), 1));
    const QPoint c = area.center();
    painter.drawLine(c.x() - 6, c.y(), c.x() + 6, c.y());
    painter.drawLine(c.x(), c.y() - 6, c.x(), c.y() + 6);
    const int width = m_nBorder == 0 ? 6 : 3;
    // A pen is centred on its path, so the path moves in by half the width: 3 pixels for a width
    // of 6. Otherwise the outer half of the border would be cut off.
    const QRectF ring = QRectF(area).adjusted(width / 2.0, width / 2.0, -width / 2.0, -width / 2.0);
    QPen pen;
    pen.setWidth(width);
    if (m_nBorder == 0) {
        // Convex: light on the upper left, dark on the lower right.
        QLinearGradient gradient(area.topLeft(), area.bottomRight());
        gradient.setColorAt(0, m_color.lighter(170));
        gradient.setColorAt(1, m_color.darker(170));
        pen.setBrush(gradient);
    } else {
        pen.setColor(m_color);
    }
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    if (m_nShape == 0)
        painter.drawEllipse(ring);
    else
        painter.drawRect(ring);
}

EngineObjectPtr<CMagnifier> Magnifier::create(
    int magnification, int size, int border, ScColor color, int shape, ScWindow host)
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    // Widgets may only be made on the application's own thread; elsewhere the caller gets an empty
    // pointer.
    if (!app || QThread::currentThread() != app->thread()) {
        engineLog("scCreateMagnifier: no widget application on this thread");
        return {};
    }
    engineLog("scCreateMagnifier: x%d size %d border %d shape %d host 0x%lx", magnification, size, border, shape,
        static_cast<unsigned long>(host));
    // What lies under the magnifier stays at hand for its own picture.
    keepWindowPictures();
    auto *magnifier = new Magnifier();
    magnifier->m_pWindow = new MagnifierWindow();
    magnifier->m_pWindow->setColor(colorFromEngine(color | 0xff000000u));
    magnifier->SetMagnification(magnification);
    magnifier->SetSize(size);
    magnifier->SetBorder(border);
    magnifier->SetShape(shape);
    return EngineObjectPtr<CMagnifier>(magnifier);
}

void Magnifier::Release()
{
    // The QPointer turns null if the window was destroyed elsewhere; delete then does nothing, and
    // the setters check it for the same reason.
    delete m_pWindow.data();
    engineLog("magnifier: released");
    delete this;
}

void Magnifier::SetMagnification(int magnification)
{
    if (m_pWindow)
        m_pWindow->setMagnification(magnification);
}

void Magnifier::SetSize(int size)
{
    if (m_pWindow)
        m_pWindow->setSide(size);
}

void Magnifier::SetBorder(int border)
{
    if (m_pWindow)
        m_pWindow->setBorder(border);
}

void Magnifier::SetShape(int shape)
{
    if (m_pWindow)
        m_pWindow->setShape(shape);
}

} // namespace delmorra
