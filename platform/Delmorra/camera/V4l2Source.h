#pragma once

// A V4L2 camera read with libavdevice's video4linux2 input, in MJPEG where
// the camera has it (else YUYV), decoded with libavcodec.

#include "CameraSource.h"

struct AVCodecContext;
struct AVFormatContext;
struct AVPacket;

namespace delmorra {

class V4l2Source : public CameraSource
{
public:
    V4l2Source(std::string path, const std::atomic<bool> &stop);
    ~V4l2Source() override;

    ScHResult open(ScSize size) override;
    ScHResult read(AVFrame *frame, std::int64_t *captureUs) override;
    std::vector<ScSize> sizes() const override { return m_sizes; }
    ScSize size() const override { return m_size; }

private:
    static void registerDevices();
    ScHResult failure(int averror) const;
    void close();

    std::string m_strPath;
    const std::atomic<bool> &m_stop;
    AVFormatContext *m_pFormat = nullptr;
    AVCodecContext *m_pDecoder = nullptr;
    AVPacket *m_pPacket = nullptr;
    std::vector<ScSize> m_sizes;
    ScSize m_size;
};

} // namespace delmorra
