#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

namespace capture {

// Copies a time range of a media file into a new file without coding it
// again: the picture starts at the key frame at or before the start, the
// sound from there on, and both end at the end of the range. The output is
// created new; whatever goes wrong leaves no file behind.
class StreamTrimmer
{
public:
    enum Result { Done = 0, Aborted = 1, Failed = 2 };

    // startUs..endUs (endUs 0 = to the end of the file). progress gets 0 to
    // 100 as the copy goes on; abort stops it between packets.
    static Result trim(const std::string &strSource, const std::string &strOutput, int64_t nStartUs,
        int64_t nEndUs, const std::atomic<bool> &bAbort, const std::function<void(int)> &progress);
};

} // namespace capture
