#include "history/ui/HistoryWindowAhead.h"

#include "Utility/Log.h"
#include "history/ui/EndRecord.h"

#include <QTimer>

HistoryWindowAhead::HistoryWindowAhead(
    std::function<QWidget *()> fnParent, std::function<bool()> fnQuiet, QObject *parent)
    : QObject(parent)
    , m_fnParent(std::move(fnParent))
    , m_fnQuiet(std::move(fnQuiet))
{
}

HistoryWindowAhead::~HistoryWindowAhead()
{
    delete m_pWindow;
}

void HistoryWindowAhead::makeWhenQuiet()
{
    if (m_bLooking || m_pWindow)
        return;
    m_bLooking = true;
    lookForQuiet(0);
}

void HistoryWindowAhead::lookForQuiet(int nQuietMs)
{
    const int nRound = m_nRound;
    QTimer::singleShot(kLookMs, this, [this, nQuietMs, nRound] {
        if (nRound != m_nRound)
            return;
        if (m_pWindow) {
            m_bLooking = false;
            return;
        }
        const int nQuiet = m_fnQuiet() ? nQuietMs + kLookMs : 0;
        if (nQuiet < kQuietMs) {
            lookForQuiet(nQuiet);
            return;
        }
        m_bLooking = false;
        m_pWindow = new EndRecord(m_fnParent());
        Log("HistoryWindowAhead", 1, "history window made ahead");
    });
}

EndRecord *HistoryWindowAhead::take()
{
    EndRecord *pWindow = m_pWindow;
    m_pWindow = nullptr;
    if (pWindow && pWindow->parentWidget() != m_fnParent()) {
        pWindow->deleteLater();
        return nullptr;
    }
    return pWindow;
}

void HistoryWindowAhead::drop()
{
    ++m_nRound;
    m_bLooking = false;
    if (m_pWindow)
        m_pWindow->deleteLater();
    m_pWindow = nullptr;
}
