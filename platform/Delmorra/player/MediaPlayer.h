#pragma once

// CMediaPlayer of the preview. Three threads of the player's own: one opens
// the file, demuxes and decodes into two short queues (pictures and sound),
// one plays the sound into a PulseAudio stream and keeps the clock on the
// sound being heard, one shows each picture when the clock reaches it. The
// reports (one OnFileOpen, then OnPlayerCompleted or OnPlayerError) reach
// the program on the player's callback thread, never while a lock of the
// player is held. Release stops and joins every thread before it returns.
// Positions are whole seconds at this interface; the speed is in tenths.

#include "engine/EngineCallbacks.h"
#include "engine/EngineObjects.h"

#include "CallbackThread.h"
#include "PlayerClock.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct AVFrame;
struct SwsContext;
struct pa_simple;

namespace delmorra {

class MediaSource;
class TempoFilter;
class SurfaceFeed;
class VideoSurface;

class MediaPlayer : public CMediaPlayer
{
public:
    MediaPlayer(CVLCPlayerCallback *callback, const std::string &strPath, const std::string &strSink,
        ScWindow window, ScRect rect);

    void Release() override;
    int Snapshot(const char16_t path[kScFilePathLen]) override;
    void Pause() override;
    void Play() override;
    void Seek(std::uint32_t seconds) override;
    void Prepare(int value) override;
    void SetVolume(int volume) override;
    void SetRate(int tenths) override;
    std::uint32_t GetPosition() override;
    void SetVideoWindow(ScWindow window, ScRect rect) override;
    void SetVideoRect(ScRect rect) override;
    void ShowVideo(bool show) override;

    // What was shown so far, for measurements.
    struct Stats
    {
        std::int64_t shown = 0;
        std::int64_t dropped = 0;
        std::int64_t lateUsMax = 0; // how long after its time a picture was taken to be shown
        std::int64_t lateUsSum = 0;
        std::int64_t firstPictureUs = 0; // from creation
    };
    Stats stats();

private:
    struct SoundChunk
    {
        std::vector<std::int16_t> samples;
        std::int64_t startUs = 0; // media time of the first sample
        std::int64_t lengthUs = 0; // media time the chunk stands for
        int serial = 0;
        int tenths = 10;
    };
    struct PictureItem
    {
        AVFrame *pFrame = nullptr;
        std::int64_t us = 0;
        int serial = 0;
    };

    ~MediaPlayer() override;

    void runDecoding();
    void runSound();
    void runPictures();

    bool openSource(MediaSource &source);
    bool openSound();
    void report(std::function<void(CVLCPlayerCallback *)> call);
    // Decoding thread: waits until there is room or something to do; false
    // once the player is being released.
    bool waitForWork();
    void applySeek(MediaSource &source, TempoFilter &tempo);
    void addSound(MediaSource &source, TempoFilter &tempo, AVFrame *pFrame, int nSerial);
    void addPicture(MediaSource &source, AVFrame *pFrame, int nSerial);
    void markEnded(int nSerial);
    // Drops what is queued and starts decoding again at nUs.
    void restartLocked(std::int64_t nUs);
    // Shows the last picture again (after a move or resize).
    void reshow();
    void clearQueuesLocked();
    bool soundRoomLocked() const;
    bool pictureRoomLocked() const;
    // Picture thread: the next picture to show now, or null with the time
    // to wait.
    PictureItem takeDueLocked(std::int64_t &nWaitUs);
    void show(AVFrame *pFrame, SwsContext **ppScaler);
    void checkCompletionLocked();
    void keepClockRunningLocked();
    bool waitForSoundRoom();
    void scaleVolume(std::vector<std::int16_t> &samples) const;

    CVLCPlayerCallback *m_pCallback;
    std::string m_strPath;
    std::string m_strSink;
    CallbackThread m_callbacks;
    std::shared_ptr<SurfaceFeed> m_feed;
    VideoSurface *m_pSurface = nullptr;
    pa_simple *m_pStream = nullptr;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_bStopping = false;
    bool m_bOpened = false;
    bool m_bPlaying = false;
    bool m_bEnded = false; // the decoder reached the end of the file
    bool m_bCompleted = false;
    bool m_bBroken = false;
    bool m_bSoundBusy = false; // the sound thread is writing
    bool m_bSoundRanDry = false; // paused since the last write
    bool m_bHasSound = false;
    bool m_bHasVideo = false;
    bool m_bShownThisSerial = false;
    int m_nSerial = 0;
    std::int64_t m_nSeekUs = -1;
    std::int64_t m_nDropBeforeUs = 0;
    std::int64_t m_nSoundQueuedUs = 0;
    std::int64_t m_nSoundNextUs = -1; // media time of the next sound sample
    std::int64_t m_nDurationUs = 0;
    std::int64_t m_nEndUs = 0; // media time of the last picture or sound queued
    int m_nTenths = 10;
    PlayerClock m_clock;
    std::deque<SoundChunk> m_sound;
    std::deque<PictureItem> m_pictures;
    AVFrame *m_pShown = nullptr;
    Stats m_stats;
    std::int64_t m_nCreatedUs = 0;
    std::atomic<int> m_nVolume{100};

    std::thread m_decoding;
    std::thread m_soundThread;
    std::thread m_picturesThread;
};

} // namespace delmorra
