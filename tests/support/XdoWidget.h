#pragma once

// Real clicks on widgets through xdotool, aimed where the X server has their
// window. On a loaded machine Qt may not yet know where the window manager
// put a window it has just shown (a box is then taken to sit at the
// desktop's corner), so the server's own answer places the click.
#include "XdoDrag.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QRect>
#include <QElapsedTimer>
#include <QCursor>
#include <QRadioButton>
#include <QProcess>
#include <QTest>
#include <QWidget>

#include <functional>

// Where the X server has a top-level window (xdotool by the path given, for
// a test that empties PATH).
inline QPoint serverOrigin(QWidget *pTop, const QString &strXdotool = QStringLiteral("xdotool"))
{
    QProcess xdotool;
    xdotool.start(strXdotool,
        {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), QString::number(pTop->winId())});
    QPoint origin = pTop->mapToGlobal(QPoint(0, 0));
    if (!xdotool.waitForFinished(5000))
        return origin;
    for (const QByteArray &line : xdotool.readAllStandardOutput().split('\n')) {
        if (line.startsWith("X="))
            origin.setX(line.mid(2).toInt());
        else if (line.startsWith("Y="))
            origin.setY(line.mid(2).toInt());
    }
    return origin;
}

// Where the X server has a point of a widget (desktop coordinates).
inline QPoint serverPoint(QWidget *pWidget, QPoint at, const QString &strXdotool = QStringLiteral("xdotool"))
{
    QWidget *pTop = pWidget->window();
    return serverOrigin(pTop, strXdotool) + pWidget->mapTo(pTop, at);
}

// A click at a point of a widget.
inline bool clickAt(QWidget *pWidget, QPoint at)
{
    return xdoClick(serverPoint(pWidget, at));
}

// Where a click on a widget goes: a check box or radio button answers on its
// box and text only.
inline QPoint clickPointOf(QWidget *pWidget)
{
    if (qobject_cast<QCheckBox *>(pWidget) || qobject_cast<QRadioButton *>(pWidget))
        return QPoint(8, pWidget->height() / 2);
    return pWidget->rect().center();
}

inline bool clickOn(QWidget *pWidget)
{
    return clickAt(pWidget, clickPointOf(pWidget));
}

// A click on a widget that may move as the pointer comes (a row of buttons
// that widen under the pointer and push their neighbours): the pointer is
// put on it, and the click goes once the widget has stood still for a moment
// and the pointer is still on it, where the X server has them both.
inline bool clickSettled(QWidget *pWidget)
{
    QWidget *pTop = pWidget->window();
    for (int nTry = 0; nTry < 5; ++nTry) {
        const QPoint at = serverPoint(pWidget, clickPointOf(pWidget));
        if (!xdo({"mousemove", QString::number(at.x()), QString::number(at.y())}))
            return false;
        QRect rcLast;
        QElapsedTimer still;
        const bool bStill = QTest::qWaitFor(
            [&] {
                const QRect rcNow(pWidget->mapTo(pTop, QPoint(0, 0)), pWidget->size());
                if (rcNow != rcLast || !still.isValid()) {
                    rcLast = rcNow;
                    still.start();
                }
                return still.elapsed() >= 150;
            },
            3000);
        const QPoint pointer = QCursor::pos() - serverOrigin(pTop);
        if (bStill && rcLast.contains(pointer))
            return xdo({"click", "1"});
    }
    return false;
}

// A click on a button that the button hears: on a loaded machine a click
// sent while the window manager is still placing a window just shown can go
// to the desktop instead; it is sent again then (at most nTries times).
// A press heard ends the wait, so a box the click opens is not clicked twice.
// click sends one click on the button (clickOn unless said).
inline bool clickHeard(QAbstractButton *pButton, int nTries = 3,
    const std::function<bool(QWidget *)> &click = [](QWidget *pWidget) { return clickOn(pWidget); })
{
    bool bPressed = false;
    const QMetaObject::Connection conn
        = QObject::connect(pButton, &QAbstractButton::pressed, [&bPressed] { bPressed = true; });
    for (int i = 0; i < nTries && !bPressed; ++i) {
        if (!click(pButton))
            break;
        QTest::qWaitFor([&bPressed] { return bPressed; }, 3000);
    }
    QObject::disconnect(conn);
    return bPressed;
}
