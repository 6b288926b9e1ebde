#pragma once

#include <QByteArray>
#include <QX11Info>

#include <cstdlib>
#include <xcb/xcb.h>

// Claims (bOwn) or gives up the compositing manager's selection, as a
// compositor would, with an input-only window of the test's own (made on
// claiming, destroyed on giving up). False when the selection's atom cannot
// be had. Needs Qt5::X11Extras and xcb.
inline bool setCompositorSelection(bool bOwn, xcb_window_t &window)
{
    xcb_connection_t *pConnection = QX11Info::connection();
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(QX11Info::appScreen());
    xcb_intern_atom_reply_t *pAtom = xcb_intern_atom_reply(
        pConnection, xcb_intern_atom(pConnection, 0, uint16_t(name.size()), name.constData()), nullptr);
    if (!pAtom)
        return false;
    if (bOwn) {
        window = xcb_generate_id(pConnection);
        xcb_create_window(pConnection, XCB_COPY_FROM_PARENT, window, QX11Info::appRootWindow(), 0, 0, 1, 1, 0,
            XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_set_selection_owner(pConnection, window, pAtom->atom, XCB_CURRENT_TIME);
    } else {
        xcb_set_selection_owner(pConnection, XCB_NONE, pAtom->atom, XCB_CURRENT_TIME);
        xcb_destroy_window(pConnection, window);
    }
    // A round trip: the server has done the above before another client asks.
    free(xcb_get_input_focus_reply(pConnection, xcb_get_input_focus(pConnection), nullptr));
    free(pAtom);
    return true;
}
