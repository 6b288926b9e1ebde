#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace capture {

// Reads a short sound file (a click sound the user picked) whole into
// interleaved float samples at a given rate and channel count. Whatever the
// file holds, at most nMaxSeconds are kept; a file that is not sound, is cut
// short or cannot be decoded gives what could be read, or false.
class SoundFileReader
{
public:
    static bool read(const std::string &strPath, int nRate, int nChannels, double fMaxSeconds,
        std::vector<float> &vecSamples, std::string &strError);
};

} // namespace capture
