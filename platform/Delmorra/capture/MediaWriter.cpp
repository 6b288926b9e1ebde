#include "MediaWriter.h"

#include "ThreadName.h"
#include "Utility/Log.h"

namespace capture {

namespace {
// About two seconds of 1080p video packets: enough to ride out a slow write,
// small enough that a stuck disk shows as dropped frames soon.
const size_t kQueuePackets = 256;
} // namespace

MediaWriter::MediaWriter(const FormatSpec &fmtDesc, const AVCodecContext *pVideo, const AVCodecContext *pAudio,
    const SessionEvents &events)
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

bool MediaWriter::open(const std::string &strPath, std::string &strError)
{
    auto file = std::make_unique<MuxFile>();
    if (!file->open(m_spec, strPath, m_pVideo, m_pAudio, strError))
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pCurrent = std::move(file);
    return true;
}

void MediaWriter::start()
{
    m_thread = std::thread(&MediaWriter::run, this);
}

bool MediaWriter::push(AVPacket *pkt, StreamKind kind)
{
    if (!m_queue.push({pkt, kind})) {
        av_packet_free(&pkt);
        return false;
    }
    return true;
}

int64_t MediaWriter::bytes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pCurrent ? m_pCurrent->bytes() : 0;
}

bool MediaWriter::beginSegment(const std::string &strPath, int64_t nVideoCut, int64_t nAudioCut,
    SegmentDoneFn done, std::string &strError)
{
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_cvPromoted.wait_for(lock, std::chrono::seconds(3), [this] { return !m_pPending || m_bFinished; });
        if (m_pPending || m_bFinished) {
            strError = "the previous segment switch has not completed";
            return false;
        }
    }
    auto pending = std::make_unique<Pending>();
    pending->file = std::make_unique<MuxFile>();
    if (!pending->file->open(m_spec, strPath, m_pVideo, m_pAudio, strError))
        return false;
    pending->nVideoCut = nVideoCut;
    pending->nAudioCut = nAudioCut;
    pending->bVideoSeen = !m_pVideo;
    pending->bAudioSeen = !m_pAudio;
    pending->done = std::move(done);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pPending = std::move(pending);
    return true;
}

void MediaWriter::write(MuxFile &file, AVPacket *pkt, StreamKind kind, int64_t nOffset)
{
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

void MediaWriter::run()
{
    nameThisThread("rec-write");
    PacketItem item;
    while (m_queue.pop(item)) {
        Pending *pending = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            pending = m_pPending.get();
        }
        if (pending) {
            const int64_t nCut = item.kind == StreamVideo ? pending->nVideoCut : pending->nAudioCut;
            if (item.pkt->pts != AV_NOPTS_VALUE && item.pkt->pts >= nCut) {
                (item.kind == StreamVideo ? pending->bVideoSeen : pending->bAudioSeen) = true;
                write(*pending->file, item.pkt, item.kind, nCut);
                if (pending->bVideoSeen && pending->bAudioSeen)
                    promote();
                continue;
            }
        }
        write(*m_pCurrent, item.pkt, item.kind, item.kind == StreamVideo ? m_nVideoOffset : m_nAudioOffset);
    }
}

void MediaWriter::promote()
{
    std::unique_ptr<MuxFile> old;
    SegmentDoneFn done;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        old = std::move(m_pCurrent);
        m_pCurrent = std::move(m_pPending->file);
        m_nVideoOffset = m_pPending->nVideoCut;
        m_nAudioOffset = m_pPending->nAudioCut;
        done = std::move(m_pPending->done);
        m_pPending.reset();
    }
    m_cvPromoted.notify_all();
    finishOld(std::move(old), std::move(done));
}

void MediaWriter::finishOld(std::unique_ptr<MuxFile> file, SegmentDoneFn done)
{
    // Rewriting a long file takes a while; the recording goes on meanwhile.
    m_vecFinishers.emplace_back([file = std::move(file), done = std::move(done)]() mutable {
        SegmentResult result;
        result.strPath = file->path();
        result.nError = file->finish() ? 0 : ErrWrite;
        result.nBytes = file->bytes();
        result.nDurationSec = (file->durationUs() + 500000) / 1000000;
        Log("Delmorra", 1, "segment %s finished: %lld bytes, %lld s", result.strPath.c_str(),
            (long long)result.nBytes, (long long)result.nDurationSec);
        if (done)
            done(result);
    });
}

void MediaWriter::finish()
{
    m_queue.close();
    if (m_thread.joinable())
        m_thread.join();
    std::unique_ptr<Pending> pending;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_bFinished)
            return;
        m_bFinished = true;
        pending = std::move(m_pPending);
    }
    m_cvPromoted.notify_all();
    // A switch whose cut the recording never reached: the old file is
    // reported as usual and the new one ends (nearly) empty.
    if (pending) {
        finishOld(std::move(m_pCurrent), std::move(pending->done));
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pCurrent = std::move(pending->file);
    }
    for (std::thread &t : m_vecFinishers)
        t.join();
    m_vecFinishers.clear();
    if (m_pCurrent && m_pCurrent->isOpen() && !m_pCurrent->finish() && !m_bFailed) {
        m_bFailed = true;
        if (m_events.onError)
            m_events.onError(ErrWrite);
    }
}

} // namespace capture
