/*
 * Tells whether a compositing manager runs on the X11 screen, by asking who owns the selection
 * such a manager holds; where X11 cannot be asked, the answer is yes.
 */
#include "uikit/DesktopComposition.h"

#include "Utility/Log.h"

#include <QByteArray>
#include <QX11Info>

#include <xcb/xcb.h>

#include <cstdlib>

bool DesktopComposition::isEnabled()
{
    if (!QX11Info::isPlatformX11()) {
        return true;
    }
    xcb_connection_t *pConnection = QX11Info::connection();
    if (!pConnection) {
        return true;
    }
    // The selection is per screen: screen 0 gives "_NET_WM_CM_S0".
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(QX11Info::appScreen());
    xcb_intern_atom_reply_t *pAtom = xcb_intern_atom_reply(
        pConnection, xcb_intern_atom(pConnection, 0, uint16_t(name.size()), name.constData()), nullptr);
    if (!pAtom) {
        return true;
    }
    xcb_get_selection_owner_reply_t *pOwner = xcb_get_selection_owner_reply(
        pConnection, xcb_get_selection_owner(pConnection, pAtom->atom), nullptr);
    // A failed owner query counts as no manager, unlike a failed atom query above.
    const bool bEnabled = pOwner && pOwner->owner != XCB_NONE;
    // xcb leaves its replies to the caller to free; free() accepts a null pOwner.
    std::free(pOwner);
    std::free(pAtom);
    Log("ChangeAero", 1, "compositing manager: %s", bEnabled ? "running" : "none");
    return bEnabled;
}
