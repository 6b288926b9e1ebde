/*
 * Asks a V4L2 device which picture sizes it offers in one chosen pixel format, and turns the
 * answers into a list without duplicates, largest first. Discrete sizes are taken as given; a
 * range is reduced to the common sizes that fit it. A device that does not open is not thrown as
 * an error: readCameraFormats puts errno in its result, which cameraErrorCode can turn into an
 * engine code.
 */
#include "CameraFormats.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace delmorra {

namespace {

int xioctl(int fd, unsigned long request, void *arg)
{
    int result;
    do {
        // A signal can interrupt the call before it is done; EINTR means try again.
        result = ioctl(fd, request, arg);
    } while (result < 0 && errno == EINTR);
    return result;
}

bool hasFormat(int fd, std::uint32_t pixelFormat)
{
    for (std::uint32_t index = 0; index < 64; ++index) {
        v4l2_fmtdesc desc{};
        desc.index = index;
        desc.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        // The driver refuses the first index past its last format, which ends the search.
        if (xioctl(fd, VIDIOC_ENUM_FMT, &desc) < 0)
            return false;
        if (desc.pixelformat == pixelFormat)
            return true;
    }
    return false;
}

std::vector<ScSize> frameSizes(int fd, std::uint32_t pixelFormat)
{
    std::vector<ScSize> sizes;
    // A driver answers at most a few dozen sizes; the bound keeps a broken
    // one from keeping us here.
    for (std::uint32_t index = 0; index < 256; ++index) {
        v4l2_frmsizeenum size{};
        size.index = index;
        size.pixel_format = pixelFormat;
        if (xioctl(fd, VIDIOC_ENUM_FRAMESIZES, &size) < 0)
            break;
        if (size.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
            sizes.push_back(ScSize{std::int32_t(size.discrete.width), std::int32_t(size.discrete.height)});
            continue;
        }
        // A stepwise or continuous answer describes the whole range in its first entry, so there
        // is nothing more to enumerate.
        const auto &s = size.stepwise;
        return stepwiseSizes(ScSize{std::int32_t(s.min_width), std::int32_t(s.min_height)},
            ScSize{std::int32_t(s.max_width), std::int32_t(s.max_height)},
            ScSize{std::int32_t(s.step_width), std::int32_t(s.step_height)});
    }
    return sizes;
}

} // namespace

std::vector<ScSize> stepwiseSizes(ScSize min, ScSize max, ScSize step)
{
    static const ScSize kCommon[] = {{320, 240}, {640, 360}, {640, 480}, {800, 600}, {960, 540}, {1024, 768},
        {1280, 720}, {1280, 960}, {1600, 900}, {1920, 1080}, {2560, 1440}, {3840, 2160}};
    std::vector<ScSize> sizes;
    for (const ScSize &size : kCommon) {
        if (size.cx < min.cx || size.cx > max.cx || size.cy < min.cy || size.cy > max.cy)
            continue;
        // Steps count from the minimum: with a minimum height of 120 and a step of 16, 360 fits
        // (240 is 15 steps) and 540 does not (420 leaves 4). A step of 0 or 1 skips the division.
        if (step.cx > 1 && (size.cx - min.cx) % step.cx != 0)
            continue;
        if (step.cy > 1 && (size.cy - min.cy) % step.cy != 0)
            continue;
        sizes.push_back(size);
    }
    return cleanSizes(sizes);
}

std::vector<ScSize> cleanSizes(std::vector<ScSize> sizes)
{
    sizes.erase(std::remove_if(sizes.begin(), sizes.end(), [](const ScSize &s) { return s.cx <= 0 || s.cy <= 0; }),
        sizes.end());
    // The products are 64-bit because large sizes can overflow 32. Equal areas go by width, which
    // also puts identical sizes side by side, as std::unique needs.
    auto larger = [](const ScSize &a, const ScSize &b) {
        return std::int64_t(a.cx) * a.cy != std::int64_t(b.cx) * b.cy ? std::int64_t(a.cx) * a.cy > std::int64_t(b.cx) * b.cy
                                                                       : a.cx > b.cx;
    };
    std::sort(sizes.begin(), sizes.end(), larger);
    sizes.erase(std::unique(sizes.begin(), sizes.end(),
                    [](const ScSize &a, const ScSize &b) { return a.cx == b.cx && a.cy == b.cy; }),
        sizes.end());
    return sizes;
}

CameraFormats readCameraFormats(const std::string &path)
{
    CameraFormats formats;
    const int fd = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        formats.error = errno;
        return formats;
    }
    std::uint32_t pixelFormat = 0;
    // MJPEG is preferred; with neither format inputFormat and sizes are left as they start, and
    // the current size is still read.
    if (hasFormat(fd, V4L2_PIX_FMT_MJPEG)) {
        pixelFormat = V4L2_PIX_FMT_MJPEG;
        formats.inputFormat = "mjpeg";
    } else if (hasFormat(fd, V4L2_PIX_FMT_YUYV)) {
        pixelFormat = V4L2_PIX_FMT_YUYV;
        formats.inputFormat = "yuyv422";
    }
    if (pixelFormat != 0)
        formats.sizes = cleanSizes(frameSizes(fd, pixelFormat));
    v4l2_format current{};
    current.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (xioctl(fd, VIDIOC_G_FMT, &current) == 0)
        formats.current = ScSize{std::int32_t(current.fmt.pix.width), std::int32_t(current.fmt.pix.height)};
    close(fd);
    return formats;
}

ScHResult cameraErrorCode(int error)
{
    // Expects an errno value such as the one in CameraFormats::error; several of them mean the
    // device is missing.
    switch (error) {
    case EACCES:
    case EPERM:
        return kHrAccessDenied;
    case EBUSY:
        return kHrCameraInUse;
    case ENODEV:
    case ENOENT:
    case ENXIO:
        return kHrCameraGone;
    default:
        return kHrFail;
    }
}

} // namespace delmorra
