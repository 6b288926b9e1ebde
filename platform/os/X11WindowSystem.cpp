/*
 * Answers questions about other programs' windows by reading properties and sending requests over
 * one private xcb connection. Most queries go through the property helpers of X11Connection, and a
 * window that has vanished shows up as an empty property or a null reply, which becomes an empty
 * result, 0 or false. Pictures take a longer path: windowPicture checks visibility, asks once for
 * Composite redirection, finds the top-level frame and copies pixels from the frame's pixmap or
 * from the window itself. Replies from xcb are allocated with malloc, so the methods release them
 * with free.
 */
#include "os/X11WindowSystem.h"

#include "os/X11Connection.h"
#include "os/X11FullScreenWatcher.h"

#include <xcb/composite.h>

#include <cstdlib>

namespace {
const quint32 kIconStateIconic = 3; // WM_STATE: IconicState
// The item count passed when reading _NET_WM_ICON; 1,048,576 items of 32 bits are 4 MiB.
const quint32 kMaxIconItems = 1u << 20;
} // namespace

X11WindowSystem::X11WindowSystem()
    : m_pX(new X11Connection)
{
}

X11WindowSystem::~X11WindowSystem() = default;

bool X11WindowSystem::isAvailable() const
{
    if (!m_pX->isValid())
        return false;
    // A window manager that supports EWMH puts the id of a window of its own in this root
    // property. Without it the other _NET_ queries have nobody to keep their answers current.
    const QVector<quint32> vecCheck
        = m_pX->property32(m_pX->root(), m_pX->atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 1);
    return !vecCheck.isEmpty() && vecCheck.first() != 0;
}

WId X11WindowSystem::activeWindow() const
{
    const QVector<quint32> vecActive
        = m_pX->property32(m_pX->root(), m_pX->atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 1);
    return vecActive.isEmpty() ? 0 : WId(vecActive.first());
}

QList<WId> X11WindowSystem::clientList(bool bStackingOrder) const
{
    // The stacking list runs from the bottom window to the top one, the plain list from the oldest
    // mapped window to the newest.
    const char *pszList = bStackingOrder ? "_NET_CLIENT_LIST_STACKING" : "_NET_CLIENT_LIST";
    QList<WId> lstWindows;
    for (const quint32 nWindow : m_pX->property32(m_pX->root(), m_pX->atom(pszList), XCB_ATOM_WINDOW))
        lstWindows.append(WId(nWindow));
    return lstWindows;
}

bool X11WindowSystem::isWindow(WId nWindow) const
{
    if (!m_pX->isValid() || nWindow == 0)
        return false;
    xcb_connection_t *pConn = m_pX->connection();
    // Any request about the window serves as the test: for a window that is gone the server
    // answers with an error, and the reply is null.
    xcb_get_window_attributes_reply_t *pReply = xcb_get_window_attributes_reply(
        pConn, xcb_get_window_attributes(pConn, xcb_window_t(nWindow)), nullptr);
    const bool bExists = pReply != nullptr;
    free(pReply);
    return bExists;
}

QString X11WindowSystem::windowTitle(WId nWindow) const
{
    const xcb_window_t nWin = xcb_window_t(nWindow);
    const xcb_atom_t nUtf8 = m_pX->atom("UTF8_STRING");
    const QByteArray baNetName = m_pX->property(nWin, m_pX->atom("_NET_WM_NAME"), nUtf8, 1024);
    if (!baNetName.isEmpty())
        return QString::fromUtf8(baNetName);
    // The older name has no fixed encoding, so its type is fetched with it and decides how the
    // bytes are decoded.
    xcb_atom_t nType = XCB_ATOM_NONE;
    const QByteArray baName = m_pX->property(nWin, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 1024, &nType);
    return nType == nUtf8 ? QString::fromUtf8(baName) : QString::fromLatin1(baName);
}

QString X11WindowSystem::windowClass(WId nWindow) const
{
    // "instance\0class\0"
    const QByteArray baClass = m_pX->property(xcb_window_t(nWindow), XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 256);
    // "xterm\0XTerm\0" splits into "xterm", "XTerm" and an empty part, so index 1 is the class.
    // value() gives an empty array when the property is missing.
    const QList<QByteArray> parts = baClass.split('\0');
    return QString::fromLatin1(parts.value(1));
}

bool X11WindowSystem::hasState(WId nWindow, const char *pszState) const
{
    const xcb_atom_t nState = m_pX->atom(pszState);
    const QVector<quint32> vecStates
        = m_pX->property32(xcb_window_t(nWindow), m_pX->atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 64);
    // An atom that could not be resolved must not match a zero in the list.
    return nState != XCB_ATOM_NONE && vecStates.contains(nState);
}

bool X11WindowSystem::isFullScreen(WId nWindow) const
{
    return hasState(nWindow, "_NET_WM_STATE_FULLSCREEN");
}

bool X11WindowSystem::isMinimized(WId nWindow) const
{
    if (hasState(nWindow, "_NET_WM_STATE_HIDDEN"))
        return true;
    // Fallback for window managers that do not set the hidden state: WM_STATE uses its own atom as
    // type, and its first item is the state.
    const xcb_atom_t nWmState = m_pX->atom("WM_STATE");
    const QVector<quint32> vecState = m_pX->property32(xcb_window_t(nWindow), nWmState, nWmState, 2);
    return !vecState.isEmpty() && vecState.first() == kIconStateIconic;
}

bool X11WindowSystem::isDesktopOrDock(WId nWindow) const
{
    const QVector<quint32> vecTypes
        = m_pX->property32(xcb_window_t(nWindow), m_pX->atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32);
    return vecTypes.contains(m_pX->atom("_NET_WM_WINDOW_TYPE_DESKTOP"))
        || vecTypes.contains(m_pX->atom("_NET_WM_WINDOW_TYPE_DOCK"));
}

QRect X11WindowSystem::frameGeometry(WId nWindow) const
{
    if (!m_pX->isValid() || nWindow == 0)
        return QRect();
    xcb_connection_t *pConn = m_pX->connection();
    const xcb_window_t nWin = xcb_window_t(nWindow);
    xcb_get_geometry_reply_t *pGeometry
        = xcb_get_geometry_reply(pConn, xcb_get_geometry(pConn, nWin), nullptr);
    if (!pGeometry)
        return QRect();
    // The geometry's own position is relative to the parent, which is often a frame. Translating
    // the window's point 0,0 to the root gives the place on the screen.
    xcb_translate_coordinates_reply_t *pOrigin = xcb_translate_coordinates_reply(
        pConn, xcb_translate_coordinates(pConn, nWin, m_pX->root(), 0, 0), nullptr);
    QRect rcWindow;
    if (pOrigin)
        rcWindow = QRect(pOrigin->dst_x, pOrigin->dst_y, pGeometry->width, pGeometry->height);
    free(pOrigin);
    free(pGeometry);
    if (rcWindow.isNull())
        return rcWindow;
    // left, right, top, bottom
    const QVector<quint32> vecExtents
        = m_pX->property32(nWin, m_pX->atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 4);
    // A window at 100,100 of 800x600 with extents 4, 4, 24, 4 becomes 96,76 of 808x628. Without
    // the property the window's own rectangle is returned.
    if (vecExtents.size() == 4)
        rcWindow.adjust(-int(vecExtents[0]), -int(vecExtents[2]), int(vecExtents[1]), int(vecExtents[3]));
    return rcWindow;
}

QImage X11WindowSystem::windowIcon(WId nWindow, int nSize) const
{
    return pickIcon(
        m_pX->property32(xcb_window_t(nWindow), m_pX->atom("_NET_WM_ICON"), XCB_ATOM_CARDINAL, kMaxIconItems),
        nSize);
}

QImage X11WindowSystem::pickIcon(const QVector<quint32> &vecData, int nSize)
{
    int nBest = -1;
    quint32 nBestWidth = 0;
    int nPos = 0;
    // A block needs at least its two size items.
    while (nPos + 2 <= vecData.size()) {
        const quint32 nWidth = vecData[nPos];
        const quint32 nHeight = vecData[nPos + 1];
        const qint64 nPixels = qint64(nWidth) * nHeight;
        // An empty size, or more pixels than the data still holds, ends the scan; a picture chosen
        // from an earlier block is still used.
        if (nWidth == 0 || nHeight == 0 || nPixels > vecData.size() - nPos - 2)
            break;
        const bool bBigEnough = nWidth >= quint32(nSize);
        const bool bBestBigEnough = nBest >= 0 && nBestWidth >= quint32(nSize);
        // For nSize 24 and widths 16, 48, 32: 16 is taken as the first, 48 replaces it because 16
        // is too small, and 32 replaces 48 because it is smaller but still wide enough.
        if (nBest < 0 || (bBigEnough && (!bBestBigEnough || nWidth < nBestWidth))
            || (!bBigEnough && !bBestBigEnough && nWidth > nBestWidth)) {
            nBest = nPos;
            nBestWidth = nWidth;
        }
        nPos += 2 + int(nPixels);
    }
    if (nBest < 0)
        return QImage();
    const int nWidth = int(vecData[nBest]);
    const int nHeight = int(vecData[nBest + 1]);
    QImage image(nWidth, nHeight, QImage::Format_ARGB32);
    for (int y = 0; y < nHeight; ++y) {
        QRgb *pLine = reinterpret_cast<QRgb *>(image.scanLine(y));
        // The pixels follow the two size items row by row without padding, so pixel x, y is at y *
        // nWidth + x.
        for (int x = 0; x < nWidth; ++x)
            pLine[x] = vecData[nBest + 2 + y * nWidth + x];
    }
    if (nWidth == nSize && nHeight == nSize)
        return image;
    // The result is nSize by nSize even for a picture that is not square, which is then stretched.
    return image.scaled(nSize, nSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

FullScreenWatcher *X11WindowSystem::createFullScreenWatcher(QObject *pParent)
{
    return new X11FullScreenWatcher(pParent);
}

qint64 X11WindowSystem::processId(WId nWindow) const
{
    const QVector<quint32> vecPid
        = m_pX->property32(xcb_window_t(nWindow), m_pX->atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 1);
    return vecPid.isEmpty() ? 0 : qint64(vecPid.first());
}

bool X11WindowSystem::isVisible(WId nWindow) const
{
    if (!m_pX->isValid() || nWindow == 0)
        return false;
    xcb_connection_t *pConn = m_pX->connection();
    xcb_get_window_attributes_reply_t *pReply = xcb_get_window_attributes_reply(
        pConn, xcb_get_window_attributes(pConn, xcb_window_t(nWindow)), nullptr);
    // Viewable means that the window and all its ancestors are mapped. Minimised windows are
    // tested separately, since a window manager may keep them mapped.
    const bool bViewable = pReply && pReply->map_state == XCB_MAP_STATE_VIEWABLE;
    free(pReply);
    return bViewable && !isMinimized(nWindow);
}

xcb_window_t X11WindowSystem::topLevelOf(xcb_window_t nWindow) const
{
    xcb_connection_t *pConn = m_pX->connection();
    xcb_window_t nCurrent = nWindow;
    // For a client inside a frame the second step finds the root as parent and returns the frame;
    // a direct child of the root returns itself. The bound keeps the walk finite if windows are
    // reparented meanwhile.
    for (int nDepth = 0; nDepth < 32; ++nDepth) {
        xcb_query_tree_reply_t *pTree = xcb_query_tree_reply(pConn, xcb_query_tree(pConn, nCurrent), nullptr);
        if (!pTree)
            return 0;
        const xcb_window_t nParent = pTree->parent;
        free(pTree);
        if (nParent == m_pX->root() || nParent == XCB_WINDOW_NONE)
            return nCurrent;
        nCurrent = nParent;
    }
    return nCurrent;
}

void X11WindowSystem::redirectOnce() const
{
    if (m_bRedirectTried)
        return;
    // Set before the first request, so a failed attempt is not repeated for each picture.
    m_bRedirectTried = true;
    xcb_connection_t *pConn = m_pX->connection();
    // A request of a missing extension would close the connection.
    const xcb_query_extension_reply_t *pComposite = xcb_get_extension_data(pConn, &xcb_composite_id);
    xcb_composite_query_version_reply_t *pVersion = pComposite && pComposite->present
        ? xcb_composite_query_version_reply(pConn, xcb_composite_query_version(pConn, 0, 4), nullptr)
        : nullptr;
    // Naming a window's pixmap, which windowPicture relies on, came with Composite 0.2.
    const bool bHas = pVersion && (pVersion->major_version > 0 || pVersion->minor_version >= 2);
    free(pVersion);
    if (!bHas)
        return;
    // Automatic redirection: the server keeps each top-level window's
    // picture whole and still draws the screen itself.
    xcb_generic_error_t *pError = xcb_request_check(pConn,
        xcb_composite_redirect_subwindows_checked(pConn, m_pX->root(), XCB_COMPOSITE_REDIRECT_AUTOMATIC));
    // The checked request waits for the server's verdict. On an error the flag stays false and
    // windowPicture reads from the window itself.
    m_bComposite = pError == nullptr;
    free(pError);
}

QImage X11WindowSystem::windowPicture(WId nWindow) const
{
    // Reading the image of a window that is not viewable fails with BadMatch, so such windows are
    // turned away here.
    if (!m_pX->isValid() || nWindow == 0 || !isVisible(nWindow))
        return QImage();
    redirectOnce();
    xcb_connection_t *pConn = m_pX->connection();
    const xcb_window_t nWin = xcb_window_t(nWindow);
    xcb_get_geometry_reply_t *pGeometry = xcb_get_geometry_reply(pConn, xcb_get_geometry(pConn, nWin), nullptr);
    if (!pGeometry)
        return QImage();
    const int nWidth = pGeometry->width, nHeight = pGeometry->height;
    free(pGeometry);
    // From the frame's kept picture, where the window lies in it; else from
    // the window itself (covered parts then show what covers them).
    xcb_drawable_t nSource = nWin;
    int x = 0, y = 0;
    xcb_pixmap_t nPixmap = 0;
    const xcb_window_t nTop = topLevelOf(nWin);
    if (m_bComposite && nTop) {
        xcb_translate_coordinates_reply_t *pPlace = xcb_translate_coordinates_reply(
            pConn, xcb_translate_coordinates(pConn, nWin, nTop, 0, 0), nullptr);
        if (pPlace) {
            // The id is chosen by the client; the pixmap it names belongs to this connection and
            // is freed after the image is read.
            nPixmap = xcb_generate_id(pConn);
            xcb_composite_name_window_pixmap(pConn, nTop, nPixmap);
            nSource = nPixmap;
            // The frame's picture starts at its border's outer corner.
            xcb_get_geometry_reply_t *pTopGeo
                = xcb_get_geometry_reply(pConn, xcb_get_geometry(pConn, nTop), nullptr);
            const int nBorder = pTopGeo ? pTopGeo->border_width : 0;
            free(pTopGeo);
            // Translated coordinates count from inside the border, the pixmap from outside it.
            // With a border of 2, a window at 5,25 in its frame is read from 7,27.
            x = pPlace->dst_x + nBorder;
            y = pPlace->dst_y + nBorder;
        }
        free(pPlace);
    }
    xcb_get_image_reply_t *pImage = xcb_get_image_reply(pConn,
        xcb_get_image(pConn, XCB_IMAGE_FORMAT_Z_PIXMAP, nSource, int16_t(x), int16_t(y), uint16_t(nWidth),
            uint16_t(nHeight), ~0u),
        nullptr);
    if (nPixmap)
        xcb_free_pixmap(pConn, nPixmap);
    QImage image;
    // Depths 24 and 32 are read as four bytes per pixel: a 100x50 window needs 20000 bytes. Other
    // depths or a shorter reply give a null image.
    if (pImage && (pImage->depth == 24 || pImage->depth == 32)
        && xcb_get_image_data_length(pImage) >= nWidth * nHeight * 4) {
        // The first QImage only borrows the reply's memory; copy() takes the pixels before the
        // reply is freed below.
        image = QImage(xcb_get_image_data(pImage), nWidth, nHeight, nWidth * 4, QImage::Format_RGB32).copy();
    }
    free(pImage);
    return image;
}

void X11WindowSystem::activate(WId nWindow)
{
    if (!m_pX->isValid() || nWindow == 0)
        return;
    xcb_connection_t *pConn = m_pX->connection();
    // _NET_ACTIVE_WINDOW from a pager (source 2): window managers restore a
    // minimised window and raise it.
    xcb_client_message_event_t event = {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = xcb_window_t(nWindow);
    event.type = m_pX->atom("_NET_ACTIVE_WINDOW");
    event.data.data32[0] = 2;
    event.data.data32[1] = XCB_CURRENT_TIME;
    // Sent to the root with the substructure masks, which is how the message reaches the window
    // manager rather than the window.
    xcb_send_event(pConn, 0, m_pX->root(),
        XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
        reinterpret_cast<const char *>(&event));
    // No reply is awaited here, so without the flush the request could stay in the output buffer.
    xcb_flush(pConn);
}
