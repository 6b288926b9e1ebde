/*
 * Keeps the frame range of one clip and derives from it the rectangles used to place and hit-test
 * its bar and copy button. The setters store a bound, emit its signal, then recompute the
 * rectangles through the owner's frame-to-pixel mapping and ask the owner to repaint. A slot on
 * these signals therefore sees the new bound but still the old rectangles.
 */
#include "ClipItemEX.h"

#include "PlaySeekBarForClipEX.h"

#include <QToolButton>

ClipItemEX::ClipItemEX(PlaySeekBarForClipEX *pOwner, int nLower, int nUpper, const ClipBarStyle &style)
    : QObject(pOwner)
    , m_nLower(nLower)
    , m_nUpper(nUpper)
    , m_pClipButton(nullptr)
    , m_pCopyButton(nullptr)
    , m_nTotalMargin(style.leftAndRightTotalMargin)
    , m_pOwner(pOwner)
{
    m_pCopyButton = PlaySeekBarForClipEX::styleCarrier(pOwner, "m_pFollowBtnCopy");
    m_pClipButton = PlaySeekBarForClipEX::styleCarrier(pOwner, "m_pBtnClip_ClipItemEX");
    // Only top and height are final here; updateGeometry fills in the horizontal edges from the
    // range.
    m_rcClip = QRect(0, style.clipBtnTopPadding, 0, style.szClipBtn.height());
    m_rcCopy = QRect(QPoint(0, style.followCopyBtnTopPadding), style.szFollowCopyBtn);
    updateGeometry();
    pOwner->update();
}

bool ClipItemEX::tooShort() const
{
    // Measures the range as it stands before a setter changes it. With a minimum of 25, 0..25 can
    // be changed and 0..24 is refused.
    return m_nUpper - m_nLower < m_pOwner->minClipFrames();
}

void ClipItemEX::changed()
{
    updateGeometry();
    m_pOwner->update();
}

void ClipItemEX::setLower(int nLower)
{
    if (nLower == m_nLower || tooShort())
        return;
    setLowerUnchecked(nLower);
}

void ClipItemEX::setUpper(int nUpper)
{
    if (nUpper == m_nUpper || tooShort())
        return;
    setUpperUnchecked(nUpper);
}

void ClipItemEX::setLowerUnchecked(int nLower)
{
    m_nLower = nLower;
    emit lowerValueChanged(nLower);
    changed();
}

void ClipItemEX::setUpperUnchecked(int nUpper)
{
    m_nUpper = nUpper;
    emit upperValueChanged(nUpper);
    changed();
}

void ClipItemEX::updateGeometry()
{
    const int nHalfHandle = m_pOwner->handleWidth() / 2;
    m_rcClip.setLeft(m_pOwner->xOfValue(m_nLower) + nHalfHandle);
    // With a handle 10 wide, a margin of 8 and bounds mapped to x 100 and 200, the bar runs from
    // 105 to 213.
    m_rcClip.setRight(m_nTotalMargin + nHalfHandle + m_pOwner->xOfValue(m_nUpper));
    m_rcCopy.moveCenter(QPoint(m_rcClip.center().x(), m_rcCopy.center().y()));
    m_rcSavedCopy = QRect();
}

int ClipItemEX::partAt(const QPoint &pt) const
{
    const ClipBarStyle &style = m_pOwner->clipStyle();
    const int nLeft = m_rcClip.left();
    const int nRight = m_rcClip.right();
    // Both edges are inclusive, so neighbouring zones share a column and the earlier test wins:
    // with the left edge at 100 and a left margin of 5, x 105 still belongs to the left end.
    const auto part = [&](int nFrom, int nTo) {
        return QRect(QPoint(nFrom, m_rcClip.top()), QPoint(nTo, m_rcClip.bottom())).contains(pt);
    };
    if (part(nLeft, nLeft + style.clipBtnLeftDragMargin))
        return 1;
    if (part(nLeft + style.clipBtnLeftDragMargin, nRight - style.clipBtnRightDragMargin))
        return 2;
    if (part(nRight - style.clipBtnRightDragMargin, nRight))
        return 3;
    return 0;
}
