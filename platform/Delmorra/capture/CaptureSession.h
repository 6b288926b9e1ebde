#pragma once

#include "AudioEncoder.h"
#include "AudioMixer.h"
#include "AudioSource.h"
#include "CaptureTypes.h"
#include "ClickSoundTrack.h"
#include "MediaClock.h"
#include "MediaWriter.h"
#include "VideoCapture.h"
#include "VideoEncoder.h"

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace capture {

// One recording: screen (or window) pictures and/or sound into one file,
// or a chain of segment files.
//
// Threading contract
// ------------------
// Threads, and what each owns:
//   caller       any thread (the program's GUI thread in practice): create,
//                start, pause, resume, info, nextSegment, stopAsync,
//                release, setMeter. None of them waits for the pipeline
//                under m_mutex: nextSegment opens the new file before it
//                takes the lock; start never waits for the set-up (asked
//                for while it runs, the set-up starts the recording).
//   rec-setup    from create() until the stop (or release()) joins it: the
//                slow half of the set-up (screen buffers, sound streams,
//                removal of leftovers), then a start asked for meanwhile
//                (the clock as soon as the screen and sound are ready, the
//                file's creation and the pipeline's threads once the
//                encoders are), with
//                rec-encoder, which opens and
//                warms up the video encoder (whose own threads carry its
//                name and its raised priority). Owns the opening of m_pCapture, the sources and the
//                video encoder, and m_nSetupError.
//   rec-grab     VideoCapture's frame clock: grabs into its screen buffer
//                and converts into the free pictures of its pool.
//   rec-encode   encodeLoop(): the video encoder and m_nLastEncodedPts; the
//                pictures it took until it gives them back. Runs a little
//                above normal priority, as rec-encoder.
//   rec-sound-*  one per AudioSource: looks after its device (a lost
//                device, a new default). The sound itself goes into the
//                source's timeline on the thread of its sound server
//                connection (libpulse's, "threaded-ml"), as it comes, or on
//                rec-sound-* for made-up sound.
//   rec-mix      AudioMixer: mixes the sources, owns the sound encoder.
//   rec-write    MediaWriter: muxes packets into the current file.
//   rec-segments SegmentFinisher: finishes the files that cuts ended, in
//                order, and calls their SegmentDoneFn.
//   rec-stop     stopAsync(): finishAll(), then onFinished.
// Locks, always taken in this order and never held while calling out:
//   m_mutex (control calls) -> m_cutMutex (pending cuts) -> the writer's
//   mutex (its segment list); m_setupMutex and m_startMutex are each taken
//   alone (rec-setup takes m_mutex to start, so nothing joins it under
//   that lock). The queues
//   between threads (BoundedQueue) lock on their own, under no other lock.
// Events (SessionEvents, SegmentDoneFn) are called on the thread that has
// the news, under no lock of the session:
//   onError            rec-grab, rec-encode, rec-mix, rec-write, rec-stop,
//                      rec-setup (a start it made) or the caller of
//                      start(); once per recording.
//   onWindowMinimized/onWindowRestored   rec-grab.
//   onAudio*           rec-sound-* or the source's sound server
//                      connection thread, under that connection's lock.
//   onFinished         rec-stop.
//   SegmentDoneFn      rec-segments, once per ended file, in order; at the
//                      end of a recording the caller of release() or
//                      rec-stop may run the finisher's last files.
// The engine's recorders wrap every event so that it only posts to their
// callback thread (rec-callbacks, RecorderCallbacks): program code never
// runs on these threads.
class CaptureSession
{
public:
    CaptureSession(const SessionConfig &config, const SessionEvents &events);
    ~CaptureSession();
    CaptureSession(const CaptureSession &) = delete;
    CaptureSession &operator=(const CaptureSession &) = delete;

    // Checks the format, codecs and sound devices and opens the sound
    // encoder; what takes longer (the video encoder, screen buffers, sound
    // streams) goes on in the background. Nothing is written yet.
    bool create(std::string &strError);

    // Starts the recording now when the set-up is done; false when it
    // failed (the failure is reported through onError) or the file cannot be
    // created. While the set-up still runs it returns true at once: the
    // recording's time 0 is as soon as the screen and sound are ready (the
    // pictures and sound wait there for the encoders), and the set-up
    // starts the file when it ends; a failure then goes to onError and to
    // onLateFailure, on rec-setup. False for a second call.
    bool start(std::function<void()> onLateFailure = {});
    void pause();
    void resume();
    // Seconds of the current file without pauses, and its bytes so far.
    void info(int &nSeconds, int64_t &nBytes) const;
    // 0 when the switch to strPath is armed: the next picture becomes a key
    // frame and opens the new file. done is called once the old file is
    // finished. 1 when not recording, 2 when the file cannot be created.
    int nextSegment(const std::string &strPath, SegmentDoneFn done);
    // Finishes the file on a thread of its own; then onFinished, once.
    void stopAsync();
    // Waits for a running stop, or finishes the file here; safe to call more
    // than once and after stopAsync.
    void release();
    void setMeter(bool bOn);
    // Zoom, spotlight and area following of a screen recording; null for
    // sound only or before create().
    std::shared_ptr<OverlayStage> overlay() const { return m_pOverlay; }

    const SessionConfig &config() const { return m_config; }
    int64_t missedSlots() const { return m_pCapture ? m_pCapture->missedSlots() : 0; }
    int64_t droppedFrames() const { return m_pCapture ? m_pCapture->droppedFrames() : 0; }
    int64_t capturedFrames() const { return m_pCapture ? m_pCapture->capturedFrames() : 0; }
    int64_t encodedFrames() const { return m_nEncoded; }
    int64_t firstFrameDelayNs() const { return m_nFirstFrameNs; }
    // The monotonic time at which the recording began (its media time 0), 0
    // before.
    int64_t startedNs() const { return m_nStartRealNs; }
    // The monotonic time at which the file and the encoders began to take
    // what the recording holds (the set-up ended), 0 before.
    int64_t writingNs() const { return m_nWritingNs; }
    // Media time from the start to the stop, once stopped.
    int64_t lengthNs() const { return m_nLengthNs; }
    // After a failed create() or start(): the sound device (0 system, 1
    // microphone) that could not be opened, or -1.
    int failedSoundDevice() const { return m_nFailedDevice; }

private:
    bool createAudio(std::string &strError);
    // Reads the click sounds at the sound encoder's rate; none when the
    // recording has no pictures or the files give no sound.
    void readClickSounds();
    bool createPulseSources(bool bSystem, bool bMic, std::string &strError);
    // The slow half of the set-up, on rec-setup.
    void setUp();
    // Waits (until nDeadlineNs at most) until every output that plays has
    // handed its stream the first sound.
    void waitFirstSound(int64_t nDeadlineNs);
    // Joins rec-setup once; whether the set-up succeeded.
    bool waitSetUp() const;
    int openEncoders(std::string &strError);
    int openInputs(std::string &strError);
    bool markInputsReady(int nError);
    bool startClock();
    bool startClockLocked(); // under m_mutex
    // The start itself, once the set-up is done (on rec-setup or after
    // joining it).
    bool startNow();
    void encodeLoop();
    // Encodes the picture again for the slots from nFrom up to nEnd.
    void repeatPicture(int nPicture, int64_t nFrom, int64_t nEnd, const VideoEncoder::PacketSink &sink);
    // After the last picture, nPts: it again to the recording's end.
    void showToTheEnd(int nPicture, int64_t nPts, const VideoEncoder::PacketSink &sink);
    // The most slots one picture is repeated for.
    int64_t maxRepeats() const;
    // Takes the cuts a picture at nPts has reached (it becomes a key frame
    // opening a new file); returns the first of them, INT64_MAX for none.
    int64_t passCuts(int64_t nPts);
    void finishAll();
    void reportError(int nCode);

    SessionConfig m_config;
    SessionEvents m_events;
    SessionEvents m_eventsInner; // m_events with errors reported once
    const FormatSpec *m_pSpec = nullptr;
    MediaClock m_clock;

    std::unique_ptr<VideoCapture> m_pCapture;
    std::shared_ptr<OverlayStage> m_pOverlay;
    std::unique_ptr<VideoEncoder> m_pVideoEncoder;
    std::unique_ptr<AudioEncoder> m_pAudioEncoder;
    std::vector<std::unique_ptr<AudioSource>> m_vecSources;
    std::unique_ptr<ClickSoundTrack> m_pClickSounds;
    std::unique_ptr<AudioMixer> m_pMixer;
    std::unique_ptr<MediaWriter> m_pWriter;
    std::thread m_threadEncode;
    std::thread m_threadStop;

    mutable std::mutex m_setupMutex;
    mutable std::thread m_threadSetup;
    // What failed in the set-up, as reported at the start: ErrEncode (the
    // encoder would not open), ErrWrite (the container refused the streams),
    // ErrUnknown (the screen), ErrSoundDeviceLost (a sound stream); -1 none.
    int m_nSetupError = ErrUnknown;
    // Whether the set-up has ended and a start was asked for: whichever
    // comes second starts the recording.
    std::mutex m_startMutex;
    bool m_bSetUpDone = false;
    // Atomic as well for the encoder's warm-up, which ends once the start is
    // asked for: the first real pictures are waiting then.
    std::atomic<bool> m_bStartAsked{false};
    bool m_bInputsReady = false; // the screen and sound opened without fault
    std::function<void()> m_onLateStartFailed;

    mutable std::mutex m_mutex; // serialises the control calls
    bool m_bStarted = false; // the clock runs
    bool m_bWriting = false; // the file is open and the encoders take what comes
    bool m_bFinished = false;
    bool m_bStopping = false;
    bool m_bPauseEarly = false; // Pause came before the recording began
    std::atomic<bool> m_bErrorReported{false};
    std::atomic<bool> m_bEncodeFailed{false};
    int64_t m_nSegmentStartNs = 0;
    std::atomic<int> m_nFailedDevice{-1};
    std::atomic<int64_t> m_nStartRealNs{0};
    std::atomic<int64_t> m_nWritingNs{0};
    std::atomic<int64_t> m_nAskedNs{0}; // when start() was called
    std::atomic<int64_t> m_nEncoded{0};
    std::atomic<int64_t> m_nFirstFrameNs{-1};
    std::atomic<int64_t> m_nLengthNs{0};

    // Cuts armed by nextSegment() that the encoder has not reached yet, in
    // frame slots (video) or nanoseconds of media time (sound only).
    std::mutex m_cutMutex;
    std::deque<int64_t> m_dequeCuts;
    int64_t m_nLastCut = -1;
    int64_t m_nLastEncodedPts = -1;
};

} // namespace capture
