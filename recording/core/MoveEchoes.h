#pragma once

#include <QPair>
#include <QPoint>
#include <QVector>

// The places the program asked for a window, remembered for a moment. The
// window manager reports each asked move back, in order and late on a busy
// machine: a report of an earlier place arrives after a later place was asked.
// Taken for a move of its own and corrected, such a report would undo the
// later move; it is known here as an echo and left alone.
class MoveEchoes
{
public:
    void asked(const QPoint &pt, qint64 nNowMs);
    bool isEcho(const QPoint &pt, qint64 nNowMs) const;

private:
    static constexpr qint64 kKeptMs = 2000;
    static constexpr int kKept = 16;
    QVector<QPair<QPoint, qint64>> m_lstAsked;
};
