#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

class QWidget;
class QWindow;

// Keeps Qt's idea of a window's place right each time the window is shown
// again. A window hidden and shown in one go, with its size changed between,
// hears of that change only once the window manager has taken it into a new
// frame and before it has placed that frame: Qt then reads the frame's
// first place (the screen's corner) as the window's, and the next resize or
// show sends the window there. Once the window is shown, the X server's own
// answer is taken instead.
class ShownPlaceKeeper : public QObject
{
public:
    // Watches the window (and is owned by it).
    explicit ShownPlaceKeeper(QWidget *pWindow);

protected:
    bool eventFilter(QObject *pWatched, QEvent *pEvent) override;

private:
    void checkShownPlace();

    QWidget *m_pWindow;
    QPointer<QWindow> m_pHandle;
    // Shown, not yet exposed: the next exposure is the window manager's
    // answer to the show.
    bool m_bShowing = false;
};
