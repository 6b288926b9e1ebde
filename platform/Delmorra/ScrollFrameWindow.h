#pragma once

// What the screen shows around a scrolling shot's area while it runs: the
// area's frame (box-line colour) with its edges drawn on across the display
// (cross-line colour), and, where a compositing manager can blend it, the
// rest of the display dimmed (back colour). Nothing is drawn inside the
// area, so the pictures taken of it never hold the frame, and the window
// takes no input at all: wheel, keys and clicks reach the windows under it.
// GUI thread only.

#include "engine/EngineTypes.h"

#include <QColor>
#include <QRect>
#include <QWidget>

namespace delmorra {

class ScrollFrameWindow : public QWidget
{
public:
    struct Colours
    {
        ScColor back = 0;
        ScColor crossLine = 0;
        ScColor boxLine = 0;
    };

    // area and display in desktop coordinates.
    ScrollFrameWindow(const QRect &area, const QRect &display, const Colours &colours);
    ~ScrollFrameWindow() override;

    static constexpr int kFrameWidth = 2;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    static QColor toColor(ScColor color);
    QRect localArea() const { return m_rcArea.translated(-pos()); }

    const QRect m_rcArea;
    const Colours m_colours;
    const bool m_bTranslucent;
};

} // namespace delmorra
