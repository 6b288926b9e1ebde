#pragma once

#include <QImage>
#include <QWidget>

// A picture pinned to the screen: a frameless window above the others that
// shows the image scaled to the window, with an 18 px margin on each side
// when it takes the image's size.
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

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
    QImage m_background;
    bool m_bHoverClose = true;
};
