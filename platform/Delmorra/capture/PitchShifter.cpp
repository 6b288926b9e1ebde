#include "PitchShifter.h"

#include <algorithm>
#include <cmath>

namespace capture {

namespace {

// Long enough to hold a period of a low voice, short enough not to be heard
// as an echo.
constexpr double kWindowSec = 0.04;

} // namespace

PitchShifter::PitchShifter(int nRate, int nChannels, int nPitch)
    : m_nRate(std::max(1, nRate))
    , m_nChannels(std::max(1, nChannels))
    , m_dRatio(std::pow(2.0, std::max(-100, std::min(99, nPitch)) / 100.0))
    , m_nWindow(std::max(16, int(m_nRate * kWindowSec)))
    , m_nHistoryFrames(m_nWindow + 2 * kGuard + 1)
{
    m_history.assign(size_t(m_nHistoryFrames) * size_t(m_nChannels), 0.0f);
}

int64_t PitchShifter::latencyNs() const
{
    return int64_t(latencyFrames()) * 1000000000LL / m_nRate;
}

// The input dDelay frames before the newest one, between two frames by a
// straight line; before the first frame there was silence.
float PitchShifter::readAt(int nChannel, double dDelay) const
{
    const double dPos = double(m_nWritten - 1) - dDelay;
    const int64_t nFloor = int64_t(std::floor(dPos));
    const double dFrac = dPos - double(nFloor);
    auto sample = [this, nChannel](int64_t nFrame) {
        if (nFrame < 0)
            return 0.0f;
        return m_history[size_t(nFrame % m_nHistoryFrames) * size_t(m_nChannels) + size_t(nChannel)];
    };
    return float((1.0 - dFrac) * sample(nFloor) + dFrac * sample(nFloor + 1));
}

void PitchShifter::process(const float *pIn, int nFrames, std::vector<float> &out)
{
    out.resize(size_t(std::max(0, nFrames)) * size_t(m_nChannels));
    // A head's delay shrinks by (ratio - 1) frames per frame; as a phase of
    // the window that is this step, wrapping from one end to the other.
    const double dStep = (1.0 - m_dRatio) / m_nWindow;
    for (int i = 0; i < nFrames; ++i) {
        const size_t nSlot = size_t(m_nWritten % m_nHistoryFrames) * size_t(m_nChannels);
        std::copy(pIn + size_t(i) * m_nChannels, pIn + size_t(i + 1) * m_nChannels, m_history.begin() + long(nSlot));
        ++m_nWritten;
        const double dPhaseB = std::fmod(m_dPhase + 0.5, 1.0);
        // Triangular fades half a window apart add up to one.
        const double dGainA = 1.0 - std::fabs(2.0 * m_dPhase - 1.0);
        const double dGainB = 1.0 - dGainA;
        const double dDelayA = kGuard + m_dPhase * m_nWindow;
        const double dDelayB = kGuard + dPhaseB * m_nWindow;
        for (int c = 0; c < m_nChannels; ++c)
            out[size_t(i) * m_nChannels + size_t(c)]
                = float(dGainA * readAt(c, dDelayA) + dGainB * readAt(c, dDelayB));
        m_dPhase += dStep;
        m_dPhase -= std::floor(m_dPhase);
    }
}

} // namespace capture
