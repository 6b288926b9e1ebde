#pragma once

// The line drawn around the pop-up a menu shot has picked: a window of the
// engine's own, outside the pop-up (never in its picture), taking no input.
// GUI thread.

#include <QColor>
#include <QWidget>

namespace delmorra {

class MenuFrame : public QWidget
{
public:
    explicit MenuFrame(const QColor &color);
    ~MenuFrame() override;

    // Frames rc (root coordinates) from outside.
    void frame(const QRect &rc);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
};

} // namespace delmorra
