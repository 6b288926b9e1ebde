#pragma once

#include "app/StartupSwitches.h"

#include <QElapsedTimer>
#include <QString>
#include <memory>

class MainWindowBase;
class QProcess;
class TerminationWatcher;

// The life of the application inside the main library: framework, command
// line, single instance, language, font, skin, splash, logs, engine and the
// shell window, the event loop, and the teardown in reverse.
class AppStartup
{
public:
    AppStartup(int argc, char **argv);
    ~AppStartup();

    // The entry function's result: 0 when the call handed work on or stopped
    // early, kResultNoProductIdentity when the product file beside the
    // program names no product, else the event loop's exit code (741 asks
    // for a restart).
    int run();

    static const int kResultNoProductIdentity = 2;

    // Hands the lower libraries the program's statistics front and feedback
    // form (part of run(); callable alone).
    static void connectServiceHooks();

private:
    bool hasProductIdentity();
    bool relaunchForTask();
    bool refuseSecondInstance();
    void prepareFrameworkLevel();
    void chooseFont();
    void startSplash();
    void applyFont();
    void checkDesktopComposition();
    void initEngine();
    void showShell(MainWindowBase &shell);
    void waitForSplash();
    int runShell(MainWindowBase &shell);
    void teardown();
    void quitFrameworkEarly();

    int m_nArgc;
    char **m_ppArgv;
    StartupSwitches m_switches;
    QString m_strFontFamily;
    bool m_bRelaunchFailed = false;
    QProcess *m_pSplash = nullptr;
    QElapsedTimer m_timerSplash;
    std::unique_ptr<TerminationWatcher> m_pTermination;
};
