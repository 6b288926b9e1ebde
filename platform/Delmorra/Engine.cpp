// Start and end of the engine, and its capture mode.

#include "engine/EngineApi.h"

#include "CameraWatcher.h"
#include "DisplayRegistry.h"
#include "EngineLog.h"
#include "EngineOptions.h"
#include "EngineState.h"
#include "EngineText.h"
#include "HardwareEncoderProbe.h"
#include "HiddenWindows.h"
#include "PulseWatcher.h"
#include "SelectionWindow.h"
#include "WindowCatcher.h"
#include "XConnection.h"

#include <QFile>

#include <cstdarg>
#include <string>

extern "C" {
#include <libavutil/log.h>
}

using namespace delmorra;

namespace {

// One watcher serves both scInit and scUninit. Its callback only queues the news, so program code
// does not run on the watcher's thread.
CameraWatcher &cameraWatcher()
{
    static CameraWatcher watcher(
        [] { EngineState::notify([](CDeviceNotifies *n) { n->OnCameraDeviceChanged(); }); });
    return watcher;
}

// FFmpeg's own messages: warnings and errors go to the engine's log; its
// chatter (x264's statistics after every recording) goes nowhere, rather
// than to the terminal that started the program.
void routeFfmpegLog(void *pContext, int nLevel, const char *pszFormat, va_list args)
{
    // FFmpeg's levels grow with verbosity: errors (16) and warnings (24) pass, information (32)
    // does not.
    if (nLevel > AV_LOG_WARNING)
        return;
    char szLine[1024];
    int nPrintPrefix = 1;
    av_log_format_line(pContext, nLevel, pszFormat, args, szLine, sizeof(szLine), &nPrintPrefix);
    std::string strLine(szLine);
    // engineLog() ends each line itself, so FFmpeg's own line ends would leave blank lines in the
    // log.
    while (!strLine.empty() && (strLine.back() == '\n' || strLine.back() == '\r'))
        strLine.pop_back();
    if (!strLine.empty())
        engineLog("ffmpeg: %s", strLine.c_str());
}

} // namespace

// Returns 0 when started or already running, 1 for a wrong interface version and 2 without an X
// server. In the last case the notifications and the camera and sound watchers are already set up,
// but the engine is not marked as running.
int scInit(const char16_t logFolder[kScFilePathLen], const char16_t resourceFolder[kScFilePathLen],
    CDeviceNotifies *notifies, const char16_t *pipeName, int reserved, int version)
{
    const QString logDir = fromEngineString(logFolder, kScFilePathLen);
    // Opened before any check, so that a refused start is logged too.
    openEngineLog(QFile::encodeName(logDir).toStdString());
    engineLog("scInit: log \"%s\", resources \"%s\", notifies %p, pipe \"%s\", %d, version %d",
        logDir.toUtf8().constData(), engineUtf8(resourceFolder, kScFilePathLen).c_str(),
        static_cast<void *>(notifies), engineUtf8(pipeName, kScNameLen).c_str(), reserved, version);
    if (version != kScInterfaceVersion) {
        engineLog("scInit: interface version %d is not %d", version, kScInterfaceVersion);
        return 1;
    }
    if (EngineState::isRunning()) {
        engineLog("scInit: already running, notifications go to the new interface");
        EngineState::setNotifies(notifies);
        return 0;
    }
    // Comes before the watchers start, because EngineState::notify() drops news while no interface
    // is set.
    EngineState::setNotifies(notifies);
    av_log_set_callback(&routeFfmpegLog);
    cameraWatcher().start();
    PulseWatcher::instance().start();
    if (!sharedXConnection()) {
        // Without a screen the program can still record sound.
        engineLog("scInit: no X server, screen capture unavailable");
        return 2;
    }
    DisplayRegistry::instance().startWatching();
    HardwareEncoderProbe::start();
    EngineState::setRunning(true);
    engineLog("scInit: started, %d display(s)", DisplayRegistry::instance().count());
    return 0;
}

// The order matters: the display watcher must be joined before the shared X connection closes,
// since its refresh() uses that connection. The watchers stop before the notifications end, and
// the log closes last so that the earlier steps can still write to it.
void scUninit()
{
    engineLog("scUninit");
    WindowCatcher::instance().stop();
    DisplayRegistry::instance().stopWatching();
    cameraWatcher().stop();
    PulseWatcher::instance().stop();
    EngineState::setNotifies(nullptr);
    EngineState::setRunning(false);
    resetEngineOptions();
    releaseKeptGrabber();
    SelectionWindow::releaseKept();
    closeSharedXConnection();
    closeEngineLog();
}

int scIsHighPerformanceMode()
{
    // Screen capture on X11 always takes the direct (shared-memory) path.
    return 1;
}

int scIsExtendedCaptureSupported()
{
    // Magnifier, scrolling and pop-up menu shots.
    return 1;
}

void scSetScreenCaptureMethod(int method)
{
    engineLog("scSetScreenCaptureMethod %d", method);
    // Only stored here; resetEngineOptions() puts it back to 0 in scUninit.
    updateEngineOptions([method](EngineOptions &o) { o.captureMethod = method; });
}
