#include "recording/core/MoveEchoes.h"

void MoveEchoes::asked(const QPoint &pt, qint64 nNowMs)
{
    m_lstAsked.append(qMakePair(pt, nNowMs));
    while (m_lstAsked.size() > kKept)
        m_lstAsked.removeFirst();
}

bool MoveEchoes::isEcho(const QPoint &pt, qint64 nNowMs) const
{
    for (const auto &asked : m_lstAsked) {
        if (asked.first == pt && nNowMs - asked.second <= kKeptMs)
            return true;
    }
    return false;
}
