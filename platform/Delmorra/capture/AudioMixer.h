#pragma once

#include "AudioEncoder.h"
#include "CaptureTypes.h"
#include "SoundInput.h"
#include "MediaClock.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace capture {

// Sums the sound sources with their volumes on the media timeline and feeds
// the encoder, on its own thread. It mixes up to where every source has
// delivered; a source that stays silent for too long is taken as silence, so
// one dead stream never holds the track back.
class AudioMixer
{
public:
    struct Input
    {
        SoundInput *pSource;
        std::function<float()> volume;
    };

    // Takes the packets (and frees those it cannot keep) and empties the
    // vector; false when the packets cannot go anywhere any more.
    using PacketsSink = std::function<bool(std::vector<AVPacket *> &pkts)>;

    AudioMixer(MediaClock &clock, AudioEncoder &encoder, std::vector<Input> inputs, PacketsSink sink,
        const SessionEvents &events);
    ~AudioMixer();

    void start();
    // The track ends at media time nEndMediaNs: nothing beyond is mixed.
    // Returns at once; finish() waits.
    void endAt(int64_t nEndMediaNs);
    // Mixes up to the end, waiting a little for late sound, then flushes
    // the encoder and ends the thread.
    void finish();
    // Timeline position mixed so far (samples).
    int64_t mixedPos() const { return m_nMixed; }

private:
    void run();
    void mixTo(int64_t nPos);
    // Passes the packets of one round to the sink together, so that the
    // writer wakes once for them rather than once per packet.
    bool handOver();

    MediaClock &m_clock;
    AudioEncoder &m_encoder;
    std::vector<Input> m_vecInputs;
    PacketsSink m_sink;
    AudioEncoder::PacketSink m_collect; // keeps the round's packets
    std::vector<AVPacket *> m_vecPackets;
    SessionEvents m_events;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_bFinish = false;
    int64_t m_nEndPos = INT64_MAX;
    std::atomic<int64_t> m_nMixed{0};
    bool m_bFailed = false;
    std::vector<float> m_vecMix;
};

} // namespace capture
