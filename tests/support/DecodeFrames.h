#pragma once

// Every frame of a file's best stream of one kind, decoded in order and
// handed to a callback with its stream (the decoder's own frames, formats
// and times as it gives them out). False when the file or its stream could
// not be opened.
#include <QString>

#include <functional>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace decodeframes {

using FrameFn = std::function<void(const AVFrame *, const AVStream *)>;

inline void takeFrames(AVCodecContext *pCtx, AVFrame *pFrame, const AVStream *pStream, const FrameFn &fnFrame)
{
    while (avcodec_receive_frame(pCtx, pFrame) >= 0)
        fnFrame(pFrame, pStream);
}

inline bool eachFrame(const QString &strFile, AVMediaType type, const FrameFn &fnFrame)
{
    AVFormatContext *pFmt = nullptr;
    if (avformat_open_input(&pFmt, strFile.toLocal8Bit().constData(), nullptr, nullptr) < 0)
        return false;
    const int nStream
        = avformat_find_stream_info(pFmt, nullptr) < 0 ? -1 : av_find_best_stream(pFmt, type, -1, -1, nullptr, 0);
    AVCodecContext *pCtx = nullptr;
    if (nStream >= 0) {
        const AVCodecParameters *pPar = pFmt->streams[nStream]->codecpar;
        const AVCodec *pCodec = avcodec_find_decoder(pPar->codec_id);
        pCtx = pCodec ? avcodec_alloc_context3(pCodec) : nullptr;
        if (pCtx && (avcodec_parameters_to_context(pCtx, pPar) < 0 || avcodec_open2(pCtx, pCodec, nullptr) < 0))
            avcodec_free_context(&pCtx);
    }
    AVPacket *pPkt = av_packet_alloc();
    AVFrame *pFrame = av_frame_alloc();
    while (pCtx && av_read_frame(pFmt, pPkt) >= 0) {
        if (pPkt->stream_index == nStream && avcodec_send_packet(pCtx, pPkt) >= 0)
            takeFrames(pCtx, pFrame, pFmt->streams[nStream], fnFrame);
        av_packet_unref(pPkt);
    }
    const bool bOpened = pCtx != nullptr;
    if (pCtx) {
        avcodec_send_packet(pCtx, nullptr);
        takeFrames(pCtx, pFrame, pFmt->streams[nStream], fnFrame);
    }
    av_frame_free(&pFrame);
    av_packet_free(&pPkt);
    avcodec_free_context(&pCtx);
    avformat_close_input(&pFmt);
    return bOpened;
}

} // namespace decodeframes
