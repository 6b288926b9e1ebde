#pragma once

// The engine's standing connection to the sound server. It follows the
// server's outputs, inputs and defaults (subscription) and reports changes
// to the program's device notifications; it carries the peak-detecting
// streams of the level meters, and it loads and unloads the built-in
// speaker (a null sink), loading it again when the server restarts.
// The connection is made again whenever the server goes away.
// Reports leave through a callback thread of the watcher's own, never from
// inside the sound server's callbacks.

#include "engine/EngineCallbacks.h"

#include <atomic>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

struct pa_context;
struct pa_threaded_mainloop;
struct pa_time_event;

namespace delmorra {

class CallbackThread;

// The live peak of one source, filled by the watcher's thread.
class PeakLevel
{
public:
    float peak() const { return m_fPeak.load(); }
    void set(float fPeak);
    // The source went away: the peak is 0 until a new stream reports.
    void lose();
    // Called on the watcher's thread with every new peak, or with -1 when
    // the source went away, so that a view need not poll; once cleared (an
    // empty function) no call is running or will come.
    void setListener(std::function<void(float)> listener);

private:
    std::atomic<float> m_fPeak{0.0f};
    std::mutex m_mutex;
    std::function<void(float)> m_listener;
};

class PulseWatcher
{
public:
    static PulseWatcher &instance();

    // Connects and starts watching; harmless when running.
    void start();
    // Disconnects; no report follows once it returns.
    void stop();

    // A peak stream on the chosen output's monitor (bSystem) or the chosen
    // input; it follows device changes. onLost is called (on the callback
    // thread) when no device is left to meter. Null when not connected.
    std::shared_ptr<PeakLevel> openPeak(bool bSystem, std::function<void()> onLost);
    void closePeak(const std::shared_ptr<PeakLevel> &level);
    // The program chose another device: the meters move to it.
    void followSelection();

    // The built-in speaker: 0 none, 1 two channels, 2 six channels.
    int virtualSpeakerMode();
    // Every request reports exactly once through done (result 0 = done).
    void installVirtualSpeaker(int nMode, std::function<void(int)> done);
    void uninstallVirtualSpeaker(std::function<void(int)> done);

    static const char *virtualSinkName();

private:
    struct Peak;
    struct Request;

    PulseWatcher();

    // All below run on the mainloop's thread (or with it locked).
    void connectContext();
    void onContextState();
    void onReady();
    void scheduleReconnect();
    void onSubscription(int nFacility, int nType, uint32_t nIndex);
    void refreshServer(bool bReport);
    void refreshSinks(bool bReport);
    void refreshSources(bool bReport);
    void reportDefaultStates();
    void ensureVirtualSpeaker();
    void loadVirtualSpeaker(int nMode, std::function<void(int)> done);
    void unloadVirtualSpeaker(std::function<void(int)> done);
    void finishRequest(const std::function<void(int)> &done, int nResult);
    // Requests waiting for the server; all fail when the connection breaks.
    int addPending(std::function<void(int)> done);
    void finishPending(int nId, int nResult);
    std::string peakSource(bool bSystem) const;
    void connectPeak(Peak &peak);
    void disconnectPeak(Peak &peak);
    void reconnectPeaks();
    // Keeps the stream of a system sound meter the program let go a while
    // (see kLingerMs in the source); ends every such stream now.
    void linger(const std::shared_ptr<Peak> &peak);
    void endLingering();
    void notify(const std::function<void(CDeviceNotifies *)> &call);

    static int savedMode();
    static void saveMode(int nMode);

    pa_threaded_mainloop *m_pLoop = nullptr;
    pa_context *m_pContext = nullptr;
    // The one pending attempt to connect again; a failure may be reported
    // twice (by the state callback and by the connect call itself), and
    // each must not add another attempt.
    pa_time_event *m_pReconnect = nullptr;
    std::unique_ptr<CallbackThread> m_pReports;
    bool m_bRunning = false;
    bool m_bReady = false;

    std::string m_strDefaultSink, m_strDefaultSource;
    std::map<std::string, std::string> m_mapSinkMonitors; // sink name -> its monitor source
    std::map<std::string, int> m_mapSinkChannels;
    std::map<std::string, uint32_t> m_mapSinkModules;
    std::set<std::string> m_setInputs; // sources that are not monitors
    std::map<uint32_t, std::string> m_mapSourceIndex; // every source's index -> name
    std::map<uint32_t, std::string> m_mapSinkIndex;
    int m_nRenderState = 0, m_nCaptureState = 0;
    bool m_bVirtualBusy = false;
    // The built-in speaker is looked for once the connection's first list of
    // outputs has come (before it, the speaker would seem missing).
    bool m_bCheckVirtual = false;
    std::map<int, std::function<void(int)>> m_mapPending;
    int m_nLastRequest = 0;

    std::set<std::shared_ptr<Peak>> m_setPeaks;
    std::list<std::shared_ptr<Peak>> m_listLingering;
};

} // namespace delmorra
