#include "LedMeterWindow.h"

#include "PulseWatcher.h"

#include <QPainter>
#include <QWindow>

#include <cmath>

namespace delmorra {

namespace {

constexpr int kSegmentWidth = 5;
constexpr int kGap = 1;
constexpr int kHeight = 12;
constexpr int kTickMs = 40;
// The scale covers this many decibels below full scale.
constexpr double kRangeDb = 60.0;
// How far the peak mark falls per tick, in segments.
constexpr double kFallPerTick = 0.25;

int segmentsFor(float fPeak)
{
    if (fPeak <= 0.0f)
        return 0;
    const double dDb = 20.0 * std::log10(double(fPeak));
    const double dPart = std::max(0.0, std::min(1.0, (dDb + kRangeDb) / kRangeDb));
    return int(std::lround(dPart * LedMeterWindow::kSegments));
}

} // namespace

LedMeterWindow::LedMeterWindow(ScWindow mainWindow, std::shared_ptr<PeakLevel> level)
    : QWidget(nullptr,
        Qt::Tool | Qt::FramelessWindowHint | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus
            | Qt::X11BypassWindowManagerHint)
    , m_level(std::move(level))
{
    setObjectName(QStringLiteral("DelmorraLedMeter"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(kSegments * (kSegmentWidth + kGap) + kGap, kHeight);
    for (QColor &color : m_colors)
        color = Qt::black;
    if (mainWindow) {
        // Belongs to the main window.
        create();
        if (QWindow *parent = QWindow::fromWinId(WId(mainWindow)))
            windowHandle()->setTransientParent(parent);
    }
    m_timer.setInterval(kTickMs);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { onTick(); });
    m_timer.start();
}

void LedMeterWindow::setColor(int index, ScColor color)
{
    if (index < 0 || index > 4)
        return;
    m_colors[index] = QColor::fromRgb(QRgb(color | 0xff000000u));
    update();
}

void LedMeterWindow::onTick()
{
    const int nLit = segmentsFor(m_level ? m_level->peak() : 0.0f);
    const double dFall = std::max(double(nLit), m_dFall - kFallPerTick);
    if (nLit == m_nLit && int(dFall) == int(m_dFall)) {
        m_dFall = dFall;
        return; // nothing that shows changed
    }
    m_nLit = nLit;
    m_dFall = dFall;
    update();
}

void LedMeterWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_colors[4]);
    const int nHighFrom = kSegments * 3 / 4;
    const int nFall = int(m_dFall);
    for (int i = 0; i < kSegments; ++i) {
        QColor color = m_colors[0];
        if (i < m_nLit)
            color = i >= nHighFrom ? m_colors[2] : m_colors[1];
        else if (nFall > 0 && i == nFall - 1)
            color = m_colors[3];
        painter.fillRect(kGap + i * (kSegmentWidth + kGap), kGap, kSegmentWidth, height() - 2 * kGap, color);
    }
}

} // namespace delmorra
