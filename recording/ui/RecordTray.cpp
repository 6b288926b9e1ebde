/*
 * Keeps the float panel's state in one shared object and signals every set, even an unchanged one.
 */
#include "recording/ui/RecordTray.h"

RecordTray *RecordTray::instance()
{
    static RecordTray *s_pInstance = new RecordTray;
    return s_pInstance;
}

void RecordTray::setFloatPanelHidden(bool bHidden)
{
    m_bFloatPanelHidden = bHidden;
    emit sgFloatPanelHidden(bHidden);
}
