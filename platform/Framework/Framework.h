#pragma once

#include <QString>

class QWidget;
class YkApplicationUpdate;

// Process-wide entry points of the application framework: start-up gates,
// services, the log hook and small machine facts. Every member is static so
// that start-up code can call it before any window exists.
class Framework
{
public:
    // Hook for the framework's own log lines; the program installs a function
    // that writes one narrow text into its log.
    typedef void (*LogFunction)(const char *text);
    static LogFunction m_pLog;

    // Callback of a forced update check (unused on this platform).
    typedef void (*UpdateCallback)(int state);

    // First call of the program: names the application, prepares the
    // product's folders and loads product information.
    static bool init(int flags, int argc, char **argv);
    // Last call: stops the framework's services.
    static void uninit();
    static bool isInited();
    // Starts the framework's background services (update service).
    static void startService();
    static bool isServiceStarted();

    // True would mean "this start only opens a web page"; never the case here.
    static bool isAppUsedToPopUrl();
    // True: no mandatory update is pending, start-up goes on.
    static bool forceUpdatedCheck(UpdateCallback callback = nullptr);

    static void setAboutIcnShow(bool show);
    static bool isAboutIcnShow();

    // Gives a list or frame the framework's look: styled background, no
    // frame, dynamic property "ykCustomized" for the skin, re-polished.
    // Built into the window library (FrameworkUi).
    static bool customizeWidgetStyle(QWidget *widget);

    static YkApplicationUpdate *applicationUpdate();

    // A stable identifier of this machine: a salted hash of the system's
    // machine id (never the id itself), zero-terminated, at most 259 chars.
    static bool getMachineID(char buffer[260]);

    // Writes one line through m_pLog (or the program log when no hook is set).
    static void log(const char *format, ...) __attribute__((format(printf, 1, 2)));

private:
    static bool s_bInited;
    static bool s_bServiceStarted;
    static bool s_bAboutIcnShow;
};
