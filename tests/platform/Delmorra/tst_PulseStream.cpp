// A sound stream on the test sound server: it hands out its sound as it
// comes on a thread of its own, in whole chunks of the stream's format; its
// watch never waits beyond its bound (and a stop cuts a wait short); it fails
// when its device goes instead of moving to another one, and opens again
// once the device is back; it names the defaults.

#include "PulseStream.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <cmath>
#include <mutex>
#include <thread>

using capture::PulseStream;

namespace {

const int kChunkFrames = 480;

QString pactl(const QStringList &args)
{
    QProcess p;
    p.start("pactl", args);
    p.waitForFinished(5000);
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

// A sine source of the test's own, unloaded whatever happens.
class OwnSource
{
public:
    OwnSource() { load(); }
    ~OwnSource() { unload(); }
    void load()
    {
        bool ok = false;
        m_nIndex
            = pactl({"load-module", "module-sine-source", "source_name=ps_mic", "rate=48000"}).toInt(&ok);
        if (!ok)
            m_nIndex = -1;
    }
    void unload()
    {
        if (m_nIndex >= 0)
            pactl({"unload-module", QString::number(m_nIndex)});
        m_nIndex = -1;
    }
    bool isLoaded() const { return m_nIndex >= 0; }

private:
    int m_nIndex = -1;
};

// What a stream handed out, looked at as it came.
class Received
{
public:
    struct Seen
    {
        int nChunks = 0;
        bool bWrongSize = false;
        bool bOnCaller = false;
        float fPeak = 0;
        // Chunks with the latency told (the server may not have told it
        // yet: -1). A new sine source sends a backlog of seconds first, so
        // the value itself says little here.
        int nLatencies = 0;
    };

    // Takes what stream hands out from its next open(), nChannels a frame.
    void attachTo(PulseStream &stream, int nChannels)
    {
        const std::thread::id caller = std::this_thread::get_id();
        stream.deliverTo(kChunkFrames, [this, caller, nChannels](const float *pSamples, int nFrames,
                                            int64_t nLatency) {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_seen.nChunks;
            m_seen.bWrongSize |= nFrames != kChunkFrames;
            m_seen.bOnCaller |= std::this_thread::get_id() == caller;
            // Every sample of the chunk is read: one beyond the stream's
            // format would be found by the sanitizers.
            for (int i = 0; i < nFrames * nChannels; ++i)
                m_seen.fPeak = std::max(m_seen.fPeak, std::abs(pSamples[i]));
            m_seen.nLatencies += nLatency >= 0;
        });
    }
    Seen seen() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_seen;
    }
    bool waitForChunks(int nCount, int nTimeoutMs) const
    {
        return QTest::qWaitFor([&] { return seen().nChunks >= nCount; }, nTimeoutMs);
    }

private:
    mutable std::mutex m_mutex;
    Seen m_seen;
};

// Watches until the stream fails or the time is up; true when it failed.
bool failsWithin(PulseStream &stream, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        if (!stream.watch(100))
            return true;
    }
    return false;
}

} // namespace

class tst_PulseStream : public QObject
{
    Q_OBJECT

private slots:
    void handsOutSoundAsItComes_data();
    void handsOutSoundAsItComes();
    void unknownDeviceFailsAtOnce();
    void silentDeviceIsWatchedToItsBoundAndStopCutsTheWaitShort();
    void goneDeviceFailsTheStreamUntilItIsBack();
    void namesTheDefaults();
};

void tst_PulseStream::handsOutSoundAsItComes_data()
{
    QTest::addColumn<int>("channels");
    QTest::newRow("stereo") << 2;
    QTest::newRow("mono") << 1;
}

void tst_PulseStream::handsOutSoundAsItComes()
{
    QFETCH(int, channels);
    OwnSource source;
    QVERIFY(source.isLoaded());
    PulseStream stream;
    Received received;
    received.attachTo(stream, channels);
    std::string error;
    QVERIFY2(stream.open("ps_mic", 48000, channels, 10, 3000, error), error.c_str());
    QVERIFY(stream.openedNs() > 0);
    // 10 ms chunks: a second of sound is plenty of them.
    QVERIFY(received.waitForChunks(50, 5000));
    // The server tells the latency after its first timing update, which can
    // come after a backlog of chunks on a loaded machine.
    QVERIFY(QTest::qWaitFor([&] { return received.seen().nLatencies > 0; }, 5000));
    const Received::Seen seen = received.seen();
    QVERIFY(!seen.bWrongSize);
    QVERIFY(!seen.bOnCaller);
    QVERIFY(seen.fPeak > 0.05f);
    // A stream that delivers is no news to its watch.
    QVERIFY(stream.watch(50));
}

void tst_PulseStream::unknownDeviceFailsAtOnce()
{
    PulseStream stream;
    Received received;
    received.attachTo(stream, 2);
    std::string error;
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!stream.open("no_such_source", 48000, 2, 10, 3000, error));
    QVERIFY(timer.elapsed() < 1000);
    QVERIFY2(QString::fromStdString(error).contains("no_such_source"), error.c_str());
    QVERIFY(!stream.isOpen());
    // Nothing to watch: no wait at all.
    timer.restart();
    QVERIFY(!stream.watch(3000));
    QVERIFY(timer.elapsed() < 500);
    QCOMPARE(received.seen().nChunks, 0);
}

void tst_PulseStream::silentDeviceIsWatchedToItsBoundAndStopCutsTheWaitShort()
{
    OwnSource source;
    QVERIFY(source.isLoaded());
    pactl({"suspend-source", "ps_mic", "1"});
    PulseStream stream;
    Received received;
    received.attachTo(stream, 2);
    std::string error;
    QVERIFY2(stream.open("ps_mic", 48000, 2, 10, 3000, error), error.c_str());
    // Whatever was there before the device fell silent, then nothing: a
    // watch of 300 ms with no sound handed out, which waited its time and
    // found the stream still usable.
    bool bUsable = true;
    bool bQuiet = false;
    qint64 waited = 0;
    QElapsedTimer timer;
    for (int i = 0; i < 10 && bUsable && !bQuiet; ++i) {
        const int before = received.seen().nChunks;
        timer.restart();
        bUsable = stream.watch(300);
        waited = timer.elapsed();
        bQuiet = received.seen().nChunks == before;
    }
    QVERIFY(bUsable);
    QVERIFY(bQuiet);
    QVERIFY2(waited >= 250 && waited < 1000, qPrintable(QString::number(waited)));

    std::thread stopper([&stream] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        stream.interrupt();
    });
    timer.restart();
    bUsable = stream.watch(5000);
    waited = timer.elapsed();
    stopper.join();
    // Cut short, not failed.
    QVERIFY(bUsable);
    QVERIFY2(waited < 1000, qPrintable(QString::number(waited)));
    // Once stopping, nothing waits any more.
    timer.restart();
    QVERIFY(stream.watch(3000));
    QVERIFY(timer.elapsed() < 500);
}

void tst_PulseStream::goneDeviceFailsTheStreamUntilItIsBack()
{
    OwnSource source;
    QVERIFY(source.isLoaded());
    PulseStream stream;
    Received received;
    received.attachTo(stream, 2);
    std::string error;
    QVERIFY2(stream.open("ps_mic", 48000, 2, 10, 3000, error), error.c_str());
    QVERIFY(received.waitForChunks(1, 3000));
    source.unload();
    // The server would rather move the stream to its default input; this
    // one fails instead.
    QVERIFY(failsWithin(stream, 3000));
    QVERIFY(!pactl({"list", "short", "source-outputs"}).contains("\t"));

    // The device is back: the same stream opens on it and delivers again.
    source.load();
    QVERIFY(source.isLoaded());
    QVERIFY2(stream.open("ps_mic", 48000, 2, 10, 3000, error), error.c_str());
    const int before = received.seen().nChunks;
    QVERIFY(received.waitForChunks(before + 10, 3000));
    QVERIFY(!received.seen().bWrongSize);
    QVERIFY(stream.watch(50));
}

void tst_PulseStream::namesTheDefaults()
{
    PulseStream stream;
    QCOMPARE(QString::fromStdString(stream.defaultSource(true, 3000)), QString("rec_sink.monitor"));
    QCOMPARE(QString::fromStdString(stream.defaultSource(false, 3000)), QString("fake_mic"));
    // A monitor as the default input is no microphone; changing the default
    // is counted.
    const uint64_t before = stream.serverChanges();
    pactl({"set-default-source", "rec_sink.monitor"});
    // The server's report of the change is the sign it has been made.
    const bool bCounted = QTest::qWaitFor([&] { return stream.serverChanges() > before; }, 5000);
    const std::string input = stream.defaultSource(false, 3000);
    pactl({"set-default-source", "fake_mic"});
    QVERIFY(bCounted);
    QCOMPARE(QString::fromStdString(input), QString());
}

QTEST_GUILESS_MAIN(tst_PulseStream)

#include "tst_PulseStream.moc"
