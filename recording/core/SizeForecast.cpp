#include "recording/core/SizeForecast.h"

namespace {
// The rate is measured over about this long: long enough to span the
// engine's uneven writes (whole fragments at a time), short enough to follow
// a change in the picture.
constexpr qint64 kWindowMs = 4000;
// A shorter span says nothing yet.
constexpr qint64 kLeastSpanMs = 1000;
} // namespace

void SizeForecast::restart()
{
    m_samples.clear();
    m_nRate = 0;
}

void SizeForecast::restartSamples()
{
    m_samples.clear();
}

void SizeForecast::add(qint64 nMs, qint64 nBytes)
{
    // A clock that went back or a file that shrank starts the samples anew.
    if (!m_samples.isEmpty() && (nMs < m_samples.last().first || nBytes < m_samples.last().second))
        m_samples.clear();
    m_samples.append({nMs, nBytes});
    while (m_samples.size() > 2 && nMs - m_samples.at(1).first >= kWindowMs)
        m_samples.removeFirst();
    const qint64 nSpanMs = nMs - m_samples.first().first;
    if (nSpanMs >= kLeastSpanMs)
        m_nRate = (nBytes - m_samples.first().second) * 1000 / nSpanMs;
}

qint64 SizeForecast::bytesAhead(qint64 nAheadMs) const
{
    const qint64 nLast = m_samples.isEmpty() ? 0 : m_samples.last().second;
    return nLast + m_nRate * qMax<qint64>(0, nAheadMs) / 1000;
}
