/*
 * Hands out the installed host, or a shared quiet one when none is set, so callers of instance()
 * need no null check. The base methods log the call or do nothing.
 */
#include "MirrorManage/MirrorHost.h"

#include "Utility/Log.h"

#include <QString>

namespace {

MirrorHost *s_pHost = nullptr;

// The base has a protected constructor, so the fallback needs a class of its own.
class QuietMirrorHost : public MirrorHost
{
};

} // namespace

MirrorHost *MirrorHost::instance()
{
    static QuietMirrorHost s_quiet;
    return s_pHost ? s_pHost : &s_quiet;
}

// Only the pointer is stored: set nullptr before the host is destroyed.
void MirrorHost::setInstance(MirrorHost *pHost)
{
    s_pHost = pHost;
}

void MirrorHost::traySetMirrorState(bool bConnected)
{
    Log("MirrorManager", 1, "tray mirror state %d", int(bConnected));
}

void MirrorHost::traySetNormalState(bool bShowMainEntry)
{
    Log("MirrorManager", 1, "tray normal state %d", int(bShowMainEntry));
}

void MirrorHost::traySetSnapshotHidden(bool bHidden)
{
    Log("MirrorManager", 1, "tray snapshot hidden %d", int(bHidden));
}

void MirrorHost::trayHideAllActions()
{
    Log("MirrorManager", 1, "tray entries hidden");
}

void MirrorHost::traySetFloatPanelHidden(bool bHidden)
{
    Log("MirrorManager", 1, "tray float panel hidden %d", int(bHidden));
}

// Only the title is logged; the text and the timeout are ignored here.
void MirrorHost::trayShowBalloon(const QString &strTitle, const QString &, int)
{
    Log("MirrorManager", 1, "tray balloon %s", qPrintable(strTitle));
}

void MirrorHost::connectTray(DlgMirrorStreamToolbar *) { }

void MirrorHost::disconnectTray(DlgMirrorStreamToolbar *) { }

void MirrorHost::showProtocolPrompt(QWidget *)
{
    Log("MirrorManager", 1, "protocol update prompt");
}
