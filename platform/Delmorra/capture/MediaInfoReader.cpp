/*
 * Gives a media file's duration, from memory where this process wrote the file itself and from
 * libavformat otherwise. rememberFinished stores the length beside what stat reports for the file,
 * and durationUs trusts that entry only while a fresh stat agrees. The map is shared by the whole
 * process under one mutex, which is released before a file is opened for reading.
 */
#include "MediaInfoReader.h"

#include <map>
#include <mutex>
#include <sys/stat.h>

extern "C" {
#include <libavformat/avformat.h>
}

namespace capture {

namespace {

struct Finished
{
    int64_t nDurationUs;
    ino_t nInode;
    off_t nSize;
    struct timespec modified;
};

// The files finished last; a few are enough (the program asks for each as
// it ends).
const size_t kRemembered = 16;
std::mutex g_finishedMutex;
std::map<std::string, Finished> g_mapFinished;

// The times are compared down to the nanosecond, so a rewrite to the same size within one second
// can still be told apart.
bool sameFile(const struct stat &st, const Finished &f)
{
    return st.st_ino == f.nInode && st.st_size == f.nSize && st.st_mtim.tv_sec == f.modified.tv_sec
        && st.st_mtim.tv_nsec == f.modified.tv_nsec;
}

} // namespace

void MediaInfoReader::rememberFinished(const std::string &strPath, int64_t nDurationUs)
{
    struct stat st;
    if (stat(strPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return;
    std::lock_guard<std::mutex> lock(g_finishedMutex);
    // A path already in the map is overwritten in place, so it needs no room made for it.
    if (g_mapFinished.size() >= kRemembered && !g_mapFinished.count(strPath))
        g_mapFinished.erase(g_mapFinished.begin());
    g_mapFinished[strPath] = Finished{nDurationUs, st.st_ino, st.st_size, st.st_mtim};
}

int64_t MediaInfoReader::durationUs(const std::string &strPath)
{
    struct stat st;
    if (stat(strPath.c_str(), &st) == 0) {
        std::lock_guard<std::mutex> lock(g_finishedMutex);
        const auto it = g_mapFinished.find(strPath);
        if (it != g_mapFinished.end() && sameFile(st, it->second))
            return it->second.nDurationUs;
    }
    return read(strPath);
}

int64_t MediaInfoReader::read(const std::string &strPath)
{
    // avformat_open_input frees its context on failure, so the early return has nothing to close.
    AVFormatContext *fmt = nullptr;
    if (avformat_open_input(&fmt, strPath.c_str(), nullptr, nullptr) < 0)
        return -1;
    int64_t nDuration = -1;
    if (avformat_find_stream_info(fmt, nullptr) >= 0) {
        // A file that opens but tells no length starts from 0, which stays distinct from the -1 of
        // one that cannot be read.
        nDuration = fmt->duration != AV_NOPTS_VALUE ? fmt->duration : 0;
        // Some containers (fragmented files, raw streams) give no overall
        // duration: take the longest stream.
        for (unsigned i = 0; nDuration <= 0 && i < fmt->nb_streams; ++i) {
            const AVStream *st = fmt->streams[i];
            if (st->duration != AV_NOPTS_VALUE)
                nDuration = std::max<int64_t>(
                    nDuration, av_rescale_q(st->duration, st->time_base, AVRational{1, 1000000}));
        }
    }
    avformat_close_input(&fmt);
    return nDuration;
}

} // namespace capture
