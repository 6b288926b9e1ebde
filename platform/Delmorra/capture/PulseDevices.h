#pragma once

#include <string>
#include <vector>

namespace capture {

struct PulseDevice
{
    std::string strName; // PulseAudio's name: the identifier the program stores
    std::string strDescription; // what a user reads
    std::string strMonitor; // outputs: the source that carries what they play
    int nRate = 48000;
    int nChannels = 2;
};

struct PulseSnapshot
{
    bool bConnected = false;
    std::vector<PulseDevice> vecOutputs; // sinks
    std::vector<PulseDevice> vecInputs; // sources that are not monitors
    std::string strDefaultOutput;
    std::string strDefaultInput;

    const PulseDevice *output(const std::string &strName) const; // empty = default
    const PulseDevice *input(const std::string &strName) const;
};

// Asks the sound server for its outputs and inputs (a short synchronous round
// trip on a private connection).
class PulseDevices
{
public:
    static PulseSnapshot query();
};

} // namespace capture
