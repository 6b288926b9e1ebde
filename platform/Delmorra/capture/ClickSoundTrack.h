#pragma once

#include "ClickWatcher.h"
#include "MediaClock.h"
#include "SoundInput.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace capture {

// The click sounds of a recording: the sound chosen for the left or the
// right button, laid into the recording's sound where the press happened on
// the media timeline. Presses come from a ClickWatcher of its own (or are
// added by hand); a press inside a pause makes no sound. It keeps a short
// lag behind the clock, so that a press heard a little late still sounds
// from its own time.
class ClickSoundTrack : public SoundInput
{
public:
    // The sounds at the recording's rate and channels (empty: that button
    // makes no sound).
    ClickSoundTrack(MediaClock &clock, int nRate, int nChannels, std::vector<float> vecLeft,
        std::vector<float> vecRight);
    ~ClickSoundTrack() override;

    // Starts hearing the presses; false (with the reason) when X cannot
    // tell them, and the track stays silent.
    bool start(std::string &strError);
    void stop();

    // A press of nButton at nAtNs (MediaClock::nowNs).
    void addPress(int nButton, int64_t nAtNs);

    int64_t endPos() override;
    int64_t heardNs() const override;
    void mixInto(int64_t nFrom, int nCount, float fVolume, float *pOut) override;
    void padTo(int64_t) override { }
    bool hasFailed() const override { return false; }

    static constexpr int64_t kLagNs = 150000000;

private:
    struct Play
    {
        int64_t nPos; // first sample on the timeline
        const std::vector<float> *pSound;
        bool bStarted; // part of it is mixed
    };
    void takePresses();

    MediaClock &m_clock;
    const int m_nRate, m_nChannels;
    const std::vector<float> m_vecLeft, m_vecRight;
    std::unique_ptr<ClickWatcher> m_pWatcher;
    std::mutex m_mutex;
    std::vector<Play> m_vecPlays;
};

} // namespace capture
