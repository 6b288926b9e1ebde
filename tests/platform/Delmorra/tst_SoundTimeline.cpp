// One sound stream on the recording's timeline, fed by a simulated sound card
// on a simulated clock (a minute of sound takes a fraction of a second): the
// track keeps the length of the recording within a video frame while the
// card's clock drifts, its reads jitter or stall, its latency reports fail or
// step to another value for good, without a gap or a cut in the sound; sound
// the card really lost stays a gap.

#include "MediaClock.h"
#include "SoundTimeline.h"

#include <QObject>
#include <QString>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

const int64_t kNsPerSec = 1000000000LL;
const int kOutRate = 48000;
const int kChannels = 2;
const int kFramesPerVideoFrame = kOutRate / 30;

struct Card
{
    int nRate = 48000;
    double fDrift = 1.0; // its clock against the monotonic one
    int nJitterMs = 0; // reads wake up to this late
    int nLatencyMs = 20; // the card's own latency
    // Latency reports that fail (give nFailValue): every n-th, and a
    // stretch of reports.
    int nFailEvery = 0;
    int nFailFrom = -1, nFailCount = 0;
    int64_t nFailValue = INT64_MIN; // what a stream tells before its server has
    double fGapAt = -1, fGapSec = 0; // seconds of sound the card loses
    // The reads stall for a while; the card keeps the sound meanwhile and
    // hands it over at once (its latency report says how old it is).
    double fStallAt = -1, fStallSec = 0;
    // The latency report moves to nStepToMs over fStepSec while the sound
    // keeps coming (a server that lowers a monitor's latency when a player
    // starts): from then on the sound belongs where the new report says.
    double fStepAt = -1, fStepSec = 0;
    int nStepToMs = 0;

    // How much later than the card's own latency says the sound belongs,
    // fAt seconds into the recording.
    int64_t stepShiftNs(double fAt) const
    {
        if (fStepAt < 0 || fAt < fStepAt)
            return 0;
        const double fDone = fStepSec > 0 ? std::min(1.0, (fAt - fStepAt) / fStepSec) : 1.0;
        return int64_t(fDone * (nLatencyMs - nStepToMs) * 1e6);
    }
};

// What came out, looked at from the first tenth of a second on (where the
// track may start late).
struct Result
{
    int64_t nExpectedEnd = 0; // where the last sample belongs
    int64_t nEnd = 0;
    int64_t nTaken = 0; // samples the mixer took
    // The largest step between neighbouring samples: a smooth tone steps by
    // at most 2 pi 440 / 48000 * 0.5 = 0.029; a gap or a cut jumps.
    float fLargestStep = 0;
    int64_t nLongestSilence = 0;
    int64_t nGapSamples = 0, nCutSamples = 0; // what the timeline says it did
    // The tone's pitch in each second of the track, against what the card
    // played (440 Hz of its own clock): the largest share it was off by.
    double dWorstPitch = 0;

    void take(const float *pInterleaved, int64_t nCount)
    {
        for (int64_t i = 0; i < nCount; ++i, ++nTaken) {
            const float s = pInterleaved[i * kChannels];
            if (nTaken > kOutRate / 10) {
                fLargestStep = std::max(fLargestStep, std::fabs(s - m_fLast));
                m_nSilence = s == 0.0f ? m_nSilence + 1 : 0;
                nLongestSilence = std::max(nLongestSilence, m_nSilence);
                if (m_fLast < 0 && s >= 0)
                    crossing(double(nTaken - 1) + m_fLast / (m_fLast - s));
            }
            m_fLast = s;
        }
    }

    // The pitch of each second's periods, leaving out the few a gap breaks.
    void measurePitch(double dTone)
    {
        for (const std::vector<double> &periods : m_vecSeconds) {
            if (periods.size() < 100)
                continue;
            std::vector<double> sorted = periods;
            std::sort(sorted.begin(), sorted.end());
            const double dMedian = sorted[sorted.size() / 2];
            double dSum = 0;
            int n = 0;
            for (double p : periods) {
                if (std::fabs(p / dMedian - 1) < 0.02) {
                    dSum += p;
                    ++n;
                }
            }
            dWorstPitch = std::max(dWorstPitch, std::fabs(kOutRate * n / dSum / dTone - 1));
        }
    }

private:
    void crossing(double dAt)
    {
        if (m_dLastCrossing >= 0) {
            const size_t nSecond = size_t(dAt / kOutRate);
            if (nSecond >= m_vecSeconds.size())
                m_vecSeconds.resize(nSecond + 1);
            m_vecSeconds[nSecond].push_back(dAt - m_dLastCrossing);
        }
        m_dLastCrossing = dAt;
    }

    float m_fLast = 0;
    int64_t m_nSilence = 0;
    double m_dLastCrossing = -1;
    std::vector<std::vector<double>> m_vecSeconds;
};

// The steering moves the pitch by half a percent at most.
const double kMostPitchChange = 0.005;
// What the pitch of a second is measured to within.
const double kPitchAccuracy = 0.0003;

// Plays fSeconds of a 440 Hz tone through the card into a timeline whose
// clock started while the card was already running.
Result play(const Card &card, double fSeconds)
{
    capture::MediaClock clock;
    const int64_t nStart = 1000 * kNsPerSec;
    clock.start(nStart);
    capture::SoundTimeline timeline(clock, card.nRate, kChannels, kOutRate, kChannels, 0);
    std::string strError;
    if (!timeline.init(strError))
        qFatal("%s", strError.c_str());

    std::mt19937 random(7);
    std::uniform_int_distribution<int> jitter(0, std::max(0, card.nJitterMs) * 1000);
    const int nChunk = card.nRate / 100;
    const double fTrueRate = card.nRate * card.fDrift;
    const int64_t nCardStart = nStart - 300000000LL; // armed before the start
    const int64_t nBufferNs = int64_t(card.nLatencyMs) * 1000000LL;
    const int64_t nTotal = int64_t((fSeconds + 0.3) * fTrueRate);
    std::vector<float> chunk(size_t(nChunk) * kChannels);
    std::vector<float> mixed;
    Result result;
    int64_t nMixed = 0;
    int nReports = 0;
    for (int64_t nFirst = 0; nFirst + nChunk <= nTotal; nFirst += nChunk) {
        const int64_t nLastCaptured = nCardStart + int64_t((nFirst + nChunk) / fTrueRate * kNsPerSec);
        const double fAt = double(nLastCaptured - nStart) / kNsPerSec;
        if (card.fGapAt >= 0 && fAt >= card.fGapAt && fAt < card.fGapAt + card.fGapSec)
            continue; // lost by the card: never read
        for (int i = 0; i < nChunk; ++i) {
            const float s = 0.5f * float(std::sin(2 * M_PI * 440.0 * double(nFirst + i) / card.nRate));
            for (int c = 0; c < kChannels; ++c)
                chunk[size_t(i) * kChannels + c] = s;
        }
        int64_t nRead = nLastCaptured + nBufferNs + int64_t(jitter(random)) * 1000;
        const int64_t nStallEnd = nStart + int64_t((card.fStallAt + card.fStallSec) * kNsPerSec);
        if (card.fStallAt >= 0 && fAt >= card.fStallAt && nRead < nStallEnd)
            nRead = nStallEnd + int64_t(nFirst % 7) * 10000; // the backlog, read at once
        const int64_t nShift = card.stepShiftNs(fAt);
        ++nReports;
        int64_t nLatency = nRead - nLastCaptured - nShift;
        if ((card.nFailEvery > 0 && nReports % card.nFailEvery == 0)
            || (nReports >= card.nFailFrom && nReports < card.nFailFrom + card.nFailCount))
            nLatency = card.nFailValue;
        timeline.add(chunk.data(), nChunk, nRead, nLatency);
        result.nExpectedEnd = clock.mediaNs(nLastCaptured + nShift) * kOutRate / kNsPerSec;

        // What the mixer does: take what is there.
        const int64_t nReady = timeline.endPos();
        if (nReady > nMixed) {
            mixed.assign(size_t(nReady - nMixed) * kChannels, 0.0f);
            timeline.mixInto(nMixed, int(nReady - nMixed), 1.0f, mixed.data());
            result.take(mixed.data(), nReady - nMixed);
            nMixed = nReady;
        }
    }
    result.measurePitch(440.0 * card.fDrift);
    result.nEnd = timeline.endPos();
    result.nGapSamples = timeline.gapSamples();
    result.nCutSamples = timeline.cutSamples();
    return result;
}

} // namespace

Q_DECLARE_METATYPE(Card)

class tst_SoundTimeline : public QObject
{
    Q_OBJECT
private slots:
    void trackFollowsTheClockWithoutGaps_data();
    void trackFollowsTheClockWithoutGaps();
    void lostSoundStaysAGap_data();
    void firstSoundAfterSilenceGoesWhereItBelongs_data();
    void firstSoundAfterSilenceGoesWhereItBelongs();
    void lostSoundStaysAGap();
};

void tst_SoundTimeline::trackFollowsTheClockWithoutGaps_data()
{
    QTest::addColumn<Card>("card");
    QTest::addColumn<double>("seconds");
    Card card;
    QTest::newRow("steady card") << card << 20.0;
    card.nJitterMs = 8;
    QTest::newRow("jittery reads") << card << 20.0;
    card.fDrift = 1.003;
    QTest::newRow("card 0.3 % fast") << card << 60.0;
    card.fDrift = 0.997;
    QTest::newRow("card 0.3 % slow") << card << 60.0;
    card.fDrift = 1.0001;
    QTest::newRow("card 100 ppm fast, 20 minutes") << card << 1200.0;
    card.fDrift = 1.002;
    card.nRate = 44100;
    QTest::newRow("44.1 kHz card 0.2 % fast") << card << 60.0;
    // A monitor of a busy output runs a few hundred milliseconds behind: a
    // failed report taken as "no latency" would move the sound by that much.
    card = Card();
    card.nJitterMs = 4;
    card.nLatencyMs = 300;
    card.nFailEvery = 5;
    QTest::newRow("latency reports failing now and then") << card << 20.0;
    card.nFailEvery = 0;
    card.nFailFrom = 500;
    card.nFailCount = 100;
    QTest::newRow("latency unknown for a second") << card << 20.0;
    card.nFailValue = INT64_MAX / 2;
    QTest::newRow("latency absurd for a second") << card << 20.0;
    card = Card();
    card.nFailEvery = 1;
    QTest::newRow("latency never known") << card << 20.0;
    // An output's monitor hands out what the output plays a little later:
    // its sound goes where it is heard, not where it was read.
    card = Card();
    card.nJitterMs = 4;
    card.nLatencyMs = -40;
    QTest::newRow("monitor ahead of its output") << card << 20.0;
    card = Card();
    card.nJitterMs = 4;
    card.fStallAt = 5.0;
    card.fStallSec = 0.3;
    QTest::newRow("reads stall, the card keeps the sound") << card << 20.0;

    // A monitor that reported 460 ms drops to 5 ms within half a second when
    // a player starts; the step is steered out without a gap or a cut, and
    // without moving the pitch by more than half a percent: it takes a
    // minute and a half.
    card = Card();
    card.nJitterMs = 4;
    card.nLatencyMs = 460;
    card.fStepAt = 3.0;
    card.fStepSec = 0.5;
    card.nStepToMs = 5;
    QTest::newRow("latency report falls 460 -> 5 ms") << card << 150.0;
    card.fStepAt = 0.05;
    QTest::newRow("latency report falls 460 -> 5 ms at the start") << card << 150.0;
    card.fStepAt = 3.0;
    card.fStepSec = 0;
    QTest::newRow("latency report falls 460 -> 5 ms at once") << card << 150.0;
    card.nLatencyMs = 5;
    card.nStepToMs = 460;
    card.fStepSec = 0.5;
    QTest::newRow("latency report rises 5 -> 460 ms") << card << 150.0;
    card.nLatencyMs = 135;
    card.nStepToMs = 3;
    card.fStepAt = 0.3;
    QTest::newRow("first recording after the server starts, 135 -> 3 ms") << card << 60.0;
    card.nLatencyMs = 460;
    card.nStepToMs = 5;
    card.fStepAt = 3.0;
    card.fDrift = 0.997;
    // With the card's drift to take out as well, less of the half percent is
    // left for the step.
    QTest::newRow("latency report falls on a card 0.3 % slow") << card << 240.0;
}

void tst_SoundTimeline::trackFollowsTheClockWithoutGaps()
{
    QFETCH(Card, card);
    QFETCH(double, seconds);
    const Result r = play(card, seconds);
    QVERIFY2(std::llabs(r.nEnd - r.nExpectedEnd) <= kFramesPerVideoFrame,
        qPrintable(QString("track ends at %1, belongs at %2").arg(r.nEnd).arg(r.nExpectedEnd)));
    QCOMPARE(r.nTaken, r.nEnd);
    QVERIFY2(r.fLargestStep < 0.06f, qPrintable(QString("the tone jumps by %1").arg(r.fLargestStep)));
    QCOMPARE(r.nGapSamples, int64_t(0));
    QCOMPARE(r.nCutSamples, int64_t(0));
    QVERIFY2(r.dWorstPitch <= kMostPitchChange + kPitchAccuracy,
        qPrintable(QString("the pitch was off by %1 %").arg(r.dWorstPitch * 100)));
}

void tst_SoundTimeline::lostSoundStaysAGap_data()
{
    QTest::addColumn<Card>("card");
    QTest::addColumn<double>("seconds");
    Card card;
    card.nJitterMs = 4;
    card.fGapAt = 5.0;
    card.fGapSec = 0.5;
    QTest::newRow("half a second lost") << card << 10.0;
    card.fDrift = 0.997;
    QTest::newRow("half a second lost by a card 0.3 % slow") << card << 10.0;
    // Lost while a step of the latency report is still being steered out:
    // only the lost half second becomes silence.
    card = Card();
    card.nJitterMs = 4;
    card.nLatencyMs = 460;
    card.fStepAt = 3.0;
    card.fStepSec = 0.5;
    card.nStepToMs = 5;
    card.fGapAt = 5.0;
    card.fGapSec = 0.5;
    QTest::newRow("half a second lost while a latency step is steered") << card << 150.0;
}

void tst_SoundTimeline::lostSoundStaysAGap()
{
    QFETCH(Card, card);
    QFETCH(double, seconds);
    const Result r = play(card, seconds);
    QVERIFY2(std::llabs(r.nEnd - r.nExpectedEnd) <= kFramesPerVideoFrame,
        qPrintable(QString("track ends at %1, belongs at %2").arg(r.nEnd).arg(r.nExpectedEnd)));
    QVERIFY2(std::llabs(r.nLongestSilence - kOutRate / 2) <= kFramesPerVideoFrame,
        qPrintable(QString("silence of %1 samples").arg(r.nLongestSilence)));
    QVERIFY2(r.dWorstPitch <= kMostPitchChange + kPitchAccuracy,
        qPrintable(QString("the pitch was off by %1 %").arg(r.dWorstPitch * 100)));
}

void tst_SoundTimeline::firstSoundAfterSilenceGoesWhereItBelongs_data()
{
    QTest::addColumn<bool>("switched");
    QTest::addColumn<bool>("heardBefore");
    QTest::newRow("the mixer padded a silent stream") << false << false;
    QTest::newRow("switched to another device, then padded") << true << false;
    // What it read before the start comes first, stamped seconds before it
    // (a device that hands over its sound in blocks of seconds).
    QTest::newRow("padded, then sound from before the start") << false << true;
}

// A stream that gave nothing for the first second (the mixer took that as
// silence), possibly switched over meanwhile: its first sound, heard 1.5 s
// into the recording, starts there, not where the silence ends; sound it
// heard before the start is no part of the recording and cuts nothing.
void tst_SoundTimeline::firstSoundAfterSilenceGoesWhereItBelongs()
{
    QFETCH(bool, switched);
    QFETCH(bool, heardBefore);
    capture::MediaClock clock;
    const int64_t nStart = 1000 * kNsPerSec;
    clock.start(nStart);
    capture::SoundTimeline timeline(clock, kOutRate, kChannels, kOutRate, kChannels, 0);
    std::string strError;
    QVERIFY(timeline.init(strError));
    if (switched)
        timeline.restart(nStart + kNsPerSec / 2);
    timeline.padTo(kOutRate);

    const int nChunk = kOutRate / 100;
    std::vector<float> chunk(size_t(nChunk) * kChannels, 0.5f);
    const int64_t nLatency = 20000000LL;
    if (heardBefore)
        timeline.add(chunk.data(), nChunk, nStart + kNsPerSec + nLatency, 3 * kNsPerSec + nLatency);
    for (int i = 0; i < 200; ++i) {
        const int64_t nCaptured = nStart + 3 * kNsPerSec / 2 + int64_t(i + 1) * nChunk * kNsPerSec / kOutRate;
        timeline.add(chunk.data(), nChunk, nCaptured + nLatency, nLatency);
    }
    const int64_t nEnd = timeline.endPos();
    std::vector<float> mixed(size_t(nEnd) * kChannels, 0.0f);
    timeline.mixInto(0, int(nEnd), 1.0f, mixed.data());
    int64_t nFirst = 0;
    while (nFirst < nEnd && mixed[size_t(nFirst) * kChannels] == 0.0f)
        ++nFirst;
    QVERIFY2(std::llabs(nFirst - kOutRate * 3 / 2) <= kFramesPerVideoFrame,
        qPrintable(QString("the sound starts at %1").arg(nFirst)));
    QVERIFY2(std::llabs(nEnd - kOutRate * 7 / 2) <= kFramesPerVideoFrame,
        qPrintable(QString("the track ends at %1").arg(nEnd)));
}

QTEST_GUILESS_MAIN(tst_SoundTimeline)
#include "tst_SoundTimeline.moc"
