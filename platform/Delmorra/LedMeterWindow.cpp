/*
 * Turns peak reports into a row of lit segments with a falling mark, and fills them as rectangles
 * on the X window. A report updates the state under m_mutex and paints at once if the visible
 * picture changed; a paint event takes the same route, or uses QPainter when the widget is being
 * grabbed. Both routes draw what picture() builds from that state. Showing the window stores its X
 * id and hiding it clears the id, and without an id paintOnX() returns early.
 */
#include "LedMeterWindow.h"

#include "PulseWatcher.h"
#include "XConnection.h"

#include <QPainter>
#include <QWindow>

#include <cmath>

namespace delmorra {

namespace {

constexpr int kSegmentWidth = 5;
constexpr int kGap = 1;
constexpr int kHeight = 12;
// Each segment brings the gap on its left and one more gap closes the right edge: 20 * (5 + 1) + 1
// = 121 pixels.
constexpr int kWidth = LedMeterWindow::kSegments * (kSegmentWidth + kGap) + kGap;
// The mark falls by this many segments per level report (the reports come
// about ten times a second, silence included).
constexpr double kFallPerReport = 0.6;
// The scale covers this many decibels below full scale.
constexpr double kRangeDb = 60.0;

// Maps a linear peak to segments by decibels: 0.1 is -20 dB, 40/60 of the scale, so 13 of 20
// segments. Peaks above 1.0 are held at 20.
int segmentsFor(float fPeak)
{
    // Zero and negative values have no usable logarithm; the negative peak of a source that went
    // away also ends here, with nothing lit.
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
    setAttribute(Qt::WA_PaintOnScreen);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(kWidth, kHeight);
    for (QColor &color : m_colors)
        color = Qt::black;
    if (mainWindow) {
        // Belongs to the main window.
        create();
        // windowHandle() is null until create() has made the native window, so create() has to
        // come first.
        if (QWindow *parent = QWindow::fromWinId(WId(mainWindow))) {
            windowHandle()->setTransientParent(parent);
            // Qt's stand-in for the main window goes with this one.
            static_cast<QObject *>(parent)->setParent(this);
        }
    }
    if (m_level)
        m_level->setListener([this](float fPeak) { onReport(fPeak); });
}

LedMeterWindow::~LedMeterWindow()
{
    // No call from the level's thread runs after this.
    if (m_level)
        m_level->setListener(nullptr);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nWindow = 0;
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
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_colors[index] = QColor::fromRgb(QRgb(color | 0xff000000u));
    }
    // Called after the lock is released, because paintEvent() takes the same non-recursive mutex.
    update();
}

int LedMeterWindow::litSegments() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nLit;
}

int LedMeterWindow::paintCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nPaints;
}

void LedMeterWindow::onReport(float fPeak)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const int nLit = segmentsFor(fPeak);
    // A source that went away takes the mark with it: no report follows to
    // let it fall.
    const double dFall = fPeak < 0.0f ? 0.0 : std::max(double(nLit), m_dFall - kFallPerReport);
    // Only whole segments show. A mark falling from 10.0 to 9.4 repaints (10 to 9), while 8.8 to
    // 8.2 stays in segment 8 and paints nothing.
    const bool bChanged = nLit != m_nLit || int(dFall) != int(m_dFall);
    m_nLit = nLit;
    m_dFall = dFall;
    if (bChanged)
        paintOnX();
}

// Call with m_mutex held. The background comes first, since the segments are filled over it in
// list order.
std::vector<std::pair<QRect, QColor>> LedMeterWindow::picture() const
{
    std::vector<std::pair<QRect, QColor>> items;
    items.reserve(kSegments + 1);
    items.emplace_back(QRect(0, 0, kWidth, kHeight), m_colors[4]);
    // 20 * 3 / 4 = 15, so lit segments from index 15 up take the near-full-scale colour.
    const int nHighFrom = kSegments * 3 / 4;
    // A mark at 9.4 becomes 9 and colours index 8; it shows only where that segment is unlit.
    const int nFall = int(m_dFall);
    for (int i = 0; i < kSegments; ++i) {
        QColor color = m_colors[0];
        if (i < m_nLit)
            color = i >= nHighFrom ? m_colors[2] : m_colors[1];
        else if (nFall > 0 && i == nFall - 1)
            color = m_colors[3];
        items.emplace_back(QRect(kGap + i * (kSegmentWidth + kGap), kGap, kSegmentWidth, kHeight - 2 * kGap), color);
    }
    return items;
}

void LedMeterWindow::paintEvent(QPaintEvent *)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Without a redirected device the paint is meant for the screen, which the X route serves.
    if (!redirected(nullptr)) {
        paintOnX();
        return;
    }
    // A grab of the widget.
    QPainter painter(this);
    for (const auto &item : picture())
        painter.fillRect(item.first, item.second);
}

void LedMeterWindow::showEvent(QShowEvent *)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Stored here so that the level's thread can paint without calling into the widget.
    m_nWindow = uint32_t(winId());
}

void LedMeterWindow::hideEvent(QHideEvent *)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nWindow = 0;
}

// With m_mutex held, on either thread.
void LedMeterWindow::paintOnX()
{
    xcb_connection_t *connection = sharedXConnection();
    if (!connection || !m_nWindow)
        return;
    // A graphics context is made for a drawable's root and depth, so it has to wait until there is
    // a window.
    if (!m_nGc) {
        m_nGc = xcb_generate_id(connection);
        xcb_create_gc(connection, m_nGc, m_nWindow, 0, nullptr);
    }
    for (const auto &item : picture()) {
        // Opaque: the window's visual may carry an alpha channel.
        const uint32_t nPixel = 0xff000000u | item.second.rgb();
        xcb_change_gc(connection, m_nGc, XCB_GC_FOREGROUND, &nPixel);
        const QRect &r = item.first;
        const xcb_rectangle_t rectangle{int16_t(r.x()), int16_t(r.y()), uint16_t(r.width()), uint16_t(r.height())};
        xcb_poly_fill_rectangle(connection, m_nWindow, m_nGc, 1, &rectangle);
    }
    xcb_flush(connection);
    ++m_nPaints;
}

} // namespace delmorra
