/*
 * Opens a media file with libavformat and libavcodec and hands out its decoded frames one at a
 * time. Opening limits the probe, picks the best video and sound stream and gives each a decoder;
 * one usable decoder is enough. After that, next() is a pull loop: it asks the decoders for a
 * frame first and reads another packet when neither has one. At the end of the file the decoders
 * are drained, and seek() clears that state so that reading can start again. Nothing here locks.
 */
#include "MediaSource.h"

#include "EngineLog.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace delmorra {

namespace {

// Bounds on what opening may read before the streams are known, so that a
// crafted file cannot make the probe read or allocate without end.
constexpr const char *kProbeBytes = "5000000";
constexpr const char *kAnalyzeUs = "5000000";

} // namespace

MediaSource::MediaSource()
    : m_pPacket(av_packet_alloc())
{
}

MediaSource::~MediaSource()
{
    // The decoders, the container and the packet are owned here. The libav free functions accept
    // null and clear the pointer, so an object whose open() failed halfway is released the same
    // way.
    avcodec_free_context(&m_pVideo);
    avcodec_free_context(&m_pSound);
    avformat_close_input(&m_pFormat);
    av_packet_free(&m_pPacket);
}

bool MediaSource::open(const std::string &strPath)
{
    AVDictionary *pOptions = nullptr;
    av_dict_set(&pOptions, "probesize", kProbeBytes, 0);
    av_dict_set(&pOptions, "analyzeduration", kAnalyzeUs, 0);
    av_dict_set_int(&pOptions, "max_streams", kMaxStreams, 0);
    const int nOpened = avformat_open_input(&m_pFormat, strPath.c_str(), nullptr, &pOptions);
    // Opening leaves in the dictionary the options it did not recognise, so it is freed whether or
    // not the open succeeded.
    av_dict_free(&pOptions);
    if (nOpened < 0 || !m_pPacket)
        return false;
    if (m_pFormat->nb_streams == 0 || m_pFormat->nb_streams > kMaxStreams) {
        engineLog("MediaSource: %u streams refused", m_pFormat->nb_streams);
        return false;
    }
    if (avformat_find_stream_info(m_pFormat, nullptr) < 0)
        return false;
    m_nVideoStream = av_find_best_stream(m_pFormat, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    m_nSoundStream = av_find_best_stream(m_pFormat, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    // With the index at -1, packets of the cover stream match neither branch in next() and are
    // dropped.
    if (m_nVideoStream >= 0 && (m_pFormat->streams[m_nVideoStream]->disposition & AV_DISPOSITION_ATTACHED_PIC))
        m_nVideoStream = -1; // cover art of a sound file is no video
    if (m_nVideoStream >= 0)
        m_pVideo = openDecoder(m_nVideoStream);
    if (m_nSoundStream >= 0)
        m_pSound = openDecoder(m_nSoundStream);
    // A side of 8192 still passes, 8193 does not. A bad picture size refuses the whole file, even
    // when its sound could be decoded.
    if (m_pVideo && (m_pVideo->width <= 0 || m_pVideo->height <= 0 || m_pVideo->width > kMaxSide
                        || m_pVideo->height > kMaxSide)) {
        engineLog("MediaSource: picture size %dx%d refused", m_pVideo->width, m_pVideo->height);
        return false;
    }
    if (m_pSound && (m_pSound->sample_rate <= 0 || m_pSound->sample_rate > 384000))
        return false;
    // The container's duration is already in microseconds (AV_TIME_BASE); an unknown one leaves 0.
    if (m_pFormat->duration > 0)
        m_nDurationUs = m_pFormat->duration;
    return m_pVideo || m_pSound;
}

// Gives null when there is no decoder or it won't open; open() then treats the stream as absent
// instead of failing.
AVCodecContext *MediaSource::openDecoder(int nStream)
{
    const AVCodecParameters *pParameters = m_pFormat->streams[nStream]->codecpar;
    const AVCodec *pDecoder = avcodec_find_decoder(pParameters->codec_id);
    if (!pDecoder)
        return nullptr;
    AVCodecContext *pCodec = avcodec_alloc_context3(pDecoder);
    if (!pCodec)
        return nullptr;
    pCodec->thread_count = 4;
    // Tells the decoder the unit of the packet timestamps, which it needs when it has to adjust or
    // derive frame times.
    pCodec->pkt_timebase = m_pFormat->streams[nStream]->time_base;
    if (avcodec_parameters_to_context(pCodec, pParameters) < 0 || avcodec_open2(pCodec, pDecoder, nullptr) < 0) {
        avcodec_free_context(&pCodec);
        return nullptr;
    }
    return pCodec;
}

// Sound is asked first, so waiting sound frames go out before pictures. A decoder that merely
// needs more input falls through to None; the end-of-file result sets its done flag, and it is not
// asked again until a seek.
MediaSource::Kind MediaSource::receive(AVFrame *pFrame)
{
    if (m_pSound && !m_bSoundDone) {
        const int nResult = avcodec_receive_frame(m_pSound, pFrame);
        if (nResult == 0)
            return Sound;
        if (nResult == AVERROR_EOF)
            m_bSoundDone = true;
    }
    if (m_pVideo && !m_bVideoDone) {
        const int nResult = avcodec_receive_frame(m_pVideo, pFrame);
        if (nResult == 0)
            return Picture;
        if (nResult == AVERROR_EOF)
            m_bVideoDone = true;
    }
    return None;
}

MediaSource::Kind MediaSource::next(AVFrame *pFrame)
{
    for (;;) {
        const Kind kind = receive(pFrame);
        if (kind != None)
            return kind;
        // While draining there are no more packets to wait for, so None now means both decoders
        // are empty. Further calls keep returning End until seek().
        if (m_bDraining)
            return End;
        const int nRead = av_read_frame(m_pFormat, m_pPacket);
        if (nRead < 0) {
            if (nRead != AVERROR_EOF && nRead != AVERROR(EIO))
                engineLog("MediaSource: reading stopped: %d", nRead);
            // What the decoders still hold is played; a damaged end is an end.
            m_bDraining = true;
            m_bVideoDone = !m_pVideo;
            m_bSoundDone = !m_pSound;
            // A null packet switches a decoder to draining: it gives out the frames it still
            // holds, then reports end of file.
            if (m_pVideo)
                avcodec_send_packet(m_pVideo, nullptr);
            if (m_pSound)
                avcodec_send_packet(m_pSound, nullptr);
            continue;
        }
        // receive() has just emptied both decoders, so they have room for this packet.
        if (m_pPacket->stream_index == m_nVideoStream && m_pVideo)
            avcodec_send_packet(m_pVideo, m_pPacket); // a damaged packet is skipped
        else if (m_pPacket->stream_index == m_nSoundStream && m_pSound)
            avcodec_send_packet(m_pSound, m_pPacket);
        av_packet_unref(m_pPacket);
    }
}

// Times count from the stream's own start. With a time base of 1/90000, a start of 90000 and a
// timestamp of 180000, the result is 1000000 us. A frame without a timestamp gives -1.
std::int64_t MediaSource::frameUs(Kind kind, const AVFrame *pFrame) const
{
    const int nStream = kind == Picture ? m_nVideoStream : m_nSoundStream;
    const AVStream *pStream = m_pFormat->streams[nStream];
    std::int64_t nPts = pFrame->best_effort_timestamp;
    if (nPts == AV_NOPTS_VALUE)
        return -1;
    if (pStream->start_time != AV_NOPTS_VALUE)
        nPts -= pStream->start_time;
    return av_rescale_q(nPts, pStream->time_base, AVRational{1, 1000000});
}

void MediaSource::seek(std::int64_t us)
{
    // The position is relative to the start of the media, so the container's start time is added
    // back. Stream -1 makes the unit microseconds, and the target doubles as the upper limit so
    // that the landing point is not after it.
    std::int64_t nTarget = us;
    if (m_pFormat->start_time != AV_NOPTS_VALUE)
        nTarget += m_pFormat->start_time;
    if (avformat_seek_file(m_pFormat, -1, INT64_MIN, nTarget, nTarget, 0) < 0)
        engineLog("MediaSource: seek to %lld us failed", static_cast<long long>(us));
    // Frames from the old position would otherwise come out after the seek. Flushing also ends
    // draining, without which a decoder would refuse new packets; the flags below must be cleared
    // along with it.
    if (m_pVideo)
        avcodec_flush_buffers(m_pVideo);
    if (m_pSound)
        avcodec_flush_buffers(m_pSound);
    m_bDraining = false;
    m_bVideoDone = false;
    m_bSoundDone = false;
}

} // namespace delmorra
