/*
 * Opens an X connection, finds the root window of the default screen and wraps atom and property
 * requests, each of which waits for the server's reply. Failure to connect is not reported
 * directly: isValid() turns false and lookups return XCB_ATOM_NONE or empty data. Only the atom
 * cache is guarded by the mutex.
 */
#include "os/X11Connection.h"

#include <cstdlib>
#include <cstring>

X11Connection::X11Connection()
{
    if (!std::getenv("DISPLAY"))
        return;
    m_pConnection = xcb_connect(nullptr, &m_nScreen);
    // xcb_connect() returns an object even on failure, so the pointer is kept for the destructor
    // to release.
    if (xcb_connection_has_error(m_pConnection))
        return;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_pConnection));
    // Steps to the screen chosen by the display name: with ":0.1" m_nScreen is 1 and one step is
    // made. Running out of screens leaves the root 0, which isValid() rejects.
    for (int i = 0; i < m_nScreen && it.rem; ++i)
        xcb_screen_next(&it);
    if (it.rem)
        m_nRoot = it.data->root;
}

X11Connection::~X11Connection()
{
    if (m_pConnection)
        xcb_disconnect(m_pConnection);
}

bool X11Connection::isValid() const
{
    return m_pConnection && !xcb_connection_has_error(m_pConnection) && m_nRoot != 0;
}

xcb_atom_t X11Connection::atom(const char *pszName) const
{
    if (!isValid())
        return XCB_ATOM_NONE;
    // Held across the round trip, so two threads asking for the same new name send one request.
    QMutexLocker lock(&m_mutex);
    const auto it = m_hashAtoms.constFind(pszName);
    if (it != m_hashAtoms.constEnd())
        return it.value();
    xcb_intern_atom_cookie_t cookie
        = xcb_intern_atom(m_pConnection, 0, uint16_t(std::strlen(pszName)), pszName);
    xcb_intern_atom_reply_t *pReply = xcb_intern_atom_reply(m_pConnection, cookie, nullptr);
    const xcb_atom_t nAtom = pReply ? pReply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(pReply);
    // A failed lookup is not remembered, so the next call asks again.
    if (nAtom != XCB_ATOM_NONE)
        m_hashAtoms.insert(pszName, nAtom);
    return nAtom;
}

QByteArray X11Connection::property(xcb_window_t nWindow, xcb_atom_t nProperty, xcb_atom_t nType,
    quint32 nMaxLongs, xcb_atom_t *pActualType, quint8 *pFormat) const
{
    if (pActualType)
        *pActualType = XCB_ATOM_NONE;
    if (pFormat)
        *pFormat = 0;
    if (!isValid() || nWindow == 0 || nProperty == XCB_ATOM_NONE)
        return QByteArray();
    xcb_get_property_cookie_t cookie
        = xcb_get_property(m_pConnection, 0, nWindow, nProperty, nType, 0, nMaxLongs);
    xcb_get_property_reply_t *pReply = xcb_get_property_reply(m_pConnection, cookie, nullptr);
    if (!pReply)
        return QByteArray();
    QByteArray baData;
    // When the property has a type other than the one asked for, the server reports the real type
    // with no data; the result is then empty although the type is set.
    if (pReply->type != XCB_ATOM_NONE) {
        // The length is in bytes already.
        baData = QByteArray(
            static_cast<const char *>(xcb_get_property_value(pReply)), xcb_get_property_value_length(pReply));
        if (pActualType)
            *pActualType = pReply->type;
        if (pFormat)
            *pFormat = pReply->format;
    }
    free(pReply);
    return baData;
}

QVector<quint32> X11Connection::property32(
    xcb_window_t nWindow, xcb_atom_t nProperty, xcb_atom_t nType, quint32 nMaxItems) const
{
    quint8 nFormat = 0;
    const QByteArray baData = property(nWindow, nProperty, nType, nMaxItems, nullptr, &nFormat);
    QVector<quint32> vecItems;
    if (nFormat != 32)
        return vecItems;
    // Items arrive packed in 4 bytes each, so 12 bytes give 3 items.
    vecItems.resize(baData.size() / 4);
    std::memcpy(vecItems.data(), baData.constData(), size_t(vecItems.size()) * 4);
    return vecItems;
}
