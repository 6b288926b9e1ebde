/*
 * Decoded frames enter through take, which converts them to I420, denoises them in place when a
 * level is given and then publishes the result as the last picture. windowPicture and fullPicture
 * copy that shared pointer under the mutex and do the scaling and colour conversion outside it, so
 * a slow reader does not hold up take. A published picture is not written again while a reader
 * still holds it. The scaler, the filter graph and the scaled buffer are used without the lock, so
 * neither take nor windowPicture may run on two threads at once.
 */
#include "CameraPictures.h"

#include "EngineLog.h"

#include "LateFilters.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <libyuv.h>

#include <algorithm>
#include <string>

namespace delmorra {

namespace {

// The YUVJ formats imply full range by themselves; for the rest the frame's colour range tag
// decides, and an untagged frame counts as limited range.
bool isFullRange(const AVFrame *frame)
{
    switch (frame->format) {
    case AV_PIX_FMT_YUVJ420P:
    case AV_PIX_FMT_YUVJ422P:
    case AV_PIX_FMT_YUVJ444P:
        return true;
    default:
        return frame->color_range == AVCOL_RANGE_JPEG;
    }
}

QImage toRgb(const I420Picture &picture, int flipType)
{
    QImage image(picture.width, picture.height, QImage::Format_RGB32);
    // A negative height writes the rows bottom up: the vertical flip for free.
    const int height = (flipType & CameraPictures::FlipVertical) ? -picture.height : picture.height;
    // The conversion must match the picture's levels: limited range read as full looks washed out,
    // and full range read as limited clips the darkest and brightest parts.
    const auto convert = picture.fullRange ? libyuv::J420ToARGB : libyuv::I420ToARGB;
    convert(picture.y.data(), picture.strideY(), picture.u.data(), picture.strideUV(), picture.v.data(),
        picture.strideUV(), image.bits(), int(image.bytesPerLine()), picture.width, height);
    if (!(flipType & CameraPictures::FlipHorizontal))
        return image;
    // The mirror reads the already converted image, so with both flags set the vertical flip is in
    // it and the result is turned by 180 degrees.
    QImage mirrored(picture.width, picture.height, QImage::Format_RGB32);
    libyuv::ARGBMirror(image.constBits(), int(image.bytesPerLine()), mirrored.bits(), int(mirrored.bytesPerLine()),
        picture.width, picture.height);
    return mirrored;
}

} // namespace

// Chroma sides round up so that odd sizes keep their last column and row: 5x3 gives a chroma
// stride of 3 and 3 * 2 = 6 bytes per plane. Vectors keep their capacity, so a recycled picture of
// the same size allocates nothing.
void I420Picture::resize(int w, int h)
{
    width = w;
    height = h;
    y.resize(size_t(w) * size_t(h));
    const size_t chroma = size_t(strideUV()) * size_t((h + 1) / 2);
    u.resize(chroma);
    v.resize(chroma);
}

CameraPictures::CameraPictures() = default;

CameraPictures::~CameraPictures()
{
    freeDenoiser();
    sws_freeContext(m_pSws);
}

// A failed conversion leaves the last picture as it was, while a failed denoise still publishes
// the picture, just not denoised.
bool CameraPictures::take(const AVFrame *frame, int denoiseLevel)
{
    // The spare is reused only when no reader holds it from its time as the last picture. Readers
    // copy m_last alone, so a count of 1 cannot grow behind this thread's back.
    std::shared_ptr<I420Picture> picture
        = m_spare && m_spare.use_count() == 1 ? m_spare : std::make_shared<I420Picture>();
    if (!toI420(frame, *picture))
        return false;
    if (denoiseLevel > 0)
        denoise(*picture, denoiseLevel);
    else if (m_pDenoiseGraph)
        freeDenoiser();
    std::lock_guard<std::mutex> lock(m_mutex);
    // The old last picture becomes the next spare, so normally two pictures take turns. A spare
    // that a reader kept busy is let go here and freed when that reader is done.
    m_spare = std::move(m_last);
    m_last = std::move(picture);
    return true;
}

bool CameraPictures::toI420(const AVFrame *f, I420Picture &out)
{
    const int w = f->width, h = f->height;
    if (w <= 0 || h <= 0)
        return false;
    out.resize(w, h);
    out.fullRange = isFullRange(f);
    std::uint8_t *y = out.y.data(), *u = out.u.data(), *v = out.v.data();
    const int sy = out.strideY(), suv = out.strideUV();
    int result = 0;
    switch (f->format) {
    case AV_PIX_FMT_YUV420P:
    case AV_PIX_FMT_YUVJ420P:
        result = libyuv::I420Copy(f->data[0], f->linesize[0], f->data[1], f->linesize[1], f->data[2], f->linesize[2],
            y, sy, u, suv, v, suv, w, h);
        break;
    case AV_PIX_FMT_YUV422P:
    case AV_PIX_FMT_YUVJ422P:
        result = libyuv::I422ToI420(f->data[0], f->linesize[0], f->data[1], f->linesize[1], f->data[2],
            f->linesize[2], y, sy, u, suv, v, suv, w, h);
        break;
    case AV_PIX_FMT_YUV444P:
    case AV_PIX_FMT_YUVJ444P:
        result = libyuv::I444ToI420(f->data[0], f->linesize[0], f->data[1], f->linesize[1], f->data[2],
            f->linesize[2], y, sy, u, suv, v, suv, w, h);
        break;
    case AV_PIX_FMT_YUYV422:
        result = libyuv::YUY2ToI420(f->data[0], f->linesize[0], y, sy, u, suv, v, suv, w, h);
        break;
    case AV_PIX_FMT_UYVY422:
        result = libyuv::UYVYToI420(f->data[0], f->linesize[0], y, sy, u, suv, v, suv, w, h);
        break;
    case AV_PIX_FMT_NV12:
        result = libyuv::NV12ToI420(f->data[0], f->linesize[0], f->data[1], f->linesize[1], y, sy, u, suv, v, suv, w, h);
        break;
    default: {
        // The context is kept between frames and replaced by libswscale only when the size or
        // format changes; the destructor frees the last one.
        m_pSws = sws_getCachedContext(m_pSws, w, h, AVPixelFormat(f->format), w, h, AV_PIX_FMT_YUV420P, SWS_BILINEAR,
            nullptr, nullptr, nullptr);
        if (!m_pSws)
            return false;
        std::uint8_t *planes[] = {y, u, v, nullptr};
        const int strides[] = {sy, suv, suv, 0};
        // sws_scale returns the number of rows written, so anything but the full height is turned
        // into libyuv's non-zero failure result.
        result = sws_scale(m_pSws, f->data, f->linesize, 0, h, planes, strides) == h ? 0 : -1;
        break;
    }
    }
    return result == 0;
}

// Works on a half-built or absent denoiser too. The filter contexts belong to the graph and go
// with it, so their pointers are only cleared.
void CameraPictures::freeDenoiser()
{
    if (m_pDenoiseGraph)
        LateFilters::get()->graph_free(&m_pDenoiseGraph);
    av_frame_free(&m_pDenoised);
    m_pDenoiseIn = m_pDenoiseOut = nullptr;
    m_nDenoiseLevel = 0;
}

bool CameraPictures::denoise(I420Picture &picture, int level)
{
    const QSize size(picture.width, picture.height);
    // The graph is fixed to one size and strength, and hqdn3d also filters over time, so it is
    // kept from picture to picture and rebuilt only when either changes.
    if (!m_pDenoiseGraph || level != m_nDenoiseLevel || size != m_denoiseSize) {
        freeDenoiser();
        const LateFilters *pAv = LateFilters::get();
        if (!pAv)
            return false;
        m_pDenoiseGraph = pAv->graph_alloc();
        m_pDenoised = av_frame_alloc();
        const std::string in = "video_size=" + std::to_string(size.width()) + "x" + std::to_string(size.height())
            + ":pix_fmt=" + std::to_string(int(AV_PIX_FMT_YUV420P)) + ":time_base=1/30:pixel_aspect=1/1";
        // Level 1..4 from light to strong; hqdn3d's own default is 4.
        const std::string strength = "luma_spatial=" + std::to_string(2 * std::min(level, 5));
        AVFilterContext *filter = nullptr;
        // The chain is buffer, hqdn3d, buffersink. The first failing step ends the condition, and
        // freeing the graph lets the next picture start again from nothing.
        if (pAv->graph_create_filter(
                &m_pDenoiseIn, pAv->get_by_name("buffer"), "in", in.c_str(), nullptr, m_pDenoiseGraph)
                < 0
            || pAv->graph_create_filter(
                   &filter, pAv->get_by_name("hqdn3d"), "denoise", strength.c_str(), nullptr, m_pDenoiseGraph)
                < 0
            || pAv->graph_create_filter(
                   &m_pDenoiseOut, pAv->get_by_name("buffersink"), "out", nullptr, nullptr, m_pDenoiseGraph)
                < 0
            || pAv->link(m_pDenoiseIn, 0, filter, 0) < 0 || pAv->link(filter, 0, m_pDenoiseOut, 0) < 0
            || pAv->graph_config(m_pDenoiseGraph, nullptr) < 0) {
            engineLog("camera: the denoiser cannot be made");
            freeDenoiser();
            return false;
        }
        m_nDenoiseLevel = level;
        m_denoiseSize = size;
    }
    AVFrame *frame = av_frame_alloc();
    frame->width = picture.width;
    frame->height = picture.height;
    frame->format = AV_PIX_FMT_YUV420P;
    bool ok = av_frame_get_buffer(frame, 0) == 0;
    if (ok) {
        libyuv::I420Copy(picture.y.data(), picture.strideY(), picture.u.data(), picture.strideUV(), picture.v.data(),
            picture.strideUV(), frame->data[0], frame->linesize[0], frame->data[1], frame->linesize[1],
            frame->data[2], frame->linesize[2], picture.width, picture.height);
        // The source takes over the frame's data, so the av_frame_free below releases just the
        // emptied frame, or the whole of it if it was never handed over.
        ok = LateFilters::get()->buffersrc_add_frame(m_pDenoiseIn, frame) == 0
            && LateFilters::get()->buffersink_get_frame(m_pDenoiseOut, m_pDenoised) == 0;
    }
    av_frame_free(&frame);
    if (!ok)
        return false;
    const AVFrame *d = m_pDenoised;
    // The result goes back into the caller's picture only after every step succeeded; until then
    // the picture is untouched.
    libyuv::I420Copy(d->data[0], d->linesize[0], d->data[1], d->linesize[1], d->data[2], d->linesize[2],
        picture.y.data(), picture.strideY(), picture.u.data(), picture.strideUV(), picture.v.data(),
        picture.strideUV(), picture.width, picture.height);
    av_frame_unref(m_pDenoised);
    return true;
}

QImage CameraPictures::windowPicture(const QSize &size, int flipType)
{
    std::shared_ptr<I420Picture> last;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        last = m_last;
    }
    if (!last || size.width() < 2 || size.height() < 2)
        return QImage();
    // The middle part of the picture in the window's proportions.
    const std::int64_t w = last->width, h = last->height, tw = size.width(), th = size.height();
    // The side that is too long is cut. A 1280x720 picture for a 300x300 window has 1280 * 300 >
    // 300 * 720, so cropW becomes 720 and left becomes 280.
    int cropW = int(w), cropH = int(h);
    if (w * th > tw * h)
        cropW = int(h * tw / th);
    else
        cropH = int(w * th / tw);
    cropW = std::max(2, cropW & ~1);
    cropH = std::max(2, cropH & ~1);
    // Even offsets keep luma and chroma aligned, since one chroma sample covers two columns and
    // two rows: top 60 starts at chroma row 30.
    const int left = int((w - cropW) / 2) & ~1, top = int((h - cropH) / 2) & ~1;
    m_scaled.resize(int(tw), int(th));
    m_scaled.fullRange = last->fullRange;
    const int sy = last->strideY(), suv = last->strideUV();
    libyuv::I420Scale(last->y.data() + top * sy + left, sy, last->u.data() + (top / 2) * suv + left / 2, suv,
        last->v.data() + (top / 2) * suv + left / 2, suv, cropW, cropH, m_scaled.y.data(), m_scaled.strideY(),
        m_scaled.u.data(), m_scaled.strideUV(), m_scaled.v.data(), m_scaled.strideUV(), int(tw), int(th),
        libyuv::kFilterBilinear);
    return toRgb(m_scaled, flipType);
}

QImage CameraPictures::fullPicture(int flipType) const
{
    // The copied pointer keeps the picture alive while take moves on, and m_scaled is not touched,
    // so this can run beside windowPicture.
    std::shared_ptr<I420Picture> last;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        last = m_last;
    }
    return last ? toRgb(*last, flipType) : QImage();
}

} // namespace delmorra
