/*
 * Reads two text colours from the skin once, at construction; a missing one gets a fixed value, so
 * neither is ever empty.
 */
#include "Framework/YkLumvey.h"

#include "Framework/YkResourceMgr.h"

YkLumvey::YkLumvey(QObject *parent)
    : QObject(parent)
{
    const YkResourceMgr *mgr = YkResourceMgr::instance();
    m_strMessageColor = mgr->skinValue("splashMessageColor");
    m_strVersionColor = mgr->skinValue("splashVersionColor");
    if (m_strMessageColor.isEmpty())
        m_strMessageColor = "#ffffff";
    if (m_strVersionColor.isEmpty())
        m_strVersionColor = "#c8c8c8";
}
