#pragma once

#include <QString>
#include <QUrl>

// Opens files, folders and addresses with the desktop's chosen program, and
// shows a file in its folder. Nothing goes through a shell. Only existing
// local files and plain web and mail addresses are opened (isOpenable).
// These calls do not tell the user when nothing could open the item: the
// caller does (DesktopLinkRouter::tellNoProgram says it the program's way).
//
// Virtual so that a test can install a stand-in with setInstance().
class DesktopOpener
{
public:
    virtual ~DesktopOpener() = default;

    static DesktopOpener *instance();
    static void setInstance(DesktopOpener *pOpener);

    // A local file or folder with its default program. False when it does not
    // exist or no program could be started.
    virtual bool openPath(const QString &strPath);
    // An address (web page, mail) with the desktop's handler.
    virtual bool openUrl(const QUrl &url);
    // An existing local file or folder, an http(s) address with a host and
    // no user name, or a mailto address of one recipient with at most a
    // subject and a body (no attachment nor other instruction).
    static bool isOpenable(const QUrl &url);
    // The folder that holds the path, with the file selected when the file
    // manager offers that (org.freedesktop.FileManager1); otherwise the
    // folder is simply opened. A folder path opens its parent.
    virtual bool showInFolder(const QString &strPath);

protected:
    DesktopOpener() = default;
};
