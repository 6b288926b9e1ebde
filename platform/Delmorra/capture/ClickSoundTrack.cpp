/*
 * Turns pointer-button presses into places on the recording's sample timeline and adds the
 * matching sound to the blocks its caller mixes. A press, from the watcher or through addPress,
 * becomes a Play under m_mutex; mixInto collects the waiting presses first, then lays each Play
 * over its block and drops the finished ones. While the clock runs, heardNs and endPos stay kLagNs
 * behind it, which leaves late presses time to arrive.
 */
#include "ClickSoundTrack.h"

#include <algorithm>

namespace capture {

namespace {
// More presses than this waiting to sound are not kept (a stuck button).
constexpr size_t kMaxPlays = 256;
} // namespace

ClickSoundTrack::ClickSoundTrack(
    MediaClock &clock, int nRate, int nChannels, std::vector<float> vecLeft, std::vector<float> vecRight)
    : m_clock(clock)
    , m_nRate(nRate)
    , m_nChannels(nChannels)
    , m_vecLeft(std::move(vecLeft))
    , m_vecRight(std::move(vecRight))
{
}

ClickSoundTrack::~ClickSoundTrack()
{
    stop();
}

bool ClickSoundTrack::start(std::string &strError)
{
    if (m_pWatcher)
        return true;
    m_pWatcher = std::make_unique<ClickWatcher>();
    if (m_pWatcher->start(strError))
        return true;
    // Without a watcher takePresses returns at once, and a later start can try again.
    m_pWatcher.reset();
    return false;
}

void ClickSoundTrack::stop()
{
    if (m_pWatcher)
        m_pWatcher->stop();
}

void ClickSoundTrack::addPress(int nButton, int64_t nAtNs)
{
    const std::vector<float> *pSound = nButton == 1 ? &m_vecLeft : nButton == 3 ? &m_vecRight : nullptr;
    if (!pSound || pSound->empty())
        return;
    bool bInPause = false;
    const int64_t nMedia = m_clock.mediaNs(nAtNs, &bInPause);
    if (bInPause || nMedia < 0)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    // At 48000 Hz a press at 2.5 s of media time lands on sample 120000. The sound pointer stays
    // good because both vectors are const members.
    if (m_vecPlays.size() < kMaxPlays)
        m_vecPlays.push_back({nMedia * m_nRate / 1000000000LL, pSound, false});
}

void ClickSoundTrack::takePresses()
{
    if (!m_pWatcher)
        return;
    for (const ClickWatcher::Click &click : m_pWatcher->take())
        addPress(click.nButton, click.nAtNs);
}

int64_t ClickSoundTrack::heardNs() const
{
    if (!m_clock.isStarted())
        return INT64_MIN;
    // In a pause the media time stands still: what came before it is all in.
    return m_clock.mediaNow() - (m_clock.isPaused() ? 0 : kLagNs);
}

int64_t ClickSoundTrack::endPos()
{
    const int64_t nHeard = heardNs();
    // Also covers a clock not yet started, whose heardNs is INT64_MIN.
    return nHeard <= 0 ? 0 : nHeard * m_nRate / 1000000000LL;
}

void ClickSoundTrack::mixInto(int64_t nFrom, int nCount, float fVolume, float *pOut)
{
    // Must come before the lock: addPress takes the same non-recursive mutex.
    takePresses();
    std::lock_guard<std::mutex> lock(m_mutex);
    const int64_t nTo = nFrom + nCount;
    for (Play &play : m_vecPlays) {
        // A press heard after its place was mixed sounds from here on, whole.
        if (!play.bStarted && play.nPos < nFrom)
            play.nPos = nFrom;
        play.bStarted = play.nPos < nTo;
        const int64_t nLength = int64_t(play.pSound->size()) / m_nChannels;
        // A 200-frame sound at 1400 gives block 1000..1480 its first 80 frames; the next block
        // goes on from frame 80.
        const int64_t nStart = std::max(nFrom, play.nPos), nEnd = std::min(nTo, play.nPos + nLength);
        for (int64_t p = nStart; p < nEnd; ++p) {
            const float *pIn = play.pSound->data() + (p - play.nPos) * m_nChannels;
            float *pDst = pOut + (p - nFrom) * m_nChannels;
            for (int c = 0; c < m_nChannels; ++c)
                pDst[c] += pIn[c] * fVolume;
        }
    }
    m_vecPlays.erase(std::remove_if(m_vecPlays.begin(), m_vecPlays.end(),
                         [nTo, this](const Play &play) {
                             return play.nPos + int64_t(play.pSound->size()) / m_nChannels <= nTo;
                         }),
        m_vecPlays.end());
}

} // namespace capture
