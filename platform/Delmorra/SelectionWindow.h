#pragma once

// The on-screen area selection of an image capture: a frameless window over
// the whole desktop, above other windows, showing the desktop as it was when
// the selection started, dimmed outside the chosen area. The user draws the
// area with the mouse, resizes it by its eight handles or moves it by
// dragging inside; Enter or a double-click inside confirms it, Escape ends
// the selection. The area stays on the display where it was drawn (or on
// the one display it is held to). Where the windows on the screen are given,
// a click without a drag selects the window under the pointer, which is
// outlined while the pointer rests on it before the first area is drawn.
// With a drawing canvas given, a chosen drawing tool takes the mouse inside
// the area and the drawing is shown over it.
//
// The window lives on the GUI thread. It reports through the functions of
// Reports, in display-local coordinates with right and bottom exclusive.

#include "engine/EngineTypes.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QVector>
#include <QWidget>

class QPainter;

#include <functional>
#include <memory>

namespace delmorra {

class DrawingCanvas;

class SelectionWindow : public QWidget
{
public:
    struct Reports
    {
        std::function<void()> beginResize;
        std::function<void()> endResize;
        std::function<void(const ScRect &)> changed;
        std::function<void(int, const ScRect &)> completed;
        std::function<void()> closed;
    };

    explicit SelectionWindow(const Reports &reports);
    ~SelectionWindow() override;

    // A selection for a new shot: the one kept hidden since the last shot,
    // made ready for these reports, or a new one. A new window pays for its
    // X window and, at its first paint, for a backing store as large as the
    // desktop; a kept one has both and shows sooner.
    static SelectionWindow *acquire(const Reports &reports);
    // Ends this shot's use: the window hides, forgets the shot (reports,
    // canvas, selection, picture) and is kept for the next shot. Deleted
    // instead when another one is kept already.
    void recycle();
    // Deletes the kept window (at the engine's end).
    static void releaseKept();
    // Makes the window of the first shot ahead, while the program is idle,
    // and keeps it: its X window, its backing store as large as the desktop
    // with its memory used once, and a picture of the desktop's size made on
    // a thread of its own with the grab's connection. Nothing when a
    // selection window is kept or in use already.
    static void prepare();

    // Takes a picture of the desktop and shows the window over it.
    void start();
    // Keeps the selection on that display (before start; -1 = any).
    void setFixedDisplay(int index) { m_nFixedDisplay = index; }
    // The frames of the windows a click may pick, desktop coordinates,
    // topmost first (before start).
    void setWindowFrames(const QVector<QRect> &frames) { m_lstWindowFrames = frames; }
    // The canvas drawn over the area (before start).
    void setCanvas(std::shared_ptr<DrawingCanvas> pCanvas);

    bool hasSelection() const { return !m_rcSel.isEmpty(); }
    // The display of the selection (before any: the one under the pointer).
    int displayIndex() const { return m_nDisplay; }
    // The selection in display-local coordinates, right and bottom exclusive.
    ScRect selection() const;
    // Moves the frame (display-local, right and bottom exclusive) without
    // reporting back; the area is taken as given, also past the display.
    void setSelection(const ScRect &local);
    // Selects the whole display and reports it as complete.
    void selectFullScreen();
    // The picture of the desktop under the selection.
    QImage selectedImage() const;
    // The same with the canvas's drawing on it.
    QImage finishedImage() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    enum Edge { EdgeLeft = 1, EdgeTop = 2, EdgeRight = 4, EdgeBottom = 8 };
    enum class Drag { None, Draw, Move, Resize };

    void forgetShot();
    void readDisplays();
    QRect desktopRect() const;
    void prepareBackingStore(int nTop);
    void prepareDesktopPicture();
    void grabDesktop();
    int displayAt(const QPoint &desktop) const;
    QRect displayRect() const;
    int edgesAt(const QPoint &desktop) const;
    void updateCursor(const QPoint &desktop);
    QRect clampedToDisplay(QRect rc) const;
    QPoint toDesktop(const QPoint &local) const { return local + m_ptOrigin; }
    void report();
    bool pickWindow(const QPoint &desktop);
    QRect windowFrameAt(const QPoint &desktop) const;
    // Whether the canvas takes the mouse at that point.
    bool canvasTakes(const QPoint &desktop) const;
    QPointF toCanvas(const QPoint &local) const;
    void paintSelection(QPainter &painter, const QRect &sel);

    Reports m_reports;
    QVector<QRect> m_lstDisplays; // desktop coordinates, in engine order
    QPoint m_ptOrigin; // desktop position of the window's top-left
    // The desktop at the start, window coordinates; its memory is kept with
    // the window for the next shot's picture.
    QImage m_imgDesktop;
    QRect m_rcSel; // desktop coordinates; empty = no selection
    QRect m_rcBefore; // the selection when the drag began
    int m_nDisplay = 0;
    Drag m_drag = Drag::None;
    int m_nEdges = 0;
    QPoint m_ptPress; // desktop coordinates
    bool m_bCompleted = false; // the first drawn area has been reported
    int m_nFixedDisplay = -1;
    QVector<QRect> m_lstWindowFrames;
    QRect m_rcHover; // the window frame offered before the first drag
    std::shared_ptr<DrawingCanvas> m_pCanvas;
    bool m_bCanvasDrag = false;
};

} // namespace delmorra
