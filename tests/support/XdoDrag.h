#pragma once

// Pointer input through xdotool on the test's X server (desktop coordinates).
#include <QPoint>
#include <QProcess>
#include <QStringList>
#include <QtGlobal>

#include <cerrno>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// xdotool spawned without a copy of the test's address space: after a fork
// (QProcess's way) the test program, some 170 MB, faults again on every
// page it writes, and the window walk runs xdotool hundreds of times. The
// exit code as QProcess::execute gives it (-2: not started, -1: crashed).
inline int runXdotool(const QStringList &args)
{
    QList<QByteArray> lstArgs{QByteArrayLiteral("xdotool")};
    for (const QString &arg : args)
        lstArgs << arg.toLocal8Bit();
    std::vector<char *> vecArgv;
    for (QByteArray &arg : lstArgs)
        vecArgv.push_back(arg.data());
    vecArgv.push_back(nullptr);
    pid_t nPid = 0;
    if (::posix_spawnp(&nPid, "xdotool", nullptr, nullptr, vecArgv.data(), environ) != 0)
        return -2;
    int nStatus = 0;
    while (::waitpid(nPid, &nStatus, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
}

// A failed run says what it was asked and how it ended, so that a failure
// seen once under load can be told from a wrong place (-2: not started).
inline bool xdo(const QStringList &args)
{
    const int nExit = runXdotool(args);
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
