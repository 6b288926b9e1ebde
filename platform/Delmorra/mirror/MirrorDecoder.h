#pragma once

// Decodes one media stream of the phone (H.264 pictures, AAC or 16-bit PCM
// sound) with libavcodec. Pictures larger than the wire's limit are refused
// by the decoder itself, so a forged size never allocates its picture.

#include "engine/MirrorWire.h"

#include <cstdint>
#include <functional>
#include <string>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

namespace delmorra {

class MirrorDecoder
{
public:
    MirrorDecoder() = default;
    ~MirrorDecoder();
    MirrorDecoder(const MirrorDecoder &) = delete;
    MirrorDecoder &operator=(const MirrorDecoder &) = delete;

    // Opens (again) for the stream info; false when the codec is refused.
    bool open(const mirrorwire::StreamInfo &info);
    bool isOpen() const { return m_pContext != nullptr; }
    // Feeds one payload; each frame that comes out is handed to fnFrame.
    // False when the decoder refused the data.
    bool decode(const std::uint8_t *pData, std::size_t nSize, std::int64_t nTimeUs,
        const std::function<void(const AVFrame *)> &fnFrame);

private:
    void close();

    AVCodecContext *m_pContext = nullptr;
    AVFrame *m_pFrame = nullptr;
    AVPacket *m_pPacket = nullptr;
};

} // namespace delmorra
