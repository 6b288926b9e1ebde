// A sound stream on the test sound server: it reads, or hands out its sound
// as it comes on a thread of its own; it never waits beyond its bound (and a
// stop cuts a wait short), it fails when its device goes instead of moving to
// another one, and it names the defaults.

#include "PulseStream.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

using capture::PulseStream;

namespace {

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
    OwnSource()
    {
        bool ok = false;
        m_nIndex
            = pactl({"load-module", "module-sine-source", "source_name=ps_mic", "rate=48000"}).toInt(&ok);
        if (!ok)
            m_nIndex = -1;
    }
    ~OwnSource() { unload(); }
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

// Reads until a chunk arrives or the time is up.
PulseStream::ReadResult readWithin(PulseStream &stream, std::vector<float> &buffer, int ms)
{
    QElapsedTimer timer;
    timer.start();
    PulseStream::ReadResult result = PulseStream::ReadTimeout;
    while (result == PulseStream::ReadTimeout && timer.elapsed() < ms)
        result = stream.read(buffer.data(), 480, 100);
    return result;
}

} // namespace

class tst_PulseStream : public QObject
{
    Q_OBJECT

private slots:
    void readsFromADevice();
    void unknownDeviceFailsAtOnce();
    void silentDeviceTimesOutAndStopCutsTheWaitShort();
    void goneDeviceFailsTheStream();
    void handsOutChunksAsTheyCome();
    void namesTheDefaults();
};

void tst_PulseStream::readsFromADevice()
{
    OwnSource source;
    QVERIFY(source.isLoaded());
    PulseStream stream;
    std::string error;
    QVERIFY2(stream.open("ps_mic", 48000, 2, 10, 3000, error), error.c_str());
    std::vector<float> buffer(480 * 2);
    QCOMPARE(readWithin(stream, buffer, 3000), PulseStream::ReadOk);
    float peak = 0;
    for (float s : buffer)
        peak = std::max(peak, std::abs(s));
    QVERIFY(peak > 0.05f);
    QVERIFY(stream.latencyNs() >= -1);
}

void tst_PulseStream::unknownDeviceFailsAtOnce()
{
    PulseStream stream;
    std::string error;
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!stream.open("no_such_source", 48000, 2, 10, 3000, error));
    QVERIFY(timer.elapsed() < 1000);
    QVERIFY2(QString::fromStdString(error).contains("no_such_source"), error.c_str());
    QVERIFY(!stream.isOpen());
    std::vector<float> buffer(480 * 2);
    QCOMPARE(stream.read(buffer.data(), 480, 100), PulseStream::ReadFailed);
}

void tst_PulseStream::silentDeviceTimesOutAndStopCutsTheWaitShort()
{
    OwnSource source;
    QVERIFY(source.isLoaded());
    pactl({"suspend-source", "ps_mic", "1"});
    PulseStream stream;
    std::string error;
    QVERIFY2(stream.open("ps_mic", 48000, 2, 10, 3000, error), error.c_str());
    std::vector<float> buffer(480 * 2);
    // Whatever was there before the device fell silent, then nothing.
    readWithin(stream, buffer, 3000);
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(stream.read(buffer.data(), 480, 300), PulseStream::ReadTimeout);
    QVERIFY(timer.elapsed() >= 250 && timer.elapsed() < 1000);

    std::thread stopper([&stream] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        stream.interrupt();
    });
    timer.restart();
    const PulseStream::ReadResult result = stream.read(buffer.data(), 480, 5000);
    const qint64 waited = timer.elapsed();
    stopper.join();
    QCOMPARE(result, PulseStream::ReadTimeout);
    QVERIFY2(waited < 1000, qPrintable(QString::number(waited)));
    // Once stopping, nothing waits any more.
    timer.restart();
    QCOMPARE(stream.read(buffer.data(), 480, 3000), PulseStream::ReadTimeout);
    QVERIFY(timer.elapsed() < 500);
}

void tst_PulseStream::goneDeviceFailsTheStream()
{
    OwnSource source;
    QVERIFY(source.isLoaded());
    PulseStream stream;
    std::string error;
    QVERIFY2(stream.open("ps_mic", 48000, 2, 10, 3000, error), error.c_str());
    source.unload();
    // The server would rather move the stream to its default input; this
    // one fails instead.
    std::vector<float> buffer(480 * 2);
    QElapsedTimer timer;
    timer.start();
    PulseStream::ReadResult result = PulseStream::ReadOk;
    while (result != PulseStream::ReadFailed && timer.elapsed() < 3000)
        result = stream.read(buffer.data(), 480, 100);
    QCOMPARE(result, PulseStream::ReadFailed);
    QVERIFY(!pactl({"list", "short", "source-outputs"}).contains("\t"));
}

void tst_PulseStream::handsOutChunksAsTheyCome()
{
    OwnSource source;
    QVERIFY(source.isLoaded());
    struct Seen
    {
        std::mutex mutex;
        int nChunks = 0;
        bool bWrongSize = false;
        bool bOnCaller = false;
        float fPeak = 0;
        // Chunks with the latency told (the server may not have told it
        // yet: -1). A new sine source sends a backlog of seconds first, so
        // the value itself says little here.
        int nLatencies = 0;
    } seen;
    const std::thread::id caller = std::this_thread::get_id();
    PulseStream stream;
    stream.deliverTo(480, [&](const float *pSamples, int nFrames, int64_t nLatency) {
        std::lock_guard<std::mutex> lock(seen.mutex);
        ++seen.nChunks;
        seen.bWrongSize |= nFrames != 480;
        seen.bOnCaller |= std::this_thread::get_id() == caller;
        for (int i = 0; i < nFrames * 2; ++i)
            seen.fPeak = std::max(seen.fPeak, std::abs(pSamples[i]));
        seen.nLatencies += nLatency >= 0;
    });
    std::string error;
    QVERIFY2(stream.open("ps_mic", 48000, 2, 10, 3000, error), error.c_str());
    QVERIFY(stream.openedNs() > 0);
    // 10 ms chunks: a second of sound is plenty of them.
    QVERIFY(QTest::qWaitFor(
        [&] {
            std::lock_guard<std::mutex> lock(seen.mutex);
            return seen.nChunks >= 50;
        },
        5000));
    {
        std::lock_guard<std::mutex> lock(seen.mutex);
        QVERIFY(!seen.bWrongSize);
        QVERIFY(!seen.bOnCaller);
        QVERIFY(seen.fPeak > 0.05f);
        QVERIFY(seen.nLatencies > 0);
    }
    // The sound goes out, not to read().
    std::vector<float> buffer(480 * 2);
    QCOMPARE(stream.read(buffer.data(), 480, 100), PulseStream::ReadFailed);

    QCOMPARE(stream.watch(50), PulseStream::ReadTimeout);

    // The device goes: the watch says so.
    source.unload();
    QElapsedTimer timer;
    timer.start();
    PulseStream::ReadResult gone = PulseStream::ReadTimeout;
    while (gone != PulseStream::ReadFailed && timer.elapsed() < 3000)
        gone = stream.watch(100);
    QCOMPARE(gone, PulseStream::ReadFailed);

    // A stop cuts a watch short.
    PulseStream other;
    other.deliverTo(480, [](const float *, int, int64_t) {});
    QVERIFY2(other.open("fake_mic", 48000, 2, 10, 3000, error), error.c_str());
    std::thread stopper([&other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        other.interrupt();
    });
    timer.restart();
    const PulseStream::ReadResult result = other.watch(5000);
    const qint64 waited = timer.elapsed();
    stopper.join();
    QCOMPARE(result, PulseStream::ReadTimeout);
    QVERIFY2(waited < 1000, qPrintable(QString::number(waited)));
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
