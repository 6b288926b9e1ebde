/*
 * Moves a dialog so that its title strip and button strip do not cover the rectangles a registered
 * callback reports. placeDialog() fetches those parts, works out the strip heights and lets
 * place() search; with no callback or no parts the wished position stands.
 */
#include "Framework/ui/KeepClearPlacement.h"

#include "Framework/YkResourceMgr.h"
#include "Framework/ui/YkDialogBase.h"
#include "Framework/ui/YkFrameTitleBar.h"

#include <algorithm>

namespace {

KeepClearPlacement::Source &source()
{
    static KeepClearPlacement::Source s_source;
    return s_source;
}

// Tests just the top and bottom strips, so the middle of the dialog may cover a part. With rows
// 100 to 399 and nButtons 56, the lower strip starts at 344.
bool isClear(const QRect &rc, int nTitle, int nButtons, const QList<QRect> &lstParts)
{
    const QRect rcTitle(rc.left(), rc.top(), rc.width(), nTitle);
    const QRect rcButtons(rc.left(), rc.bottom() + 1 - nButtons, rc.width(), nButtons);
    return std::none_of(lstParts.cbegin(), lstParts.cend(),
        [&](const QRect &rcPart) { return rcPart.intersects(rcTitle) || rcPart.intersects(rcButtons); });
}

// The positions along one axis worth trying: the wished one and those just
// past each part, on either side.
QList<int> candidates(int nWished, int nSize, int nMin, int nMax, const QList<QRect> &lstParts, bool bVertical)
{
    // For a part spanning 300 to 499 and a size of 200, this adds 500 and 100, the nearest places
    // that touch the part without overlapping it.
    QList<int> lstAt{nWished};
    for (const QRect &rcPart : lstParts) {
        const int nStart = bVertical ? rcPart.top() : rcPart.left();
        const int nEnd = bVertical ? rcPart.bottom() : rcPart.right();
        lstAt << nEnd + 1 << nStart - nSize;
    }
    QList<int> lstInside;
    for (int nAt : lstAt) {
        if (nAt >= nMin && nAt + nSize - 1 <= nMax && !lstInside.contains(nAt))
            lstInside << nAt;
    }
    return lstInside;
}

} // namespace

void KeepClearPlacement::setSource(Source source)
{
    ::source() = std::move(source);
}

QList<QRect> KeepClearPlacement::partsToKeepClear()
{
    return ::source() ? ::source()() : QList<QRect>();
}

// Tries each pair of candidates and keeps the clear one with the smallest sum of horizontal and
// vertical shift; on a tie the first found wins. When none is clear, rcWished is unchanged. A
// wished position that is already clear is accepted without a check against rcArea.
bool KeepClearPlacement::place(QRect &rcWished, const QRect &rcArea, int nTitle, int nButtons,
    const QList<QRect> &lstParts)
{
    if (isClear(rcWished, nTitle, nButtons, lstParts))
        return true;
    const QList<int> lstX = candidates(rcWished.left(), rcWished.width(), rcArea.left(), rcArea.right(), lstParts, false);
    const QList<int> lstY = candidates(rcWished.top(), rcWished.height(), rcArea.top(), rcArea.bottom(), lstParts, true);
    bool bFound = false;
    QRect rcBest;
    int nBestDistance = 0;
    for (int nX : lstX) {
        for (int nY : lstY) {
            const QRect rc(QPoint(nX, nY), rcWished.size());
            const int nDistance = qAbs(nX - rcWished.left()) + qAbs(nY - rcWished.top());
            if (isClear(rc, nTitle, nButtons, lstParts) && (!bFound || nDistance < nBestDistance)) {
                bFound = true;
                rcBest = rc;
                nBestDistance = nDistance;
            }
        }
    }
    if (bFound)
        rcWished = rcBest;
    return bFound;
}

void KeepClearPlacement::placeDialog(QDialog *pDialog, QRect &rcWished, const QRect &rcArea, bool bMayKeepAbove)
{
    const QList<QRect> lstParts = partsToKeepClear();
    if (lstParts.isEmpty())
        return;
    auto *pBase = qobject_cast<YkDialogBase *>(pDialog);
    // isVisibleTo() also works before the dialog is shown, when isVisible() would be false.
    const int nTitle = pBase && pBase->titleBar() && pBase->titleBar()->isVisibleTo(pDialog)
        ? pBase->titleBar()->sizeHint().height()
        : YkResourceMgr::zoomedPixels(32);
    if (!place(rcWished, rcArea, nTitle, YkResourceMgr::zoomedPixels(56), lstParts) && bMayKeepAbove)
        pDialog->setWindowFlag(Qt::WindowStaysOnTopHint, true);
}
