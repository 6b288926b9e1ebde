/*
 * Builds a recording panel before it is asked for and holds it until take() hands it over.
 * makeNow() builds it and notes the look; makeWhenQuiet() leaves the same work to the quiet watch.
 * take() compares that look with the current one and deletes a panel that no longer fits.
 */
#include "recording/panel/PanelAhead.h"

#include "Framework/YkQuietWatch.h"
#include "Utility/Log.h"
#include "recording/panel/DlgVideoRecordContorl.h"
#include "recording/panel/EditBarStandIn.h"
#include "recording/ui/CountDown.h"

#include <QElapsedTimer>

PanelAhead::PanelAhead(std::function<bool()> fnQuiet, QObject *parent)
    : QObject(parent)
    , m_pQuiet(new YkQuietWatch(kQuietMs, kLookMs, std::move(fnQuiet), this))
{
}

PanelAhead::~PanelAhead()
{
    // A panel not taken is still owned here; deleting null does nothing.
    delete m_pPanel;
}

void PanelAhead::makeNow()
{
    if (m_pPanel)
        return;
    QElapsedTimer timer;
    timer.start();
    // The panel takes the drawing toolbar's size from a measure under the
    // look in use, and leaves the toolbar itself until Edit is opened.
    DlgVideoRecordContorl::measureEditBarAhead();
    m_strLook = EditBarStandIn::currentLook();
    m_pPanel = DlgVideoRecordContorl::makeAhead();
    CountDown::instance()->makeTipsAhead();
    Log("PanelAhead", 1, "recording panel made ahead in %lld ms", timer.elapsed());
}

void PanelAhead::makeWhenQuiet()
{
    if (m_pPanel)
        return;
    m_pQuiet->start([this] { makeNow(); });
}

DlgVideoRecordContorl *PanelAhead::take()
{
    DlgVideoRecordContorl *pPanel = m_pPanel;
    // Cleared whatever the outcome, so the next makeNow() builds a new panel.
    m_pPanel = nullptr;
    if (pPanel && m_strLook != EditBarStandIn::currentLook()) {
        Log("PanelAhead", 1, "the look changed since the panel was made: a new one is made");
        delete pPanel;
        return nullptr;
    }
    return pPanel;
}
