/*
 * Builds one hidden EndRecord when the quiet watch calls back and hands it out through take(),
 * which turns it down if the parent has changed since.
 */
#include "history/ui/HistoryWindowAhead.h"

#include "Framework/YkQuietWatch.h"
#include "Utility/Log.h"
#include "history/ui/EndRecord.h"

HistoryWindowAhead::HistoryWindowAhead(
    std::function<QWidget *()> fnParent, std::function<bool()> fnQuiet, QObject *parent)
    : QObject(parent)
    , m_fnParent(std::move(fnParent))
    , m_pQuiet(new YkQuietWatch(kQuietMs, kLookMs, std::move(fnQuiet), this))
{
}

HistoryWindowAhead::~HistoryWindowAhead()
{
    // The QPointer is already null if the window went with its parent, so nothing is deleted
    // twice.
    delete m_pWindow;
}

void HistoryWindowAhead::makeWhenQuiet()
{
    if (m_pWindow)
        return;
    m_pQuiet->start([this] { makeNow(); });
}

void HistoryWindowAhead::makeNow()
{
    // The check in makeWhenQuiet may be out of date by the time the watch calls back.
    if (m_pWindow)
        return;
    m_pWindow = new EndRecord(m_fnParent());
    Log("HistoryWindowAhead", 1, "history window made ahead");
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
    m_pQuiet->stop();
    if (m_pWindow)
        m_pWindow->deleteLater();
    m_pWindow = nullptr;
}
