#include "os/DesktopLinkRouter.h"

#include "os/DesktopOpener.h"
#include "Utility/Log.h"

#include <QDesktopServices>
#include <QStringList>

namespace {

DesktopLinkRouter *g_pRouter = nullptr;

const QStringList &routedSchemes()
{
    static const QStringList lstSchemes{"http", "https", "mailto", "file"};
    return lstSchemes;
}

} // namespace

DesktopLinkRouter::DesktopLinkRouter(Notice fnNoProgram)
    : m_fnNoProgram(std::move(fnNoProgram))
{
}

void DesktopLinkRouter::install(Notice fnNoProgram)
{
    uninstall();
    g_pRouter = new DesktopLinkRouter(std::move(fnNoProgram));
    for (const QString &strScheme : routedSchemes())
        QDesktopServices::setUrlHandler(strScheme, g_pRouter, "open");
}

void DesktopLinkRouter::uninstall()
{
    if (!g_pRouter)
        return;
    for (const QString &strScheme : routedSchemes())
        QDesktopServices::unsetUrlHandler(strScheme);
    delete g_pRouter;
    g_pRouter = nullptr;
}

bool DesktopLinkRouter::isInstalled()
{
    return g_pRouter != nullptr;
}

bool DesktopLinkRouter::openQuietly(const QUrl &url)
{
    if (!g_pRouter)
        return QDesktopServices::openUrl(url);
    // Through Qt, which hands it to open() below while a handler is set for
    // its scheme (a test's own catcher may be set instead).
    g_pRouter->m_bQuiet = true;
    g_pRouter->m_bLastOpened = false;
    const bool bHandled = QDesktopServices::openUrl(url);
    const bool bRouted = g_pRouter->m_bQuiet == false;
    g_pRouter->m_bQuiet = false;
    return bRouted ? g_pRouter->m_bLastOpened : bHandled;
}

void DesktopLinkRouter::tellNoProgram(const QUrl &url)
{
    if (g_pRouter && g_pRouter->m_fnNoProgram)
        g_pRouter->m_fnNoProgram(url);
}

void DesktopLinkRouter::open(const QUrl &url)
{
    const bool bQuiet = m_bQuiet;
    m_bQuiet = false;
    if (!DesktopOpener::isOpenable(url)) {
        Log("DesktopOpener", 1, "not opened: %s is no plain web or mail address nor a file",
            qUtf8Printable(url.toDisplayString(QUrl::RemoveQuery)));
        m_bLastOpened = false;
        return;
    }
    m_bLastOpened = launch(url);
    if (!m_bLastOpened && !bQuiet && m_fnNoProgram)
        m_fnNoProgram(url);
}

bool DesktopLinkRouter::launch(const QUrl &url)
{
    // Called again from inside its handler, Qt opens the address the
    // desktop's way (xdg-open and the like): false when it found none.
    return QDesktopServices::openUrl(url);
}
