#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>

// A picture pinned to the screen: a frameless window above the others. A
// pinned picture (hover control on) sits in an 18 px frame when the window
// takes the image's size; the user drags it about and closes it with Esc or
// a double click (finished(0)). With the hover control off the image fills
// the window and takes no input, as in the snapshot animation.
class DlgPaintToScreen : public QWidget
{
    Q_OBJECT
public:
    // bFixedSize: a fixed 140 x 140 window.
    explicit DlgPaintToScreen(QWidget *parent = nullptr, bool bFixedSize = false);

    // The window becomes the image plus 18 px on each side.
    void setImage(const QImage &image);
    void setBackgroundImage(const QImage &image) { m_background = image; update(); }
    // Whether a close button appears while the pointer is over the window.
    void setHoverCloseEnabled(bool bEnabled) { m_bHoverClose = bEnabled; }
    bool isHoverCloseEnabled() const { return m_bHoverClose; }
    QImage image() const { return m_image; }

    static constexpr int kMargin = 18;

signals:
    void finished(int nResult);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QImage m_image;
    QImage m_background;
    QPoint m_ptDrag;
    bool m_bHoverClose = true;
    bool m_bFinished = false;
};
