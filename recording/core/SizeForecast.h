#pragma once

#include <QPair>
#include <QVector>

// The size the file being recorded will have a little later, from the rate
// its size grew at over the last seconds. The engine writes what it encoded
// only some time later (its queues, the fragment it is filling), and a cut
// asked for at one tick happens by the next one: a size limit is kept by
// cutting once the size that far ahead reaches it.
class SizeForecast
{
public:
    // A new recording: nothing is known.
    void restart();
    // The samples start again (a new file at zero bytes, a resume after a
    // pause); the rate measured so far stands until new samples replace it.
    void restartSamples();
    // The file's size nBytes at nMs on a steady clock.
    void add(qint64 nMs, qint64 nBytes);
    qint64 bytesPerSecond() const { return m_nRate; }
    // The last size plus what the measured rate adds in nAheadMs.
    qint64 bytesAhead(qint64 nAheadMs) const;

private:
    QVector<QPair<qint64, qint64>> m_samples; // (ms, bytes), oldest first
    qint64 m_nRate = 0;
};
