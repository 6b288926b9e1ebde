#pragma once

// The camera picture while the user draws on it: a child of the program's
// canvas dialog lying on the dialog's visible area, showing the picture at
// its full size from the scroll position with the drawing over it, and
// handing the mouse and keys to the canvas in picture pixels. GUI thread.

#include <QPoint>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <memory>

namespace delmorra {

class CameraPictures;
class DrawingCanvas;

class CameraCanvasView : public QWidget
{
public:
    CameraCanvasView(QWidget *host, const CameraPictures &pictures, const std::atomic<int> &flipType,
        std::shared_ptr<DrawingCanvas> canvas);
    ~CameraCanvasView() override;

    // The visible area on the screen.
    void setViewport(const QRect &rcGlobal);
    void setScroll(int nHorizontal, int nVertical);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPointF toPicture(const QPoint &pt) const;

    const CameraPictures &m_pictures;
    const std::atomic<int> &m_nFlipType;
    std::shared_ptr<DrawingCanvas> m_pCanvas;
    QPoint m_scroll;
    QTimer m_frames;
};

} // namespace delmorra
