#pragma once

#include <QString>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

// Plays a short sound file (a WAV of PCM or float samples) on the sound
// server's default output in the background: play() never waits, and a new
// sound cuts the one still playing. Files that are no WAV, too large or
// malformed are refused with a log line.
//
// Virtual so that a test can install a stand-in with setInstance().
class SoundPlayer
{
public:
    virtual ~SoundPlayer();

    static SoundPlayer *instance();
    static void setInstance(SoundPlayer *pPlayer);

    // False when the file cannot be played (nothing then plays).
    virtual bool play(const QString &strPath);
    // Sounds started so far (also those that failed to open later).
    int started() const { return m_nStarted; }

    // Longest sound file taken: a click, not a song.
    static const qint64 kMostBytes = 8 * 1024 * 1024;

protected:
    SoundPlayer() = default;

private:
    struct Sound
    {
        int nRate = 0, nChannels = 0, nBits = 0;
        bool bFloat = false;
        std::string data;
    };
    static bool readWav(const QString &strPath, Sound &sound);
    void run();

    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::thread m_thread;
    Sound m_next;
    bool m_bHasNext = false;
    bool m_bQuit = false;
    std::atomic<unsigned> m_nGeneration{0};
    std::atomic<int> m_nStarted{0};
};
