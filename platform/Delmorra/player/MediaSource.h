#pragma once

// One media file opened for playing: its container and the decoders of its
// best video and sound streams. Refuses what it cannot play safely (too many
// streams, absurd picture sizes or sound rates) instead of trying.

#include <cstdint>
#include <string>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;

namespace delmorra {

class MediaSource
{
public:
    MediaSource();
    ~MediaSource();
    MediaSource(const MediaSource &) = delete;
    MediaSource &operator=(const MediaSource &) = delete;

    bool open(const std::string &strPath);

    bool hasVideo() const { return m_pVideo != nullptr; }
    bool hasSound() const { return m_pSound != nullptr; }
    AVCodecContext *video() const { return m_pVideo; }
    AVCodecContext *sound() const { return m_pSound; }
    std::int64_t durationUs() const { return m_nDurationUs; }

    enum Kind { None, Picture, Sound, End, Broken };
    // Reads and decodes until a frame of either stream is ready in frame;
    // End once both decoders are drained.
    Kind next(AVFrame *pFrame);
    // The frame's time in microseconds (after next()).
    std::int64_t frameUs(Kind kind, const AVFrame *pFrame) const;
    // Moves to the key frame at or before us and empties the decoders.
    void seek(std::int64_t us);

    static constexpr unsigned kMaxStreams = 64;
    static constexpr int kMaxSide = 8192;

private:
    AVCodecContext *openDecoder(int nStream);
    Kind receive(AVFrame *pFrame);

    AVFormatContext *m_pFormat = nullptr;
    AVCodecContext *m_pVideo = nullptr;
    AVCodecContext *m_pSound = nullptr;
    AVPacket *m_pPacket = nullptr;
    int m_nVideoStream = -1;
    int m_nSoundStream = -1;
    bool m_bDraining = false;
    bool m_bVideoDone = false;
    bool m_bSoundDone = false;
    std::int64_t m_nDurationUs = 0;
};

} // namespace delmorra
