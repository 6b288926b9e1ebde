#include "V4l2Source.h"

#include "CameraFormats.h"
#include "EngineLog.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
}

#include <dlfcn.h>
#include <mutex>
#include <unistd.h>

namespace delmorra {

namespace {

int interrupted(void *opaque)
{
    return static_cast<const std::atomic<bool> *>(opaque)->load() ? 1 : 0;
}

} // namespace

V4l2Source::V4l2Source(std::string path, const std::atomic<bool> &stop)
    : m_strPath(std::move(path))
    , m_stop(stop)
{
}

V4l2Source::~V4l2Source()
{
    close();
}

void V4l2Source::close()
{
    avcodec_free_context(&m_pDecoder);
    avformat_close_input(&m_pFormat);
    av_packet_free(&m_pPacket);
}

// The device inputs' library is loaded by the first camera opened, not
// with the program: it brings some fifty libraries of its own (sound
// servers, SDL, OpenAL ...) that every start of the program would load
// before its splash screen shows. Without it, a camera does not open.
void V4l2Source::registerDevices()
{
    const char *pszName = "libavdevice.so." AV_STRINGIFY(LIBAVDEVICE_VERSION_MAJOR);
    void *pLibrary = dlopen(pszName, RTLD_NOW | RTLD_GLOBAL);
    using RegisterFn = void (*)();
    auto fnRegister = pLibrary ? reinterpret_cast<RegisterFn>(dlsym(pLibrary, "avdevice_register_all")) : nullptr;
    if (!fnRegister) {
        engineLog("camera: %s not loaded (%s); no camera opens", pszName, pLibrary ? "no register function" : dlerror());
        return;
    }
    fnRegister();
}

ScHResult V4l2Source::failure(int averror) const
{
    // A node that went away reads as some other error on the way out.
    if (access(m_strPath.c_str(), F_OK) != 0)
        return kHrCameraGone;
    return cameraErrorCode(averror < 0 ? AVUNERROR(averror) : 0);
}

ScHResult V4l2Source::open(ScSize size)
{
    static std::once_flag registered;
    std::call_once(registered, registerDevices);
    close();
    const CameraFormats formats = readCameraFormats(m_strPath);
    if (formats.error != 0) {
        engineLog("camera %s: cannot open (%s)", m_strPath.c_str(), strerror(formats.error));
        return cameraErrorCode(formats.error);
    }
    m_sizes = formats.sizes;
    AVDictionary *options = nullptr;
    if (!formats.inputFormat.empty())
        av_dict_set(&options, "input_format", formats.inputFormat.c_str(), 0);
    if (size.cx > 0 && size.cy > 0)
        av_dict_set(&options, "video_size", (std::to_string(size.cx) + "x" + std::to_string(size.cy)).c_str(), 0);
    m_pFormat = avformat_alloc_context();
    m_pFormat->interrupt_callback.callback = interrupted;
    m_pFormat->interrupt_callback.opaque = const_cast<std::atomic<bool> *>(&m_stop);
    int result = avformat_open_input(&m_pFormat, m_strPath.c_str(), av_find_input_format("video4linux2"), &options);
    av_dict_free(&options);
    if (result < 0 || m_pFormat->nb_streams < 1) {
        engineLog("camera %s: the input does not open (%d)", m_strPath.c_str(), result);
        return failure(result);
    }
    const AVCodecParameters *par = m_pFormat->streams[0]->codecpar;
    const AVCodec *codec = avcodec_find_decoder(par->codec_id);
    m_pDecoder = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!m_pDecoder || avcodec_parameters_to_context(m_pDecoder, par) < 0) {
        engineLog("camera %s: no decoder", m_strPath.c_str());
        return kHrFail;
    }
    // One picture in, the same picture out: no frame threads, no delay.
    m_pDecoder->thread_count = 1;
    m_pDecoder->flags |= AV_CODEC_FLAG_LOW_DELAY;
    if (avcodec_open2(m_pDecoder, codec, nullptr) < 0)
        return kHrFail;
    m_pPacket = av_packet_alloc();
    m_size = ScSize{par->width, par->height};
    engineLog("camera %s: %s %dx%d", m_strPath.c_str(), formats.inputFormat.c_str(), m_size.cx, m_size.cy);
    return kHrOk;
}

ScHResult V4l2Source::read(AVFrame *frame, std::int64_t *captureUs)
{
    if (!m_pFormat)
        return kHrFail;
    for (;;) {
        const int received = avcodec_receive_frame(m_pDecoder, frame);
        if (received == 0)
            return kHrOk;
        if (received != AVERROR(EAGAIN))
            return kHrFail;
        const int result = av_read_frame(m_pFormat, m_pPacket);
        if (result == AVERROR(EAGAIN))
            continue;
        if (result < 0)
            return failure(result);
        *captureUs = nowUs();
        const int sent = avcodec_send_packet(m_pDecoder, m_pPacket);
        av_packet_unref(m_pPacket);
        // A damaged picture is skipped; the next one decodes.
        if (sent < 0 && sent != AVERROR_INVALIDDATA)
            return kHrFail;
    }
}

} // namespace delmorra
