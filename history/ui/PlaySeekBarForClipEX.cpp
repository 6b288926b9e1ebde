/*
 * Maps frames to pixels, draws the clip, copy, handle and follow rects over a plain slider, and
 * turns the mouse into drags, jumps and signals. A left press is tested against the follow rect,
 * the clip's parts, the copy rect, the handle and the groove in that order, and the flags it sets
 * steer the moves and the release. Clip parts are numbered 1 for the left end, 2 for the middle, 3
 * for the right end and 0 for none. A change of value has to reach updateHandle, which keeps the
 * follow rect on the handle and the first clip's copy rect clear of it. Mouse handling looks at
 * the first clip only, while painting goes through the whole list.
 */
#include "PlaySeekBarForClipEX.h"

#include "uikit/FrameTimeEdit.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QStyleOptionToolButton>
#include <QToolButton>
#include <QToolTip>

namespace {

// Style sheet rules that select on a dynamic property are matched again only when the widget is
// polished anew.
void restyle(QWidget *pWidget)
{
    pWidget->style()->unpolish(pWidget);
    pWidget->style()->polish(pWidget);
}

} // namespace

PlaySeekBarForClipEX::PlaySeekBarForClipEX(QWidget *parent)
    : QSlider(Qt::Horizontal, parent)
    , m_pFollowClipButton(styleCarrier(this, "m_pFollowBtnClip"))
    , m_pHandleButton(styleCarrier(this, "m_pHandleBtn"))
{
    // Lets signals that carry a clip pointer pass through queued connections.
    qRegisterMetaType<ClipItemEX *>("ClipItemEX*");
    // Without this attribute Qt sends none of the hover events that event() handles.
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
}

QToolButton *PlaySeekBarForClipEX::styleCarrier(QWidget *pOwner, const char *szName)
{
    // Hidden, but polished: the skin's rules for its name apply to what is
    // drawn with it.
    auto *pButton = new QToolButton(pOwner);
    pButton->setObjectName(szName);
    pButton->hide();
    pButton->ensurePolished();
    return pButton;
}

PlaySeekBarForClipEX::~PlaySeekBarForClipEX()
{
    clearClips();
}

// The bar owns the clip it returns; the pointer is good until clearClips.
ClipItemEX *PlaySeekBarForClipEX::addClip(int nLower, int nUpper, const ClipBarStyle &style)
{
    // The pixel mapping takes its margin from this style, so it is set before the clip is built on
    // this bar.
    m_style = style;
    // Only the size and the height are settled here; updateHandle then centres the rect on the
    // handle sideways.
    m_rcFollowClip = QRect(QPoint(0, style.followClipBtnTopPadding), style.szFollowClipBtn);
    updateHandle();
    auto *pClip = new ClipItemEX(this, nLower, nUpper, style);
    pClip->setIndex(m_lstClips.size());
    m_lstClips.append(pClip);
    connect(pClip, &ClipItemEX::lowerValueChanged, this, &PlaySeekBarForClipEX::lowerValueChanged);
    connect(pClip, &ClipItemEX::upperValueChanged, this, &PlaySeekBarForClipEX::upperValueChanged);
    // Repeated now that the clip is in the list, so that its copy rect is checked against the
    // follow rect.
    updateHandle();
    return pClip;
}

void PlaySeekBarForClipEX::clearClips()
{
    for (ClipItemEX *pClip : qAsConst(m_lstClips)) {
        // The buttons are reached through the clip, so they are deleted before it.
        delete pClip->clipButton();
        delete pClip->copyButton();
        delete pClip;
    }
    m_lstClips.clear();
    // Ends a drag in progress, as the next mouse move would otherwise use the deleted clip.
    m_pActiveClip = nullptr;
    m_nActiveIndex = -1;
    m_bSegmentDrag = false;
    update();
}

QStyleOptionSlider PlaySeekBarForClipEX::sliderOption() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return option;
}

QRect PlaySeekBarForClipEX::grooveRect() const
{
    const QStyleOptionSlider option = sliderOption();
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
}

QRect PlaySeekBarForClipEX::handleRectNow() const
{
    const QStyleOptionSlider option = sliderOption();
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
}

int PlaySeekBarForClipEX::handleWidth() const
{
    return handleRectNow().width();
}

int PlaySeekBarForClipEX::xOfValue(int nValue) const
{
    const QStyleOptionSlider option = sliderOption();
    const QRect groove = grooveRect();
    const QRect handle = handleRectNow();
    // The handle's left edge can travel the groove less the handle and the margin. With a groove
    // from 0 to 399, a handle 20 wide and a margin of 10 the span is 399 - 19 - 10 = 370, so value
    // 500 of 0 to 1000 lies at x 185.
    const int nSpan = (groove.right() - groove.left()) - (handle.right() - handle.left()) - m_style.leftAndRightTotalMargin;
    return QStyle::sliderPositionFromValue(minimum(), maximum(), nValue, nSpan, option.upsideDown) + groove.left();
}

int PlaySeekBarForClipEX::valueAtX(int nX) const
{
    const QStyleOptionSlider option = sliderOption();
    const QRect groove = grooveRect();
    const QRect handle = handleRectNow();
    const int nSpan = (groove.right() - groove.left()) - (handle.right() - handle.left()) - m_style.leftAndRightTotalMargin;
    // A position beyond either end of the span gives the minimum or the maximum, so callers need
    // not clamp the mouse.
    return QStyle::sliderValueFromPosition(minimum(), maximum(),
        (nX - groove.left()) - int(m_style.leftAndRightTotalMargin * 0.5), nSpan, option.upsideDown);
}

int PlaySeekBarForClipEX::valueAtPoint(const QPoint &pt) const
{
    // The mapping works with the handle's left edge; taking off half its width puts the handle's
    // middle under the mouse.
    return valueAtX(pt.x() - handleWidth() / 2);
}

QString PlaySeekBarForClipEX::frameTimeText(int nFrames)
{
    return FrameTimeEdit::framesToDateTime(nFrames).toString("HH:mm:ss.yy");
}

// Hides the base class's setValue, which is not virtual: a call through a QSlider pointer changes
// the value without moving the follow and copy rects.
void PlaySeekBarForClipEX::setValue(int nValue)
{
    QAbstractSlider::setValue(nValue);
    updateHandle();
}

void PlaySeekBarForClipEX::updateHandle()
{
    const QRect handle = handleRectNow();
    // The style may have no handle rect to give; the last rects then stay.
    if (!handle.isValid())
        return;
    m_rcFollowClip.moveCenter(QPoint(handle.center().x(), m_rcFollowClip.center().y()));
    m_rcHandle = handle;
    if (!m_lstClips.isEmpty())
        moveCopyOutOfTheWay(m_lstClips.first());
    update();
}

// Moves the copy rect beside the follow rect while the two would overlap and puts it back
// afterwards. The saved rect is its home place and is set only while it is displaced.
void PlaySeekBarForClipEX::moveCopyOutOfTheWay(ClipItemEX *pClip)
{
    QRect rcCopy = pClip->copyRect();
    // Saved once per displacement; saving again would replace the home place with a shifted one.
    if (rcCopy.intersects(m_rcFollowClip) && pClip->savedCopyRect().isNull())
        pClip->setSavedCopyRect(rcCopy);
    const QPoint follow = m_rcFollowClip.center();
    if (pClip->savedCopyRect().isValid()) {
        // Tested with the home place, not the shifted one. If both rects are 20 wide and the
        // follow rect is centred at x 100, the copy rect's centre goes to 100 + 20 = 120.
        if (pClip->savedCopyRect().intersects(m_rcFollowClip)) {
            rcCopy.moveCenter(QPoint(follow.x() + int((m_rcFollowClip.width() + rcCopy.width()) * 0.5), follow.y()));
        } else {
            rcCopy = pClip->savedCopyRect();
            pClip->setSavedCopyRect(QRect());
        }
    }
    // No room at the right end of the groove: the copy rect goes to the other side, in the same
    // example to 100 - 20 = 80.
    if (rcCopy.right() >= grooveRect().right())
        rcCopy.moveCenter(QPoint(follow.x() - int((m_rcFollowClip.width() + rcCopy.width()) * 0.5), follow.y()));
    pClip->setCopyRect(rcCopy);
}

void PlaySeekBarForClipEX::resizeEvent(QResizeEvent *event)
{
    QSlider::resizeEvent(event);
    for (ClipItemEX *pClip : qAsConst(m_lstClips))
        pClip->updateGeometry();
    // Comes after the clips because it compares the first clip's copy rect with the follow rect.
    updateHandle();
}

bool PlaySeekBarForClipEX::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
        update();
        break;
    case QEvent::HoverMove:
        // The hover look is worked out from the cursor's place in paintEvent, so each move needs a
        // repaint.
        update();
        hoverMove(static_cast<QHoverEvent *>(event)->pos());
        break;
    default:
        break;
    }
    return QSlider::event(event);
}

void PlaySeekBarForClipEX::hoverMove(const QPoint &pt)
{
    const QRect groove = grooveRect();
    if (groove.contains(pt) && !m_bMousePressed)
        QToolTip::showText(mapToGlobal(pt), frameTimeText(valueAtPoint(pt)), this, groove);
    const int nPart = m_lstClips.isEmpty() ? 0 : m_lstClips.first()->partAt(pt);
    setCursor(nPart == 1 || nPart == 3 ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

// Needs at least one clip. Returns true when the press is used up; a press on the middle that
// misses the copy rect returns false, so that it can still count as a groove click.
bool PlaySeekBarForClipEX::pressOnClip(const QPoint &pt)
{
    ClipItemEX *pClip = m_lstClips.first();
    m_nDragStartLower = m_nDragStartUpper = -1;
    const int nPart = pClip->partAt(pt);
    if (nPart == 0) {
        m_bSegmentDrag = false;
        m_pActiveClip = nullptr;
        m_nActiveIndex = -1;
        m_nDragPart = 0;
    } else {
        m_bSegmentDrag = true;
        m_pActiveClip = pClip;
        m_nActiveIndex = 0;
        m_nDragPart = nPart;
        m_ptPress = pt;
        if (nPart == 3)
            emit sigClipStart();
        if (nPart != 2)
            return true;
        m_nDragStartLower = pClip->lower();
        m_nDragStartUpper = pClip->upper();
    }
    if (pClip->copyRect().contains(pt)) {
        emit sigFollowCopyBtnClicked(pClip);
        return true;
    }
    return false;
}

void PlaySeekBarForClipEX::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !isEnabled()) {
        QSlider::mousePressEvent(event);
        return;
    }
    m_bMousePressed = true;
    const QPoint pt = event->pos();
    if (!m_lstClips.isEmpty() && m_rcFollowClip.contains(pt)) {
        m_bFollowClipPressed = true;
        return;
    }
    if (!m_lstClips.isEmpty() && pressOnClip(pt))
        return;
    // The handle and the groove can be hit from as high up as the follow rect's top, not only on
    // their own drawn height.
    const int nTop = m_rcFollowClip.isNull() ? 0 : m_rcFollowClip.top();
    QRect rcHandle = handleRectNow();
    rcHandle.setTop(qMin(rcHandle.top(), nTop));
    if (rcHandle.contains(pt)) {
        m_bHandleDrag = true;
        setSliderDown(true);
        return;
    }
    QRect rcGroove = grooveRect().adjusted(m_style.clipBtnLeftDragMargin, 0, -m_style.clipBtnRightDragMargin, 0);
    rcGroove.setTop(qMin(rcGroove.top(), nTop));
    if (rcGroove.contains(pt))
        m_bGroovePressed = true;
}

// Reports a change made by code as a whole press, move and release, for listeners that know only
// the slider's own signals.
void PlaySeekBarForClipEX::emitMovedTo(int nValue)
{
    emit sliderPressed();
    emit sliderMoved(nValue);
    emit sliderReleased();
}

// Moves one end of the active clip, kept between the neighbouring clip (or the bar's end) and the
// shortest length. With a clip of 100 to 200 and a minimum of 25 frames, dragging the left end to
// 190 stops it at 175.
void PlaySeekBarForClipEX::dragEnd(int nValue)
{
    ClipItemEX *pClip = m_pActiveClip;
    const int nPrev = m_nActiveIndex > 0 ? m_lstClips.at(m_nActiveIndex - 1)->upper() : 0;
    const int nNext = m_nActiveIndex + 1 < m_lstClips.size() ? m_lstClips.at(m_nActiveIndex + 1)->lower() : maximum();
    int nNew = 0;
    if (m_nDragPart == 1) {
        nNew = qMin(qMax(nValue, nPrev), pClip->upper() - m_nMinClipFrames);
        pClip->setLower(nNew);
    } else {
        nNew = qMax(qMin(nValue, nNext), pClip->lower() + m_nMinClipFrames);
        pClip->setUpper(nNew);
    }
    // The play position follows the dragged end.
    setValue(nNew);
    emitMovedTo(value());
    emit sliderSelectClip(pClip, false);
}

void PlaySeekBarForClipEX::dragMiddle(const QPoint &pt)
{
    // Measured from the press and added to the ends as they were then, so rounding does not add up
    // over many moves.
    const int nDelta = valueAtPoint(pt) - valueAtPoint(m_ptPress);
    if (nDelta == 0)
        return;
    ClipItemEX *pClip = m_pActiveClip;
    const int nPrev = m_nActiveIndex > 0 ? m_lstClips.at(m_nActiveIndex - 1)->upper() : 0;
    const int nNext = m_nActiveIndex + 1 < m_lstClips.size() ? m_lstClips.at(m_nActiveIndex + 1)->lower() : maximum();
    emit sliderPressed();
    const int nWidth = m_nDragStartUpper - m_nDragStartLower;
    // The width is kept at both limits. A clip of 100 to 200 on a bar ending at 1000 becomes 0 to
    // 100 when dragged by -150, and 900 to 1000 when dragged by 900.
    int nLower = m_nDragStartLower + nDelta;
    if (m_nDragStartLower + nDelta < nPrev)
        nLower = nPrev;
    else if (m_nDragStartUpper + nDelta > nNext)
        nLower = nNext - nWidth;
    pClip->setLowerUnchecked(nLower);
    pClip->setUpperUnchecked(nLower + nWidth);
    emit sliderSelectClip(pClip, false);
    emit sliderReleased();
    const int nValue = valueAtPoint(pt);
    if (nValue != value()) {
        setValue(nValue);
        emitMovedTo(nValue);
    }
}

void PlaySeekBarForClipEX::mouseMoveEvent(QMouseEvent *event)
{
    if (m_bHandleDrag) {
        const int nValue = valueAtPoint(event->pos());
        if (nValue != value())
            setSliderPosition(nValue);
        // setSliderPosition changes the value through the base class, past this class's setValue,
        // so the rects are moved here.
        updateHandle();
    } else if (m_bSegmentDrag && m_pActiveClip) {
        if (m_nDragPart == 2)
            dragMiddle(event->pos());
        else
            dragEnd(valueAtPoint(event->pos()));
    }
}

void PlaySeekBarForClipEX::releaseClipDrag(QMouseEvent *event)
{
    ClipItemEX *pClip = m_pActiveClip;
    const int nPart = m_nDragPart;
    if (nPart != 2) {
        // Carries the frame of the end that was dragged: the upper one for part 3, the lower one
        // for part 1.
        emit sigClip_dragEnd(nPart == 1, nPart == 3 ? pClip->upper() : pClip->lower());
        if (nPart == 3)
            emit sigClipEnd();
    }
    emit sigClip_dragEndEx(pClip);
    m_bSegmentDrag = false;
    m_pActiveClip = nullptr;
    m_nActiveIndex = -1;
    m_nDragPart = 0;
    m_ptPress = QPoint();
    // After a middle drag mouseReleaseEvent goes on to the groove branch, which calls the base
    // class itself.
    if (nPart != 2)
        QSlider::mouseReleaseEvent(event);
}

void PlaySeekBarForClipEX::mouseReleaseEvent(QMouseEvent *event)
{
    m_bMousePressed = false;
    if (m_bHandleDrag) {
        emit sigClip_slider_seek(value());
        m_bHandleDrag = false;
        setSliderDown(false);
        return;
    }
    if (m_bFollowClipPressed) {
        m_bFollowClipPressed = false;
        // Like a button, it counts only when released where it was pressed. At position 150 in a
        // clip of 100 to 200 the signal carries 150 and 200.
        if (!m_lstClips.isEmpty() && m_rcFollowClip.contains(event->pos())) {
            if (valueInFirstClip())
                emit sigFollowClipBtnClicked(value(), m_lstClips.first()->upper());
            QSlider::mouseReleaseEvent(event);
        }
        return;
    }
    // Read beforehand because releaseClipDrag resets the part.
    const bool bMiddle = m_bSegmentDrag && m_nDragPart == 2;
    if (m_bSegmentDrag && m_pActiveClip) {
        releaseClipDrag(event);
        if (!bMiddle)
            return;
    }
    if (m_bGroovePressed) {
        const int nValue = valueAtPoint(event->pos());
        if (nValue != value()) {
            // Set only around setValue, so a slot run by the value change can tell a jump by
            // isClickJump.
            m_bClickJump = true;
            setValue(nValue);
            m_bClickJump = false;
        }
        m_bGroovePressed = false;
        // Sent even when the click left the value as it was.
        emit sigClip_slider_seek(value());
        QSlider::mouseReleaseEvent(event);
    }
}

void PlaySeekBarForClipEX::wheelEvent(QWheelEvent *event)
{
    // Leaves the position alone and lets the wheel reach the parent.
    event->ignore();
}

bool PlaySeekBarForClipEX::valueInFirstClip() const
{
    // Both ends count as inside.
    return !m_lstClips.isEmpty() && value() >= m_lstClips.first()->lower() && value() <= m_lstClips.first()->upper();
}

void PlaySeekBarForClipEX::drawPart(
    QPainter &painter, QToolButton *pCarrier, const QRect &rc, bool bHover, const QString &strTip)
{
    QStyleOptionToolButton option;
    option.initFrom(pCarrier);
    option.rect = rc;
    option.subControls = QStyle::SC_ToolButton;
    // The carrier's own mouse state is dropped: the part shows the skin's hover look under the
    // cursor and its pressed look otherwise.
    option.state &= ~(QStyle::State_MouseOver | QStyle::State_Sunken);
    option.state |= bHover ? QStyle::State_MouseOver : QStyle::State_Sunken;
    if (bHover && !strTip.isEmpty())
        setToolTip(strTip);
    QApplication::style()->drawComplexControl(QStyle::CC_ToolButton, &option, &painter, pCarrier);
}

void PlaySeekBarForClipEX::paintClip(QPainter &painter, ClipItemEX *pClip, const QPoint &cursor)
{
    QToolButton *pButton = pClip->clipButton();
    static const char *const kParts[] = {nullptr, "Left", "Mid", "Right"};
    const int nPart = pClip->partAt(cursor);
    if (nPart != 0)
        pButton->setProperty("cushover", kParts[nPart]);
    const bool bDragged = m_bSegmentDrag && m_pActiveClip == pClip;
    // A clip being dragged is not drawn as hovered, so its look names the dragged part even when
    // the cursor leaves it.
    const bool bHover = !bDragged && pClip->clipRect().contains(cursor);
    if (!bHover)
        pButton->setProperty("pressed", !bDragged ? "Mid" : m_nDragPart == 1 ? "Left" : m_nDragPart == 3 ? "Right" : "Mid");
    restyle(pButton);
    drawPart(painter, pButton, pClip->clipRect(), bHover, QString());
}

void PlaySeekBarForClipEX::paintEvent(QPaintEvent *event)
{
    QSlider::paintEvent(event);
    QPainter painter(this);
    // With the mouse elsewhere, a point outside the widget stands for the cursor.
    const QPoint cursor = underMouse() ? mapFromGlobal(QCursor::pos()) : QPoint(-1, -1);
    if (m_bShowClipButtons) {
        for (ClipItemEX *pClip : qAsConst(m_lstClips))
            paintClip(painter, pClip, cursor);
    }
    if (m_bShowFollowButtons) {
        for (ClipItemEX *pClip : qAsConst(m_lstClips))
            drawPart(painter, pClip->copyButton(), pClip->copyRect(), pClip->copyRect().contains(cursor),
                tr("Copy and create a new segment"));
    }
    drawPart(painter, m_pHandleButton, m_rcHandle, m_rcHandle.contains(cursor), QString());
    if (m_rcFollowClip.isValid() && m_bShowFollowButtons) {
        const bool bInside = valueInFirstClip();
        // The carrier's enabled state passes into the drawing option, so the follow part looks
        // disabled while the play position is outside the first clip.
        m_pFollowClipButton->setEnabled(bInside);
        drawPart(painter, m_pFollowClipButton, m_rcFollowClip, bInside && m_rcFollowClip.contains(cursor),
            bInside ? tr("Cut") : QString());
    }
}
