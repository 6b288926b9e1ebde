/*
 * Tells whether a compositing manager is running by asking the X server who owns the selection
 * such a manager holds for its screen. Where the question cannot be put, the answer is true; only
 * a selection without an owner, or a missing reply, gives false.
 */
#include "os/DesktopComposition.h"

#include "Utility/Log.h"
#include "os/X11Connection.h"

#include <QByteArray>
#include <QGuiApplication>

#include <cstdlib>

namespace {
DesktopComposition *g_pInstalled = nullptr;
} // namespace

DesktopComposition *DesktopComposition::instance()
{
    static DesktopComposition real;
    return g_pInstalled ? g_pInstalled : &real;
}

void DesktopComposition::setInstance(DesktopComposition *pComposition)
{
    g_pInstalled = pComposition;
}

bool DesktopComposition::isEnabled() const
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return true;
    X11Connection x11;
    if (!x11.isValid())
        return true;
    // There is one selection per screen: screen 0 asks for "_NET_WM_CM_S0".
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(x11.screen());
    const xcb_atom_t nSelection = x11.atom(name.constData());
    if (nSelection == XCB_ATOM_NONE)
        return true;
    xcb_get_selection_owner_reply_t *pOwner = xcb_get_selection_owner_reply(
        x11.connection(), xcb_get_selection_owner(x11.connection(), nSelection), nullptr);
    const bool bEnabled = pOwner && pOwner->owner != XCB_NONE;
    // xcb replies are allocated with malloc and belong to the caller; free() accepts the null of a
    // failed request.
    std::free(pOwner);
    Log("ChangeAero", 1, "compositing manager: %s", bEnabled ? "running" : "none");
    return bEnabled;
}
