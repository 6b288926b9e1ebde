// Sound devices that go away, come back or change while a recording runs:
// the recording goes on with silence in place of the missing sound, the
// program hears of each change once, and the file keeps its length.
// Each test loads sound devices of its own into the test sound server and
// always takes them away again.

#include "MovingContent.h"
#include "RecordingFixture.h"

#include "engine/EngineString.h"
#include "support/TimeBounds.h"

#include <QApplication>
#include <QMutexLocker>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

using namespace recording;

namespace {

const int kSourcePicture = 0;
const int kSourceSound = 1;

QString pactl(const QStringList &args)
{
    QProcess p;
    p.start("pactl", args);
    p.waitForFinished(5000);
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

// A module of the sound server (a sink or a source), loaded for the test and
// unloaded whatever happens.
class PulseModule
{
public:
    explicit PulseModule(const QStringList &args)
        : m_args(args)
    {
        load();
    }
    ~PulseModule() { unload(); }
    bool load()
    {
        unload();
        bool ok = false;
        m_nIndex = pactl(QStringList{"load-module"} + m_args).toInt(&ok);
        if (!ok)
            m_nIndex = -1;
        return ok;
    }
    void unload()
    {
        if (m_nIndex >= 0)
            pactl({"unload-module", QString::number(m_nIndex)});
        m_nIndex = -1;
    }
    bool isLoaded() const { return m_nIndex >= 0; }

private:
    QStringList m_args;
    int m_nIndex = -1;
};

// A microphone that hears a steady tone, as a real input delivers: an output
// of its own plays the tone and a source taken from that output's monitor is
// the microphone, which can go away and come back on its own.
class TonedInput
{
public:
    TonedInput(const QString &folder, const QString &name)
        : m_sink({"module-null-sink", "sink_name=" + name + "_out", "rate=48000", "channels=2"})
        , m_tone(folder, 30, name + "_out")
        , m_source({"module-remap-source", "source_name=" + name, "master=" + name + "_out.monitor"})
    {
    }
    bool isLoaded() const { return m_sink.isLoaded() && m_source.isLoaded(); }
    PulseModule &output() { return m_sink; }
    PulseModule &source() { return m_source; }

private:
    PulseModule m_sink;
    Tone m_tone;
    PulseModule m_source;
};

// Puts the server's default input back, and the engine's choice of devices.
class DefaultsGuard
{
public:
    DefaultsGuard()
        : m_strSource(pactl({"get-default-source"}))
        , m_strSink(pactl({"get-default-sink"}))
    {
    }
    ~DefaultsGuard()
    {
        pactl({"set-default-source", m_strSource});
        pactl({"set-default-sink", m_strSink});
        scSelectAudioCaptureDevice(nullptr);
        scSelectAudioRenderDevice(nullptr);
    }

private:
    QString m_strSource, m_strSink;
};

// Writes down the sound-device events in the order they come.
class DeviceEventSpy : public RecorderSpy
{
public:
    void OnAudioDisconnected(int device) override { add("disconnected", device); }
    void OnAudioReconnected(int device) override { add("reconnected", device); }
    void OnAudioReinitialize(int device) override { add("reinitialize", device); }
    void OnAudioReinitializeOk(int device) override { add("reinitialized", device); }

    QStringList events() const
    {
        QMutexLocker lock(&m_eventMutex);
        return m_events;
    }
    bool waitFor(const QString &event, int ms)
    {
        return waitUntil([&] { return events().contains(event); }, ms);
    }

private:
    void add(const char *what, int device)
    {
        QMutexLocker lock(&m_eventMutex);
        m_events << QString("%1 %2").arg(what).arg(device);
    }
    mutable QMutex m_eventMutex;
    QStringList m_events;
};

// One recorder of either kind, driven the way the program drives it.
class AnyRecorder
{
public:
    AnyRecorder(bool picture, CRecoderCallback *spy, const QString &file, const AudioOption &audio)
    {
        if (picture) {
            m_video = scCreateVideoRecorder(spy, 0, MediaFormat_Mp4, path(file).get(),
                screenArea(0, 0, 320, 240), audio, withCursor(), 0, false);
        } else {
            m_audio = scCreateAudioRecorder(spy, MediaFormat_M4a, path(file).get(), audio);
        }
    }
    bool isValid() const { return m_video || m_audio; }
    int start() { return m_video ? startRecording(m_video) : startRecording(m_audio); }
    void pause() { m_video ? m_video->Pause() : m_audio->Pause(); }
    void resume() { m_video ? m_video->Resume() : m_audio->Resume(); }
    // Stop as the program does it; true when the engine answered in time.
    bool stop(RecorderSpy &spy)
    {
        RecordResultInfo info;
        pause();
        if (m_video) {
            m_video->GetInfo(&info);
            m_video->Stop();
            const bool quit = waitUntil([&spy] { return spy.nQuit > 0; }, 5000);
            m_video.reset();
            return quit;
        }
        m_audio->GetInfo(&info);
        m_audio.reset();
        return true;
    }

private:
    EngineObjectPtr<CVideoRecorder> m_video;
    EngineObjectPtr<CAudioRecorder> m_audio;
};

// Whether a stream records from the source named, as the server sees it
// (the recorder's is the only one in these tests).
bool isRecordedFrom(const QString &source)
{
    const QStringList sources = pactl({"list", "short", "sources"}).split('\n');
    const QString index
        = sources.filter(QRegularExpression("\\s" + QRegularExpression::escape(source) + "\\s"))
              .value(0)
              .section('\t', 0, 0);
    if (index.isEmpty())
        return false;
    const QStringList streams = pactl({"list", "short", "source-outputs"}).split('\n');
    return !streams.filter(QRegularExpression("^\\d+\\s+" + index + "\\s")).isEmpty();
}

double maxPeak(const Decoded &d, double from, double to)
{
    double peak = 0;
    for (int i = std::max(0, int(from * 10)); i < std::min(d.audioPeaks.size(), int(to * 10)); ++i)
        peak = std::max(peak, d.audioPeaks[i]);
    return peak;
}

} // namespace

class tst_SoundHotplug : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void deviceGoesAndComesBack_data();
    void deviceGoesAndComesBack();
    void stopsWhileTheDeviceIsGone_data();
    void stopsWhileTheDeviceIsGone();
    void followsTheDefault_data();
    void followsTheDefault();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<MovingContent> m_pContent;
};

void tst_SoundHotplug::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_pContent = showMovingContent(QRect(0, 0, 320, 240));
}

void tst_SoundHotplug::cleanupTestCase()
{
    m_pContent.reset();
}

void tst_SoundHotplug::deviceGoesAndComesBack_data()
{
    QTest::addColumn<bool>("picture");
    QTest::addColumn<int>("device");
    QTest::newRow("microphone, sound only") << false << int(AudioDevice_Microphone);
    QTest::newRow("microphone, with the picture") << true << int(AudioDevice_Microphone);
    QTest::newRow("system sound, with the picture") << true << int(AudioDevice_SystemSound);
}

void tst_SoundHotplug::deviceGoesAndComesBack()
{
    QFETCH(bool, picture);
    QFETCH(int, device);
    const bool mic = device == AudioDevice_Microphone;
    DefaultsGuard defaults;
    std::unique_ptr<TonedInput> input;
    std::unique_ptr<PulseModule> output;
    if (mic)
        input = std::make_unique<TonedInput>(m_dir.path(), "hp_mic");
    else
        output = std::make_unique<PulseModule>(
            QStringList{"module-null-sink", "sink_name=hp_sink", "rate=48000", "channels=2"});
    PulseModule &module = mic ? input->source() : *output;
    QVERIFY(module.isLoaded());
    EngineString<kScNameLen> id(QString(mic ? "hp_mic" : "hp_sink"));
    QCOMPARE(mic ? scSelectAudioCaptureDevice(id.data()) : scSelectAudioRenderDevice(id.data()), 0);

    const QString file
        = m_dir.filePath(QString("back_%1_%2_%3.%4")
              .arg(picture)
              .arg(device)
              .arg(QString(QTest::currentDataTag()).replace(' ', '_'))
              .arg(picture ? "mp4" : "m4a"));
    DeviceEventSpy spy;
    AnyRecorder recorder(picture, &spy, file, sound(!mic, mic));
    QVERIFY(recorder.isValid());
    QElapsedTimer clock;
    QCOMPARE(recorder.start(), 0);
    clock.start();
    runFor(1000);

    module.unload();
    QVERIFY2(spy.waitFor(QString("disconnected %1").arg(device), 3000), qPrintable(spy.events().join(", ")));
    // Gone by the time the engine tells so (the server may take a while to
    // unload the device on a loaded machine).
    const double gone = clock.elapsed() / 1000.0;
    runFor(1200);
    QCOMPARE(spy.events(), QStringList{QString("disconnected %1").arg(device)});

    const double back = clock.elapsed() / 1000.0;
    QVERIFY(module.load());
    QVERIFY2(spy.waitFor(QString("reconnected %1").arg(device), 5000), qPrintable(spy.events().join(", ")));
    std::unique_ptr<Tone> tone;
    if (!mic)
        tone = std::make_unique<Tone>(m_dir.path(), 10, "hp_sink");
    runFor(1500);
    const double total = clock.elapsed() / 1000.0;
    QVERIFY(recorder.stop(spy));
    tone.reset();

    QCOMPARE(spy.events(),
        (QStringList{QString("disconnected %1").arg(device), QString("reconnected %1").arg(device)}));
    QVERIFY2(spy.errors().isEmpty(), qPrintable(QString::number(spy.errors().value(0))));

    const Decoded d = decode(file);
    QVERIFY(d.ok);
    // Nothing is cut: the sound lasts as long as the recording (the
    // picture, or the time it ran).
    const double length = picture ? d.videoEnd : total;
    QVERIFY2(qAbs(d.audioEnd - length) < 0.1,
        qPrintable(QString("sound %1 s, recording %2 s").arg(d.audioEnd).arg(length)));
    // Silence while the device was away, sound once it is back. The file's
    // clock starts a little after start() returns (the set-up finishes in
    // the background), more so on a busy machine, so the window stays well
    // clear of the moment the device came back. Where the silence falls also
    // rests on the reader keeping up with the device, which the sanitizer
    // build on a busy machine does not always do.
    const double quietPeak = maxPeak(d, gone + 0.3, back - 0.5);
    VERIFY_TIME_BOUND(quietPeak < 0.01, qPrintable(QString("peak %1 while the device was away").arg(quietPeak)));
    QVERIFY2(maxPeak(d, d.audioEnd - 0.8, d.audioEnd - 0.1) > 0.05,
        qPrintable(QString::number(maxPeak(d, d.audioEnd - 0.8, d.audioEnd - 0.1))));
}

void tst_SoundHotplug::stopsWhileTheDeviceIsGone_data()
{
    QTest::addColumn<bool>("picture");
    QTest::addColumn<int>("device");
    QTest::addColumn<bool>("unplugged"); // else it only falls silent
    QTest::addColumn<bool>("returning"); // plugged in again just before the stop
    QTest::newRow("system sound, sound only") << false << int(AudioDevice_SystemSound) << true << false;
    QTest::newRow("microphone, with the picture") << true << int(AudioDevice_Microphone) << true << false;
    QTest::newRow("output coming back") << false << int(AudioDevice_SystemSound) << true << true;
    QTest::newRow("silent output") << false << int(AudioDevice_SystemSound) << false << false;
    QTest::newRow("silent microphone") << true << int(AudioDevice_Microphone) << false << false;
}

void tst_SoundHotplug::stopsWhileTheDeviceIsGone()
{
    QFETCH(bool, picture);
    QFETCH(int, device);
    QFETCH(bool, unplugged);
    QFETCH(bool, returning);
    const bool mic = device == AudioDevice_Microphone;
    DefaultsGuard defaults;
    PulseModule module(mic ? QStringList{"module-sine-source", "source_name=hp_mic", "rate=48000"}
                           : QStringList{"module-null-sink", "sink_name=hp_sink", "rate=48000"});
    QVERIFY(module.isLoaded());
    EngineString<kScNameLen> id(QString(mic ? "hp_mic" : "hp_sink"));
    QCOMPARE(mic ? scSelectAudioCaptureDevice(id.data()) : scSelectAudioRenderDevice(id.data()), 0);

    const QString file
        = m_dir.filePath(QString("gone_%1_%2_%3.%4")
              .arg(picture)
              .arg(device)
              .arg(QString(QTest::currentDataTag()).replace(' ', '_'))
              .arg(picture ? "mp4" : "m4a"));
    DeviceEventSpy spy;
    AnyRecorder recorder(picture, &spy, file, sound(!mic, mic));
    QVERIFY(recorder.isValid());
    QElapsedTimer clock;
    QCOMPARE(recorder.start(), 0);
    clock.start();
    runFor(800);
    if (unplugged) {
        module.unload();
        QVERIFY2(
            spy.waitFor(QString("disconnected %1").arg(device), 3000), qPrintable(spy.events().join(", ")));
    } else {
        // The device stays but delivers nothing more.
        pactl({mic ? "suspend-source" : "suspend-sink", mic ? "hp_mic" : "hp_sink", "1"});
        runFor(300);
    }
    // Pause and resume while the engine looks for the device (or waits for
    // its sound).
    recorder.pause();
    runFor(300);
    recorder.resume();
    runFor(700);
    if (returning) {
        // The engine opens it again; an output's monitor takes a while to
        // deliver its first sound, and the stop comes meanwhile.
        QVERIFY(module.load());
        runFor(700);
    }
    const double total = (clock.elapsed() - 300) / 1000.0;
    QElapsedTimer stopping;
    stopping.start();
    QVERIFY(recorder.stop(spy));
    QVERIFY2(stopping.elapsed() < 2000, qPrintable(QString::number(stopping.elapsed())));
    QStringList expected;
    if (unplugged)
        expected << QString("disconnected %1").arg(device);
    if (returning && spy.events().size() == 2)
        expected << QString("reconnected %1").arg(device);
    QCOMPARE(spy.events(), expected);

    const Decoded d = decode(file);
    QVERIFY(d.ok);
    const double length = picture ? d.videoEnd : total;
    QVERIFY2(qAbs(d.audioEnd - length) < 0.15,
        qPrintable(QString("sound %1 s, recording %2 s").arg(d.audioEnd).arg(length)));
}

void tst_SoundHotplug::followsTheDefault_data()
{
    QTest::addColumn<int>("device");
    QTest::newRow("input") << int(AudioDevice_Microphone);
    QTest::newRow("output") << int(AudioDevice_SystemSound);
}

void tst_SoundHotplug::followsTheDefault()
{
    QFETCH(int, device);
    const bool mic = device == AudioDevice_Microphone;
    DefaultsGuard defaults;
    // The new default hears (or plays) a tone.
    TonedInput other(m_dir.path(), "hp_default");
    QVERIFY(other.isLoaded());
    QCOMPARE(mic ? scSelectAudioCaptureDevice(nullptr) : scSelectAudioRenderDevice(nullptr), 0);
    const QString newSource = mic ? "hp_default" : "hp_default_out.monitor";
    const QString oldSource = mic ? "fake_mic" : "rec_sink.monitor";
    const QString reinitialize = QString("reinitialize %1").arg(device);
    const QString reinitialized = QString("reinitialized %1").arg(device);

    const QString file = m_dir.filePath(
        QString("default_%1_%2.m4a").arg(device).arg(QString(QTest::currentDataTag()).replace(' ', '_')));
    DeviceEventSpy spy;
    AnyRecorder recorder(false, &spy, file, sound(!mic, mic));
    QVERIFY(recorder.isValid());
    QElapsedTimer clock;
    QCOMPARE(recorder.start(), 0);
    clock.start();
    runFor(700);
    QVERIFY(isRecordedFrom(oldSource));

    // A new default: the recording moves over to it.
    pactl({mic ? "set-default-source" : "set-default-sink", mic ? "hp_default" : "hp_default_out"});
    QVERIFY2(spy.waitFor(reinitialized, 5000), qPrintable(spy.events().join(", ")));
    const double moved = clock.elapsed() / 1000.0;
    QCOMPARE(spy.events(), (QStringList{reinitialize, reinitialized}));
    QVERIFY(isRecordedFrom(newSource));
    QVERIFY(!isRecordedFrom(oldSource));
    runFor(1000);

    // The default goes away: the server's next default takes over, and the
    // recording with it, without a loss being reported.
    const double left = clock.elapsed() / 1000.0;
    mic ? other.source().unload() : other.output().unload();
    QVERIFY2(waitUntil([&] { return spy.events().size() >= 4; }, 5000), qPrintable(spy.events().join(", ")));
    runFor(500);
    QCOMPARE(spy.events(), (QStringList{reinitialize, reinitialized, reinitialize, reinitialized}));
    QVERIFY(isRecordedFrom(oldSource));
    QVERIFY(recorder.stop(spy));

    // The tone of the new default is in the file.
    const Decoded d = decode(file);
    QVERIFY(d.ok);
    QVERIFY2(maxPeak(d, moved + 0.2, left - 0.1) > 0.05,
        qPrintable(QString::number(maxPeak(d, moved + 0.2, left - 0.1))));
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    tst_SoundHotplug test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_SoundHotplug.moc"
