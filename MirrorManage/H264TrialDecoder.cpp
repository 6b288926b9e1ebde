#include "MirrorManage/H264TrialDecoder.h"

#include "Utility/Log.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
}

#include <cstring>

namespace {

constexpr qint64 kBeforePts = 1;
constexpr qint64 kPicturePts = 2;
// What a picture with all its parts has none of. A missing reference
// is no fault here: the try starts without the pictures the stream had.
constexpr int kFaults = FF_DECODE_ERROR_INVALID_BITSTREAM | FF_DECODE_ERROR_CONCEALMENT_ACTIVE
    | FF_DECODE_ERROR_DECODE_SLICES;

} // namespace

H264TrialDecoder::~H264TrialDecoder()
{
    av_frame_free(&m_pFrame);
    av_packet_free(&m_pPacket);
    avcodec_free_context(&m_pContext);
}

bool H264TrialDecoder::open()
{
    if (m_pContext || m_bFailed)
        return m_pContext;
    const AVCodec *pCodec = avcodec_find_decoder(AV_CODEC_ID_H264);
    m_pContext = pCodec ? avcodec_alloc_context3(pCodec) : nullptr;
    m_pPacket = av_packet_alloc();
    m_pFrame = av_frame_alloc();
    if (m_pContext) {
        m_pContext->thread_count = 1; // each picture out as it is decoded
        m_pContext->err_recognition = AV_EF_EXPLODE | AV_EF_BITSTREAM | AV_EF_BUFFER | AV_EF_CAREFUL;
        // A picture is handed on only once all its macroblocks are decoded;
        // it is handed on even without the key picture before it.
        m_pContext->flags2 |= AV_CODEC_FLAG2_CHUNKS | AV_CODEC_FLAG2_SHOW_ALL;
        // Its complaints about cut pictures and missing references are
        // expected: below every level that is logged.
        m_pContext->log_level_offset = AV_LOG_TRACE;
    }
    if (!m_pContext || !m_pPacket || !m_pFrame || avcodec_open2(m_pContext, pCodec, nullptr) < 0) {
        Log("H264TrialDecoder", 2, "no H.264 decoder");
        m_bFailed = true;
        av_frame_free(&m_pFrame);
        av_packet_free(&m_pPacket);
        avcodec_free_context(&m_pContext);
        return false;
    }
    return true;
}

int H264TrialDecoder::send(const QByteArray &bytes, qint64 nPts)
{
    if (av_new_packet(m_pPacket, bytes.size()) < 0)
        return AVERROR(ENOMEM);
    std::memcpy(m_pPacket->data, bytes.constData(), size_t(bytes.size()));
    m_pPacket->pts = nPts;
    const int nResult = avcodec_send_packet(m_pContext, m_pPacket);
    av_packet_unref(m_pPacket);
    return nResult;
}

bool H264TrialDecoder::decodesWhole(const QByteArray &parameterSets, const QByteArray &before, const QByteArray &picture)
{
    if (picture.isEmpty() || !open())
        return false;
    // A decoder reads a little past a slice's end (zeros): a picture cut
    // close enough to its end may still come out complete. Followed by
    // bytes of ones instead, such a picture decodes differently and rarely
    // completes; a whole one ends before them either way.
    static const QByteArray ones(4, '\xff');
    return decodesOnce(parameterSets, before, picture) && decodesOnce(parameterSets, before, picture + ones);
}

bool H264TrialDecoder::decodesOnce(const QByteArray &parameterSets, const QByteArray &before, const QByteArray &picture)
{
    avcodec_flush_buffers(m_pContext);
    if (!before.isEmpty())
        send(parameterSets + before, kBeforePts);
    while (avcodec_receive_frame(m_pContext, m_pFrame) >= 0)
        av_frame_unref(m_pFrame);
    bool bWhole = false;
    if (send(before.isEmpty() ? parameterSets + picture : picture, kPicturePts) >= 0) {
        while (avcodec_receive_frame(m_pContext, m_pFrame) >= 0) {
            if (m_pFrame->pts == kPicturePts)
                bWhole = (m_pFrame->decode_error_flags & kFaults) == 0;
            av_frame_unref(m_pFrame);
        }
    }
    return bWhole;
}

QByteArray H264TrialDecoder::parameterSets(const QByteArray &unit)
{
    QByteArray sets;
    int nAt = unit.indexOf(QByteArray("\0\0\1", 3));
    while (nAt >= 0 && nAt + 3 < unit.size()) {
        const int nNext = unit.indexOf(QByteArray("\0\0\1", 3), nAt + 3);
        const int nType = unit.at(nAt + 3) & 0x1f;
        if (nType == 7 || nType == 8) {
            // Up to the next start code, without its leading zero.
            int nEnd = nNext < 0 ? unit.size() : nNext;
            if (nNext > 0 && unit.at(nNext - 1) == 0)
                --nEnd;
            sets += QByteArray("\0", 1) + unit.mid(nAt, nEnd - nAt);
        }
        nAt = nNext;
    }
    return sets;
}
