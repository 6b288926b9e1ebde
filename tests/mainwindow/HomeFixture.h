#pragma once

// The home window as its tests build it over the fake engine: a stand-in
// shell, a raiser that records instead of raising, and the home window on
// the shell with the set-up steps a test asks for. A test class derives
// from it next to QObject and calls it from its own init and cleanup.

#include "HomeTestHost.h"

#include <memory>

class MainWindow;

class HomeFixture
{
public:
    // Set-up steps after the window is made, run in this order.
    enum Step {
        InitGameMenus = 0x01,
        InitAudioMenus = 0x02,
        ConnectMirrorManager = 0x04,
        InitCoreProperty = 0x08,
        EmbedInShell = 0x10, // the window's content laid into the shell, as the program shows it
        InitDefaultMode = 0x20,
    };
    static constexpr int kUsualSteps = InitGameMenus | InitCoreProperty | InitDefaultMode;

    // Once per test program: the preset menu's view installed, and no
    // quitting when the last window closes.
    static void initTestProgram();
    // The fake engine as it starts (one 1920 x 1080 display above a 40-pixel
    // panel, no devices), with the game tips taken as seen: they would open
    // by themselves once.
    static void resetEngine();
    // Every stored setting removed.
    static void clearStore();
    // The current preset's sources: display, system sound, microphone; no webcam.
    static void setSources(bool bDisplay, bool bSystem, bool bMic);

protected:
    HomeFixture();
    ~HomeFixture();

    // bRecordRaises: m_pRaiser stands in for the window raiser.
    void createHome(int nSteps = kUsualSteps, bool bRecordRaises = true);
    // The window, the shell, then the raiser.
    void destroyHome();

    std::unique_ptr<FakeShell> m_pShell;
    std::unique_ptr<MainWindow> m_pWindow;
    std::unique_ptr<RecordingRaiser> m_pRaiser;

private:
    void embedHome();
};
