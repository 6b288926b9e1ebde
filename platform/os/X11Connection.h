#pragma once

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QVector>

#include <xcb/xcb.h>

// A connection of our own to the X server ($DISPLAY), separate from the one
// Qt uses: what it selects and reads never disturbs Qt's windows. Used by the
// window queries and the full-screen watcher of this folder only.
class X11Connection
{
public:
    X11Connection();
    ~X11Connection();
    X11Connection(const X11Connection &) = delete;
    X11Connection &operator=(const X11Connection &) = delete;

    bool isValid() const;
    xcb_connection_t *connection() const { return m_pConnection; }
    xcb_window_t root() const { return m_nRoot; }
    // The number of the default screen ($DISPLAY's).
    int screen() const { return m_nScreen; }

    // The atom of the name, asked once and remembered.
    xcb_atom_t atom(const char *pszName) const;

    // Raw data of a property (any type when nType is 0); empty when absent.
    QByteArray property(xcb_window_t nWindow, xcb_atom_t nProperty, xcb_atom_t nType, quint32 nMaxLongs,
        xcb_atom_t *pActualType = nullptr, quint8 *pFormat = nullptr) const;
    // A property of 32-bit items (windows, atoms, cardinals).
    QVector<quint32> property32(
        xcb_window_t nWindow, xcb_atom_t nProperty, xcb_atom_t nType, quint32 nMaxItems = 1u << 16) const;

private:
    xcb_connection_t *m_pConnection = nullptr;
    xcb_window_t m_nRoot = 0;
    int m_nScreen = 0;
    mutable QMutex m_mutex;
    mutable QHash<QByteArray, xcb_atom_t> m_hashAtoms;
};
