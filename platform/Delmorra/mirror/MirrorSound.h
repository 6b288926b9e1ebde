#pragma once

// The phone's sound on the default PulseAudio output: decoded frames are
// brought to 48 kHz stereo 16-bit and played, or dropped while muted. The
// output opens at the first unmuted frame. Called on the receiver's sound
// thread only, apart from setMuted.

#include <atomic>
#include <cstdint>
#include <vector>

struct AVFrame;
struct SwrContext;
struct pa_simple;

namespace delmorra {

class MirrorSound
{
public:
    MirrorSound() = default;
    ~MirrorSound();
    MirrorSound(const MirrorSound &) = delete;
    MirrorSound &operator=(const MirrorSound &) = delete;

    void setMuted(bool bMuted) { m_bMuted.store(bMuted); }
    bool isMuted() const { return m_bMuted.load(); }
    void play(const AVFrame *pFrame);

private:
    bool prepare(const AVFrame *pFrame);

    std::atomic<bool> m_bMuted{true};
    SwrContext *m_pSwr = nullptr;
    int m_nInRate = 0;
    int m_nInFormat = -1;
    int m_nInChannels = 0;
    pa_simple *m_pOutput = nullptr;
    bool m_bOutputFailed = false;
    std::vector<std::uint8_t> m_samples;
};

} // namespace delmorra
