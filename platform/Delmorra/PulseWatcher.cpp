/*
 * Mirrors the sound server's sinks, sources and defaults over one PulseAudio connection, and runs
 * the level meters and a virtual speaker on it. When the context is ready it subscribes and asks
 * for the lists; each answer replaces the stored maps, and a change is reported and moves the
 * meters to the right source. A lost connection is tried again on a timer. The maps, meters and
 * pending requests are touched in loop callbacks, which hold the loop's lock, or by methods that
 * take it. Device notices are posted to m_pReports rather than run on the loop.
 */
#include "PulseWatcher.h"

#include "CallbackThread.h"
#include "EngineLog.h"
#include "EngineState.h"
#include "PeakStream.h"
#include "SoundDevices.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <pulse/pulseaudio.h>

#include <cmath>
#include <sys/time.h>

namespace delmorra {

namespace {

const char *const kVirtualSink = "quellar_virtual_speaker";
const char *const kVirtualDescription = "Quellar Virtual Audio Device";
constexpr int kReconnectMs = 1000;
// A meter of the system sound keeps its output rendering only a fragment
// ahead of what it plays (a player alone has it render up to two seconds
// ahead, and an output's monitor hands a new stream nothing it rendered
// before). The program takes its meters away just before it makes a
// recorder: the stream stays this long after, so that the recording's own
// stream finds the output close behind and has its sound from the start.
constexpr int kLingerMs = 3000;

// The argument of a module-null-sink of 2 (mode 1) or 6 (mode 2) channels.
std::string nullSinkArguments(int nMode)
{
    const char *map = nMode == 2 ? "front-left,front-right,front-center,lfe,rear-left,rear-right"
                                 : "front-left,front-right";
    return std::string("sink_name=") + kVirtualSink + " channels=" + (nMode == 2 ? "6" : "2")
        + " channel_map=" + map + " sink_properties='device.description=\"" + kVirtualDescription + "\"'";
}

QString modeFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Tessaryn/virtual-speaker");
}

// Runs fn on the mainloop's thread callbacks with the watcher; the heap
// object carries what a query gathers.
template <class T> struct Query
{
    PulseWatcher *pWatcher;
    T data;
    std::function<void(PulseWatcher *, T &)> done;
};

} // namespace

// The listener runs with m_mutex held, so once setListener() returns, the old listener neither
// runs nor will run again. A listener must not call setListener() on the same level, as the mutex
// is not recursive.
void PeakLevel::set(float fPeak)
{
    m_fPeak = fPeak;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_listener)
        m_listener(fPeak);
}

// The stored peak falls to 0, but the listener gets -1: the stream's peaks run from 0 to 1, so it
// can tell a lost source from silence.
void PeakLevel::lose()
{
    m_fPeak = 0.0f;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_listener)
        m_listener(-1.0f);
}

void PeakLevel::setListener(std::function<void(float)> listener)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_listener = std::move(listener);
}

struct PulseWatcher::Peak
{
    bool bSystem = false;
    std::function<void()> onLost;
    // Declared before pStream, so it is destroyed after it: the stream's callback holds a raw
    // pointer to this level.
    std::shared_ptr<PeakLevel> level = std::make_shared<PeakLevel>();
    std::unique_ptr<PeakStream> pStream;
    std::string strSource;
    // Set once onLost has been posted, so that further list changes without a source do not post
    // it again; finding a source clears it.
    bool bLostTold = false;
    // While it lingers after its meter went (see kLingerMs): its end.
    pa_time_event *pLingerEnd = nullptr;
};

PulseWatcher &PulseWatcher::instance()
{
    static PulseWatcher watcher;
    return watcher;
}

PulseWatcher::PulseWatcher() = default;

const char *PulseWatcher::virtualSinkName()
{
    return kVirtualSink;
}

void PulseWatcher::start()
{
    if (m_bRunning)
        return;
    m_pReports = std::make_unique<CallbackThread>();
    m_pLoop = pa_threaded_mainloop_new();
    pa_threaded_mainloop_set_name(m_pLoop, "DelmorraPulse");
    pa_threaded_mainloop_lock(m_pLoop);
    m_bRunning = true;
    connectContext();
    pa_threaded_mainloop_unlock(m_pLoop);
    pa_threaded_mainloop_start(m_pLoop);
}

void PulseWatcher::stop()
{
    if (!m_bRunning)
        return;
    pa_threaded_mainloop_lock(m_pLoop);
    m_bRunning = false;
    for (const std::shared_ptr<Peak> &peak : m_setPeaks)
        disconnectPeak(*peak);
    m_setPeaks.clear();
    endLingering();
    if (m_pContext) {
        // Disconnecting changes the context's state, which would call onContextState() and
        // schedule a reconnection, so the callbacks go first.
        pa_context_set_state_callback(m_pContext, nullptr, nullptr);
        pa_context_set_subscribe_callback(m_pContext, nullptr, nullptr);
        pa_context_disconnect(m_pContext);
        pa_context_unref(m_pContext);
        m_pContext = nullptr;
    }
    m_bReady = false;
    // The next start knows the server's devices only from its own lists, as
    // a new program does.
    m_mapSinkIndex.clear();
    m_mapSinkMonitors.clear();
    m_mapSinkChannels.clear();
    m_mapSinkModules.clear();
    m_mapSourceIndex.clear();
    SoundDevices::instance().setWatched(false);
    if (m_pReconnect) {
        pa_threaded_mainloop_get_api(m_pLoop)->time_free(m_pReconnect);
        m_pReconnect = nullptr;
    }
    // pa_threaded_mainloop_stop() waits for the loop's thread, which needs the lock to finish, so
    // the lock is given back first.
    pa_threaded_mainloop_unlock(m_pLoop);
    pa_threaded_mainloop_stop(m_pLoop);
    // A report still running may lock the loop (a built-in speaker request
    // going on): the loop goes only once no report runs.
    m_pReports->stop();
    pa_threaded_mainloop_free(m_pLoop);
    m_pLoop = nullptr;
    m_pReports.reset();
}

void PulseWatcher::connectContext()
{
    m_pContext = pa_context_new(pa_threaded_mainloop_get_api(m_pLoop), "Delmorra devices");
    pa_context_set_state_callback(
        m_pContext, [](pa_context *, void *user) { static_cast<PulseWatcher *>(user)->onContextState(); }, this);
    // Without autospawn no server is started from here; while none runs, the timer keeps trying.
    if (pa_context_connect(m_pContext, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        scheduleReconnect();
}

// Drops the connection and the streams on it, then sets one timer. It may run twice for one
// failure, from the state callback and from connectContext(): the second call finds no context and
// a timer already set. The device maps stay, so that the next onReady() can see it is a
// reconnection and the new lists are compared with the old.
void PulseWatcher::scheduleReconnect()
{
    for (const std::shared_ptr<Peak> &peak : m_setPeaks)
        disconnectPeak(*peak); // its stream goes with the connection
    endLingering();
    if (m_pContext) {
        pa_context_set_state_callback(m_pContext, nullptr, nullptr);
        pa_context_set_subscribe_callback(m_pContext, nullptr, nullptr);
        pa_context_unref(m_pContext);
        m_pContext = nullptr;
    }
    m_bReady = false;
    SoundDevices::instance().setWatched(false);
    // A load cut off here gets no answer that would clear this flag; left set, it would refuse
    // later installs.
    m_bVirtualBusy = false;
    for (auto &pending : m_mapPending)
        finishRequest(pending.second, int(kHrFail));
    m_mapPending.clear();
    if (m_pReconnect)
        return;
    pa_mainloop_api *api = pa_threaded_mainloop_get_api(m_pLoop);
    struct timeval when;
    gettimeofday(&when, nullptr);
    pa_timeval_add(&when, kReconnectMs * 1000ull);
    m_pReconnect = api->time_new(
        api, &when,
        [](pa_mainloop_api *a, pa_time_event *e, const struct timeval *, void *user) {
            a->time_free(e);
            auto *self = static_cast<PulseWatcher *>(user);
            // The event is freed, so the pointer must go too: a stale one would keep
            // scheduleReconnect() from setting the next timer and make stop() free it twice.
            self->m_pReconnect = nullptr;
            if (self->m_bRunning && !self->m_pContext)
                self->connectContext();
        },
        this);
}

void PulseWatcher::onContextState()
{
    switch (pa_context_get_state(m_pContext)) {
    case PA_CONTEXT_READY:
        onReady();
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        if (m_bReady)
            engineLog("PulseWatcher: the sound server went away, connecting again");
        scheduleReconnect();
        break;
    default:
        break;
    }
}

void PulseWatcher::onReady()
{
    // False on the first connection, whose lists are all new. After a loss m_bReady is already
    // false again, but maps still filled from before make this true, so that what changed
    // meanwhile is reported.
    const bool bReport = m_bReady || !m_mapSinkIndex.empty() || !m_mapSourceIndex.empty();
    m_bReady = true;
    pa_context_set_subscribe_callback(
        m_pContext,
        [](pa_context *, pa_subscription_event_type_t t, uint32_t idx, void *user) {
            static_cast<PulseWatcher *>(user)->onSubscription(
                t & PA_SUBSCRIPTION_EVENT_FACILITY_MASK, t & PA_SUBSCRIPTION_EVENT_TYPE_MASK, idx);
        },
        this);
    // Subscribed before the lists are asked for, so that a device added in between raises an event
    // instead of being missed.
    pa_operation *op = pa_context_subscribe(m_pContext,
        pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SOURCE | PA_SUBSCRIPTION_MASK_SERVER),
        nullptr, nullptr);
    if (op)
        pa_operation_unref(op);
    // From here on every change of the lists reaches invalidate().
    SoundDevices::instance().setWatched(op != nullptr);
    refreshServer(bReport);
    refreshSinks(bReport);
    refreshSources(bReport);
    m_bCheckVirtual = true;
}

void PulseWatcher::onSubscription(int nFacility, int nType, uint32_t nIndex)
{
    // A plain change event on a device, such as a moved volume, asks for no new list; a server
    // event of any type does, as new defaults arrive that way.
    const bool bListChange = nType == PA_SUBSCRIPTION_EVENT_NEW || nType == PA_SUBSCRIPTION_EVENT_REMOVE;
    if (nFacility == PA_SUBSCRIPTION_EVENT_SINK && bListChange)
        refreshSinks(true);
    else if (nFacility == PA_SUBSCRIPTION_EVENT_SOURCE && bListChange)
        refreshSources(true);
    else if (nFacility == PA_SUBSCRIPTION_EVENT_SERVER)
        refreshServer(true);
}

// Handlers run through m_pReports so that they may call methods that lock the loop, which
// PulseAudio forbids on the loop's own thread. The call is captured by copy because it outlives
// this method's reference.
void PulseWatcher::notify(const std::function<void(CDeviceNotifies *)> &call)
{
    if (m_pReports)
        m_pReports->post([call] { EngineState::notify(call); });
}

void PulseWatcher::refreshServer(bool bReport)
{
    struct Defaults
    {
        std::string strSink, strSource;
    };
    auto *q = new Query<Defaults>{this, {}, [bReport](PulseWatcher *self, Defaults &d) {
                                      const bool bSink = d.strSink != self->m_strDefaultSink;
                                      const bool bSource = d.strSource != self->m_strDefaultSource;
                                      self->m_strDefaultSink = d.strSink;
                                      self->m_strDefaultSource = d.strSource;
                                      if (bReport && bSink)
                                          self->notify([](CDeviceNotifies *n) { n->OnAudioRenderDefaultDeviceChanged(); });
                                      if (bReport && bSource)
                                          self->notify([](CDeviceNotifies *n) { n->OnAudioCaptureDefaultDeviceChanged(); });
                                      // bReport silences only the default-device notices above;
                                      // the cache, the meters and the default states are brought
                                      // up to date on the first connection too.
                                      if (bSink || bSource) {
                                          SoundDevices::instance().invalidate();
                                          self->reconnectPeaks();
                                          self->reportDefaultStates();
                                      }
                                  }};
    pa_operation *op = pa_context_get_server_info(
        m_pContext,
        [](pa_context *, const pa_server_info *info, void *user) {
            auto *query = static_cast<Query<Defaults> *>(user);
            if (info) {
                query->data.strSink = info->default_sink_name ? info->default_sink_name : "";
                query->data.strSource = info->default_source_name ? info->default_source_name : "";
                query->done(query->pWatcher, query->data);
            }
            delete query;
        },
        q);
    // Without an operation the callback does not run, so the query is freed here.
    if (op)
        pa_operation_unref(op);
    else
        delete q;
}

void PulseWatcher::refreshSinks(bool bReport)
{
    struct Sinks
    {
        std::map<uint32_t, std::string> index;
        std::map<std::string, std::string> monitors;
        std::map<std::string, int> channels;
        std::map<std::string, uint32_t> modules;
    };
    auto *q = new Query<Sinks>{this, {}, [bReport](PulseWatcher *self, Sinks &s) {
                                   // Index and name are compared together: a sink removed and
                                   // added again under its old name has another index and counts
                                   // as a change, as its old streams are gone.
                                   const bool bChanged = s.index != self->m_mapSinkIndex;
                                   self->m_mapSinkIndex = s.index;
                                   self->m_mapSinkMonitors = s.monitors;
                                   self->m_mapSinkChannels = s.channels;
                                   self->m_mapSinkModules = s.modules;
                                   // Must come before the early return: after a reconnection the
                                   // list can equal the old one, and the speaker still has to be
                                   // checked.
                                   if (self->m_bCheckVirtual) {
                                       self->m_bCheckVirtual = false;
                                       self->ensureVirtualSpeaker();
                                   }
                                   if (!bChanged)
                                       return;
                                   SoundDevices::instance().invalidate();
                                   if (bReport)
                                       self->notify([](CDeviceNotifies *n) { n->OnAudioDevicesChanged(); });
                                   self->reconnectPeaks();
                                   self->reportDefaultStates();
                               }};
    pa_operation *op = pa_context_get_sink_info_list(
        m_pContext,
        [](pa_context *, const pa_sink_info *info, int eol, void *user) {
            auto *query = static_cast<Query<Sinks> *>(user);
            // eol is 0 for each sink, above 0 at the end and below 0 on an error; after an error
            // the part gathered so far is thrown away and the old maps stay.
            if (eol) {
                if (eol > 0)
                    query->done(query->pWatcher, query->data);
                delete query;
                return;
            }
            query->data.index[info->index] = info->name;
            query->data.monitors[info->name] = info->monitor_source_name ? info->monitor_source_name : "";
            query->data.channels[info->name] = info->channel_map.channels;
            query->data.modules[info->name] = info->owner_module;
        },
        q);
    if (op)
        pa_operation_unref(op);
    else
        delete q;
}

void PulseWatcher::refreshSources(bool bReport)
{
    struct Sources
    {
        std::map<uint32_t, std::string> index;
        std::set<std::string> inputs;
    };
    auto *q = new Query<Sources>{this, {}, [bReport](PulseWatcher *self, Sources &s) {
                                     const bool bInputsChanged = s.inputs != self->m_setInputs;
                                     const bool bChanged = s.index != self->m_mapSourceIndex;
                                     self->m_mapSourceIndex = s.index;
                                     self->m_setInputs = s.inputs;
                                     if (!bChanged)
                                         return;
                                     SoundDevices::instance().invalidate();
                                     // A new sink brings a monitor source along: the index then
                                     // differs and the meters are checked, but the inputs are the
                                     // same, so no microphone notice goes out.
                                     if (bReport && bInputsChanged)
                                         self->notify([](CDeviceNotifies *n) { n->OnMicDevicesChanged(); });
                                     self->reconnectPeaks();
                                     self->reportDefaultStates();
                                 }};
    pa_operation *op = pa_context_get_source_info_list(
        m_pContext,
        [](pa_context *, const pa_source_info *info, int eol, void *user) {
            auto *query = static_cast<Query<Sources> *>(user);
            if (eol) {
                if (eol > 0)
                    query->done(query->pWatcher, query->data);
                delete query;
                return;
            }
            query->data.index[info->index] = info->name;
            // A source with a sink behind it is a monitor; only the others count as inputs, for
            // the notices, the default state and the microphone meter.
            if (info->monitor_of_sink == PA_INVALID_INDEX)
                query->data.inputs.insert(info->name);
        },
        q);
    if (op)
        pa_operation_unref(op);
    else
        delete q;
}

// A state above 0: the default device cannot be used (there is none).
void PulseWatcher::reportDefaultStates()
{
    // The state is 0 when the default's name is in the current list, else 1. A monitor set as the
    // default input also gives 1, as m_setInputs leaves monitors out.
    const int nRender = m_mapSinkMonitors.count(m_strDefaultSink) ? 0 : 1;
    const int nCapture = m_setInputs.count(m_strDefaultSource) ? 0 : 1;
    if (nRender != m_nRenderState)
        notify([nRender](CDeviceNotifies *n) { n->OnDefaultAudioRenderStateChanged(nRender); });
    if (nCapture != m_nCaptureState)
        notify([nCapture](CDeviceNotifies *n) { n->OnDefaultAudioCaptureStateChanged(nCapture); });
    m_nRenderState = nRender;
    m_nCaptureState = nCapture;
}

// --- Level meters ------------------------------------------------------------

std::string PulseWatcher::peakSource(bool bSystem) const
{
    // An output is metered through its monitor source. The selected device is used while it is
    // listed, otherwise the default; with neither listed the result is empty, which connectPeak()
    // takes as lost.
    if (bSystem) {
        std::string strSink = SoundDevices::instance().selectedOutput();
        if (!m_mapSinkMonitors.count(strSink))
            strSink = m_strDefaultSink;
        auto it = m_mapSinkMonitors.find(strSink);
        return it == m_mapSinkMonitors.end() ? std::string() : it->second;
    }
    std::string strSource = SoundDevices::instance().selectedInput();
    if (!m_setInputs.count(strSource))
        strSource = m_strDefaultSource;
    return m_setInputs.count(strSource) ? strSource : std::string();
}

void PulseWatcher::connectPeak(Peak &peak)
{
    peak.strSource = m_bReady ? peakSource(peak.bSystem) : std::string();
    if (peak.strSource.empty()) {
        peak.level->lose();
        // onLost is posted only while connected: with the connection down, the source is unknown
        // rather than gone.
        if (m_bReady && !peak.bLostTold && peak.onLost) {
            peak.bLostTold = true;
            m_pReports->post(peak.onLost);
        }
        return;
    }
    peak.bLostTold = false;
    PeakLevel *pLevel = peak.level.get();
    peak.pStream = std::make_unique<PeakStream>(
        m_pContext, peak.strSource, [pLevel](float fPeak) { pLevel->set(fPeak); });
    if (!peak.pStream->isOpen())
        peak.pStream.reset();
}

void PulseWatcher::disconnectPeak(Peak &peak)
{
    peak.pStream.reset();
    peak.strSource.clear();
    peak.level->lose();
}

void PulseWatcher::reconnectPeaks()
{
    for (const std::shared_ptr<Peak> &peak : m_setPeaks) {
        const bool bAlive = peak->pStream && peak->pStream->isAlive();
        // A live stream on the right source is left alone; reconnecting it would send the listener
        // a -1 at each unrelated device change.
        if (bAlive && peak->strSource == peakSource(peak->bSystem))
            continue;
        disconnectPeak(*peak);
        connectPeak(*peak);
    }
}

void PulseWatcher::followSelection()
{
    if (!m_bRunning)
        return;
    pa_threaded_mainloop_lock(m_pLoop);
    reconnectPeaks();
    pa_threaded_mainloop_unlock(m_pLoop);
}

// Returns null when not running or not connected. Without a usable source it still returns a
// level: the peak stays in m_setPeaks, and a later reconnectPeaks() connects it when a device
// appears.
std::shared_ptr<PeakLevel> PulseWatcher::openPeak(bool bSystem, std::function<void()> onLost)
{
    if (!m_bRunning)
        return nullptr;
    pa_threaded_mainloop_lock(m_pLoop);
    std::shared_ptr<PeakLevel> level;
    if (m_bReady) {
        auto peak = std::make_shared<Peak>();
        peak->bSystem = bSystem;
        peak->onLost = std::move(onLost);
        connectPeak(*peak);
        m_setPeaks.insert(peak);
        level = peak->level;
    }
    pa_threaded_mainloop_unlock(m_pLoop);
    return level;
}

void PulseWatcher::closePeak(const std::shared_ptr<PeakLevel> &level)
{
    if (!m_bRunning || !level)
        return;
    pa_threaded_mainloop_lock(m_pLoop);
    for (auto it = m_setPeaks.begin(); it != m_setPeaks.end(); ++it) {
        if ((*it)->level == level) {
            // linger() copies the shared pointer into m_listLingering before the erase below, so
            // the peak outlives its place in the set.
            if ((*it)->bSystem && (*it)->pStream)
                linger(*it);
            else
                disconnectPeak(**it);
            m_setPeaks.erase(it);
            break;
        }
    }
    pa_threaded_mainloop_unlock(m_pLoop);
}

void PulseWatcher::linger(const std::shared_ptr<Peak> &peak)
{
    // Nobody hears of it any more; it goes with the connection, or once
    // its time is up.
    peak->onLost = nullptr;
    peak->level->setListener(nullptr);
    pa_mainloop_api *api = pa_threaded_mainloop_get_api(m_pLoop);
    struct timeval when;
    gettimeofday(&when, nullptr);
    pa_timeval_add(&when, kLingerMs * 1000ull);
    // The timer holds a raw pointer: m_listLingering keeps the peak alive, and endLingering()
    // frees the timer before it drops the peak.
    Peak *pPeak = peak.get();
    peak->pLingerEnd = api->time_new(
        api, &when,
        [](pa_mainloop_api *a, pa_time_event *e, const struct timeval *, void *user) {
            a->time_free(e);
            auto *pPeak = static_cast<Peak *>(user);
            pPeak->pLingerEnd = nullptr;
            PulseWatcher &self = PulseWatcher::instance();
            for (auto it = self.m_listLingering.begin(); it != self.m_listLingering.end(); ++it) {
                if (it->get() == pPeak) {
                    self.disconnectPeak(**it);
                    self.m_listLingering.erase(it);
                    break;
                }
            }
        },
        pPeak);
    m_listLingering.push_back(peak);
}

void PulseWatcher::endLingering()
{
    pa_mainloop_api *api = pa_threaded_mainloop_get_api(m_pLoop);
    for (const std::shared_ptr<Peak> &peak : m_listLingering) {
        if (peak->pLingerEnd)
            api->time_free(peak->pLingerEnd);
        peak->pLingerEnd = nullptr;
        disconnectPeak(*peak);
    }
    m_listLingering.clear();
}

// --- Built-in speaker ----------------------------------------------------------

int PulseWatcher::savedMode()
{
    QFile file(modeFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const int nMode = file.read(16).trimmed().toInt();
    // At most 16 bytes are read and blanks are trimmed: a 2 with a line end gives 2, while a 6,
    // other text or a missing file gives 0, no speaker.
    return nMode == 1 || nMode == 2 ? nMode : 0;
}

void PulseWatcher::saveMode(int nMode)
{
    const QString path = modeFilePath();
    if (nMode == 0) {
        QFile::remove(path);
        return;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(QByteArray::number(nMode));
    else
        engineLog("PulseWatcher: cannot keep the built-in speaker's choice in %s", qPrintable(path));
}

int PulseWatcher::virtualSpeakerMode()
{
    // Six channels or more count as mode 2, fewer as mode 1, so the 6 and 2 that
    // nullSinkArguments() asks for give back 2 and 1.
    auto modeOf = [](int nChannels) { return nChannels >= 6 ? 2 : 1; };
    if (m_bRunning) {
        pa_threaded_mainloop_lock(m_pLoop);
        const bool bReady = m_bReady;
        auto it = m_mapSinkChannels.find(kVirtualSink);
        const int nMode = it == m_mapSinkChannels.end() ? 0 : modeOf(it->second);
        pa_threaded_mainloop_unlock(m_pLoop);
        // Until the connection is ready the map may be empty or stale, so the answer comes from
        // SoundDevices below, asked with the loop unlocked.
        if (bReady)
            return nMode;
    }
    const capture::PulseSnapshot snap = SoundDevices::instance().devices();
    const capture::PulseDevice *device = snap.output(kVirtualSink);
    return device ? modeOf(device->nChannels) : 0;
}

// Posts the result instead of calling done here, where the loop is locked: done may lock it again,
// as the second step of installVirtualSpeaker() does. An empty done is allowed and ignored.
void PulseWatcher::finishRequest(const std::function<void(int)> &done, int nResult)
{
    if (done && m_pReports)
        m_pReports->post([done, nResult] { done(nResult); });
}

int PulseWatcher::addPending(std::function<void(int)> done)
{
    m_mapPending[++m_nLastRequest] = std::move(done);
    return m_nLastRequest;
}

void PulseWatcher::finishPending(int nId, int nResult)
{
    auto it = m_mapPending.find(nId);
    if (it == m_mapPending.end())
        return; // already failed with its connection
    std::function<void(int)> done = std::move(it->second);
    m_mapPending.erase(it);
    finishRequest(done, nResult);
}

void PulseWatcher::ensureVirtualSpeaker()
{
    const int nMode = savedMode();
    // Checked once per connection, so a speaker unloaded elsewhere comes back at the next
    // connection, not at once. An install going on loads its own, hence the busy check.
    if (nMode && !m_mapSinkChannels.count(kVirtualSink) && !m_bVirtualBusy) {
        engineLog("PulseWatcher: loading the built-in speaker again (mode %d)", nMode);
        loadVirtualSpeaker(nMode, nullptr);
    }
}

void PulseWatcher::loadVirtualSpeaker(int nMode, std::function<void(int)> done)
{
    struct Load
    {
        PulseWatcher *pWatcher;
        int nMode;
        int nId;
    };
    m_bVirtualBusy = true;
    const std::string strArgs = nullSinkArguments(nMode);
    pa_operation *op = pa_context_load_module(
        m_pContext, "module-null-sink", strArgs.c_str(),
        [](pa_context *, uint32_t idx, void *user) {
            auto *load = static_cast<Load *>(user);
            PulseWatcher *self = load->pWatcher;
            self->m_bVirtualBusy = false;
            const bool bOk = idx != PA_INVALID_INDEX;
            engineLog("PulseWatcher: built-in speaker mode %d %s", load->nMode, bOk ? "loaded" : "failed");
            if (bOk) {
                // Filled in without waiting for the next list, so that virtualSpeakerMode() is
                // right when done runs. m_mapSinkIndex is left alone: the list that follows the
                // new sink's event then still counts as a change and is reported.
                self->m_mapSinkChannels[kVirtualSink] = load->nMode == 2 ? 6 : 2;
                self->m_mapSinkModules[kVirtualSink] = idx;
                SoundDevices::instance().invalidate();
            }
            self->finishPending(load->nId, bOk ? 0 : int(kHrFail));
            delete load;
        },
        new Load{this, nMode, addPending(done)});
    if (op) {
        pa_operation_unref(op);
    } else {
        m_bVirtualBusy = false;
        // addPending() ran while the arguments above were built, and the loop has stayed locked
        // since, so the last id is this request's.
        finishPending(m_nLastRequest, int(kHrFail));
    }
}

void PulseWatcher::unloadVirtualSpeaker(std::function<void(int)> done)
{
    // The module index comes from the sink list, so a speaker loaded by an earlier run can be
    // unloaded too. A speaker that is not there counts as success.
    auto it = m_mapSinkModules.find(kVirtualSink);
    if (it == m_mapSinkModules.end() || it->second == PA_INVALID_INDEX) {
        finishRequest(done, 0);
        return;
    }
    struct Unload
    {
        PulseWatcher *pWatcher;
        int nId;
    };
    pa_operation *op = pa_context_unload_module(
        m_pContext, it->second,
        [](pa_context *, int success, void *user) {
            auto *unload = static_cast<Unload *>(user);
            PulseWatcher *self = unload->pWatcher;
            if (success) {
                self->m_mapSinkChannels.erase(kVirtualSink);
                self->m_mapSinkModules.erase(kVirtualSink);
                SoundDevices::instance().invalidate();
            }
            self->finishPending(unload->nId, success ? 0 : int(kHrFail));
            delete unload;
        },
        new Unload{this, addPending(done)});
    if (op)
        pa_operation_unref(op);
    else
        finishPending(m_nLastRequest, int(kHrFail));
}

void PulseWatcher::installVirtualSpeaker(int nMode, std::function<void(int)> done)
{
    if (!m_bRunning) {
        // There is no report thread here, so done runs on the caller's thread before this returns,
        // and must not be empty.
        done(int(kHrFail));
        return;
    }
    pa_threaded_mainloop_lock(m_pLoop);
    if (!m_bReady || m_bVirtualBusy || (nMode != 1 && nMode != 2)) {
        // A mode other than 1 or 2, say 3, gives kHrInvalidArg whatever the connection; a good
        // mode while busy or not connected gives kHrFail.
        finishRequest(done, int(nMode == 1 || nMode == 2 ? kHrFail : kHrInvalidArg));
    } else {
        // Saved before the work: if loading fails, ensureVirtualSpeaker() tries again at the next
        // connection.
        saveMode(nMode);
        // Set already for the unload: between the two steps the sink is missing while its mode is
        // saved, and neither ensureVirtualSpeaker() nor a second request may step in.
        m_bVirtualBusy = true;
        // Another channel count: the old sink goes first.
        unloadVirtualSpeaker([this, nMode, done](int) {
            // This step arrives through m_pReports, where the outer lock no longer covers it, so
            // it locks for itself and checks the connection again, which may have gone meanwhile.
            pa_threaded_mainloop_lock(m_pLoop);
            if (m_bReady)
                loadVirtualSpeaker(nMode, done);
            else
                finishRequest(done, int(kHrFail));
            pa_threaded_mainloop_unlock(m_pLoop);
        });
    }
    pa_threaded_mainloop_unlock(m_pLoop);
}

void PulseWatcher::uninstallVirtualSpeaker(std::function<void(int)> done)
{
    if (!m_bRunning) {
        done(int(kHrFail));
        return;
    }
    pa_threaded_mainloop_lock(m_pLoop);
    if (!m_bReady || m_bVirtualBusy) {
        finishRequest(done, int(kHrFail));
    } else {
        // The choice is forgotten before the unload, so the speaker is not loaded again at the
        // next connection even if the unload fails.
        saveMode(0);
        unloadVirtualSpeaker(done);
    }
    pa_threaded_mainloop_unlock(m_pLoop);
}

} // namespace delmorra
