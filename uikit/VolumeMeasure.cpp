#include "uikit/VolumeMeasure.h"

#include "Framework/YkResourceMgr.h"

#include <QPainter>

namespace {
const int kColumns = 3;
const int kCells = 12;
} // namespace

VolumeMeasure::VolumeMeasure(QWidget *parent)
    : QWidget(parent)
    , m_lstLevels({0.0f, 0.0f, 0.0f})
{
}

// The meter is fed ten times a second whether or not anything changed: it is
// painted again only when a column lights a different number of cells, so a
// steady or silent source costs no drawing (and no X server work). Tells
// whether it changed.
bool VolumeMeasure::setVolumeMeasure(float f)
{
    const QList<float> lstBefore = m_lstLevels;
    m_lstLevels.prepend(f);
    while (m_lstLevels.size() > kColumns)
        m_lstLevels.removeLast();
    for (int c = 0; c < m_lstLevels.size(); ++c) {
        if (c >= lstBefore.size() || litCells(lstBefore.at(c)) != litCells(m_lstLevels.at(c))) {
            update();
            return true;
        }
    }
    return false;
}

int VolumeMeasure::litCells(float fLevel)
{
    return int(fLevel * kCells);
}

void VolumeMeasure::paintEvent(QPaintEvent *)
{
    if (m_lstLevels.size() < kColumns)
        return;
    const double zoom = YkResourceMgr::getZoomDPI();
    const int h = height();
    const int side = int(2 * zoom);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (int c = 0; c < kColumns; ++c) {
        const int lit = litCells(m_lstLevels.at(c));
        const int x = int(zoom * 2 * c + m_nInterval * c);
        for (int k = 0; k < kCells; ++k) {
            const int y = int(h - zoom * 2 * (k + 1) - m_nInterval * k);
            const QColor &color = k < lit ? m_clrFore : m_clrBack;
            if (color.isValid())
                painter.fillRect(QRect(x, y, side, side), color);
        }
    }
}
