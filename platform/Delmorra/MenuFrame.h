#pragma once

// What a menu shot draws around the pop-up it has picked: a line just
// outside the pop-up and, where a compositing manager can blend it, the rest
// of the pop-up's display dimmed. A window of the engine's own with a hole
// where the pop-up is (so never in its picture), taking no input. GUI
// thread.

#include <QColor>
#include <QSet>
#include <QWidget>

namespace delmorra {

class MenuFrame : public QWidget
{
public:
    MenuFrame(const QColor &line, const QColor &back);
    ~MenuFrame() override;

    // Frames rc (root coordinates) from outside.
    void frame(const QRect &rc);
    // Keeps the program's panels (shown now, or since the last call) above
    // the dimmed screen.
    void keepPanelsAbove();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void stackBelow(WId panel);
    // The popup's rectangle in the window's own coordinates.
    QRect localPopup() const { return m_rcPopup.translated(-pos()); }

    QColor m_line;
    QColor m_back;
    QRect m_rcPopup;
    QSet<WId> m_setPanelsAbove;
    const bool m_bTranslucent;
};

} // namespace delmorra
