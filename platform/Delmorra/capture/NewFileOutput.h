#pragma once

#include <string>

extern "C" {
#include <libavformat/avio.h>
}

namespace capture {

// Where the engine writes a recording, a copy of one or a picture: a file
// created new (never one already there, never through a link planted under
// its name, so a folder that others can write to cannot turn a recording
// into an overwrite of another file), written through an AVIOContext of its
// own since avio_open() would open whatever the name leads to and truncate
// it.
class NewFileOutput
{
public:
    // The descriptor of a new file, or -1 with errno (EEXIST: the name is
    // taken, by a dangling link too).
    static int createFd(const std::string &strPath);
    // A seekable output on a new file; 0, or a negative AVERROR
    // (AVERROR(EEXIST) when the name is taken).
    static int open(AVIOContext **ppOut, const std::string &strPath);
    // Flushes, closes and frees what open() made; 0, or the first write
    // error of the output. *ppOut becomes null.
    static int close(AVIOContext **ppOut);
    // Writes the whole buffer into the descriptor; false on a write error.
    static bool writeAll(int fd, const void *pData, size_t nSize);
};

} // namespace capture
