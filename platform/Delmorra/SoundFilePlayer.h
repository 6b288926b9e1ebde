#pragma once

// CMediaPlayer for sound files: the file is decoded with FFmpeg on a thread
// of the player's own and played into a PulseAudio stream on the chosen
// output (the system default when none is chosen). Opening runs on that
// thread too and is reported through OnFileOpen; the reports reach the
// program from the player's callback thread, never from the playing one.
// Play starts (or resumes) the sound, Pause holds it; Release stops the
// thread, drops reports not yet delivered and frees the player.

#include "engine/EngineCallbacks.h"
#include "engine/EngineObjects.h"

#include "CallbackThread.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

struct pa_simple;

namespace delmorra {

class SoundFilePlayer : public CMediaPlayer
{
public:
    SoundFilePlayer(CVLCPlayerCallback *callback, const std::string &strPath, const std::string &strSink);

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

private:
    ~SoundFilePlayer() override;

    void run();
    // Waits while paused; false once the player is being released.
    bool waitPlaying();
    // Waits while the server holds enough sound; false once releasing.
    bool waitForRoom(pa_simple *pStream);
    void report(const std::function<void(CVLCPlayerCallback *)> &call);

    CVLCPlayerCallback *m_pCallback;
    std::string m_strPath;
    std::string m_strSink;
    CallbackThread m_callbacks;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_bPlaying = false;
    bool m_bStopping = false;
    std::atomic<std::uint32_t> m_nPositionSeconds{0};
    std::thread m_thread;
};

} // namespace delmorra
