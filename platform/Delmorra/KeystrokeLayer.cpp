/*
 * Paints recent key presses and mouse buttons as a rounded box onto raw video frames. The
 * ClickWatcher wakes takeNews on its own thread, which sorts the presses into m_text; isEmpty and
 * draw then ask m_text what is to be shown at the current MediaClock time. Nothing can appear
 * until start has succeeded.
 */
#include "KeystrokeLayer.h"

#include "EngineLog.h"
#include "MediaClock.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace delmorra {

namespace {
// Away from the picture's edges, in text heights.
constexpr double kMargin = 1.0;
const QColor kBox(24, 24, 24, 210);
const QColor kText(255, 255, 255);
const QColor kPressed(255, 160, 0);
} // namespace

KeystrokeLayer::KeystrokeLayer(const Settings &settings)
    : m_settings(settings)
{
}

KeystrokeLayer::~KeystrokeLayer()
{
    // The wake function uses this object, so the watcher is stopped while m_text still exists.
    if (m_pWatcher)
        m_pWatcher->stop();
}

int KeystrokeLayer::textHeight(int nSize)
{
    // Sizes out of range fall to the nearest one: -1 gives 18 like 0, 1 gives 26, and 5 gives 36
    // like 2.
    return nSize <= 0 ? 18 : nSize >= 2 ? 36 : 26;
}

bool KeystrokeLayer::start()
{
    m_pWatcher = std::make_unique<capture::ClickWatcher>();
    // The kind of keys and the wake function are set before start, so that no press arrives ahead
    // of them.
    m_pWatcher->setAllKeys(m_settings.bKeys);
    m_pWatcher->setWake([this] { takeNews(); });
    std::string strError;
    if (m_pWatcher->start(strError))
        return true;
    engineLog("keystrokes are not shown: %s", strError.c_str());
    m_pWatcher.reset();
    return false;
}

// On the watcher's thread, right after each press.
void KeystrokeLayer::takeNews()
{
    for (const capture::ClickWatcher::Click &click : m_pWatcher->take()) {
        // Button 0 marks a key press. A press of a kind the user did not choose matches neither
        // branch and is dropped.
        if (click.nButton != 0 && m_settings.bButtons)
            m_text.addButton(click.nButton, click.nAtNs);
        else if (click.nButton == 0 && m_settings.bKeys)
            m_text.addKey(click.nKeysym, click.nShownKeysym, click.nModifiers, click.nAtNs);
    }
}

bool KeystrokeLayer::isEmpty() const
{
    return m_text.isEmpty(capture::MediaClock::nowNs());
}

void KeystrokeLayer::draw(uint8_t *pFrame, int nStride, const capture::FrameMapping &map)
{
    // One clock reading serves both questions, so text and button belong to the same moment. They
    // may have run out since isEmpty was asked, hence the check below.
    const int64_t nNow = capture::MediaClock::nowNs();
    const QString strText = QString::fromStdString(m_text.text(nNow));
    const int nButton = m_text.button(nNow);
    if (strText.isEmpty() && nButton == 0)
        return;
    const int nHeight = textHeight(m_settings.nSize);
    QFont font;
    font.setPixelSize(nHeight);
    font.setBold(true);
    const QFontMetrics metrics(font);
    const int nPad = nHeight / 2;
    const int nMouseWidth = nButton ? nHeight * 3 / 4 : 0;
    const int nGap = nButton && !strText.isEmpty() ? nPad : 0;
    const int nTextWidth = strText.isEmpty() ? 0 : metrics.horizontalAdvance(strText);
    // At medium size the text is 26 high, the padding 13 and the mouse 19 wide; with a text 200
    // wide the box is 26 + 19 + 13 + 200 = 258 wide.
    const QSize box(nPad * 2 + nMouseWidth + nGap + nTextWidth, nPad * 2 + metrics.height());
    const int nMargin = int(nHeight * kMargin);
    // With a space of 1920, a length of 258 and a margin of 26, -1 gives 26, 0 gives 831 and 1
    // gives 1636.
    auto place = [nMargin](int nWhere, int nSpace, int nLength) {
        return nWhere < 0 ? nMargin : nWhere > 0 ? nSpace - nLength - nMargin : (nSpace - nLength) / 2;
    };
    const QRect rcBox(QPoint(place(m_settings.nHorizontal, map.nWidth, box.width()),
                          place(m_settings.nVertical, map.nHeight, box.height())),
        box);

    // BGRX in memory is what Qt calls RGB32 on a little-endian machine.
    QImage frame(pFrame, map.nWidth, map.nHeight, nStride, QImage::Format_RGB32);
    // The image only wraps the caller's memory, so the painting lands in the frame itself and
    // needs no copying back.
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kBox);
    painter.drawRoundedRect(rcBox, nPad * 0.6, nPad * 0.6);
    if (nButton) {
        // A mouse with the pressed button lit.
        const QRect rcMouse(rcBox.left() + nPad, rcBox.top() + nPad, nMouseWidth, metrics.height());
        QPainterPath body;
        body.addRoundedRect(rcMouse, nMouseWidth / 2.0, nMouseWidth / 2.0);
        const int nButtonsBottom = rcMouse.top() + rcMouse.height() * 2 / 5;
        const int nMiddle = rcMouse.left() + rcMouse.width() / 2;
        // Button 1 lights the left half, 3 the right half, and any other a strip 4 wide in the
        // middle. QRect::right() is the last pixel inside, hence the + 1: a mouse 19 wide at x 100
        // has its middle at 109, leaving 9 pixels on the left and 10 on the right.
        const QRect rcLit = nButton == 1 ? QRect(rcMouse.left(), rcMouse.top(), nMiddle - rcMouse.left(),
                                               nButtonsBottom - rcMouse.top())
            : nButton == 3 ? QRect(nMiddle, rcMouse.top(), rcMouse.right() + 1 - nMiddle, nButtonsBottom - rcMouse.top())
                           : QRect(nMiddle - 2, rcMouse.top(), 4, nButtonsBottom - rcMouse.top());
        QPainterPath lit;
        lit.addRect(rcLit);
        painter.setBrush(kText);
        painter.drawPath(body);
        painter.setBrush(kPressed);
        // Cutting the lit rectangle with the body keeps it inside the rounded corners.
        painter.drawPath(body.intersected(lit));
    }
    if (!strText.isEmpty()) {
        // The shapes were drawn without a pen, but text is drawn with it.
        painter.setPen(kText);
        painter.setFont(font);
        const QRect rcText(rcBox.left() + nPad + nMouseWidth + nGap, rcBox.top() + nPad, nTextWidth, metrics.height());
        painter.drawText(rcText, Qt::AlignLeft | Qt::AlignVCenter, strText);
    }
}

} // namespace delmorra
