#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QProcess>
#include <QWidget>
#include <QTest>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringLiteral>

// Moves the X pointer (xdotool) to the point (desktop coordinates; the
// window's centre when none) until the window hears it by a motion event:
// from then on, clicks and drags there go to it, and every input sent before
// has been handled. Needs mouse tracking on the window.
inline bool pointerReaches(QWidget *window, QPoint at = QPoint(-1, -1))
{
    // Heard by the window or any widget in it: on a busy machine the motion
    // may reach a child first, which takes it for itself.
    struct MoveSpy : QObject
    {
        QWidget *pWindow = nullptr;
        bool bMoved = false;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() != QEvent::MouseMove && event->type() != QEvent::Enter)
                return false;
            auto *pWidget = qobject_cast<QWidget *>(watched);
            if (pWidget && (pWidget == pWindow || pWindow->isAncestorOf(pWidget)))
                bMoved = true;
            return false;
        }
    } spy;
    spy.pWindow = window;
    QCoreApplication::instance()->installEventFilter(&spy);
    if (at == QPoint(-1, -1))
        at = window->geometry().center();
    // Moving to where the pointer already is makes no event: the point
    // alternates with its right neighbour.
    for (int i = 0; i < 20 && !spy.bMoved; ++i) {
        const QPoint p = at + QPoint(i % 2, 0);
        QProcess::execute(QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
        QTest::qWaitFor([&spy] { return spy.bMoved; }, 250);
    }
    QCoreApplication::instance()->removeEventFilter(&spy);
    return spy.bMoved;
}
