#pragma once

#include <cstdint>
#include <string>

namespace capture {

// What a finished media file holds, read with libavformat.
class MediaInfoReader
{
public:
    // Duration in microseconds; -1 when the file cannot be read.
    static int64_t durationUs(const std::string &strPath);
};

} // namespace capture
