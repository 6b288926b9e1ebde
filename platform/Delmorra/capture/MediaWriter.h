#pragma once

#include "BoundedQueue.h"
#include "CaptureTypes.h"
#include "MuxFile.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace capture {

struct PacketItem
{
    AVPacket *pkt = nullptr;
    StreamKind kind = StreamVideo;
};

// The writing thread: takes encoded packets from a bounded queue and muxes
// them into the current file. A segment switch names a cut (a video and a
// sound timestamp); packets from the cut on go to the new file, those before
// it still to the old one, which is finished on a thread of its own once both
// streams have passed the cut.
class MediaWriter
{
public:
    MediaWriter(const FormatSpec &fmtDesc, const AVCodecContext *pVideo, const AVCodecContext *pAudio,
        const SessionEvents &events);
    ~MediaWriter();

    bool open(const std::string &strPath, std::string &strError);
    void start();
    // Blocks while the queue is full (the encoders then fall behind and the
    // frame clock drops pictures); false once the writer has ended.
    bool push(AVPacket *pkt, StreamKind kind);

    // Opens the next file now (so a failure is known at once) and arms the
    // cut. Waits for an earlier switch to complete first.
    bool beginSegment(const std::string &strPath, int64_t nVideoCut, int64_t nAudioCut, SegmentDoneFn done,
        std::string &strError);
    // Drains the queue, finishes the current file and every pending segment.
    void finish();

    int64_t bytes() const;
    bool hasFailed() const { return m_bFailed; }

private:
    struct Pending
    {
        std::unique_ptr<MuxFile> file;
        int64_t nVideoCut = 0;
        int64_t nAudioCut = 0;
        bool bVideoSeen = false;
        bool bAudioSeen = false;
        SegmentDoneFn done;
    };
    void run();
    void write(MuxFile &file, AVPacket *pkt, StreamKind kind, int64_t nOffset);
    void promote();
    void finishOld(std::unique_ptr<MuxFile> file, SegmentDoneFn done);

    const FormatSpec &m_spec;
    const AVCodecContext *m_pVideo;
    const AVCodecContext *m_pAudio;
    SessionEvents m_events;
    BoundedQueue<PacketItem> m_queue;
    std::thread m_thread;

    mutable std::mutex m_mutex; // guards the file pointers against bytes() and beginSegment()
    std::condition_variable m_cvPromoted;
    std::unique_ptr<MuxFile> m_pCurrent;
    int64_t m_nVideoOffset = 0, m_nAudioOffset = 0;
    std::unique_ptr<Pending> m_pPending;
    std::vector<std::thread> m_vecFinishers;
    std::atomic<bool> m_bFailed{false};
    bool m_bFinished = false;
};

} // namespace capture
