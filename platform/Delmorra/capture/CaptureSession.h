#pragma once

#include "AudioEncoder.h"
#include "AudioMixer.h"
#include "AudioSource.h"
#include "CaptureTypes.h"
#include "MediaClock.h"
#include "MediaWriter.h"
#include "VideoCapture.h"
#include "VideoEncoder.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace capture {

// One recording: screen (or window) pictures and/or sound into one file,
// or a chain of segment files. Owns every thread of the pipeline:
//   frame clock -> encoder -> writer
//   sound streams -> mixer + sound encoder -> writer
// Calls may come from any thread; events arrive on the pipeline's threads.
class CaptureSession
{
public:
    CaptureSession(const SessionConfig &config, const SessionEvents &events);
    ~CaptureSession();
    CaptureSession(const CaptureSession &) = delete;
    CaptureSession &operator=(const CaptureSession &) = delete;

    // Checks the format and codecs, opens the encoders, prepares the screen
    // buffers and arms the sound streams. Nothing is written yet.
    bool create(std::string &strError);

    bool start();
    void pause();
    void resume();
    // Seconds of the current file without pauses, and its bytes so far.
    void info(int &nSeconds, int64_t &nBytes) const;
    // 0 when the switch to strPath is under way; done is called once the old
    // file is finished.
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
    // After a failed create(): the sound device (0 system, 1 microphone) that
    // could not be opened, or -1.
    int failedSoundDevice() const { return m_nFailedDevice; }

private:
    bool openSources(bool bSound, std::string &strError);
    bool openAudio(std::string &strError);
    void encodeLoop();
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
    std::unique_ptr<AudioMixer> m_pMixer;
    std::unique_ptr<MediaWriter> m_pWriter;
    std::thread m_threadEncode;
    std::thread m_threadStop;

    mutable std::mutex m_mutex; // serialises the control calls
    bool m_bStarted = false;
    bool m_bFinished = false;
    bool m_bStopping = false;
    std::atomic<bool> m_bErrorReported{false};
    std::atomic<bool> m_bEncodeFailed{false};
    std::atomic<int64_t> m_nForceKeyPts{INT64_MAX};
    int64_t m_nSegmentStartNs = 0;
    int m_nFailedDevice = -1;
    int64_t m_nStartRealNs = 0;
    std::atomic<int64_t> m_nEncoded{0};
    std::atomic<int64_t> m_nFirstFrameNs{-1};
};

} // namespace capture
