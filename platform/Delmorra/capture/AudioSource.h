#pragma once

#include "CaptureTypes.h"
#include "MediaClock.h"
#include "PitchShifter.h"
#include "PulseStream.h"
#include "SoundInput.h"
#include "SoundTimeline.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace capture {

// One PulseAudio capture stream (an output's monitor or an input). Its
// samples go onto the media timeline as they come, on the sound server
// connection's own thread; the source's thread only looks after the stream
// (a lost device, a new default). The samples go through a SoundTimeline
// (converted to the recording's rate and channels, laid end to end, steered
// by the read times and the stream's latency against the monotonic clock).
//
// The device may go away while recording (unplugged, its module unloaded,
// the server gone): the recording goes on, the missing sound is silence, the
// owner hears onAudioDisconnected once, and the stream is tried again every
// half second; when the same device is back and delivers, onAudioReconnected
// follows. A stream that follows the default device moves to the new default
// whenever it changes: onAudioReinitialize, then onAudioReinitializeOk once
// the new device delivers (or onAudioDisconnected when it cannot be opened).
class AudioSource : public SoundInput
{
public:
    enum Device { System = 0, Microphone = 1 };

    // strPulseName: the source to record. bFollowDefault: it was chosen as
    // the default output's monitor or the default input, and follows the
    // default when it changes.
    AudioSource(MediaClock &clock, Device device, const std::string &strPulseName, bool bFollowDefault,
        int nDeviceRate, int nDeviceChannels, int nOutRate, int nOutChannels, int nDelayMs,
        const SessionEvents &events);
    // A device whose sound is made up by sound (see SyntheticSources), at
    // 48 kHz stereo, delivered in real time.
    AudioSource(MediaClock &clock, Device device, const decltype(SyntheticSources::sound) &sound,
        int nOutRate, int nOutChannels, const SessionEvents &events);
    ~AudioSource() override;

    // Opens the stream and starts reading at once ("armed"): samples before
    // the recording starts are read and thrown away, so the stream is past its
    // start-up latency when the clock starts.
    bool open(std::string &strError);
    // Ends the thread; never waits long for a device that does not answer.
    void stop();
    // Waits until the stream has handed out its first sound, at most until
    // nDeadlineNs (monotonic); whether it has. An output's monitor hands out
    // only what the output renders after the stream was opened, and an
    // output that renders seconds ahead for a player with a large buffer
    // (most players) sends nothing new until it has played that: sound from
    // before the first chunk cannot be had by anyone.
    bool waitFirstSound(int64_t nDeadlineNs);
    // Whether sound can be lost before the first chunk: the source is an
    // output's monitor and the output played something when it was opened
    // (an idle output's first chunk may take its whole buffer to come, and
    // holds silence).
    bool mayMissSound() const { return m_bOutputPlaying; }
    // Ends that wait now (the recording is stopped before it began); from
    // any thread.
    void endFirstSoundWait();

    Device device() const { return m_device; }
    // The timeline of what the device delivered (SoundInput).
    int64_t endPos() override { return m_timeline.endPos(); }
    int64_t heardNs() const override { return m_timeline.heardNs(); }
    void mixInto(int64_t nFrom, int nCount, float fVolume, float *pOut) override
    {
        m_timeline.mixInto(nFrom, nCount, fVolume, pOut);
    }
    void padTo(int64_t nPos) override { m_timeline.padTo(nPos); }
    // The device delivers nothing now (it is gone, or a new stream has not
    // delivered yet): its part of the sound is silence.
    bool hasFailed() const override { return m_bFailed; }
    int64_t lagNs() const override { return m_timeline.lagNs(); }
    int64_t dueNs() const override { return m_timeline.dueNs(); }
    void setMeter(bool bOn) { m_bMeter = bOn; }
    // Moves the pitch of what is delivered (0: unchanged); before open().
    void setPitch(int nPitch);

private:
    // What the owner hears once the new stream delivers.
    enum Pending { PendingNone, PendingReconnected, PendingReinitialized };
    // What the owner was told last: each news is told once.
    enum Told { ToldFine, ToldSwitching, ToldLost };

    void run();
    void runSynthetic();
    bool openStream(const std::string &strSource, std::string &strError);
    // Each chunk of sound, on the thread that has it: the connection's (or
    // the made-up sound's).
    void deliver(const float *pSamples, int nFrames, int64_t nLatency);
    void onStreamFailed();
    void tryAgain();
    // Opens strSource in place of the stream that is gone; its first sound
    // tells the owner pending.
    bool reopen(const std::string &strSource, Pending pending, std::string &strError);
    void followDefault();
    std::string currentDefault();
    // Sleeps for ms unless stopped; false when stopped.
    bool sleepFor(int ms);
    void report(const std::function<void(int)> &event);
    void tellSwitching();
    void tellLost();

    Device m_device;
    std::string m_strPulseName;
    const bool m_bFollowDefault;
    int m_nDeviceRate, m_nDeviceChannels;
    SessionEvents m_events;
    SoundTimeline m_timeline;
    std::unique_ptr<PitchShifter> m_pPitch;
    std::vector<float> m_vecPitched;
    PulseStream m_stream;
    decltype(SyntheticSources::sound) m_synthetic;
    // The source the stream is (or was last) on, what its first sound tells
    // and what the owner was told: set by the source's thread while no
    // stream is open, by the one that delivers while one is.
    std::string m_strCurrent;
    Pending m_pending = PendingNone;
    Told m_told = ToldFine;
    uint64_t m_nSeenChanges = 0;
    // The level meter, on the delivering thread.
    float m_fPeak = 0;
    int64_t m_nLastMeter = 0;
    bool m_bRetryLogged = false;
    std::thread m_thread;
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bFailed{false};
    std::atomic<bool> m_bMeter{false};
    bool m_bDelivered = false; // under m_stopMutex
    bool m_bWaitEnded = false; // under m_stopMutex
    bool m_bOutputPlaying = false; // set by open()
    bool m_bFirstTold = false; // on the delivering thread
    std::mutex m_stopMutex;
    std::condition_variable m_stopCv;
};

} // namespace capture
