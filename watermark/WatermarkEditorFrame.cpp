/*
 * Shows a watermark over the grab of the recorded area and turns mouse gestures into a new item
 * rectangle. Loading an image reports its size and, a moment later, computes the area and item
 * rectangles that painting and hit testing share. A press stores the zone, the rectangle and the
 * pointer position; moves and the release derive a new rectangle from that start, and setItemRect
 * writes it to the caller's record. That record is held by pointer and not owned, so it must
 * outlive its use here.
 */
#include "watermark/WatermarkEditorFrame.h"

#include "Framework/YkPicture.h"

#include "watermark/WaterMarkDataManage.h"

#include "Framework/YkResourceMgr.h"

#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <cmath>

namespace {
// How far outside or inside an edge a press still takes that edge.
const int kBand = 3;
const double kSame = 1e-12;

// The band includes its limit: with an edge at 100, 97 to 103 match.
bool near(int a, int b)
{
    return qAbs(a - b) <= kBand;
}
} // namespace

WatermarkEditorFrame::WatermarkEditorFrame(QWidget *parent)
    : QFrame(parent)
{
    // Without tracking, moves arrive only while a button is held, and the hover cursor and frame
    // would not appear.
    setMouseTracking(true);
}

void WatermarkEditorFrame::setItemImage(const QImage &image, WaterMarkInfo *pInfo)
{
    m_pInfo = pInfo;
    m_imgItem = image;
    m_imgSrc = image;
    reportItemSize(image.size());
    // A receiver may resize the canvas first.
    QTimer::singleShot(1, this, &WatermarkEditorFrame::onCalculationRect);
}

void WatermarkEditorFrame::loadItemImage(const QString &strPath, WaterMarkInfo *pInfo)
{
    m_pInfo = pInfo;
    if (strPath.isEmpty()) {
        m_imgItem = QImage();
        m_imgSrc = QImage();
        update();
        return;
    }
    // A stored record may name any file: decoded only within the limit.
    QImage image;
    if (YkPicture::read(strPath, &image) != YkPicture::Read) {
        m_imgItem = QImage();
        return;
    }
    m_imgItem = image;
    m_imgSrc = image;
    reportItemSize(image.size());
    QTimer::singleShot(1, this, &WatermarkEditorFrame::onCalculationRect);
}

void WatermarkEditorFrame::replaceItemImage(const QImage &image)
{
    m_imgItem = image;
    // A record with its own item size keeps its rectangle, so a repaint is enough. Otherwise the
    // size follows the image, which an effect may have enlarged, and the rectangle is worked out
    // again.
    if (m_pInfo && m_pInfo->m_ItemSize.width() >= 0 && m_pInfo->m_ItemSize.height() >= 0) {
        update();
        return;
    }
    emit itemSizeLoaded(m_pInfo ? m_pInfo->m_bPic : true, image.width(), image.height());
    QTimer::singleShot(1, this, &WatermarkEditorFrame::onCalculationRect);
    update();
}

void WatermarkEditorFrame::reportItemSize(const QSize &imageSize)
{
    QSize size = imageSize;
    if (m_pInfo && m_pInfo->m_ItemSize.width() >= 0 && m_pInfo->m_ItemSize.height() >= 0)
        size = m_pInfo->m_ItemSize;
    emit itemSizeLoaded(m_pInfo ? m_pInfo->m_bPic : true, size.width(), size.height());
}

void WatermarkEditorFrame::loadBackground(const QString &strPath)
{
    if (!QFileInfo::exists(strPath))
        return;
    QImage image;
    if (image.load(strPath)) {
        m_imgBack = image;
        const double zoom = YkResourceMgr::getZoomDPI();
        // The canvas never falls below 350 x 250 times the zoom: at zoom 1 a 200 x 400 grab gives
        // 350 x 400, and calcArea centres the grab in it.
        setFixedSize(qMax(image.width(), int(350 * zoom)), qMax(image.height(), int(250 * zoom)));
    }
    // The grab holds whatever was on the screen: it does not outlive its use.
    QFile::remove(strPath);
}

void WatermarkEditorFrame::setReadOnly()
{
    m_bReadOnly = true;
    setMouseTracking(false);
}

void WatermarkEditorFrame::setShowOKButton(bool bShow)
{
    m_bShowOK = bShow;
    update();
}

void WatermarkEditorFrame::calcArea()
{
    if (m_imgBack.isNull()) {
        m_rcArea = rect();
        return;
    }
    QRect rc(QPoint(0, 0), m_imgBack.size());
    // QRect's right edge is left + width - 1, hence the - 1: a 200 pixel grab on a 350 pixel
    // canvas is centred on 174 and covers 75 to 274, leaving 75 on both sides.
    rc.moveCenter(QPoint((width() - 1) / 2, (height() - 1) / 2));
    m_rcArea = rc;
}

void WatermarkEditorFrame::onCalculationRect()
{
    calcArea();
    if (!m_bReadOnly) {
        if (m_pInfo && !m_imgItem.isNull())
            m_rcItem = WaterMarkDataManage::calcWaterMarkRect(m_rcArea, m_imgItem.size(), *m_pInfo);
    } else {
        // A read-only canvas ignores the record's margins and size and stretches the item to the
        // canvas less 30 pixels at zoom 1, about 15 on each side.
        const int nInset = int(30 * YkResourceMgr::getZoomDPI());
        QRect rc(QPoint(0, 0), QSize(width() - nInset, height() - nInset));
        rc.moveCenter(m_rcArea.center());
        m_rcItem = rc;
    }
    update();
}

void WatermarkEditorFrame::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    if (m_rcArea.isEmpty())
        calcArea();
    QPainter painter(this);
    if (!m_imgBack.isNull())
        painter.drawImage(m_rcArea, m_imgBack);
    drawItem(painter);
}

void WatermarkEditorFrame::drawItem(QPainter &painter)
{
    if (m_imgItem.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(m_rcItem, m_imgItem);
    if (m_bReadOnly)
        return;
    // The selection outlives the drag until a press lands elsewhere, and its colour takes
    // precedence over the hover colour.
    if (m_bSelected || m_nState == 1)
        drawSelectFrame(painter, m_rcItem, m_bSelected ? m_clrPress : m_clrHover);
    if (m_bShowOK)
        drawOKButton(painter);
}

void WatermarkEditorFrame::drawSelectFrame(QPainter &painter, const QRect &rc, const QColor &clr)
{
    painter.save();
    painter.setPen(QPen(clr, 2, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rc);
    const int cx = (rc.left() + rc.right()) / 2, cy = (rc.top() + rc.bottom()) / 2;
    const QPoint handles[] = {rc.topLeft(), QPoint(cx, rc.top()), rc.topRight(), QPoint(rc.right(), cy),
        rc.bottomRight(), QPoint(cx, rc.bottom()), rc.bottomLeft(), QPoint(rc.left(), cy)};
    for (const QPoint &pt : handles)
        painter.fillRect(QRect(pt - QPoint(2, 2), QSize(5, 5)), clr);
    painter.restore();
}

// Places the button 9 pixels below the item, else above it, else inside its lower edge. With a
// canvas 250 high, an item bottom of 200 and a button height of 30, 239 still fits, so the centre
// is 224 and the button spans 209 to 238.
QRect WatermarkEditorFrame::okButtonRect() const
{
    const double zoom = YkResourceMgr::getZoomDPI();
    const QSize size = m_imgOK.isNull() ? QSize(int(40 * zoom), int(30 * zoom)) : m_imgOK.size();
    const int w = size.width(), h = size.height();
    int cy = m_rcItem.bottom() - 9 - h / 2;
    if (m_rcItem.bottom() + 9 + h <= height())
        cy = m_rcItem.bottom() + 9 + h / 2;
    else if (m_rcItem.top() - h - 9 >= 0)
        cy = m_rcItem.top() - 9 - h / 2;
    int cx = (m_rcItem.left() + m_rcItem.right()) / 2;
    if (cx + w / 2 > width())
        cx = width() - w / 2;
    if (cx - w / 2 < 0)
        cx = w / 2;
    return QRect(cx - w / 2, cy - h / 2, w, h);
}

void WatermarkEditorFrame::drawOKButton(QPainter &painter)
{
    const QRect rc = okButtonRect();
    painter.save();
    if (m_imgOK.isNull()) {
        painter.setPen(QPen(m_clrPress, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rc);
    } else {
        painter.drawImage(rc, (m_bOverOK && !m_imgOKHover.isNull()) ? m_imgOKHover : m_imgOK);
    }
    QFont font = this->font();
    font.setPointSize(m_nOKFontSize);
    painter.setFont(font);
    painter.setPen(m_clrOK);
    painter.drawText(rc, Qt::AlignCenter, tr("OK"));
    painter.restore();
}

// Corners are tested before edges, since both bands overlap there. With left 100 and top 50, a
// press at (102, 49) gives 3, left plus top. On an item so small that bands meet, the first match
// wins.
int WatermarkEditorFrame::hitTest(const QPoint &pt) const
{
    const QRect &rc = m_rcItem;
    const int x = pt.x(), y = pt.y();
    if (near(x, rc.left()) && near(y, rc.top()))
        return 3;
    if (near(x, rc.left()) && near(y, rc.bottom()))
        return 9;
    if (near(x, rc.right()) && near(y, rc.top()))
        return 6;
    if (near(x, rc.right()) && near(y, rc.bottom()))
        return 12;
    const bool bInsideY = y > rc.top() && y < rc.bottom();
    if (bInsideY && near(x, rc.left()))
        return 1;
    if (x > rc.left() && x < rc.right() && near(y, rc.top()))
        return 2;
    if (x > rc.left() && x < rc.right() && near(y, rc.bottom()))
        return 8;
    if (bInsideY && near(x, rc.right()))
        return 4;
    // Points outside the item end here too, so callers check onItemBand first.
    return ZoneMove;
}

void WatermarkEditorFrame::setZoneCursor(int nZone)
{
    switch (nZone) {
    case 1:
    case 4:
        setCursor(Qt::SizeHorCursor);
        break;
    case 2:
    case 8:
        setCursor(Qt::SizeVerCursor);
        break;
    case 3:
    case 12:
        setCursor(Qt::SizeFDiagCursor);
        break;
    case 6:
    case 9:
        setCursor(Qt::SizeBDiagCursor);
        break;
    case ZoneMove:
        setCursor(Qt::SizeAllCursor);
        break;
    default:
        unsetCursor();
    }
}

bool WatermarkEditorFrame::onItemBand(const QPoint &pt) const
{
    return !m_imgItem.isNull() && m_rcItem.adjusted(-kBand, -kBand, kBand, kBand).contains(pt);
}

void WatermarkEditorFrame::mouseMoveEvent(QMouseEvent *event)
{
    if (m_bReadOnly) {
        QFrame::mouseMoveEvent(event);
        return;
    }
    const QPoint pt = event->pos();
    const bool bOverOK = m_bShowOK && okButtonRect().contains(pt);
    // Once pressed, the item follows the pointer without a new hit test, so the zone stays the one
    // taken at the press.
    if (m_nState == 2 || m_nState == 4) {
        m_nState = 4;
        if (m_nZone != ZoneNone)
            dragItem(m_nZone, event->localPos());
    } else if (onItemBand(pt) && !bOverOK) {
        setZoneCursor(hitTest(pt));
        m_nState = 1;
    } else {
        m_nState = 0;
        setCursor(Qt::ArrowCursor);
    }
    m_bOverOK = bOverOK;
    update();
}

void WatermarkEditorFrame::mousePressEvent(QMouseEvent *event)
{
    if (m_bReadOnly) {
        QFrame::mousePressEvent(event);
        return;
    }
    const QPoint pt = event->pos();
    m_bSelected = false;
    if (onItemBand(pt)) {
        m_bSelected = true;
        m_nState = 2;
        m_nZone = hitTest(pt);
        // Drags are computed from this copy and not from the moving rectangle, so rounding does
        // not add up over many moves.
        m_rcPress = m_rcItem;
        m_ptPress = event->localPos();
        setZoneCursor(m_nZone);
    } else {
        m_nState = 0;
    }
    update();
    if (m_bShowOK && okButtonRect().contains(pt))
        emit sgAcceptDlg();
}

void WatermarkEditorFrame::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_bReadOnly) {
        QFrame::mouseReleaseEvent(event);
        return;
    }
    update();
    // Neither pressed nor dragging, so the next move goes back to hover handling.
    m_nState = 3;
    if (m_nZone != ZoneNone) {
        // The release position may differ from the last move's, so it is applied before the zone
        // is cleared.
        dragItem(m_nZone, event->localPos());
        m_nZone = ZoneNone;
        unsetCursor();
    }
}

void WatermarkEditorFrame::leaveEvent(QEvent *event)
{
    QFrame::leaveEvent(event);
    if (m_bReadOnly)
        return;
    if (!onItemBand(mapFromGlobal(QCursor::pos())))
        m_nState = 0;
    update();
}

void WatermarkEditorFrame::dragItem(int nZone, const QPointF &pos)
{
    // The pointer is held inside the area: with an area of 75 to 274, x = 300 counts as 274.
    const QPointF pt(qBound(double(m_rcArea.left()), pos.x(), double(m_rcArea.right())),
        qBound(double(m_rcArea.top()), pos.y(), double(m_rcArea.bottom())));
    QRect rc;
    if (nZone == 1 || nZone == 2 || nZone == 4 || nZone == 8)
        rc = dragEdge(nZone, pt);
    else if (nZone == 3 || nZone == 6 || nZone == 9 || nZone == 12)
        rc = dragCorner(nZone, pt);
    else if (nZone == ZoneMove)
        rc = dragMove(pt);
    if (!rc.isNull())
        setItemRect(rc);
}

// Moves one side of the pressed rectangle and stops it at the opposite side, so the width or
// height stays at least 1; setItemRect then refuses what is too small.
QRect WatermarkEditorFrame::dragEdge(int nZone, const QPointF &pt) const
{
    QRect rc = m_rcPress;
    const int x = int(pt.x()), y = int(pt.y());
    if (nZone == 1) {
        if (qMin(x, rc.right()) == rc.left())
            return QRect();
        rc.setLeft(qMin(x, rc.right()));
    } else if (nZone == 2) {
        rc.setTop(qMin(y, rc.bottom()));
    } else if (nZone == 4) {
        rc.setRight(qMax(x, rc.left()));
    } else {
        rc.setBottom(qMax(y, rc.top()));
    }
    return rc;
}

QRect WatermarkEditorFrame::dragCorner(int nZone, const QPointF &pt) const
{
    QRect rc = m_rcPress;
    // Zones are bit sums: 9 is left 1 plus bottom 8, so bLeft is set and bTop is not.
    const bool bLeft = nZone & 1, bTop = nZone & 2;
    const int x = bLeft ? qMin(int(pt.x()), rc.right()) : qMax(int(pt.x()), rc.left());
    const int y = bTop ? qMin(int(pt.y()), rc.bottom()) : qMax(int(pt.y()), rc.top());
    const QPoint corner(bLeft ? rc.left() : rc.right(), bTop ? rc.top() : rc.bottom());
    if (std::abs(corner.x() - pt.x()) <= kSame && std::abs(corner.y() - pt.y()) <= kSame)
        return QRect();
    bLeft ? rc.setLeft(x) : rc.setRight(x);
    bTop ? rc.setTop(y) : rc.setBottom(y);
    // A 100 x 50 item pulled to 150 x 100 gives rw 1.5 and rh 2, so the height is cut to 50 * 1.5
    // = 75. The side being dragged is the one moved back, which keeps the opposite corner in
    // place.
    const double rw = double(rc.width()) / m_rcPress.width();
    const double rh = double(rc.height()) / m_rcPress.height();
    // The smaller factor wins, so the item keeps its shape.
    if (rh > rw) {
        const int h = int(m_rcPress.height() * rw);
        bTop ? rc.setTop(rc.bottom() - h + 1) : rc.setBottom(rc.top() + h - 1);
    } else if (rw > rh) {
        const int w = int(m_rcPress.width() * rh);
        bLeft ? rc.setLeft(rc.right() - w + 1) : rc.setRight(rc.left() + w - 1);
    }
    return rc;
}

QRect WatermarkEditorFrame::dragMove(const QPointF &pos) const
{
    const double ddx = pos.x() - m_ptPress.x(), ddy = pos.y() - m_ptPress.y();
    if (std::abs(ddx) <= kSame && std::abs(ddy) <= kSame)
        return QRect();
    const int dx = int(ddx), dy = int(ddy);
    QPoint topLeft = m_rcPress.topLeft();
    if (dx != 0) {
        // With an area ending at 274 and a width of 50, left is at most 225. The area's left is
        // applied afterwards, so an item wider than the area sticks to the left side.
        int left = qMin(m_rcPress.left() + dx, m_rcArea.right() - m_rcPress.width() + 1);
        topLeft.setX(qMax(left, m_rcArea.left()));
    }
    if (dy != 0) {
        int top = qMin(m_rcPress.top() + dy, m_rcArea.bottom() - m_rcPress.height() + 1);
        topLeft.setY(qMax(top, m_rcArea.top()));
    }
    if (topLeft == m_rcItem.topLeft())
        return QRect();
    QRect rc = m_rcPress;
    rc.moveTopLeft(topLeft);
    return rc;
}

void WatermarkEditorFrame::setItemRect(const QRect &rc)
{
    // A rectangle under 2 pixels at zoom 1 is dropped, and the previous rectangle and the record
    // remain as they were.
    const double dMin = 2 * YkResourceMgr::getZoomDPI();
    if (rc.width() < dMin || rc.height() < dMin)
        return;
    m_rcItem = rc;
    if (m_pInfo) {
        const QPoint item = rc.center(), area = m_rcArea.center();
        // Each axis is anchored to the side nearer to the item's centre: in an area of 0 to 199 an
        // item at 140 to 189 gets right = 10 and left = -1. Equal centres leave both at -1.
        int left = -1, right = -1, top = -1, bottom = -1;
        if (item.x() < area.x())
            left = rc.left() - m_rcArea.left();
        else if (item.x() > area.x())
            right = m_rcArea.right() - rc.right();
        if (item.y() < area.y())
            top = rc.top() - m_rcArea.top();
        else if (item.y() > area.y())
            bottom = m_rcArea.bottom() - rc.bottom();
        m_pInfo->m_lstMargin = {top, right, bottom, left};
        m_pInfo->m_ItemSize = rc.size();
    }
    update();
}
