#pragma once

// Pointer input through xdotool on the test's X server (desktop coordinates).
#include <QPoint>
#include <QProcess>
#include <QStringList>
#include <QtGlobal>

// A failed run says what it was asked and how it ended, so that a failure
// seen once under load can be told from a wrong place (-2: not started).
inline bool xdo(const QStringList &args)
{
    const int nExit = QProcess::execute(QStringLiteral("xdotool"), args);
    if (nExit != 0)
        qWarning("xdotool %s ended with %d", qPrintable(args.join(' ')), nExit);
    return nExit == 0;
}

// Presses at from, moves in four steps to to, releases.
inline bool drag(QPoint from, QPoint to)
{
    QStringList args{"mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown", "1"};
    for (int i = 1; i <= 4; ++i) {
        const QPoint p = from + (to - from) * i / 4;
        args << "mousemove" << QString::number(p.x()) << QString::number(p.y()) << "sleep"
             << "0.05";
    }
    args << "mouseup"
         << "1";
    return xdo(args);
}

// A left click at a desktop point.
inline bool xdoClick(QPoint at)
{
    return xdo({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
}

// A right click at a desktop point (what opens a context menu).
inline bool xdoRightClick(QPoint at)
{
    return xdo({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "3"});
}

// Keys pressed and released in turn, each as xdotool names them ("ctrl+a",
// "Escape", "Return").
inline bool xdoKeys(const QStringList &keys)
{
    return xdo(QStringList{"key", "--delay", "20"} + keys);
}

// Text typed key by key into whatever has the keyboard focus.
inline bool xdoType(const QString &text)
{
    return xdo({"type", "--delay", "20", text});
}
