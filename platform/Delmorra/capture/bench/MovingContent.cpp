/*
 * Draws an animated test picture: a timer counts ticks, and each paint works out positions and
 * colours from that count and the widget's size alone, so no drawing state is carried from one
 * paint to the next.
 */
#include "MovingContent.h"

#include <QLinearGradient>
#include <QPainter>
#include <QTimer>

MovingContent::MovingContent(QWidget *parent)
    : QWidget(parent)
{
    // Holds only while paintEvent fills the whole rect first, as Qt no longer clears the
    // background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_pTimer = new QTimer(this);
    m_pTimer->setTimerType(Qt::PreciseTimer);
    connect(m_pTimer, &QTimer::timeout, this, [this] {
        ++m_nTick;
        update();
    });
    m_pTimer->start(16);
}

void MovingContent::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int w = width(), h = height();
    p.fillRect(rect(), QColor(245, 245, 240));
    // Scrolling text over the left half.
    p.setPen(Qt::black);
    const int nLine = 18;
    const int nOffset = int(m_nTick * 2 % nLine);
    for (int y = -nOffset, i = int(m_nTick * 2 / nLine); y < h; y += nLine, ++i)
        p.drawText(
            10, y + nLine, QStringLiteral("line %1: the quick brown fox jumps over the lazy dog").arg(i));
    // A gradient strip that moves.
    QLinearGradient g(QPointF(m_nTick % w, 0), QPointF(m_nTick % w + w / 2, 0));
    g.setColorAt(0, Qt::blue);
    g.setColorAt(1, Qt::yellow);
    p.fillRect(QRect(w / 2, 0, w / 2, h / 8), g);
    // A bouncing box with a counter.
    const int nBox = std::max(20, std::min(w, h) / 6);
    const int span = std::max(1, w / 2 - nBox), spanY = std::max(1, h - nBox);
    // Each remainder runs up to its span and back: with span 300, tick 50 gives 350, drawn as 600
    // - 350 = 250.
    const int x = int(m_nTick * 7 % (2 * span)), y = int(m_nTick * 5 % (2 * spanY));
    const QRect box(w / 2 + (x < span ? x : 2 * span - x), y < spanY ? y : 2 * spanY - y, nBox, nBox);
    p.fillRect(box, QColor::fromHsv(int(m_nTick * 3 % 360), 200, 220));
    p.drawText(box, Qt::AlignCenter, QString::number(m_nTick));
}
