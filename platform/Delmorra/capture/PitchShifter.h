#pragma once

#include <cstdint>
#include <vector>

namespace capture {

// Moves the pitch of a sound stream without changing its length: every call
// gives back exactly as many frames as it was given, so the stream keeps its
// place on the recording's timeline. Two read heads slide through a short
// history of the input at the new speed and are crossfaded as they wrap.
// The output lags the input by a fixed latency() that the caller adds to the
// stream's own latency, so picture and sound stay together.
// Pitch runs from -100 to 99: hundredths of an octave (-100 one octave down,
// 0 unchanged, 99 almost one octave up); values outside are clamped.
class PitchShifter
{
public:
    PitchShifter(int nRate, int nChannels, int nPitch);

    // The ratio of the new frequency to the old one.
    double ratio() const { return m_dRatio; }
    // How far the output lags the input, in frames and in nanoseconds.
    int latencyFrames() const { return m_nWindow / 2 + kGuard; }
    int64_t latencyNs() const;

    // nFrames interleaved frames in; out is resized to the same count.
    void process(const float *pIn, int nFrames, std::vector<float> &out);

private:
    float readAt(int nChannel, double dDelay) const;

    static constexpr int kGuard = 2; // room for the interpolation

    int m_nRate, m_nChannels;
    double m_dRatio;
    int m_nWindow; // the span a read head slides over, in frames
    std::vector<float> m_history; // a ring of frames
    int m_nHistoryFrames;
    int64_t m_nWritten = 0;
    double m_dPhase = 0.0; // of the first head, 0..1
};

} // namespace capture
