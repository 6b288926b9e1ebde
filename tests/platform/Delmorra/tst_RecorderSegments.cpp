// A recorder fed with made-up pictures and sound (no X, no sound server):
// segment files cut at any spacing each open on a key picture and decode on
// their own, their lengths add up, and the program hears of each once, in
// order, on the recorder's one callback thread; a receiver that takes its
// time costs no picture; a start on a full disk and a killed stop leave
// nothing behind; the set-up leaves the caller quickly.

#include "AudioRecorder.h"
#include "SegmentCheck.h"
#include "VideoRecorder.h"
#include "engine/EngineString.h"

#include "MuxFile.h"
#include "SnapshotWriter.h"
#include "RecorderStart.h"
#include "support/TimeBounds.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Made-up sources: a band at the top whose grey changes with every picture
// (on black, cheap to paint and to encode), a tone on the system sound.
// Tells which frame slots were painted.
class Sources
{
public:
    // Sources for the next recording (its slots count from 0 again).
    capture::SyntheticSources make()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_nLastPts = -1;
        }
        capture::SyntheticSources s;
        s.paint = [this](uint8_t *p, int nStride, int, int nHeight, int64_t nPts) {
            memset(p, int(40 + (nPts * 7) % 180), size_t(nStride) * size_t(std::min(16, nHeight)));
            std::unique_lock<std::mutex> lock(m_mutex);
            ++m_nPainted;
            m_nLastPts = nPts;
            m_cv.notify_all();
            if (m_nStallFrom >= 0 && nPts >= m_nStallFrom) {
                m_bStalled = true;
                m_cv.notify_all();
                m_cv.wait(lock, [this] { return m_nStallFrom < 0; });
            }
        };
        s.sound = [this](int, float *pOut, int nFrames, int64_t nFirst) {
            for (int i = 0; i < nFrames; ++i)
                pOut[2 * i] = pOut[2 * i + 1] = 0.3f * float(std::sin((nFirst + i) * 2 * M_PI * 440 / 48000));
            std::lock_guard<std::mutex> lock(m_mutex);
            m_nSamples += nFrames;
            m_cv.notify_all();
        };
        return s;
    }
    // The frame clock is held in the painting of slot n (or a later one)
    // until released, as a loaded machine may hold it.
    void stallFrom(int64_t n)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_nStallFrom = n;
        m_bStalled = false;
    }
    bool waitStalled()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, std::chrono::seconds(20), [&] { return m_bStalled; });
    }
    void release()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_nStallFrom = -1;
        m_cv.notify_all();
    }
    // Waits until n pictures have been painted; false after 20 s.
    bool waitPainted(int64_t n)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, std::chrono::seconds(20), [&] { return m_nPainted >= n; });
    }
    // Waits until the picture of slot n has been painted (not before the
    // slot's time); false after 20 s.
    bool waitSlot(int64_t n)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, std::chrono::seconds(20), [&] { return m_nLastPts >= n; });
    }
    // Waits until n samples of sound have been made; false after 20 s.
    bool waitSound(int64_t n)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, std::chrono::seconds(20), [&] { return m_nSamples >= n; });
    }
    int64_t samples()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_nSamples;
    }
    int64_t painted()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_nPainted;
    }
    int64_t lastPts()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_nLastPts;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    int64_t m_nPainted = 0;
    int64_t m_nLastPts = -1;
    int64_t m_nSamples = 0;
    int64_t m_nStallFrom = -1;
    bool m_bStalled = false;
};

QString threadName()
{
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    return QString::fromLatin1(name);
}

// Every callback the program would get, with the thread it came on. Once
// held, the next call stays in the receiver until it is released, like a
// receiver busy with something else.
class Receiver : public CRecoderCallback, public CNextSegmentCallback
{
public:
    void hold()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bHold = true;
    }
    // Waits until a call is being held; false after 20 s.
    bool waitHeld()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, std::chrono::seconds(20), [this] { return m_bHeld; });
    }
    void release()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bHold = false;
        m_cv.notify_all();
    }
    void OnCanvasEvent(int, int) override { }
    void OnNumberChanged(int) override { }
    void OnShapeSelected(CCanvasShapeObject *) override { }
    void OnTextEditBegin() override { }
    void OnTextEditEnd() override { }
    void OnError(int code) override { note(QString("error %1").arg(code)); }
    void OnRecordingRegionBeginDrag() override { }
    void OnRecordingRegionEndDrag(ScRect) override { }
    void OnAudioDisconnected(int) override { note("disconnected"); }
    void OnAudioReconnected(int) override { note("reconnected"); }
    void OnAudioReinitialize(int) override { note("reinitialize"); }
    void OnAudioReinitializeOk(int) override { note("reinitialized"); }
    void OnWindowMinimized() override { note("minimized"); }
    void OnWindowRestore() override { note("restored"); }
    void OnAudioMeter(int, float) override { note("meter"); }
    void OnQuitRecorder() override { note("quit"); }
    void OnWhiteboardClose() override { }
    void OnPreSegmentCompleted(const NextSegmentInfo *info) override
    {
        note("segment " + QString::fromUtf16(info->fileName) + (info->errorCode ? " failed" : ""));
    }

    QStringList calls(const QString &prefix = QString()) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        QStringList out;
        for (const QString &c : m_calls)
            if (c.startsWith(prefix))
                out << c;
        return out;
    }
    QSet<QString> threads() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_threads;
    }

private:
    void note(const QString &call)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_calls << call;
        m_threads << QString("%1 %2").arg(quintptr(pthread_self())).arg(threadName());
        if (!m_bHold)
            return;
        m_bHeld = true;
        m_cv.notify_all();
        m_cv.wait(lock, [this] { return !m_bHold; });
        m_bHeld = false;
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_bHold = false;
    bool m_bHeld = false;
    QStringList m_calls;
    QSet<QString> m_threads;
};

struct RecorderDeleter
{
    void operator()(CVideoRecorder *p) const
    {
        if (p)
            p->Release();
    }
};
using RecorderPtr = std::unique_ptr<CVideoRecorder, RecorderDeleter>;

EngineString<kScMediaPathLen> enginePath(const QString &file)
{
    return EngineString<kScMediaPathLen>(file);
}

} // namespace

class tst_RecorderSegments : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void segmentsAtAnySpacing_data();
    void segmentsAtAnySpacing();
    void soundOnlySegments();
    void slowReceiverCostsNoPicture();
    void clockHeldAtTheEndKeepsTheLength_data();
    void clockHeldAtTheEndKeepsTheLength();
    void creationLeavesTheSetUpToTheBackground();
    void encoderThreadsRaisedOnceTheRecordingRuns();
    void pauseBeforeTheRecordingBeginsHolds();
    void startOnAFullDiskLeavesNoFile();
    void copiesOfKilledStopsAreRemoved();
    void plantedLinksAreNeverWrittenThrough();

private:
    capture::SessionConfig config(const QString &file, int nWidth, int nHeight, int nFps);
    RecorderPtr create(Receiver &receiver, const capture::SessionConfig &config);
    // Stop as the program does it: Pause, GetInfo, Stop, the quit report,
    // Release.
    void stop(RecorderPtr &recorder, Receiver &receiver);

    std::unique_ptr<QTemporaryDir> m_pDir;
    Sources m_sources;
};

void tst_RecorderSegments::init()
{
    m_pDir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_pDir->isValid());
}

capture::SessionConfig tst_RecorderSegments::config(const QString &file, int nWidth, int nHeight, int nFps)
{
    capture::SessionConfig c;
    c.nFormat = capture::FormatMp4;
    c.strPath = file.toStdString();
    c.video.nWidth = nWidth;
    c.video.nHeight = nHeight;
    c.video.nFps = nFps;
    c.video.nKeyIntervalSec = 10; // cuts make the only key pictures
    c.video.strPreset = "ultrafast";
    c.audio.bSystem = true;
    c.synthetic = m_sources.make();
    return c;
}

RecorderPtr tst_RecorderSegments::create(Receiver &receiver, const capture::SessionConfig &c)
{
    return RecorderPtr(delmorra::VideoRecorder::create(&receiver, c));
}

void tst_RecorderSegments::stop(RecorderPtr &recorder, Receiver &receiver)
{
    recorder->Pause();
    RecordResultInfo info;
    recorder->GetInfo(&info);
    recorder->Stop();
    QTRY_COMPARE_WITH_TIMEOUT(receiver.calls("quit").size(), 1, 30000);
    recorder.reset();
}

void tst_RecorderSegments::segmentsAtAnySpacing_data()
{
    QTest::addColumn<int>("spacing"); // pictures between cuts
    QTest::addColumn<int>("cuts");
    QTest::newRow("60 ms") << 4 << 8;
    QTest::newRow("250 ms") << 15 << 4;
    QTest::newRow("700 ms") << 42 << 2;
}

void tst_RecorderSegments::segmentsAtAnySpacing()
{
    QFETCH(int, spacing);
    QFETCH(int, cuts);
    const int nFps = 60;
    QStringList files{m_pDir->filePath("cut.mp4")};
    Receiver receiver;
    // The recording's time starts after this clock: the clock's time after
    // a cut is past the cut's slot, however late this thread runs.
    QElapsedTimer sinceCreation;
    sinceCreation.start();
    RecorderPtr recorder = create(receiver, config(files[0], 320, 240, nFps));
    QVERIFY(recorder);
    const int64_t nBefore = m_sources.painted();
    QCOMPARE(startRecording(recorder), 0);
    // (+ 2: the cut is the slot after the one under way, and the clock reads
    // whole milliseconds)
    auto nextCutSlot = [&] { return sinceCreation.elapsed() * nFps / 1000 + 2 + spacing; };
    int64_t nNextCut = spacing;
    qint64 nSlowestUs = 0;
    for (int i = 1; i <= cuts; ++i) {
        QVERIFY(m_sources.waitSlot(nNextCut));
        files << m_pDir->filePath(QString("cut_Segment(%1).mp4").arg(i));
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(recorder->NextSegment(&receiver, enginePath(files.last()).data()), 0);
        nSlowestUs = std::max(nSlowestUs, timer.nsecsElapsed() / 1000);
        nNextCut = nextCutSlot();
    }
    QVERIFY(m_sources.waitSlot(nNextCut));
    stop(recorder, receiver);
    qInfo("slowest NextSegment: %.2f ms", nSlowestUs / 1000.0);
    // Far below a cut made inside the call (closing the old file and opening
    // the next: up to 0.7 s), well above what a busy machine's scheduler adds
    // to a short call.
    VERIFY_TIME_BOUND(nSlowestUs < 100000, qPrintable(QString::number(nSlowestUs)));

    // Each file reported once, in order, then the end; all on one thread
    // of the engine's.
    QStringList expected;
    for (int i = 0; i < cuts; ++i)
        expected << "segment " + files[i];
    QStringList reports = receiver.calls("segment ");
    QCOMPARE(reports, expected);
    const QStringList calls = receiver.calls();
    QCOMPARE(calls.last(), QString("quit"));
    QCOMPARE(receiver.threads().size(), 1);
    QVERIFY2(receiver.threads().values().first().endsWith(" rec-callbacks"),
        qPrintable(receiver.threads().values().first()));

    const int64_t nSlots = m_sources.lastPts() + 1;
    // Slots a busy machine made the frame clock miss are missing anyway.
    const int64_t nMissed = nSlots - (m_sources.painted() - nBefore);
    int64_t nSum = 0;
    for (const QString &file : files) {
        const SegmentCheck check = SegmentCheck::inspect(file);
        QVERIFY2(check.decodesAlone(),
            qPrintable(QString("%1: key %2, %3 of %4 decoded, %5 errors")
                           .arg(file)
                           .arg(check.firstVideoKey)
                           .arg(check.videoDecoded)
                           .arg(check.videoPackets)
                           .arg(check.decodeErrors)));
        QVERIFY2(check.audioPackets > 0, qPrintable(file));
        nSum += qRound(check.videoEnd * nFps);
    }
    // Laid end to end the files are the whole recording, give or take a
    // picture at each cut.
    QVERIFY2(std::abs(nSum - nSlots) <= cuts + nMissed,
        qPrintable(QString("%1 of %2, %3 missed").arg(nSum).arg(nSlots).arg(nMissed)));
}

void tst_RecorderSegments::soundOnlySegments()
{
    capture::SessionConfig c = config(m_pDir->filePath("talk.m4a"), 0, 0, 0);
    c.nFormat = capture::FormatM4a;
    c.bVideo = false;
    Receiver receiver;
    const int64_t nBefore = m_sources.samples();
    QElapsedTimer sinceCreation;
    sinceCreation.start();
    std::unique_ptr<delmorra::AudioRecorder, void (*)(delmorra::AudioRecorder *)> recorder(
        delmorra::AudioRecorder::create(&receiver, c), [](delmorra::AudioRecorder *p) {
            if (p)
                p->Release();
        });
    QVERIFY(recorder);
    QStringList files{QString::fromStdString(c.strPath)};
    QCOMPARE(startRecording(recorder), 0);
    // A cut every quarter of a second or more. Sound is made once its time
    // has passed, and its time starts after this clock's: when the clock
    // read t after a cut, sound made up to t + a quarter means the next cut
    // is a quarter later, however late this thread runs.
    const int64_t nQuarterMs = 250;
    auto nextCutSound = [&] { return nBefore + (sinceCreation.elapsed() + nQuarterMs) * 48; };
    int64_t nNextCut = nBefore + nQuarterMs * 48;
    QElapsedTimer clock;
    clock.start();
    for (int i = 1; i <= 3; ++i) {
        QVERIFY(m_sources.waitSound(nNextCut));
        files << m_pDir->filePath(QString("talk_Segment(%1).m4a").arg(i));
        QCOMPARE(recorder->NextSegment(&receiver, enginePath(files.last()).data()), 0);
        nNextCut = nextCutSound();
    }
    QVERIFY(m_sources.waitSound(nNextCut));
    recorder->Pause();
    const double fWhole = clock.elapsed() / 1000.0;
    recorder.reset();

    QStringList expected;
    for (int i = 0; i < 3; ++i)
        expected << "segment " + files[i];
    QCOMPARE(receiver.calls("segment "), expected);
    QCOMPARE(receiver.threads().size(), 1);
    double fSum = 0;
    for (const QString &file : files) {
        const SegmentCheck check = SegmentCheck::inspect(file);
        QVERIFY2(check.ok && check.audioPackets > 0, qPrintable(file));
        fSum += check.audioEnd - std::max(0.0, check.audioStart);
    }
    // The sound laid end to end, within a packet at each cut (and the time
    // the calls around the recording took).
    QVERIFY2(std::abs(fSum - fWhole) <= 3 * 1024.0 / 48000 + 0.1,
        qPrintable(QString("%1 of %2 s").arg(fSum).arg(fWhole)));
}

void tst_RecorderSegments::slowReceiverCostsNoPicture()
{
    const QString file = m_pDir->filePath("slow.mp4");
    Receiver receiver;
    RecorderPtr recorder = create(receiver, config(file, 1920, 1080, 30));
    QVERIFY(recorder);
    // The first level report stays in the receiver for the whole recording.
    receiver.hold();
    recorder->StartAudioMeter();
    const int64_t nAtStart = m_sources.painted();
    QCOMPARE(startRecording(recorder), 0);
    QVERIFY(receiver.waitHeld());
    // Pictures keep coming and the cuts are made while the receiver is busy:
    // a frame clock or a cut that waited for the receiver would stop here.
    const int64_t nBefore = m_sources.painted();
    QStringList files{file};
    for (int i = 1; i <= 2; ++i) {
        QVERIFY(m_sources.waitPainted(nBefore + i * 20));
        files << m_pDir->filePath(QString("slow_Segment(%1).mp4").arg(i));
        QCOMPARE(recorder->NextSegment(&receiver, enginePath(files.last()).data()), 0);
    }
    QVERIFY(m_sources.waitPainted(nBefore + 60));
    QCOMPARE(receiver.calls("segment ").size(), 0);
    receiver.release();
    stop(recorder, receiver);

    // Every picture painted is in the files (and the last one again for
    // the slot the pause came in, when the clock had not reached it); what
    // waited for the receiver reaches it afterwards, in order.
    int64_t nWritten = 0;
    for (const QString &f : files)
        nWritten += SegmentCheck::inspect(f).videoPackets;
    const int64_t nPainted = m_sources.painted() - nAtStart;
    QVERIFY2(nWritten == nPainted || nWritten == nPainted + 1,
        qPrintable(QString("%1 written, %2 painted").arg(nWritten).arg(nPainted)));
    QVERIFY(receiver.calls("meter").size() > 1);
    QCOMPARE(receiver.calls("segment "), QStringList({"segment " + files[0], "segment " + files[1]}));
    QCOMPARE(receiver.calls("error").size(), 0);
}

// The frame clock held up for the last second and more of a recording (a
// loaded machine): the file still lasts as long as the recording, its last
// picture shown to the end (in every slot, at a constant frame rate).
void tst_RecorderSegments::clockHeldAtTheEndKeepsTheLength_data()
{
    QTest::addColumn<bool>("constant");
    QTest::newRow("variable frame rate") << false;
    QTest::newRow("constant frame rate") << true;
}

void tst_RecorderSegments::clockHeldAtTheEndKeepsTheLength()
{
    QFETCH(bool, constant);
    const int nFps = 30;
    const QString file = m_pDir->filePath("held.mp4");
    Receiver receiver;
    QElapsedTimer sinceCreation;
    sinceCreation.start();
    capture::SessionConfig c = config(file, 320, 240, nFps);
    c.video.bCfr = constant;
    RecorderPtr recorder = create(receiver, c);
    QVERIFY(recorder);
    m_sources.stallFrom(15);
    QCOMPARE(startRecording(recorder), 0);
    QVERIFY(m_sources.waitStalled());
    // Two seconds by the recording's own clock, with no picture after the
    // first half second.
    RecordResultInfo info;
    QTRY_VERIFY_WITH_TIMEOUT(recorder->GetInfo(&info) == 0 && info.seconds >= 2, 10000);
    recorder->Pause();
    const double fAtMost = sinceCreation.elapsed() / 1000.0;
    // Paused, the clock takes no slot more once it is let go.
    m_sources.release();
    stop(recorder, receiver);

    const SegmentCheck check = SegmentCheck::inspect(file);
    QVERIFY(check.decodesAlone());
    const double fFrame = 1.0 / nFps;
    QVERIFY2(check.videoEnd >= 2.0 - fFrame && check.videoEnd <= fAtMost + fFrame,
        qPrintable(QString("file %1 s, recording 2 to %2 s").arg(check.videoEnd).arg(fAtMost)));
    if (constant)
        QVERIFY2(check.videoPackets >= int((check.videoEnd - check.videoStart) * nFps),
            qPrintable(QString("%1 pictures in %2 s").arg(check.videoPackets).arg(check.videoEnd)));
}

void tst_RecorderSegments::creationLeavesTheSetUpToTheBackground()
{
    Receiver receiver;
    const QString file = m_pDir->filePath("quick.mp4");
    QElapsedTimer timer;
    timer.start();
    RecorderPtr recorder = create(receiver, config(file, 1920, 1080, 30));
    const qint64 nCreateUs = timer.nsecsElapsed() / 1000;
    QVERIFY(recorder);
    qInfo("creation: %.1f ms", nCreateUs / 1000.0);
    // Start does not wait for what is left of the set-up either: the set-up
    // starts the recording when it is done; the recording works.
    const int64_t nBefore = m_sources.painted();
    VERIFY_START_LEAVES_SET_UP_TO_BACKGROUND(recorder, nCreateUs);
    QVERIFY(m_sources.waitPainted(nBefore + 5));
    stop(recorder, receiver);
    QVERIFY(SegmentCheck::inspect(file).decodesAlone());

    // Released before it was started: nothing is written, nothing reported.
    recorder = create(receiver, config(m_pDir->filePath("unused.mp4"), 1920, 1080, 30));
    QVERIFY(recorder);
    recorder.reset();
    QVERIFY(!QFile::exists(m_pDir->filePath("unused.mp4")));
}

namespace {
// The nice value of each thread of this process with that name.
QList<int> niceOfThreads(const QByteArray &name)
{
    QList<int> lst;
    const QStringList tids = QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &tid : tids) {
        QFile comm("/proc/self/task/" + tid + "/comm");
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == name) {
            errno = 0;
            const int nNice = getpriority(PRIO_PROCESS, id_t(tid.toInt()));
            if (errno == 0)
                lst << nNice;
        }
    }
    return lst;
}
} // namespace

// The encoder's set-up (its threads started as it opens) runs at normal
// priority, so as not to crowd out the X server and the program's windows
// at the start; once the recording runs, every one of the encoder's threads
// gets the encoder's raised priority, or a busy machine would starve them.
void tst_RecorderSegments::encoderThreadsRaisedOnceTheRecordingRuns()
{
    if (setpriority(PRIO_PROCESS, id_t(gettid()), -1) != 0)
        QSKIP("this process may not raise a thread's priority");
    setpriority(PRIO_PROCESS, id_t(gettid()), 0);
    Receiver receiver;
    const QString file = m_pDir->filePath("threads.mp4");
    capture::SessionConfig c = config(file, 1280, 720, 30);
    c.video.nThreads = 3;
    RecorderPtr recorder = create(receiver, c);
    QVERIFY(recorder);
    const int64_t nBefore = m_sources.painted();
    QCOMPARE(recorder->Start(), 0);
    QVERIFY(m_sources.waitPainted(nBefore + 5));
    QList<int> lstNice;
    QVERIFY(QTest::qWaitFor(
        [&] {
            lstNice = niceOfThreads("rec-encoder");
            return lstNice.size() >= 2 && std::all_of(lstNice.begin(), lstNice.end(), [](int n) { return n < 0; });
        },
        5000));
    stop(recorder, receiver);
    QVERIFY(SegmentCheck::inspect(file).decodesAlone());
}

void tst_RecorderSegments::pauseBeforeTheRecordingBeginsHolds()
{
    // Pause right after Start, while the set-up may still run: the recording
    // begins paused and counts only from Resume.
    const QString file = m_pDir->filePath("paused.mp4");
    Receiver receiver;
    RecorderPtr recorder = create(receiver, config(file, 1920, 1080, 30));
    QVERIFY(recorder);
    QCOMPARE(recorder->Start(), 0);
    recorder->Pause();
    QVERIFY(waitRecordingBegun(recorder));
    QTest::qWait(1500);
    RecordResultInfo info;
    recorder->GetInfo(&info);
    QCOMPARE(info.seconds, 0);
    recorder->Resume();
    QTRY_VERIFY_WITH_TIMEOUT((recorder->GetInfo(&info), info.seconds >= 1), 20000);
    stop(recorder, receiver);
    QCOMPARE(receiver.calls("error").size(), 0);
    const SegmentCheck check = SegmentCheck::inspect(file);
    QVERIFY(check.decodesAlone());
    // About one second of pictures: none of the 1.5 s paused.
    const double fLength = check.videoEnd - check.videoStart;
    QVERIFY2(fLength > 0.9 && fLength < 2.2, qPrintable(QString::number(fLength)));
}

void tst_RecorderSegments::startOnAFullDiskLeavesNoFile()
{
    const QString file = m_pDir->filePath("full.mp4");
    Receiver receiver;
    RecorderPtr recorder = create(receiver, config(file, 320, 240, 30));
    QVERIFY(recorder);
    // A file size limit of nothing stands in for a disk that is full.
    rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, SIG_IGN);
    struct Restore
    {
        rlimit limit;
        ~Restore() { setrlimit(RLIMIT_FSIZE, &limit); }
    } restore{old};
    rlimit none = old;
    none.rlim_cur = 0;
    setrlimit(RLIMIT_FSIZE, &none);
    // Right after the creation the set-up still runs: Start returns at once
    // (0) and the set-up's start fails; or the set-up was done and Start
    // fails itself (-1). The program hears the same either way.
    const int nStarted = recorder->Start();
    QVERIFY2(nStarted == 0 || nStarted == -1, qPrintable(QString::number(nStarted)));
    QTRY_COMPARE_WITH_TIMEOUT(
        receiver.calls("error"), QStringList{QString("error %1").arg(RecorderError_WriteFailed)}, 20000);
    QVERIFY(!QFile::exists(file));
    // Once it has failed, a second Start is refused at once.
    QCOMPARE(recorder->Start(), -1);
    recorder.reset();
    QVERIFY(!QFile::exists(file));
}

void tst_RecorderSegments::copiesOfKilledStopsAreRemoved()
{
    // The copy a stop writes is hidden beside the recording and named after
    // the process.
    const QString file = m_pDir->filePath("kept.mp4");
    const QString copy = QString::fromStdString(capture::MuxFile::rewritePath(file.toStdString()));
    QCOMPARE(copy, m_pDir->filePath(QString(".kept.mp4.%1.rewrite.part").arg(getpid())));

    // One left by a process that is gone, one of a process still running,
    // and a file of the user's that merely looks alike.
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    QVERIFY(child > 0);
    waitpid(child, nullptr, 0);
    const QStringList leftovers{m_pDir->filePath(QString(".old.mp4.%1.rewrite.part").arg(child))};
    const QStringList kept{m_pDir->filePath(QString(".busy.mp4.%1.rewrite.part").arg(getppid())),
        m_pDir->filePath("notes.part"), m_pDir->filePath(".notes.12.part")};
    for (const QString &f : leftovers + kept) {
        QFile out(f);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("partial");
    }
    Receiver receiver;
    RecorderPtr recorder = create(receiver, config(file, 320, 240, 30));
    QVERIFY(recorder);
    const int64_t nBefore = m_sources.painted();
    QCOMPARE(startRecording(recorder), 0); // the set-up has run
    for (const QString &f : leftovers)
        QVERIFY2(!QFile::exists(f), qPrintable(f));
    for (const QString &f : kept)
        QVERIFY2(QFile::exists(f), qPrintable(f));
    QVERIFY(m_sources.waitPainted(nBefore + 5));
    stop(recorder, receiver);
    QVERIFY(!QFile::exists(copy));
    QVERIFY(SegmentCheck::inspect(file).decodesAlone());
}

// Someone who may write the recordings' folder plants links under the names
// the engine is about to write: the recording, the copy its stop makes, the
// next segment and a snapshot. Nothing is written where a link leads (a file
// of the user's, or one not made yet); what cannot take its name fails.
void tst_RecorderSegments::plantedLinksAreNeverWrittenThrough()
{
    QTemporaryDir home;
    const QString existing = home.filePath("notes.txt");
    {
        QFile notes(existing);
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("the user's notes");
    }
    const QString missing = home.filePath("autostart.desktop");
    auto untouched = [&] {
        QFile notes(existing);
        return notes.open(QIODevice::ReadOnly) && notes.readAll() == "the user's notes"
            && !QFile::exists(missing);
    };

    // The recording's own name.
    for (const QString &target : {existing, missing}) {
        const QString planted = m_pDir->filePath(QFileInfo(target).baseName() + ".mp4");
        QVERIFY(QFile::link(target, planted));
        Receiver receiver;
        RecorderPtr recorder = create(receiver, config(planted, 320, 240, 30));
        QVERIFY(recorder);
        recorder->Start(); // refused at once, or by the set-up when it ends
        QTRY_COMPARE_WITH_TIMEOUT(
            receiver.calls("error"), QStringList{QString("error %1").arg(RecorderError_WriteFailed)}, 20000);
        recorder.reset();
        QVERIFY(untouched());
        QVERIFY(QFileInfo(planted).isSymLink());
    }

    // A name like the copy earlier versions made at the stop, and the next
    // segment.
    const QString file = m_pDir->filePath("own.mp4");
    const QString copy = QString::fromStdString(capture::MuxFile::rewritePath(file.toStdString()));
    const QString segment = m_pDir->filePath("own_Segment(2).mp4");
    QVERIFY(QFile::link(missing, copy));
    QVERIFY(QFile::link(existing, segment));
    Receiver receiver;
    RecorderPtr recorder = create(receiver, config(file, 320, 240, 30));
    QVERIFY(recorder);
    const int64_t nBefore = m_sources.painted();
    QCOMPARE(startRecording(recorder), 0);
    QVERIFY(m_sources.waitPainted(nBefore + 5));
    QVERIFY(recorder->NextSegment(&receiver, enginePath(segment).data()) != 0);
    QVERIFY(m_sources.waitPainted(nBefore + 10));
    stop(recorder, receiver);
    QVERIFY(untouched());
    QVERIFY(QFileInfo(copy).isSymLink());
    QVERIFY(QFileInfo(segment).isSymLink());
    // The stop writes no copy: the recording stays as its fragments, with
    // the index of them at its end.
    QVERIFY(SegmentCheck::inspect(file).decodesAlone());
    const QStringList hidden = QDir(m_pDir->path()).entryList({".own.mp4*"}, QDir::AllEntries | QDir::Hidden | QDir::System);
    QCOMPARE(hidden, QStringList{QFileInfo(copy).fileName()});
    QByteArray tail;
    {
        QFile recorded(file);
        QVERIFY(recorded.open(QIODevice::ReadOnly));
        QVERIFY(recorded.seek(recorded.size() - 16));
        tail = recorded.read(16);
    }
    QVERIFY2(tail.mid(4, 4) == QByteArray("mfro"), "no index of the fragments at the end");

    // A snapshot.
    const QString shot = m_pDir->filePath("shot.png");
    QVERIFY(QFile::link(missing, shot));
    std::vector<unsigned char> picture(64 * 32 * 4, 0x80);
    std::string strError;
    QVERIFY(!capture::SnapshotWriter::encode(picture.data(), 64 * 4, 64, 32, 0, shot.toStdString(), strError));
    QVERIFY(untouched());
    QVERIFY(QFileInfo(shot).isSymLink());
    const QString freeShot = m_pDir->filePath("free.png");
    QVERIFY(capture::SnapshotWriter::encode(picture.data(), 64 * 4, 64, 32, 0, freeShot.toStdString(), strError));
    QCOMPARE(QImage(freeShot).size(), QSize(64, 32));
}

QTEST_GUILESS_MAIN(tst_RecorderSegments)
#include "tst_RecorderSegments.moc"
