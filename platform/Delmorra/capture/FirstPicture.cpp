#include "FirstPicture.h"

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace capture {

namespace {

// Decoding packets (at most this many: a file of nothing but broken
// pictures ends the search rather than be read whole).
const int kMaxPackets = 600;

// Bytes the scaler may write after a picture's last row.
const size_t kScalerRoom = 256;

struct Decoding
{
    AVFormatContext *pIn = nullptr;
    AVCodecContext *pCodec = nullptr;
    AVPacket *pPacket = av_packet_alloc();
    AVFrame *pFrame = av_frame_alloc();

    ~Decoding()
    {
        av_frame_free(&pFrame);
        av_packet_free(&pPacket);
        avcodec_free_context(&pCodec);
        avformat_close_input(&pIn);
    }
};

int openDecoder(Decoding &d, const std::string &strPath)
{
    if (!d.pPacket || !d.pFrame || avformat_open_input(&d.pIn, strPath.c_str(), nullptr, nullptr) < 0)
        return -1;
    if (avformat_find_stream_info(d.pIn, nullptr) < 0)
        return -1;
    const AVCodec *pDecoder = nullptr;
    const int nStream = av_find_best_stream(d.pIn, AVMEDIA_TYPE_VIDEO, -1, -1, &pDecoder, 0);
    if (nStream < 0 || !pDecoder)
        return -1;
    d.pCodec = avcodec_alloc_context3(pDecoder);
    if (!d.pCodec || avcodec_parameters_to_context(d.pCodec, d.pIn->streams[nStream]->codecpar) < 0)
        return -1;
    d.pCodec->thread_count = 1;
    return avcodec_open2(d.pCodec, pDecoder, nullptr) < 0 ? -1 : nStream;
}

bool decodeFirst(Decoding &d, int nStream)
{
    for (int nPackets = 0; nPackets < kMaxPackets;) {
        const int nRead = av_read_frame(d.pIn, d.pPacket);
        if (nRead < 0) {
            avcodec_send_packet(d.pCodec, nullptr); // drain what the decoder holds
            return avcodec_receive_frame(d.pCodec, d.pFrame) >= 0;
        }
        if (d.pPacket->stream_index == nStream) {
            ++nPackets;
            avcodec_send_packet(d.pCodec, d.pPacket);
            if (avcodec_receive_frame(d.pCodec, d.pFrame) >= 0) {
                av_packet_unref(d.pPacket);
                return true;
            }
        }
        av_packet_unref(d.pPacket);
    }
    return false;
}

bool scale(const AVFrame *pFrame, int nMaxWidth, int nMaxHeight, FirstPicture::Picture *pPicture)
{
    if (pFrame->width <= 0 || pFrame->height <= 0)
        return false;
    const double dScale = std::min({1.0, double(nMaxWidth) / pFrame->width, double(nMaxHeight) / pFrame->height});
    const int nWidth = std::max(1, int(pFrame->width * dScale));
    const int nHeight = std::max(1, int(pFrame->height * dScale));
    SwsContext *pSws = sws_getContext(pFrame->width, pFrame->height, AVPixelFormat(pFrame->format), nWidth, nHeight,
        AV_PIX_FMT_RGB24, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!pSws)
        return false;
    pPicture->nWidth = nWidth;
    pPicture->nHeight = nHeight;
    // The scaler's vector code converts whole blocks of pixels and may write
    // past the last row's end (24 bytes for a 360-wide picture kept at its
    // size): the buffer has room after it, cut off once converted.
    const size_t nBytes = size_t(nWidth) * nHeight * 3;
    pPicture->rgb.assign(nBytes + kScalerRoom, 0);
    uint8_t *pDest[4] = {pPicture->rgb.data(), nullptr, nullptr, nullptr};
    const int nDestStride[4] = {nWidth * 3, 0, 0, 0};
    const int nRows = sws_scale(pSws, pFrame->data, pFrame->linesize, 0, pFrame->height, pDest, nDestStride);
    sws_freeContext(pSws);
    pPicture->rgb.resize(nBytes);
    return nRows > 0;
}

} // namespace

bool FirstPicture::read(const std::string &strPath, int nMaxWidth, int nMaxHeight, Picture *pPicture)
{
    Decoding d;
    const int nStream = openDecoder(d, strPath);
    return nStream >= 0 && decodeFirst(d, nStream) && scale(d.pFrame, nMaxWidth, nMaxHeight, pPicture);
}

} // namespace capture
