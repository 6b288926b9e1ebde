/*
 * Moves coded packets from the threads that push them to one writer thread, which writes them into
 * a chain of files. Each segment holds a file, the cut time per stream where it begins, and a
 * callback for when that file is done. Video and audio cross a cut independently, so two files can
 * be in use at once; a file goes to the finisher only when each present stream has left it. The
 * order is open(), start(), pushes and addSegment() calls, then finish().
 */
#include "MediaWriter.h"

#include "ThreadName.h"
#include "Utility/Log.h"

namespace capture {

namespace {
// About two seconds of 1080p video packets: enough to ride out a slow write,
// small enough that a stuck disk shows as dropped frames soon.
const size_t kQueuePackets = 256;
} // namespace

MediaWriter::MediaWriter(const FormatSpec &fmtDesc, const AVCodecContext *pVideo,
    const AVCodecContext *pAudio, const SessionEvents &events)
    : m_spec(fmtDesc)
    , m_pVideo(pVideo)
    , m_pAudio(pAudio)
    , m_events(events)
    , m_queue(kQueuePackets)
{
}

MediaWriter::~MediaWriter()
{
    finish();
}

std::unique_ptr<MuxFile> MediaWriter::createFile(const std::string &strPath, std::string &strError) const
{
    auto file = std::make_unique<MuxFile>();
    if (!file->open(m_spec, strPath, m_pVideo, m_pAudio, strError))
        return nullptr;
    return file;
}

void MediaWriter::open(std::unique_ptr<MuxFile> file)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_segments.clear();
    m_segments.push_back(Segment{std::move(file), {0, 0}, {}});
}

void MediaWriter::start()
{
    m_thread = std::thread(&MediaWriter::run, this);
}

// Takes the packet over whatever the result: on false it is already freed, so the caller must not
// touch it again.
bool MediaWriter::push(AVPacket *pkt, StreamKind kind)
{
    if (!m_queue.push({pkt, kind})) {
        av_packet_free(&pkt);
        return false;
    }
    return true;
}

bool MediaWriter::pushAll(std::vector<AVPacket *> &pkts, StreamKind kind)
{
    std::vector<PacketItem> items;
    items.reserve(pkts.size());
    for (AVPacket *pkt : pkts)
        items.push_back({pkt, kind});
    pkts.clear();
    // The queue may take only the first n packets; the rest are freed here, and the result is true
    // only if all went in.
    const size_t n = m_queue.pushAll(items);
    for (size_t i = n; i < items.size(); ++i)
        av_packet_free(&items[i].pkt);
    return n == items.size();
}

int64_t MediaWriter::bytes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_segments.empty())
        return 0;
    // Follows the video stream's file when there is video. The index is clamped to the last
    // segment.
    const size_t n = m_nStream[m_pVideo ? StreamVideo : StreamAudio];
    const Segment &seg = m_segments[std::min(n, m_segments.size() - 1)];
    return seg.file ? seg.file->bytes() : 0;
}

bool MediaWriter::addSegment(
    std::unique_ptr<MuxFile> file, int64_t nVideoCut, int64_t nAudioCut, SegmentDoneFn done)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_bFinished || m_segments.empty())
        return false;
    // The callback belongs to the file this cut ends, not to the new one, so the last segment has
    // none.
    m_segments.back().done = std::move(done);
    m_segments.push_back(Segment{std::move(file), {nVideoCut, nAudioCut}, {}});
    return true;
}

void MediaWriter::write(MuxFile &file, AVPacket *pkt, StreamKind kind, int64_t nOffset)
{
    // After a failure packets are still taken and freed, so the queue keeps draining and onError
    // is not repeated for each packet.
    if (m_bFailed) {
        av_packet_free(&pkt);
        return;
    }
    const int ret = file.write(pkt, kind, nOffset);
    if (ret < 0) {
        char msg[128];
        av_strerror(ret, msg, sizeof msg);
        Log("Delmorra", 1, "writing %s failed: %s", file.path().c_str(), msg);
        m_bFailed = true;
        if (m_events.onError)
            m_events.onError(ErrWrite);
    }
}

MediaWriter::Segment &MediaWriter::route(StreamKind kind, int64_t nPts)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    size_t &n = m_nStream[kind];
    // A packet exactly at the cut goes to the new file: with a cut at 5000, pts 4999 stays and
    // 5000 moves on. The index never steps back, and a packet without a pts stays in its stream's
    // current file.
    while (nPts != AV_NOPTS_VALUE && n + 1 < m_segments.size() && nPts >= m_segments[n + 1].nCut[kind])
        ++n;
    return m_segments[n];
}

void MediaWriter::retire()
{
    for (;;) {
        Segment ended;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            const bool bVideoPast = !m_pVideo || m_nStream[StreamVideo] > 0;
            const bool bAudioPast = !m_pAudio || m_nStream[StreamAudio] > 0;
            if (!bVideoPast || !bAudioPast || m_segments.size() < 2)
                return;
            ended = std::move(m_segments.front());
            m_segments.pop_front();
            // Indexes count from the front, so they shift with it: video at 2 and audio at 1
            // become 1 and 0, and the loop then stops until audio moves on. An absent stream stays
            // at 0.
            for (size_t &n : m_nStream)
                n = n > 0 ? n - 1 : 0;
        }
        m_finisher.add(std::move(ended.file), std::move(ended.done));
    }
}

void MediaWriter::run()
{
    nameThisThread("rec-write");
    PacketItem item;
    while (m_queue.pop(item)) {
        // The segment stays in place: only this thread removes segments.
        Segment &seg = route(item.kind, item.pkt->pts);
        write(*seg.file, item.pkt, item.kind, seg.nCut[item.kind]);
        retire();
    }
}

void MediaWriter::finish()
{
    // The thread must be joined before the segments are taken away, as run() uses its segment
    // reference without the lock.
    m_queue.close();
    if (m_thread.joinable())
        m_thread.join();
    std::deque<Segment> segments;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_bFinished)
            return;
        m_bFinished = true;
        segments.swap(m_segments);
    }
    // Cuts the recording never reached: the files before them are reported
    // as usual, the last one ends (nearly) empty.
    std::unique_ptr<MuxFile> last;
    if (!segments.empty()) {
        last = std::move(segments.back().file);
        segments.pop_back();
    }
    for (Segment &seg : segments)
        m_finisher.add(std::move(seg.file), std::move(seg.done));
    m_finisher.finish();
    if (last && last->isOpen() && !last->finish() && !m_bFailed) {
        m_bFailed = true;
        if (m_events.onError)
            m_events.onError(ErrWrite);
    }
}

} // namespace capture
