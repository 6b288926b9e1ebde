// The microphone's pitch: the tone moves by the asked part of an octave, the
// stream keeps its length call by call, and the output lags the input by
// exactly the latency the shifter tells (which the timeline takes back out).

#include "PitchShifter.h"

#include <QTest>
#include <QObject>
#include <QString>

#include <cmath>
#include <vector>

using capture::PitchShifter;

namespace {

const int kRate = 48000;
const int kChannels = 2;

// nFrames of a sine in both channels, silent before frame nStart.
std::vector<float> tone(double dHz, int nFrames, int nStart = 0)
{
    std::vector<float> samples(size_t(nFrames) * kChannels, 0.0f);
    for (int i = nStart; i < nFrames; ++i)
        for (int c = 0; c < kChannels; ++c)
            samples[size_t(i) * kChannels + c] = 0.5f * float(std::sin(2 * M_PI * dHz * (i - nStart) / kRate));
    return samples;
}

// Runs the whole input through in uneven chunks, as a sound card delivers.
std::vector<float> shift(PitchShifter &shifter, const std::vector<float> &in)
{
    const int nFrames = int(in.size() / kChannels);
    std::vector<float> out, chunk;
    const int chunks[] = {480, 333, 1024, 7};
    for (int nAt = 0, k = 0; nAt < nFrames; ++k) {
        const int nCount = std::min(chunks[k % 4], nFrames - nAt);
        shifter.process(in.data() + size_t(nAt) * kChannels, nCount, chunk);
        if (int(chunk.size()) != nCount * kChannels)
            return {};
        out.insert(out.end(), chunk.begin(), chunk.end());
        nAt += nCount;
    }
    return out;
}

// Rising zero crossings per second of one channel between two frames.
double frequency(const std::vector<float> &samples, int nChannel, int nFrom, int nTo)
{
    int nCrossings = 0;
    for (int i = nFrom + 1; i < nTo; ++i)
        if (samples[size_t(i - 1) * kChannels + nChannel] < 0 && samples[size_t(i) * kChannels + nChannel] >= 0)
            ++nCrossings;
    return nCrossings * double(kRate) / (nTo - nFrom);
}

} // namespace

class TstPitchShifter : public QObject
{
    Q_OBJECT
private slots:
    void toneMoves_data();
    void toneMoves();
    void outputLagsByTheToldLatency();
};

void TstPitchShifter::toneMoves_data()
{
    QTest::addColumn<int>("pitch");
    QTest::addColumn<double>("inHz");
    QTest::addColumn<double>("outHz");
    QTest::newRow("an octave down") << -100 << 880.0 << 440.0;
    QTest::newRow("half an octave down") << -50 << 440.0 << 440.0 / std::sqrt(2.0);
    QTest::newRow("a little up") << 10 << 440.0 << 440.0 * std::pow(2.0, 0.1);
    QTest::newRow("almost an octave up") << 99 << 300.0 << 300.0 * std::pow(2.0, 0.99);
    QTest::newRow("below the range is an octave down") << -400 << 880.0 << 440.0;
    QTest::newRow("above the range is the top") << 250 << 300.0 << 300.0 * std::pow(2.0, 0.99);
}

void TstPitchShifter::toneMoves()
{
    QFETCH(int, pitch);
    QFETCH(double, inHz);
    QFETCH(double, outHz);
    PitchShifter shifter(kRate, kChannels, pitch);
    const std::vector<float> in = tone(inHz, 2 * kRate);
    const std::vector<float> out = shift(shifter, in);
    QCOMPARE(out.size(), in.size());
    for (int c = 0; c < kChannels; ++c) {
        const double dHz = frequency(out, c, kRate / 2, 2 * kRate);
        QVERIFY2(std::fabs(dHz - outHz) <= outHz * 0.03, qPrintable(QString("%1 Hz").arg(dHz)));
    }
}

// A tone that starts after a silence comes out half-way up to its level
// where the told latency says, within 10 ms.
void TstPitchShifter::outputLagsByTheToldLatency()
{
    const int nStart = kRate / 2;
    for (int pitch : {-100, -30, 60}) {
        PitchShifter shifter(kRate, kChannels, pitch);
        const std::vector<float> out = shift(shifter, tone(500.0, kRate, nStart));
        QCOMPARE(out.size(), size_t(kRate) * kChannels);
        for (int i = 0; i < nStart; ++i)
            QCOMPARE(out[size_t(i) * kChannels], 0.0f);
        // The level over 5 ms windows; the first that reaches half of the
        // steady level.
        const int nWin = kRate / 200;
        int nHalf = -1;
        for (int at = nStart; at + nWin < kRate && nHalf < 0; ++at) {
            double dSum = 0;
            for (int i = at; i < at + nWin; ++i)
                dSum += double(out[size_t(i) * kChannels]) * out[size_t(i) * kChannels];
            if (std::sqrt(dSum / nWin) >= 0.5 * 0.5 / std::sqrt(2.0))
                nHalf = at + nWin / 2;
        }
        QVERIFY(nHalf > 0);
        const int nLag = nHalf - nStart;
        QCOMPARE(shifter.latencyNs(), int64_t(shifter.latencyFrames()) * 1000000000LL / kRate);
        QVERIFY2(std::abs(nLag - shifter.latencyFrames()) <= kRate / 100,
            qPrintable(QString("pitch %1: lag %2, told %3").arg(pitch).arg(nLag).arg(shifter.latencyFrames())));
    }
}

QTEST_APPLESS_MAIN(TstPitchShifter)
#include "tst_PitchShifter.moc"
