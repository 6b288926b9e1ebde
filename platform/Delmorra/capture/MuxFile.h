#pragma once

#include "FormatTable.h"

#include <atomic>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace capture {

enum StreamKind { StreamVideo = 0, StreamAudio = 1 };

// One output file: a muxer with a video and/or a sound stream, written from
// one thread. Formats of the MP4 family are written as one-second fragments,
// so a recording that is killed still plays; finish() adds the last one and
// an index of them, in a time that does not grow with the recording.
class MuxFile
{
public:
    MuxFile() = default;
    ~MuxFile();
    MuxFile(const MuxFile &) = delete;
    MuxFile &operator=(const MuxFile &) = delete;

    // Whether the container takes these streams: the header is written into
    // memory, so a refused pair fails here and not halfway through a file.
    static bool check(const FormatSpec &fmtDesc, const AVCodecContext *pVideo, const AVCodecContext *pAudio,
        std::string &strError);
    // The quick half of check(): whether the container takes these codecs
    // at all (AV_CODEC_ID_NONE: no such stream). Nothing is written.
    static bool accepts(const FormatSpec &fmtDesc, AVCodecID nVideo, AVCodecID nAudio, std::string &strError);

    bool open(const FormatSpec &fmtDesc, const std::string &strPath, const AVCodecContext *pVideo,
        const AVCodecContext *pAudio, std::string &strError);
    // Writes a packet whose timestamps are in its encoder's time base, minus
    // nOffset (same base) so that every file starts at 0. Takes the packet.
    // Returns 0 or a negative error.
    int write(AVPacket *pkt, StreamKind kind, int64_t nOffset);
    // Closes and deletes a file that was opened but is not wanted.
    void discard();
    // Trailer and close; false when the file could not be completed.
    bool finish();

    const std::string &path() const { return m_strPath; }
    int64_t bytes() const { return m_nBytes; }
    // Length of what was written, from the first to the end of the last
    // packet, in microseconds.
    int64_t durationUs() const { return m_nEndUs > m_nStartUs ? m_nEndUs - m_nStartUs : 0; }
    bool isOpen() const { return m_pFmt != nullptr; }

    // The name under which earlier versions wrote the copy of a stopped
    // fragmented file; nAttempt > 0 gives the names tried when the first was
    // taken.
    static std::string rewritePath(const std::string &strPath, int nAttempt = 0);
    // Removes from strDir the copies of processes that were killed while
    // they wrote them; returns how many.
    static int removeLeftovers(const std::string &strDir);

private:
    static AVFormatContext *createContext(const FormatSpec &fmtDesc, const AVCodecContext *pVideo,
        const AVCodecContext *pAudio, AVStream **ppVideo, AVStream **ppAudio, std::string &strError);
    static void muxerOptions(const FormatSpec &fmtDesc, AVDictionary **ppOpts);
    int writeHeaderWithEdits(AVDictionary **ppOpts);

    const FormatSpec *m_pSpec = nullptr;
    AVFormatContext *m_pFmt = nullptr;
    AVStream *m_pVideo = nullptr;
    AVStream *m_pAudio = nullptr;
    AVRational m_tbVideo{1, 1}, m_tbAudio{1, 1};
    std::string m_strPath;
    std::atomic<int64_t> m_nBytes{0};
    int64_t m_nStartUs = INT64_MAX;
    int64_t m_nEndUs = 0;
    bool m_bHeader = false;
    // Fragments cannot hold negative timestamps: the sound track is moved
    // later by its encoder's priming, and the header's edit list takes the
    // move back, so that picture and sound stay together. Without the list
    // every track is moved.
    int64_t m_nShiftUs = 0;
    bool m_bEditList = false;
};

} // namespace capture
