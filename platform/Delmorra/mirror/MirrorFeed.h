#pragma once

// What a recording takes of the live phone: its last picture, scaled into
// the recording's frame on the frame clock, and its sound, gathered while a
// recording listens. One receiver is live at a time; a recording holds the
// feed it started with, so a receiver released meanwhile leaves it the last
// picture and silence.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

struct AVFrame;
struct SwrContext;
struct SwsContext;

namespace delmorra {

class MirrorFeed
{
public:
    MirrorFeed() = default;
    ~MirrorFeed();
    MirrorFeed(const MirrorFeed &) = delete;
    MirrorFeed &operator=(const MirrorFeed &) = delete;

    // The feed of the receiver now live, or null.
    static std::shared_ptr<MirrorFeed> live();
    static void setLive(const std::shared_ptr<MirrorFeed> &pFeed);
    static void clearLive(const MirrorFeed *pFeed);

    // Receiver threads.
    void putPicture(const AVFrame *pFrame);
    void putSound(const AVFrame *pFrame);

    // Recording threads. paint fills a BGRX frame with the last picture
    // fitted inside it, centred on black (black before the first one).
    void paint(std::uint8_t *pBgrx, int nStride, int nWidth, int nHeight);
    // Sound is kept only while a recording listens (48 kHz stereo float).
    void listen(bool bOn);
    // nFrames interleaved stereo samples; what has not arrived is silence.
    void readSound(float *pSamples, int nFrames);

    static constexpr int kRate = 48000;

private:
    // Guards the picture and the scaled copy.
    std::mutex m_pictureMutex;
    AVFrame *m_pPicture = nullptr;
    std::int64_t m_nSerial = 0;
    std::int64_t m_nPaintedSerial = -1;
    int m_nPaintedWidth = 0;
    int m_nPaintedHeight = 0;
    std::vector<std::uint8_t> m_painted;
    SwsContext *m_pSws = nullptr;

    // Sound thread only.
    SwrContext *m_pSwr = nullptr;
    int m_nInRate = 0;
    int m_nInFormat = -1;
    int m_nInChannels = 0;
    std::vector<float> m_converted;

    std::atomic<int> m_nListeners{0};
    std::mutex m_soundMutex;
    std::vector<float> m_sound; // interleaved, oldest first
    bool m_bPrimed = false;
};

} // namespace delmorra
