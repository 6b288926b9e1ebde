/*
 * Turns an area of the screen, or a BGRX picture already in memory, into an image file. write()
 * grabs one buffer with the hidden windows taken out and passes it to encode(), which converts the
 * pixels to the codec's format, encodes a single frame and stores the packet. GIF packets go
 * through a muxer; those of the other formats are written out as they are.
 */
#include "SnapshotWriter.h"

#include "NewFileOutput.h"
#include "ScreenGrabber.h"
#include "WindowHider.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace capture {

namespace {

struct ImageCodec
{
    AVCodecID id;
    AVPixelFormat fmt;
};

ImageCodec imageCodec(int nImageFormat)
{
    // A number without a case of its own, 0 included, gives PNG.
    switch (nImageFormat) {
    case 1:
        return {AV_CODEC_ID_MJPEG, AV_PIX_FMT_YUVJ420P};
    case 2:
        return {AV_CODEC_ID_BMP, AV_PIX_FMT_BGR24};
    case 3:
        // One byte a pixel (3 bits red, 3 green, 2 blue), so the colours are a fixed set of at
        // most 256.
        return {AV_CODEC_ID_GIF, AV_PIX_FMT_RGB8};
    case 4:
        return {AV_CODEC_ID_TIFF, AV_PIX_FMT_RGB24};
    default:
        return {AV_CODEC_ID_PNG, AV_PIX_FMT_RGB24};
    }
}

// A GIF needs the container's header and trailer around the picture.
bool writeGif(AVCodecContext *ctx, AVPacket *pkt, const std::string &strPath)
{
    AVFormatContext *fmt = nullptr;
    if (avformat_alloc_output_context2(&fmt, nullptr, "gif", strPath.c_str()) < 0)
        return false;
    AVStream *st = avformat_new_stream(fmt, nullptr);
    avcodec_parameters_from_context(st->codecpar, ctx);
    st->time_base = ctx->time_base;
    // Kept apart from bOk so that the clean-up below removes a file made by this call and not one
    // that already had the name.
    const bool bCreated = NewFileOutput::open(&fmt->pb, strPath) == 0;
    bool bOk = bCreated && avformat_write_header(fmt, nullptr) >= 0;
    if (bOk) {
        pkt->stream_index = 0;
        bOk = av_write_frame(fmt, pkt) >= 0 && av_write_trailer(fmt) >= 0;
    }
    // close() stands before && so that it runs after a failure too; its own failure also makes the
    // result false.
    bOk = NewFileOutput::close(&fmt->pb) == 0 && bOk;
    avformat_free_context(fmt);
    if (bCreated && !bOk)
        std::remove(strPath.c_str());
    return bOk;
}

// The picture into a new file; a name that is taken (a link planted under it
// too) is left as it is.
bool writeNew(const AVPacket *pkt, const std::string &strPath)
{
    const int fd = NewFileOutput::createFd(strPath);
    if (fd < 0)
        return false;
    bool bOk = NewFileOutput::writeAll(fd, pkt->data, size_t(pkt->size));
    // Closed whatever the write gave; an error reported as late as here still counts, and the
    // partial file is removed.
    bOk = ::close(fd) == 0 && bOk;
    if (!bOk)
        std::remove(strPath.c_str());
    return bOk;
}

} // namespace

bool SnapshotWriter::encode(const unsigned char *pBgrx, int nStride, int nWidth, int nHeight,
    int nImageFormat, const std::string &strPath, std::string &strError)
{
    const ImageCodec ic = imageCodec(nImageFormat);
    const AVCodec *codec = avcodec_find_encoder(ic.id);
    if (!codec) {
        strError = "no image encoder";
        return false;
    }
    AVCodecContext *ctx = avcodec_alloc_context3(codec);
    ctx->width = nWidth;
    ctx->height = nHeight;
    ctx->pix_fmt = ic.fmt;
    ctx->time_base = AVRational{1, 25};
    // JPEG gets a fixed quantiser of 2, near the fine end of the scale, given in lambda units: 118
    // * 2 = 236. Both settings must be in place before avcodec_open2().
    if (ic.id == AV_CODEC_ID_MJPEG) {
        ctx->flags |= AV_CODEC_FLAG_QSCALE;
        ctx->global_quality = FF_QP2LAMBDA * 2;
    }
    AVFrame *frame = av_frame_alloc();
    AVPacket *pkt = av_packet_alloc();
    bool bOk = avcodec_open2(ctx, codec, nullptr) >= 0;
    if (bOk) {
        // av_frame_get_buffer() works out the planes from these three fields, so they come first.
        frame->format = ic.fmt;
        frame->width = nWidth;
        frame->height = nHeight;
        bOk = av_frame_get_buffer(frame, 0) >= 0;
    }
    if (bOk) {
        // Source and target have the same size: this changes the pixel format and ignores the
        // fourth byte of BGRX.
        SwsContext *sws = sws_getContext(nWidth, nHeight, AV_PIX_FMT_BGR0, nWidth, nHeight, ic.fmt,
            SWS_BICUBIC, nullptr, nullptr, nullptr);
        const uint8_t *src[1] = {pBgrx};
        const int srcStride[1] = {nStride};
        // sws_scale() returns the rows it put out; fewer than nHeight means an incomplete picture.
        bOk = sws && sws_scale(sws, src, srcStride, 0, nHeight, frame->data, frame->linesize) == nHeight;
        sws_freeContext(sws);
    }
    frame->pts = 0;
    // The null frame tells the encoder that no more pictures come, so that it hands out the packet
    // even if it would otherwise hold frames back.
    bOk = bOk && avcodec_send_frame(ctx, frame) >= 0 && avcodec_send_frame(ctx, nullptr) >= 0
        && avcodec_receive_packet(ctx, pkt) >= 0;
    if (bOk) {
        // Cleared so that the message below does not carry the reason of some earlier, unrelated
        // failure.
        errno = 0;
        bOk = ic.id == AV_CODEC_ID_GIF ? writeGif(ctx, pkt, strPath) : writeNew(pkt, strPath);
        if (!bOk)
            strError = "cannot write " + strPath + (errno ? std::string(": ") + std::strerror(errno) : "");
    } else if (strError.empty()) {
        strError = "cannot encode the picture";
    }
    av_packet_free(&pkt);
    av_frame_free(&frame);
    avcodec_free_context(&ctx);
    return bOk;
}

bool SnapshotWriter::write(int x, int y, int nWidth, int nHeight, bool bCursor, int nImageFormat,
    const std::string &strPath, std::string &strError, const HiddenWindowsFn &fnHidden)
{
    ScreenGrabber grabber;
    if (!grabber.open(nWidth, nHeight, 1, strError))
        return false;
    WindowHider hider(fnHidden);
    // Must be set before grab(), which asks the hider and paints the windows out.
    grabber.setHider(&hider);
    if (!grabber.grab(0, x, y, bCursor)) {
        strError = "the screen grab failed";
        return false;
    }
    return encode(grabber.buffer(0), grabber.stride(), nWidth, nHeight, nImageFormat, strPath, strError);
}

} // namespace capture
