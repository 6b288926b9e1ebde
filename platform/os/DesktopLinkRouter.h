#pragma once

#include <QObject>
#include <QUrl>

#include <functional>

// Takes every web, mail and file address the program hands to the desktop
// through Qt (a link in a text, a menu entry, DesktopOpener), so that one
// place checks it (DesktopOpener::isOpenable) and tells the user when the
// desktop has no program to open it.
class DesktopLinkRouter : public QObject
{
    Q_OBJECT
public:
    using Notice = std::function<void(const QUrl &)>;

    // Routes the schemes here; fnNoProgram is called, on the GUI thread,
    // with an address that no program could be started for.
    static void install(Notice fnNoProgram);
    static void uninstall();
    static bool isInstalled();

    // Opens through the desktop without the notice, for a caller that tells
    // the user itself; true when a program was started.
    static bool openQuietly(const QUrl &url);
    // The notice for an address that the caller could not open.
    static void tellNoProgram(const QUrl &url);

public slots:
    void open(const QUrl &url);

private:
    explicit DesktopLinkRouter(Notice fnNoProgram);
    // The desktop's own opening, past the routing.
    bool launch(const QUrl &url);

    Notice m_fnNoProgram;
    bool m_bQuiet = false;
    bool m_bLastOpened = false;
};
