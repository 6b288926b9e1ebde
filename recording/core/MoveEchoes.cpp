/*
 * Tells late reports of earlier moves from real ones; asked must be called before the move's
 * report can arrive.
 */
#include "recording/core/MoveEchoes.h"

void MoveEchoes::asked(const QPoint &pt, qint64 nNowMs)
{
    m_lstAsked.append(qMakePair(pt, nNowMs));
    while (m_lstAsked.size() > kKept)
        m_lstAsked.removeFirst();
    m_bAwaiting = true;
}

bool MoveEchoes::isStale(const QPoint &pt, qint64 nNowMs)
{
    if (!m_bAwaiting || m_lstAsked.isEmpty())
        return false;
    if (pt == m_lstAsked.last().first) {
        m_bAwaiting = false;
        return false;
    }
    for (const auto &asked : qAsConst(m_lstAsked)) {
        // A place asked at 1000 ms is stale up to 3000 ms, but no longer at 3001.
        if (asked.first == pt && nNowMs - asked.second <= kKeptMs)
            return true;
    }
    return false;
}
