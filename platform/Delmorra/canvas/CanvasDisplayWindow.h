#pragma once

// Shows a canvas's drawing over the screen. With a compositing manager the
// window has an alpha channel; without one it is shaped to the drawing.
// It never takes the pointer (the input window does), but it takes the
// keyboard while a text box is typed into.

#include <QImage>
#include <QWidget>

namespace delmorra {

class DrawingCanvas;

class CanvasDisplayWindow : public QWidget
{
public:
    CanvasDisplayWindow(DrawingCanvas &canvas, const QRect &area);
    ~CanvasDisplayWindow() override;

    // Follows the canvas: shows what it draws, hides when there is nothing.
    void refresh();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QImage picture() const;
    // Shapes the window to the pixels of m_image inside area that are
    // opaque enough, showing them in full colour; false when there is none.
    bool shapeTo(const QRect &area);
    // Gives the window the keyboard once it is on the screen (tries times
    // more while it is not yet).
    void takeKeyboard(int nTries);

    DrawingCanvas &m_canvas;
    const bool m_bTranslucent;
    QImage m_image;
    QRect m_rcShown; // what the last refresh showed
};

} // namespace delmorra
