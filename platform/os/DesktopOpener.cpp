/*
 * Hands local paths and addresses to the desktop and can show a file within its folder. Every
 * opening ends in openUrl(), which checks the address with isOpenable() and then goes through
 * DesktopLinkRouter::openQuietly(). showInFolder() first tries a file manager on the session bus
 * and falls back to opening the folder by that same route. Failures are logged and returned as
 * false.
 */
#include "os/DesktopOpener.h"

#include "Framework/YkProductInfo.h"
#include "Utility/Log.h"
#include "os/DesktopLinkRouter.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>

namespace {

DesktopOpener *g_pInstalled = nullptr;

// Asks a running file manager to show the item selected; false when there is
// none on the session bus or it refuses.
bool showItemsInFileManager(const QString &strPath)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString strService = "org.freedesktop.FileManager1";
    // Only a file manager that already holds the name is asked. Otherwise the caller falls back at
    // once instead of waiting on the bus.
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(strService))
        return false;
    QDBusMessage request = QDBusMessage::createMethodCall(
        strService, "/org/freedesktop/FileManager1", strService, "ShowItems");
    // The method takes a list of URIs, not paths, and a start-up id, which is left empty.
    request << QStringList{QUrl::fromLocalFile(strPath).toString()} << QString();
    // Blocks the calling thread for up to five seconds; a timeout comes back as an error message
    // and so counts as a refusal.
    const QDBusMessage reply = bus.call(request, QDBus::Block, 5000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

} // namespace

DesktopOpener *DesktopOpener::instance()
{
    static DesktopOpener real;
    return g_pInstalled ? g_pInstalled : &real;
}

void DesktopOpener::setInstance(DesktopOpener *pOpener)
{
    g_pInstalled = pOpener;
}

bool DesktopOpener::openPath(const QString &strPath)
{
    const QFileInfo info(strPath);
    if (strPath.isEmpty() || !info.exists()) {
        Log("DesktopOpener", 1, "cannot open missing %s", qUtf8Printable(strPath));
        return false;
    }
    return openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

bool DesktopOpener::isOpenable(const QUrl &url)
{
    if (!url.isValid() || url.isEmpty())
        return false;
    // Local files are settled here by existence alone, so they never reach the web and mail
    // checks.
    if (url.isLocalFile())
        return !url.toLocalFile().isEmpty() && QFileInfo::exists(url.toLocalFile());
    return YkProductInfo::isPlainWebAddress(url) || YkProductInfo::isPlainMailAddress(url);
}

bool DesktopOpener::openUrl(const QUrl &url)
{
    if (!isOpenable(url)) {
        Log("DesktopOpener", 1, "not opened: %s is no plain web or mail address nor a file",
            qUtf8Printable(url.toDisplayString(QUrl::RemoveQuery)));
        return false;
    }
    const bool bOpened = DesktopLinkRouter::openQuietly(url);
    if (!bOpened)
        Log("DesktopOpener", 1, "no program opened %s", qUtf8Printable(url.toString()));
    return bOpened;
}

bool DesktopOpener::showInFolder(const QString &strPath)
{
    const QFileInfo info(strPath);
    // For a missing /a/b/c.txt this opens /a/b if that is a folder, but climbs no higher. The test
    // for an empty path is needed because the absolute path of an empty name would lead to the
    // working directory.
    if (strPath.isEmpty() || !info.exists()) {
        // The file may be gone while its folder is still there.
        const QFileInfo folder(info.absolutePath());
        return !strPath.isEmpty() && folder.isDir() && openPath(folder.absoluteFilePath());
    }
    if (showItemsInFileManager(info.absoluteFilePath()))
        return true;
    // For a folder such as /home/u/Docs this opens /home/u.
    return openPath(info.absolutePath());
}
