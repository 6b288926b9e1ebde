#pragma once

#include "BoundedQueue.h"
#include "CaptureTypes.h"
#include "MuxFile.h"
#include "SegmentFinisher.h"

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace capture {

struct PacketItem
{
    AVPacket *pkt = nullptr;
    StreamKind kind = StreamVideo;
};

// The writing thread: takes encoded packets from a bounded queue and muxes
// them into the files of the recording. A recording is a chain of files
// (segments); each file begins at a cut, a timestamp of each stream. A
// packet goes to the last file whose cut it has reached, so packets still
// on their way when a cut is armed land in the file before it. A file is
// ended once every stream has passed the next cut, and handed to the one
// SegmentFinisher, which finishes the files in order and reports each.
class MediaWriter
{
public:
    MediaWriter(const FormatSpec &fmtDesc, const AVCodecContext *pVideo, const AVCodecContext *pAudio,
        const SessionEvents &events);
    ~MediaWriter();

    // A file for this recording's streams, header written. Touches nothing
    // of the writer, so it may run on any thread while the writer runs.
    std::unique_ptr<MuxFile> createFile(const std::string &strPath, std::string &strError) const;

    // The first file (from createFile), before start().
    void open(std::unique_ptr<MuxFile> file);
    void start();
    // Blocks while the queue is full (the encoders then fall behind and the
    // frame clock drops pictures); false once the writer has ended.
    bool push(AVPacket *pkt, StreamKind kind);
    // Queues the packets of one stream together (the writer wakes once for
    // them) and empties pkts; false when the writer is closed (the packets
    // it did not take are freed).
    bool pushAll(std::vector<AVPacket *> &pkts, StreamKind kind);

    // Arms a cut: video packets from nVideoCut on and sound packets from
    // nAudioCut on go to file (cuts in each encoder's time base, later than
    // every earlier cut). done reports the file that the cut ends. Never
    // waits; false once the writer has finished.
    bool addSegment(std::unique_ptr<MuxFile> file, int64_t nVideoCut, int64_t nAudioCut, SegmentDoneFn done);
    // Drains the queue, finishes the ended files in order, then the last.
    void finish();

    // Bytes of the file being written now.
    int64_t bytes() const;
    bool hasFailed() const { return m_bFailed; }

private:
    struct Segment
    {
        std::unique_ptr<MuxFile> file;
        int64_t nCut[2] = {0, 0}; // video, sound
        SegmentDoneFn done; // reports this file, set by the cut that ends it
    };
    void run();
    void write(MuxFile &file, AVPacket *pkt, StreamKind kind, int64_t nOffset);
    // The segment a packet of kind at nPts belongs to; moves that stream on.
    Segment &route(StreamKind kind, int64_t nPts);
    // Hands the files every stream has left to the finisher.
    void retire();

    const FormatSpec &m_spec;
    const AVCodecContext *m_pVideo;
    const AVCodecContext *m_pAudio;
    SessionEvents m_events;
    BoundedQueue<PacketItem> m_queue;
    std::thread m_thread;
    SegmentFinisher m_finisher;

    // Guards m_segments and m_nStream against addSegment() and bytes(). Only
    // the writing thread (or finish(), once it has ended) removes segments;
    // a deque keeps the others in place when one is added.
    mutable std::mutex m_mutex;
    std::deque<Segment> m_segments;
    size_t m_nStream[2] = {0, 0}; // the segment each stream writes to
    std::atomic<bool> m_bFailed{false};
    bool m_bFinished = false;
};

} // namespace capture
