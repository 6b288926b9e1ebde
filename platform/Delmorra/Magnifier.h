#pragma once

// The screen magnifier: a small window beside the pointer that shows the
// screen around the pointer enlarged, as a circle or a rectangle with a
// convex or flat border in the chosen colour. It follows the pointer on a
// timer, never takes input, stands clear of the part of the screen it
// enlarges and is one of the engine's own windows, which no recording shows.
// Lives on the GUI thread.

#include "engine/EngineObjectPtr.h"
#include "engine/EngineObjects.h"

#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace delmorra {

class MagnifierWindow : public QWidget
{
public:
    MagnifierWindow();
    ~MagnifierWindow() override;

    void setMagnification(int magnification);
    void setSide(int sizeChoice);
    void setBorder(int border) { m_nBorder = border; update(); }
    void setShape(int shape);
    void setColor(const QColor &color) { m_color = color; update(); }

    // Side of the window in pixels for a size choice (0 large, 1 medium,
    // 2 small; others medium).
    static int sideFor(int sizeChoice);
    // The enlarged part of the screen around pt, and where the window goes
    // so that it does not cover that part, inside screen.
    static QRect sourceRect(const QPoint &pt, int side, int magnification);
    static QPoint windowPos(const QPoint &pt, int side, int magnification, const QRect &screen);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void follow();
    void applyShape();

    QTimer m_timer;
    QPixmap m_picture;
    int m_nMagnification = 2;
    int m_nSide = 180;
    int m_nBorder = 0;
    int m_nShape = 0;
    QColor m_color = Qt::red;
};

class Magnifier : public CMagnifier
{
public:
    static EngineObjectPtr<CMagnifier> create(
        int magnification, int size, int border, ScColor color, int shape, ScWindow host);

    void Release() override;
    void SetMagnification(int magnification) override;
    void SetSize(int size) override;
    void SetBorder(int border) override;
    void SetShape(int shape) override;

private:
    Magnifier() = default;
    ~Magnifier() override = default;

    QPointer<MagnifierWindow> m_pWindow;
};

} // namespace delmorra
