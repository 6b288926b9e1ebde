#pragma once

// The sound devices as PulseAudio reports them, the program's choice of
// output (whose monitor is the recorded system sound) and input (the
// microphone), and the last error met opening each kind.

#include "engine/EngineTypes.h"

#include "PulseDevices.h"

#include <mutex>
#include <string>

namespace delmorra {

class SoundDevices
{
public:
    static SoundDevices &instance();

    // The devices now: the last answer while the watcher follows the server
    // (it says when they change), else asked again when older than half a
    // second.
    capture::PulseSnapshot devices();
    // The server reported a change: the next devices() asks again.
    void invalidate();
    // Whether the engine's watcher is subscribed to the server's changes
    // (each of which calls invalidate()).
    void setWatched(bool bWatched);

    // Empty = the system default. False when no such device exists.
    bool selectOutput(const std::string &strId);
    bool selectInput(const std::string &strId);
    std::string selectedOutput();
    std::string selectedInput();
    // Whether the chosen (or default) device exists.
    bool outputUsable();
    bool inputUsable();

    // kind: AudioDeviceKind (0 system sound, 1 microphone).
    void setLastError(int kind, ScHResult hr);
    ScHResult lastError(int kind);

private:
    SoundDevices() = default;

    std::mutex m_mutex;
    capture::PulseSnapshot m_snapshot;
    std::int64_t m_nSnapshotNs = 0;
    // Counts the invalidations: an answer asked for before one is not kept.
    std::uint64_t m_nGeneration = 0;
    bool m_bWatched = false;
    std::string m_strOutput, m_strInput;
    ScHResult m_hrErrors[2] = {kHrOk, kHrOk};
};

} // namespace delmorra
