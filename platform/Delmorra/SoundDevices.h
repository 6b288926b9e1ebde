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

    // The devices now (asked again when the last answer is older than half
    // a second).
    capture::PulseSnapshot devices();
    // The server reported a change: the next devices() asks again.
    void invalidate();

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
    std::string m_strOutput, m_strInput;
    ScHResult m_hrErrors[2] = {kHrOk, kHrOk};
};

} // namespace delmorra
