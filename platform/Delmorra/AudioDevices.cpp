// Sound levels, meters and the built-in speaker. (The device lists and
// choices are in AudioDeviceApi.cpp.)

#include "engine/EngineApi.h"

#include "EngineLog.h"
#include "EngineOptions.h"
#include "EngineText.h"
#include "LedMeterWindow.h"
#include "PulseWatcher.h"

#include <QApplication>
#include <QThread>

#include <memory>
#include <mutex>

#include <cstring>

using namespace delmorra;

// The change is passed as a function that touches a single field, so the other engine options keep
// their values. The pitch and microphone setters work the same way.
void scSetSystemSoundVolume(int level)
{
    updateEngineOptions([level](EngineOptions &o) { o.systemSoundVolume = level; });
}

void scSetMicrophoneVolume(int level)
{
    updateEngineOptions([level](EngineOptions &o) { o.microphoneVolume = level; });
}

void scSetMicrophonePitch(int pitch)
{
    updateEngineOptions([pitch](EngineOptions &o) { o.microphonePitch = pitch; });
}

int scIsVirtualAudioDeviceInstalled()
{
    return PulseWatcher::instance().virtualSpeakerMode();
}

// The caller waits for the result with a modal dialog, so every request
// reports, failures included.
void scInstallVirtualAudioDevice(CVadInstallCallback *callback, int channelMode, int reserved)
{
    engineLog("scInstallVirtualAudioDevice %d", channelMode);
    // The callback is captured as a plain pointer, so the program must keep it alive until the
    // result has been reported. With a null callback the result is only logged.
    PulseWatcher::instance().installVirtualSpeaker(channelMode, [callback](int result) {
        engineLog("scInstallVirtualAudioDevice: %d", result);
        if (callback)
            callback->OnInstallCompleted(result);
    });
}

void scUninstallVirtualAudioDevice(CVadUninstallCallback *callback)
{
    engineLog("scUninstallVirtualAudioDevice");
    // As with the installation, the callback has to stay alive until the result arrives.
    PulseWatcher::instance().uninstallVirtualSpeaker([callback](int result) {
        engineLog("scUninstallVirtualAudioDevice: %d", result);
        if (callback)
            callback->OnUninstallCompleted(result);
    });
}

namespace {

// kind 1: the chosen output's monitor; 0: the chosen input.
class PeakMeter : public CPeakMeter
{
public:
    explicit PeakMeter(std::shared_ptr<PeakLevel> level)
        : m_level(std::move(level))
    {
    }
    // Ends the object's life: the level is handed back to the watcher and the meter deletes
    // itself, so the pointer must not be used afterwards.
    void Release() override
    {
        PulseWatcher::instance().closePeak(m_level);
        delete this;
    }
    float GetPeak() override { return m_level->peak(); }

private:
    std::shared_ptr<PeakLevel> m_level;
};

// The program's error callback while the source lives; cleared by Release so
// that a report already on its way goes nowhere.
struct ErrorTarget
{
    std::mutex mutex;
    CWaveletMeterSourceCallback *pCallback = nullptr;

    // The callback runs with the mutex held, which makes clear() wait for a report in progress.
    // OnError must therefore not release the source on the same thread, since that would lock this
    // mutex a second time.
    void report(ScHResult hr)
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (pCallback)
            pCallback->OnError(hr);
    }
    // Once this returns, no OnError call is running and none can start.
    void clear()
    {
        std::lock_guard<std::mutex> lock(mutex);
        pCallback = nullptr;
    }
};

class WaveletMeterSource : public CWaveletMeterSource, public CWaveletMeterView
{
public:
    // The members are initialised in the order of their declaration, so m_level takes its copy of
    // the pointer before level is moved into the window. Reordering the members would leave
    // m_level empty.
    WaveletMeterSource(
        ScWindow mainWindow, std::shared_ptr<PeakLevel> level, std::shared_ptr<ErrorTarget> target)
        : m_level(level)
        , m_target(std::move(target))
        , m_window(mainWindow, std::move(level))
    {
    }
    // The window manager may place a new window itself: it is put at the
    // corner again once shown.
    void show(ScPoint corner)
    {
        Move(corner);
        m_window.show();
        Move(corner);
    }
    void Release() override
    {
        // Error reports are cut off first, so that none reaches the program while the level is
        // closed and the window destroyed.
        m_target->clear();
        PulseWatcher::instance().closePeak(m_level);
        delete this;
    }
    // Source and view are one object, so the view needs no release of its own and becomes invalid
    // with the source's Release.
    CWaveletMeterView *GetMeterView() override { return this; }
    void Move(ScPoint screenPos) override { m_window.move(screenPos.x, screenPos.y); }
    void SetColor(int index, ScColor color) override { m_window.setColor(index, color); }

private:
    std::shared_ptr<PeakLevel> m_level;
    std::shared_ptr<ErrorTarget> m_target;
    LedMeterWindow m_window;
};

} // namespace

EngineObjectPtr<CPeakMeter> scCreatePeakMeter(int kind)
{
    // Here kind 1 selects the output; scCreateWaveletMeterSource below uses 0 for it. No error
    // handler is given, so this meter does not report a lost device.
    std::shared_ptr<PeakLevel> level = PulseWatcher::instance().openPeak(kind == 1, nullptr);
    if (!level) {
        engineLog("scCreatePeakMeter %d: no sound server", kind);
        return {};
    }
    return EngineObjectPtr<CPeakMeter>(new PeakMeter(level));
}

EngineObjectPtr<CWaveletMeterSource> scCreateWaveletMeterSource(ScWindow mainWindow, ScPoint screenCorner,
    CWaveletMeterSourceCallback *callback, int kind, ScHResult *result)
{
    // Failure is set up front, so the early returns below need not set it; only the end of the
    // function changes it to kHrOk.
    if (result)
        *result = kHrFail;
    // The source owns a window, which Qt allows only with a QApplication and on its thread. The
    // cast also yields null when there is no application object, which keeps the second test from
    // using a null pointer.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())
        || QThread::currentThread() != QCoreApplication::instance()->thread()) {
        engineLog("scCreateWaveletMeterSource %d: not on the program's window thread", kind);
        return {};
    }
    // The target is complete before the level is opened, so an error reported straight away
    // already finds the callback.
    auto target = std::make_shared<ErrorTarget>();
    target->pCallback = callback;
    // The lambda shares ownership of the target, so a report arriving after the source was deleted
    // still finds a live object, with its callback cleared.
    std::shared_ptr<PeakLevel> level
        = PulseWatcher::instance().openPeak(kind == 0, [target] { target->report(kHrAudioDeviceInvalidated); });
    if (!level) {
        engineLog("scCreateWaveletMeterSource %d: no sound server", kind);
        return {};
    }
    auto *source = new WaveletMeterSource(mainWindow, level, target);
    source->show(screenCorner);
    if (result)
        *result = kHrOk;
    return EngineObjectPtr<CWaveletMeterSource>(source);
}

EngineObjectPtr<CAuditionTest> scCreateAuditionTest(CAuditionCallback *callback)
{
    engineLog("scCreateAuditionTest: not available");
    return {};
}
