// What the recorders make of a steady tone: the test server's microphone (a
// sine source that hands its sound over in blocks of two seconds) and a tone
// played into the system sound (a null sink's monitor) come out at their own
// pitch, from the file's first moments to its end, with no hole, also around
// a pause, in sound-only, screen and webcam recordings. The system sound's
// tone is rendered seconds ahead (no latency asked for, as a player at its
// default): its recordings are made as the program makes them, the level
// meter of the system sound shown first and taken away just before.

#include "MovingContent.h"
#include "RecordingFixture.h"
#include "support/DecodeFrames.h"

#include "engine/EngineString.h"

#include <QProcess>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

using namespace recording;

namespace {

enum Path { SoundOnly, Screen, Webcam };

QString pactl(const QStringList &args)
{
    QProcess p;
    p.start("pactl", args);
    p.waitForFinished(5000);
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

// The first channel of a file's sound track.
struct Track
{
    int nRate = 0;
    double dStart = 0; // seconds; before 0 when the sound starts with the coder's priming
    bool bStarted = false;
    std::vector<float> vecSamples;
    double seconds() const { return nRate ? double(vecSamples.size()) / nRate : 0; }
};

float sampleAt(const AVFrame *frame, int i)
{
    const bool bPlanar = av_sample_fmt_is_planar(AVSampleFormat(frame->format));
    const int n = bPlanar ? i : i * frame->ch_layout.nb_channels;
    const uint8_t *p = frame->extended_data[0];
    switch (av_get_packed_sample_fmt(AVSampleFormat(frame->format))) {
    case AV_SAMPLE_FMT_FLT:
        return reinterpret_cast<const float *>(p)[n];
    case AV_SAMPLE_FMT_S16:
        return reinterpret_cast<const int16_t *>(p)[n] / 32768.0f;
    case AV_SAMPLE_FMT_S32:
        return float(reinterpret_cast<const int32_t *>(p)[n] / 2147483648.0);
    default:
        return 0;
    }
}

Track readTrack(const QString &file)
{
    Track track;
    decodeframes::eachFrame(file, AVMEDIA_TYPE_AUDIO, [&track](const AVFrame *frame, const AVStream *stream) {
        if (!track.bStarted && frame->best_effort_timestamp != AV_NOPTS_VALUE) {
            track.dStart = frame->best_effort_timestamp * av_q2d(stream->time_base);
            track.bStarted = true;
        }
        track.nRate = frame->sample_rate;
        for (int i = 0; i < frame->nb_samples; ++i)
            track.vecSamples.push_back(sampleAt(frame, i));
    });
    return track;
}

// The file's time of a sample, and the sample at a time: a track may start
// before 0 (the coder's priming, which the file says to leave out).
double timeOf(const Track &t, size_t i)
{
    return t.dStart + double(i) / t.nRate;
}

size_t indexAt(const Track &t, double dSeconds)
{
    return size_t(std::max(0.0, (dSeconds - t.dStart) * t.nRate));
}

// Where the tone is first louder than dLevel from the file's time 0 on, in
// seconds; -1 when never.
double firstSound(const Track &t, double dLevel)
{
    for (size_t i = indexAt(t, 0); i < t.vecSamples.size(); ++i)
        if (std::fabs(t.vecSamples[i]) > dLevel)
            return timeOf(t, i);
    return -1;
}

// The longest stretch quieter than dLevel from nFrom on, and where it
// starts (seconds from the file's start).
struct Hole
{
    double dSeconds = 0;
    double dAt = -1;
};

Hole longestHole(const Track &t, size_t nFrom, size_t nTo, double dLevel)
{
    Hole hole;
    size_t nRun = 0;
    for (size_t i = nFrom; i < std::min(nTo, t.vecSamples.size()); ++i) {
        nRun = std::fabs(t.vecSamples[i]) < dLevel ? nRun + 1 : 0;
        if (double(nRun) / t.nRate > hole.dSeconds) {
            hole.dSeconds = double(nRun) / t.nRate;
            hole.dAt = timeOf(t, i + 1 - nRun);
        }
    }
    return hole;
}

// The tone's frequency in each whole second from nFrom on: the mean of its
// periods (between rising zero crossings, placed between samples), leaving
// out the few that a splice (a resume) breaks.
QVector<double> pitchPerSecond(const Track &t, size_t nFrom)
{
    QVector<double> result;
    std::vector<double> periods;
    double dLast = -1;
    size_t nWindowEnd = nFrom + size_t(t.nRate);
    auto close = [&] {
        if (periods.size() < 50)
            return;
        std::vector<double> sorted = periods;
        std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
        const double dMedian = sorted[sorted.size() / 2];
        double dSum = 0;
        int n = 0;
        for (double p : periods) {
            if (std::fabs(p - dMedian) < dMedian * 0.02) {
                dSum += p;
                ++n;
            }
        }
        result << double(t.nRate) * n / dSum;
    };
    for (size_t i = nFrom + 1; i < t.vecSamples.size(); ++i) {
        if (i >= nWindowEnd) {
            close();
            periods.clear();
            nWindowEnd += size_t(t.nRate);
        }
        const float a = t.vecSamples[i - 1], b = t.vecSamples[i];
        if (a < 0 && b >= 0 && b - a > 0.01f) {
            const double dAt = double(i - 1) + a / (a - b);
            if (dLast >= 0)
                periods.push_back(dAt - dLast);
            dLast = dAt;
        } else if (a == 0 && b == 0) {
            dLast = -1; // silence: no period across it
        }
    }
    return result;
}

// The webcam window the webcam recordings take their picture from.
class CameraReports : public CCameraCallback
{
public:
    void OnCanvasEvent(ScBool, ScBool) override { }
    void OnNumberChanged(int) override { }
    void OnShapeSelected(CCanvasShapeObject *) override { }
    void OnTextEditBegin() override { }
    void OnTextEditEnd() override { }
    void OnOpenResult(ScHResult hr) override { nOpen = hr == 0 ? 1 : 2; }
    void OnErrorOccurred(ScHResult) override { }
    void OnResolutionChanged(int, int) override { }
    void OnContextMenu(ScPoint) override { }
    void OnPosChanged(ScRect) override { }
    void OnPropertyPageClose() override { }
    void OnClosed() override { }
    void OnDisconnected() override { }
    std::atomic<int> nOpen{0};
};

} // namespace

Q_DECLARE_METATYPE(Path)

class tst_SoundFidelity : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void toneComesOutAsItWent_data();
    void toneComesOutAsItWent();

private:
    // Records for the seconds given (a pause of a second between each two
    // parts); the file's path, empty when the recording failed.
    QString record(Path path, bool bMic, const QList<int> &parts);
    bool openCamera();

    QTemporaryDir m_dir;
    std::unique_ptr<MovingContent> m_pContent;
    std::unique_ptr<CameraReports> m_pCameraReports;
    EngineObjectPtr<CCameraWindow> m_pCamera;
};

void tst_SoundFidelity::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The engine as the program starts it: its sound server watcher carries
    // the level meters.
    char16_t empty[kScFilePathLen] = {};
    QCOMPARE(scInit(empty, empty, nullptr, u"", 0, kScInterfaceVersion), 0);
    qputenv("DELMORRA_TEST_CAMERA", "on");
    m_pContent = showMovingContent(QRect(0, 0, 320, 240));
}

void tst_SoundFidelity::cleanupTestCase()
{
    m_pCamera.reset();
    m_pCameraReports.reset();
    m_pContent.reset();
    scUninit();
}

bool tst_SoundFidelity::openCamera()
{
    if (m_pCamera)
        return true;
    m_pCameraReports = std::make_unique<CameraReports>();
    EngineString<kScNameLen> id(QStringLiteral("test-pattern-camera"));
    char16_t product[kScNameLen] = {};
    const ScRect r{400, 300, 720, 540};
    m_pCamera = scCreateCameraWindow(m_pCameraReports.get(), id.data(), 640, 480, 0, &r, product, 0);
    return m_pCamera && waitUntil([this] { return m_pCameraReports->nOpen != 0; }, 10000)
        && m_pCameraReports->nOpen == 1;
}

QString tst_SoundFidelity::record(Path path, bool bMic, const QList<int> &parts)
{
    const QString file = m_dir.filePath(QString("%1.%2")
                                            .arg(QString(QTest::currentDataTag()).replace(' ', '_'))
                                            .arg(path == SoundOnly ? "m4a" : "mp4"));
    RecorderSpy spy;
    EngineObjectPtr<CVideoRecorder> video;
    EngineObjectPtr<CAudioRecorder> audio;
    const AudioOption a = sound(!bMic, bMic);
    if (path == SoundOnly) {
        audio = scCreateAudioRecorder(&spy, MediaFormat_M4a, recording::path(file).get(), a);
    } else {
        VideoOption v = screenArea(0, 0, 320, 240);
        if (path == Webcam) {
            if (!openCamera())
                return QString();
            v.source = CaptureSource_Camera;
            v.width = 640;
            v.height = 480;
        }
        video = scCreateVideoRecorder(
            &spy, 0, MediaFormat_Mp4, recording::path(file).get(), v, a, withCursor(), 0, false);
    }
    if (!(video || audio) || (video ? startRecording(video) : startRecording(audio)) != 0)
        return QString();
    for (int i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            video ? video->Pause() : audio->Pause();
            runFor(1000);
            video ? video->Resume() : audio->Resume();
        }
        runFor(parts[i] * 1000);
    }
    // Stopped as the program stops: a pause first.
    video ? video->Pause() : audio->Pause();
    if (video) {
        video->Stop();
        if (!waitUntil([&spy] { return spy.nQuit > 0; }, 20000))
            return QString();
        video.reset();
    }
    audio.reset(); // a sound recording ends in Release
    return spy.errors().isEmpty() ? file : QString();
}

void tst_SoundFidelity::toneComesOutAsItWent_data()
{
    QTest::addColumn<bool>("mic");
    QTest::addColumn<Path>("path");
    QTest::addColumn<QList<int>>("parts"); // seconds recorded, a pause between each two

    QTest::newRow("microphone, sound only") << true << SoundOnly << QList<int>{6};
    QTest::newRow("microphone, screen") << true << Screen << QList<int>{6};
    QTest::newRow("microphone, webcam") << true << Webcam << QList<int>{6};
    QTest::newRow("microphone, sound only, paused") << true << SoundOnly << QList<int>{2, 3};
    QTest::newRow("microphone, screen, paused") << true << Screen << QList<int>{2, 3};
    QTest::newRow("system sound, sound only") << false << SoundOnly << QList<int>{6};
    QTest::newRow("system sound, screen, paused") << false << Screen << QList<int>{2, 3};
}

void tst_SoundFidelity::toneComesOutAsItWent()
{
    QFETCH(bool, mic);
    QFETCH(Path, path);
    QFETCH(QList<int>, parts);
    // The microphone's 880 Hz; the system sound's 440 Hz, played by the
    // sound server itself (a player's stream may run short of sound on a
    // busy machine, and that silence would be the player's).
    const double dTone = mic ? 880.0 : 440.0;
    QString strModule;
    if (!mic) {
        strModule = pactl({"load-module", "module-sine", "sink=rec_sink", "frequency=440"});
        QVERIFY(!strModule.isEmpty());
    }
    if (!mic) {
        // The home window's meter, until it shows the tone: its stream has
        // the output render no further ahead than it reads.
        EngineObjectPtr<CPeakMeter> meter = scCreatePeakMeter(1);
        QVERIFY(meter);
        QVERIFY(QTest::qWaitFor([&meter] { return meter->GetPeak() > 0.05f; }, 5000));
    }
    const QString file = record(path, mic, parts);
    if (!strModule.isEmpty())
        pactl({"unload-module", strModule});
    QVERIFY(!file.isEmpty());
    const Track t = readTrack(file);
    QVERIFY(t.nRate > 0);

    // As long as the recording ran, pauses left out.
    int nLength = 0;
    for (int n : parts)
        nLength += n;
    QVERIFY2(t.seconds() >= nLength - 0.2, qPrintable(QString("%1 s of sound").arg(t.seconds())));

    // In the file from its first moments (after the sound coder's priming,
    // 21 ms, which these files still hold at their head).
    const double dFirst = firstSound(t, 0.1);
    QVERIFY2(dFirst >= 0 && dFirst < 0.1, qPrintable(QString("the tone starts at %1 s").arg(dFirst)));

    // No hole anywhere, the end and the resume included. The end is the
    // length recorded: the last coded block of sound may reach a few
    // milliseconds past it, silent, and that is no hole.
    const size_t nFirst = indexAt(t, dFirst);
    const size_t nEnd = indexAt(t, nLength);
    const Hole hole = longestHole(t, nFirst, nEnd, 0.02);
    QVERIFY2(hole.dSeconds <= 0.02,
        qPrintable(
            QString("%1 s of silence at %2 s of %3 s").arg(hole.dSeconds).arg(hole.dAt).arg(t.seconds())));

    // Its own pitch, every second.
    const QVector<double> pitch = pitchPerSecond(t, nFirst);
    QVERIFY(pitch.size() >= 4);
    QStringList texts;
    double dWorst = 0;
    for (double f : pitch) {
        texts << QString::number(f, 'f', 2);
        dWorst = std::max(dWorst, std::fabs(f / dTone - 1));
    }
    qInfo("%s: pitch per second %s Hz", QTest::currentDataTag(), qPrintable(texts.join(' ')));
    // The microphone's within a thousandth. The system sound's reads come
    // late on a loaded machine (the monitor's), and the steering that takes
    // the offset out may move it by up to its bound, half a percent (seen:
    // 0.13 % in a second on two loaded CPUs, none unloaded).
    const double dBound = mic ? 0.001 : 0.005;
    QVERIFY2(dWorst <= dBound, qPrintable(QString("%1 Hz expected, %2").arg(dTone).arg(texts.join(' '))));
}

QTEST_MAIN(tst_SoundFidelity)
#include "tst_SoundFidelity.moc"
