#pragma once

#include <QPair>
#include <QPoint>
#include <QVector>

// The places the program asked for a window, remembered for a moment. The
// window manager reports each asked move back, in order and late on a busy
// machine: a report of an earlier place can arrive after a later place was
// asked. Taken for a move of its own and corrected, such a report would undo
// the later move. A report is stale while the last asked place has not been
// reported yet and it names an earlier asked place; any other report (the
// last asked place, a place nobody asked for, an earlier place coming back
// after the last one was reported) is the window's real place.
class MoveEchoes
{
public:
    void asked(const QPoint &pt, qint64 nNowMs);
    bool isStale(const QPoint &pt, qint64 nNowMs);

private:
    static constexpr qint64 kKeptMs = 2000;
    static constexpr int kKept = 16;
    QVector<QPair<QPoint, qint64>> m_lstAsked;
    bool m_bAwaiting = false;
};
