#include "UntrustedParts.h"

#include "RectList.h"

#include <cstdlib>
#include <xcb/damage.h>

namespace capture {

void UntrustedParts::init(xcb_connection_t *c)
{
    if (m_bInit)
        return;
    m_bInit = true;
    const xcb_query_extension_reply_t *ext = xcb_get_extension_data(c, &xcb_damage_id);
    if (!ext || !ext->present)
        return;
    xcb_damage_query_version_reply_t *version = xcb_damage_query_version_reply(
        c, xcb_damage_query_version(c, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION), nullptr);
    m_bDamage = version != nullptr;
    m_nFirstEvent = ext->first_event;
    free(version);
}

void UntrustedParts::mark(xcb_connection_t *c, xcb_window_t nWindow, int nBorder,
    const std::vector<AreaRect> &vecPlaces, const std::vector<AreaRect> &vecCovered)
{
    std::vector<AreaRect> vecParts;
    for (const AreaRect &place : vecPlaces) {
        // The border is the server's to paint; the inside is the window's.
        const AreaRect inside{place.x + nBorder, place.y + nBorder, place.nWidth - 2 * nBorder,
            place.nHeight - 2 * nBorder};
        for (const AreaRect &covered : vecCovered)
            addTo(vecParts, shifted(intersected(inside, covered), -inside.x, -inside.y));
    }
    if (vecParts.empty())
        return;
    Window &w = m_mapWindows[nWindow];
    if (m_bDamage && !w.nDamage) {
        // Before the repaint is asked: the repaint itself is reported.
        w.nDamage = xcb_generate_id(c);
        w.nCreated = xcb_damage_create(c, w.nDamage, nWindow, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES).sequence;
    }
    for (const AreaRect &part : vecParts) {
        addTo(w.vecParts, part);
        addTo(w.vecMarkedNow, part);
    }
    askRepaint(c, nWindow, vecParts);
}

void UntrustedParts::askRepaint(xcb_connection_t *c, xcb_window_t nWindow, const std::vector<AreaRect> &vecParts)
{
    // The window and the windows right in it (a frame's client) may have
    // drawn before the reports began: they draw those parts again (just
    // shown or resized, they draw anyway).
    for (const AreaRect &part : vecParts)
        xcb_clear_area(c, 1, nWindow, int16_t(part.x), int16_t(part.y), uint16_t(part.nWidth), uint16_t(part.nHeight));
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c, xcb_query_tree(c, nWindow), nullptr);
    if (!tree)
        return;
    const xcb_window_t *pChildren = xcb_query_tree_children(tree);
    const int nChildren = xcb_query_tree_children_length(tree);
    std::vector<xcb_get_geometry_cookie_t> vecGeo;
    for (int i = 0; i < nChildren; ++i)
        vecGeo.push_back(xcb_get_geometry(c, pChildren[i]));
    for (int i = 0; i < nChildren; ++i) {
        xcb_get_geometry_reply_t *geo = xcb_get_geometry_reply(c, vecGeo[size_t(i)], nullptr);
        if (!geo)
            continue;
        const AreaRect inside{geo->x + geo->border_width, geo->y + geo->border_width, geo->width, geo->height};
        for (const AreaRect &part : vecParts) {
            const AreaRect r = shifted(intersected(part, inside), -inside.x, -inside.y);
            if (!isEmpty(r))
                xcb_clear_area(c, 1, pChildren[i], int16_t(r.x), int16_t(r.y), uint16_t(r.nWidth), uint16_t(r.nHeight));
        }
        free(geo);
    }
    free(tree);
}

bool UntrustedParts::take(const xcb_generic_event_t *e)
{
    if (!m_bDamage || (e->response_type & 0x7f) != m_nFirstEvent + XCB_DAMAGE_NOTIFY)
        return false;
    const auto *ev = reinterpret_cast<const xcb_damage_notify_event_t *>(e);
    const auto it = m_mapWindows.find(ev->drawable);
    // The report's creation reports the whole window, drawn or not.
    if (it == m_mapWindows.end() || e->full_sequence == it->second.nCreated)
        return true;
    const AreaRect drawn{ev->area.x, ev->area.y, ev->area.width, ev->area.height};
    if (int32_t(e->full_sequence - m_nGrab) >= 0)
        m_vecLate.emplace_back(ev->drawable, drawn);
    else
        it->second.vecParts = subtracted(it->second.vecParts, drawn);
    return true;
}

void UntrustedParts::settle()
{
    for (const auto &late : m_vecLate) {
        const auto it = m_mapWindows.find(late.first);
        if (it != m_mapWindows.end())
            it->second.vecParts = subtracted(it->second.vecParts, late.second);
    }
    m_vecLate.clear();
    // The drawing reported with this picture came before the parts marked
    // since (a window raised reports what it uncovers as drawn, and is
    // marked again for it): those parts still wait for a drawing.
    for (auto &window : m_mapWindows) {
        for (const AreaRect &part : window.second.vecMarkedNow)
            addTo(window.second.vecParts, part);
        window.second.vecMarkedNow.clear();
    }
}

std::vector<AreaRect> UntrustedParts::of(xcb_window_t nWindow, int nBorder, const AreaRect &rcNow) const
{
    const auto it = m_mapWindows.find(nWindow);
    if (it == m_mapWindows.end())
        return {};
    std::vector<AreaRect> vecParts;
    for (const AreaRect &part : it->second.vecParts)
        vecParts.push_back(shifted(part, rcNow.x + nBorder, rcNow.y + nBorder));
    return vecParts;
}

void UntrustedParts::keepOnly(xcb_connection_t *c, const std::set<xcb_window_t> &setLive)
{
    for (auto it = m_mapWindows.begin(); it != m_mapWindows.end();) {
        if (setLive.count(it->first) && !it->second.vecParts.empty()) {
            ++it;
            continue;
        }
        // A window gone took its report along: the error that says so is
        // let go with the other events.
        if (it->second.nDamage)
            xcb_damage_destroy(c, it->second.nDamage);
        it = m_mapWindows.erase(it);
    }
}

} // namespace capture
