#pragma once

#include <cstdint>
#include <string>

namespace capture {

// What a finished media file holds, read with libavformat; or, for a file
// this process has just finished and nobody changed since, told from what
// its writer knew (a long recording is not opened again for its length).
class MediaInfoReader
{
public:
    // Duration in microseconds; -1 when the file cannot be read.
    static int64_t durationUs(const std::string &strPath);
    // The writer of strPath finished it with this duration: kept with the
    // file's identity, size and modification time, and given while they stay
    // the same.
    static void rememberFinished(const std::string &strPath, int64_t nDurationUs);

private:
    static int64_t read(const std::string &strPath);
};

} // namespace capture
