#include "LedMeterWindow.h"

#include "LoopPeakStream.h"
#include "PulseWatcher.h"
#include "XConnection.h"

#include <QPainter>
#include <QVariant>
#include <QWindow>

#include <cmath>

namespace delmorra {

namespace {

constexpr int kSegmentWidth = 5;
constexpr int kGap = 1;
constexpr int kHeight = 12;
// The mark falls by this many segments per level report (the reports come
// about ten times a second), or per this time once they stop.
constexpr double kFallPerReport = 0.6;
constexpr int kFallOnItsOwnMs = 250;
// The scale covers this many decibels below full scale.
constexpr double kRangeDb = 60.0;

int segmentsFor(float fPeak)
{
    if (fPeak <= 0.0f)
        return 0;
    const double dDb = 20.0 * std::log10(double(fPeak));
    const double dPart = std::max(0.0, std::min(1.0, (dDb + kRangeDb) / kRangeDb));
    return int(std::lround(dPart * LedMeterWindow::kSegments));
}

} // namespace

LedMeterWindow::LedMeterWindow(ScWindow mainWindow, std::shared_ptr<PeakLevel> level, bool bOwnLoop)
    : QWidget(nullptr,
        Qt::Tool | Qt::FramelessWindowHint | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus
            | Qt::X11BypassWindowManagerHint)
    , m_level(std::move(level))
{
    setObjectName(QStringLiteral("DelmorraLedMeter"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_PaintOnScreen);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(kSegments * (kSegmentWidth + kGap) + kGap, kHeight);
    for (QColor &color : m_colors)
        color = Qt::black;
    if (mainWindow) {
        // Belongs to the main window.
        create();
        if (QWindow *parent = QWindow::fromWinId(WId(mainWindow)))
            windowHandle()->setTransientParent(parent);
    }
    m_fallTimer.setInterval(kFallOnItsOwnMs);
    m_fallTimer.setSingleShot(true);
    QObject::connect(&m_fallTimer, &QTimer::timeout, this, [this] { onLevel(); });
    setProperty("readOnWindowThread", bool(m_level && bOwnLoop));
    if (m_level && bOwnLoop) {
        PeakLevel *pLevel = m_level.get();
        m_pStream = std::make_unique<LoopPeakStream>([this, pLevel](float fPeak) {
            pLevel->set(fPeak);
            onLevel();
        });
        // The watcher names the source, and a new one when the device
        // changes; the stream follows on this thread.
        m_level->setSourceListener([this](const std::string &strSource) {
            QMetaObject::invokeMethod(
                this, [this, strSource] { m_pStream->setSource(strSource); }, Qt::QueuedConnection);
        });
        m_pStream->setSource(m_level->source());
    } else if (m_level) {
        m_level->setListener([this](float fPeak) { onReport(fPeak); });
    }
    onLevel();
}

LedMeterWindow::~LedMeterWindow()
{
    // No call from the level's thread runs after this; one already posted
    // goes with the window.
    if (m_level) {
        m_level->setListener(nullptr);
        m_level->setSourceListener(nullptr);
    }
    if (m_nGc) {
        if (xcb_connection_t *connection = sharedXConnection()) {
            xcb_free_gc(connection, m_nGc);
            xcb_flush(connection);
        }
    }
}

void LedMeterWindow::setColor(int index, ScColor color)
{
    if (index < 0 || index > 4)
        return;
    m_colors[index] = QColor::fromRgb(QRgb(color | 0xff000000u));
    update();
}

// On the level's thread: one wake-up waits at most.
void LedMeterWindow::onReport(float fPeak)
{
    const int nLit = segmentsFor(fPeak);
    const bool bChanged = m_nToldLit.exchange(nLit) != nLit;
    if ((bChanged || m_bFalling) && !m_bPosted.exchange(true))
        QMetaObject::invokeMethod(this, [this] { onLevel(); }, Qt::QueuedConnection);
}

void LedMeterWindow::onLevel()
{
    m_bPosted = false;
    const int nLit = segmentsFor(m_level ? m_level->peak() : 0.0f);
    const double dFall = std::max(double(nLit), m_dFall - kFallPerReport);
    if (nLit != m_nLit || int(dFall) != int(m_dFall))
        update();
    m_nLit = nLit;
    m_dFall = dFall;
    m_bFalling = m_dFall > m_nLit;
    if (m_bFalling)
        m_fallTimer.start();
}

std::vector<std::pair<QRect, QColor>> LedMeterWindow::picture() const
{
    std::vector<std::pair<QRect, QColor>> items;
    items.reserve(kSegments + 1);
    items.emplace_back(rect(), m_colors[4]);
    const int nHighFrom = kSegments * 3 / 4;
    const int nFall = int(m_dFall);
    for (int i = 0; i < kSegments; ++i) {
        QColor color = m_colors[0];
        if (i < m_nLit)
            color = i >= nHighFrom ? m_colors[2] : m_colors[1];
        else if (nFall > 0 && i == nFall - 1)
            color = m_colors[3];
        items.emplace_back(QRect(kGap + i * (kSegmentWidth + kGap), kGap, kSegmentWidth, height() - 2 * kGap), color);
    }
    return items;
}

void LedMeterWindow::paintEvent(QPaintEvent *)
{
    if (!redirected(nullptr)) {
        paintOnX();
        return;
    }
    // A grab of the widget.
    QPainter painter(this);
    for (const auto &item : picture())
        painter.fillRect(item.first, item.second);
}

void LedMeterWindow::paintOnX()
{
    xcb_connection_t *connection = sharedXConnection();
    const xcb_window_t window = xcb_window_t(winId());
    if (!connection || !window)
        return;
    if (!m_nGc) {
        m_nGc = xcb_generate_id(connection);
        xcb_create_gc(connection, m_nGc, window, 0, nullptr);
    }
    for (const auto &item : picture()) {
        // Opaque: the window's visual may carry an alpha channel.
        const uint32_t nPixel = 0xff000000u | item.second.rgb();
        xcb_change_gc(connection, m_nGc, XCB_GC_FOREGROUND, &nPixel);
        const QRect &r = item.first;
        const xcb_rectangle_t rectangle{int16_t(r.x()), int16_t(r.y()), uint16_t(r.width()), uint16_t(r.height())};
        xcb_poly_fill_rectangle(connection, window, m_nGc, 1, &rectangle);
    }
    xcb_flush(connection);
}

} // namespace delmorra
