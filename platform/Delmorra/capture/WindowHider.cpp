#include "WindowHider.h"

#include "RectList.h"
#include "ScreenGrabber.h"
#include "Utility/Log.h"

#include <cstdlib>
#include <iterator>
#include <cstring>
#include <unistd.h>
#include <xcb/composite.h>

namespace capture {

namespace {

template <typename T> struct Reply
{
    T *p = nullptr;
    explicit Reply(T *pReply)
        : p(pReply)
    {
    }
    ~Reply() { free(p); }
    Reply(const Reply &) = delete;
    Reply &operator=(const Reply &) = delete;
    T *operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};

xcb_atom_t atom(xcb_connection_t *c, const char *pszName)
{
    Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(strlen(pszName)), pszName), nullptr));
    return reply ? reply->atom : XCB_ATOM_NONE;
}

} // namespace

WindowHider::WindowHider(HiddenWindowsFn fnHidden)
    : m_fnHidden(std::move(fnHidden))
    , m_nOwnPid(uint32_t(getpid()))
{
}

void WindowHider::ensureRedirected(xcb_connection_t *c, xcb_window_t root)
{
    if (m_bRedirectTried)
        return;
    m_bRedirectTried = true;
    m_nPidAtom = atom(c, "_NET_WM_PID");
    m_nClientListAtom = atom(c, "_NET_CLIENT_LIST");
    Reply<xcb_composite_query_version_reply_t> version(xcb_composite_query_version_reply(
        c, xcb_composite_query_version(c, XCB_COMPOSITE_MAJOR_VERSION, XCB_COMPOSITE_MINOR_VERSION), nullptr));
    if (!version || (version->major_version == 0 && version->minor_version < 2)) {
        Log("Delmorra", 1, "hidden windows: no composition on this X server, they are filled");
        return;
    }
    // Automatic redirection keeps every top-level window's picture whole
    // (also where others cover it) and may be asked by several clients at
    // once; it ends with this connection.
    xcb_generic_error_t *err
        = xcb_request_check(c, xcb_composite_redirect_subwindows_checked(c, root, XCB_COMPOSITE_REDIRECT_AUTOMATIC));
    m_bComposite = err == nullptr;
    if (err)
        Log("Delmorra", 1, "hidden windows: redirection refused (error %d), they are filled", err->error_code);
    free(err);
}

xcb_window_t WindowHider::topLevelOf(xcb_connection_t *c, xcb_window_t root, xcb_window_t nWindow)
{
    const auto it = m_mapTopLevel.find(nWindow);
    if (it != m_mapTopLevel.end())
        return it->second;
    xcb_window_t nCurrent = nWindow;
    for (int nDepth = 0; nDepth < 32; ++nDepth) {
        Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, nCurrent), nullptr));
        if (!tree)
            return 0; // gone: asked again next time
        if (tree->parent == root || tree->parent == XCB_WINDOW_NONE)
            break;
        nCurrent = tree->parent;
    }
    m_mapTopLevel[nWindow] = nCurrent;
    return nCurrent;
}

uint32_t WindowHider::processOf(xcb_connection_t *c, xcb_window_t nWindow)
{
    const auto it = m_mapPid.find(nWindow);
    if (it != m_mapPid.end())
        return it->second;
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, nWindow, m_nPidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr));
    uint32_t nPid = 0;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply.p) >= 4)
        nPid = *static_cast<const uint32_t *>(xcb_get_property_value(reply.p));
    m_mapPid[nWindow] = nPid;
    return nPid;
}

std::set<xcb_window_t> WindowHider::hiddenTopLevels(
    xcb_connection_t *c, xcb_window_t root, const HiddenWindows &want)
{
    std::set<xcb_window_t> setHidden;
    for (const uint64_t nWindow : want.vecWindows) {
        if (const xcb_window_t nTop = topLevelOf(c, root, xcb_window_t(nWindow)))
            setHidden.insert(nTop);
    }
    if (!want.bOwnProcess)
        return setHidden;
    std::set<xcb_window_t> setLetIn;
    for (const uint64_t nWindow : want.vecLetIn) {
        if (const xcb_window_t nTop = topLevelOf(c, root, xcb_window_t(nWindow)))
            setLetIn.insert(nTop);
    }
    Reply<xcb_get_property_reply_t> list(xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, m_nClientListAtom, XCB_ATOM_WINDOW, 0, 1u << 12), nullptr));
    if (!list || list->format != 32)
        return setHidden;
    const auto *pClients = static_cast<const xcb_window_t *>(xcb_get_property_value(list.p));
    const int nClients = xcb_get_property_value_length(list.p) / 4;
    for (int i = 0; i < nClients; ++i) {
        if (processOf(c, pClients[i]) != m_nOwnPid)
            continue;
        const xcb_window_t nTop = topLevelOf(c, root, pClients[i]);
        if (nTop && !setLetIn.count(nTop))
            setHidden.insert(nTop);
    }
    return setHidden;
}

std::vector<WindowHider::TopWindow> WindowHider::stacking(xcb_connection_t *c, xcb_window_t root,
    const std::set<xcb_window_t> &setHidden, bool bOwnProcess, const std::set<xcb_window_t> &setLetIn)
{
    std::vector<TopWindow> vecStack;
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr));
    if (!tree)
        return vecStack;
    const xcb_window_t *pChildren = xcb_query_tree_children(tree.p);
    const int nChildren = xcb_query_tree_children_length(tree.p);
    // Asked all at once: one wait for the whole stack.
    std::vector<xcb_get_window_attributes_cookie_t> vecAttr(static_cast<size_t>(nChildren));
    std::vector<xcb_get_geometry_cookie_t> vecGeo(static_cast<size_t>(nChildren));
    for (int i = 0; i < nChildren; ++i) {
        vecAttr[size_t(i)] = xcb_get_window_attributes(c, pChildren[i]);
        vecGeo[size_t(i)] = xcb_get_geometry(c, pChildren[i]);
    }
    std::set<xcb_window_t> setChildren;
    for (int i = 0; i < nChildren; ++i) {
        setChildren.insert(pChildren[i]);
        Reply<xcb_get_window_attributes_reply_t> attr(xcb_get_window_attributes_reply(c, vecAttr[size_t(i)], nullptr));
        Reply<xcb_get_geometry_reply_t> geo(xcb_get_geometry_reply(c, vecGeo[size_t(i)], nullptr));
        if (!attr || !geo || attr->map_state != XCB_MAP_STATE_VIEWABLE || attr->_class == XCB_WINDOW_CLASS_INPUT_ONLY)
            continue;
        TopWindow w;
        w.nId = pChildren[i];
        w.rc = AreaRect{geo->x, geo->y, geo->width + 2 * geo->border_width, geo->height + 2 * geo->border_width};
        w.bHidden = setHidden.count(w.nId) != 0;
        // Menus and tips of this process are no clients; they go by their
        // process mark.
        if (!w.bHidden && bOwnProcess && attr->override_redirect && !setLetIn.count(w.nId))
            w.bHidden = processOf(c, w.nId) == m_nOwnPid;
        vecStack.push_back(w);
    }
    // Windows re-parented or gone since they were looked up are looked up
    // again.
    for (auto it = m_mapTopLevel.begin(); it != m_mapTopLevel.end();)
        it = setChildren.count(it->second) ? std::next(it) : m_mapTopLevel.erase(it);
    if (m_mapPid.size() > 4096)
        m_mapPid.clear();
    return vecStack;
}

void WindowHider::fill(const AreaRect &part, uint8_t *pData, int nStride, const FrameMapping &map)
{
    const int x0 = std::max(0, map.toFrameX(part.x)), y0 = std::max(0, map.toFrameY(part.y));
    const int x1 = std::min(map.nWidth, map.toFrameX(part.x + part.nWidth));
    const int y1 = std::min(map.nHeight, map.toFrameY(part.y + part.nHeight));
    for (int y = y0; y < y1; ++y) {
        uint32_t *pRow = reinterpret_cast<uint32_t *>(pData + size_t(y) * nStride);
        std::fill(pRow + x0, pRow + std::max(x0, x1), kFill);
    }
}

bool WindowHider::paintFrom(ScreenGrabber &grabber, const TopWindow &w, const AreaRect &part, uint8_t *pData,
    int nStride, const FrameMapping &map)
{
    const bool bOneToOne = map.nWidth == map.source.nWidth && map.nHeight == map.source.nHeight;
    if (!m_bComposite || !bOneToOne)
        return false;
    xcb_connection_t *c = grabber.connection();
    const xcb_pixmap_t nPixmap = xcb_generate_id(c);
    xcb_composite_name_window_pixmap(c, w.nId, nPixmap);
    uint8_t *pDst = pData + size_t(part.y - map.source.y) * nStride + size_t(part.x - map.source.x) * 4;
    const bool bOk = grabber.readDrawable(
        nPixmap, part.x - w.rc.x, part.y - w.rc.y, part.nWidth, part.nHeight, pDst, nStride);
    xcb_free_pixmap(c, nPixmap);
    return bOk;
}

bool WindowHider::apply(ScreenGrabber &grabber, uint8_t *pData, int nStride, const FrameMapping &map)
{
    m_vecLastHidden.clear();
    if (!m_fnHidden)
        return false;
    const HiddenWindows want = m_fnHidden();
    if (want.empty())
        return false;
    xcb_connection_t *c = grabber.connection();
    const xcb_window_t root = grabber.root();
    ensureRedirected(c, root);
    const std::set<xcb_window_t> setHidden = hiddenTopLevels(c, root, want);
    std::set<xcb_window_t> setLetIn;
    for (const uint64_t nWindow : want.vecLetIn)
        setLetIn.insert(xcb_window_t(nWindow));
    const std::vector<TopWindow> vecStack = stacking(c, root, setHidden, want.bOwnProcess, setLetIn);

    // Where a hidden window is seen: its rectangle less every shown window
    // above it.
    std::vector<AreaRect> vecSeen;
    for (size_t i = 0; i < vecStack.size(); ++i) {
        if (!vecStack[i].bHidden)
            continue;
        std::vector<AreaRect> vecParts{intersected(vecStack[i].rc, map.source)};
        for (size_t j = i + 1; j < vecStack.size() && !vecParts.empty(); ++j) {
            if (!vecStack[j].bHidden)
                vecParts = subtracted(vecParts, vecStack[j].rc);
        }
        for (const AreaRect &r : vecParts) {
            if (!isEmpty(r))
                vecSeen.push_back(r);
        }
    }
    if (vecSeen.empty())
        return false;
    m_vecLastHidden = vecSeen;

    // There the highest shown window below takes its place; the rest is
    // bare desktop.
    std::vector<AreaRect> vecLeft = vecSeen;
    for (size_t k = vecStack.size(); k-- > 0 && !vecLeft.empty();) {
        const TopWindow &w = vecStack[k];
        if (w.bHidden)
            continue;
        for (const AreaRect &r : vecLeft) {
            const AreaRect part = intersected(r, w.rc);
            if (!isEmpty(part) && !paintFrom(grabber, w, part, pData, nStride, map))
                fill(part, pData, nStride, map);
        }
        vecLeft = subtracted(vecLeft, w.rc);
    }
    for (const AreaRect &r : vecLeft)
        fill(r, pData, nStride, map);
    return true;
}

} // namespace capture
