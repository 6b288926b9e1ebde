// The engine's watch over the sound server through the program's device
// manager: list and default changes, the level meters, the LED view and the
// built-in speaker, on the test sound server. Every sink and source the test
// adds is removed again and the defaults are put back.

#include "devices/CustomLEDFrame.h"
#include "devices/DeviceManager.h"
#include "devices/DeviceNotifies.h"
#include "devices/VadUninstallCallback.h"
#include "devices/VolumeControl.h"
#include "engine/EngineApi.h"
#include "engine/EngineString.h"
#include "uikit/SignalsTransfer.h"

#include "LedMeterWindow.h"
#include "RecordingFixture.h"
#include "devices/DevicesTestHelp.h"

#include <QElapsedTimer>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QIODevice>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QProcess>
#include <QRgb>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVector>
#include <QWidget>

#include <cmath>
#include <memory>

using namespace recording;

namespace {

QString pactl(const QStringList &args)
{
    QProcess p;
    p.start("pactl", args);
    p.waitForFinished(5000);
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

// A module of the sound server, unloaded whatever happens.
class PulseModule
{
public:
    explicit PulseModule(const QStringList &args)
    {
        bool ok = false;
        m_nIndex = pactl(QStringList{"load-module"} + args).toInt(&ok);
        if (!ok)
            m_nIndex = -1;
    }
    ~PulseModule()
    {
        if (m_nIndex >= 0)
            pactl({"unload-module", QString::number(m_nIndex)});
    }
    bool isLoaded() const { return m_nIndex >= 0; }

private:
    int m_nIndex = -1;
};

// Puts the server's defaults back.
class DefaultsKeeper
{
public:
    DefaultsKeeper()
        : m_strSource(pactl({"get-default-source"}))
        , m_strSink(pactl({"get-default-sink"}))
    {
    }
    ~DefaultsKeeper()
    {
        pactl({"set-default-source", m_strSource});
        pactl({"set-default-sink", m_strSink});
    }

private:
    QString m_strSource, m_strSink;
};

QString sinkInfo(const QString &name)
{
    const QString all = pactl({"list", "sinks"});
    const int at = all.indexOf("Name: " + name);
    return at < 0 ? QString() : all.mid(at, all.indexOf("Sink #", at) - at);
}

// Runs call inside the application's event loop: its exit code, or -7 when
// nothing ended the program.
int runInEventLoop(const std::function<void()> &call)
{
    QTimer noExit;
    noExit.setSingleShot(true);
    QObject::connect(&noExit, &QTimer::timeout, [] { QCoreApplication::exit(-7); });
    QTimer::singleShot(0, [&] {
        call();
        noExit.start(0);
    });
    return QCoreApplication::exec();
}

double peakOf(const QString &file)
{
    return decode(file).audioPeak;
}

// The frequency of the first channel of a 16-bit PCM WAV file in each
// tenth of a second that has sound throughout (a microphone may start a
// little late), from its rising zero crossings.
QVector<double> frequenciesOf(const QString &file)
{
    QFile wav(file);
    if (!wav.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = wav.readAll();
    const int nFmt = bytes.indexOf("fmt ");
    const int nData = bytes.indexOf("data");
    if (nFmt < 0 || nData < 0 || bytes.size() < nData + 8)
        return {};
    auto u16 = [&bytes](int at) { return int(quint8(bytes[at])) | int(quint8(bytes[at + 1])) << 8; };
    const int nChannels = u16(nFmt + 10);
    const int nRate = u16(nFmt + 12) | u16(nFmt + 14) << 16;
    if (u16(nFmt + 22) != 16 || nChannels < 1 || nRate < 10)
        return {};
    const auto *samples = reinterpret_cast<const qint16 *>(bytes.constData() + nData + 8);
    const qint64 nFrames = (bytes.size() - nData - 8) / (2 * nChannels);
    const int nBlock = nRate / 10;
    QVector<double> frequencies;
    for (qint64 nFrom = 0; nFrom + nBlock <= nFrames; nFrom += nBlock) {
        int nCrossings = 0, nLoudest = 0, nQuietRun = 0, nLongestQuiet = 0;
        for (qint64 i = nFrom; i < nFrom + nBlock; ++i) {
            const int v = samples[i * nChannels];
            nLoudest = std::max(nLoudest, std::abs(v));
            nQuietRun = std::abs(v) < 100 ? nQuietRun + 1 : 0;
            nLongestQuiet = std::max(nLongestQuiet, nQuietRun);
            if (i > nFrom && samples[(i - 1) * nChannels] < 0 && v >= 0)
                ++nCrossings;
        }
        if (nLoudest >= 1000 && nLongestQuiet < nRate / 200)
            frequencies << nCrossings * 10.0;
    }
    return frequencies;
}

// Counts the paint events a widget gets.
struct PaintCounter : QObject
{
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        nCount += event->type() == QEvent::Paint;
        return false;
    }
    int nCount = 0;
};

// The engine's LED view window, once shown.
QWidget *ledView()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == "DelmorraLedMeter" && w->isVisible())
            return w;
    return nullptr;
}

// The colours along the middle of the LED view, as the X server shows them.
QSet<QRgb> ledColours(QWidget *view)
{
    const QImage image = view->screen()->grabWindow(view->winId()).toImage();
    QSet<QRgb> seen;
    for (int x = 0; x < image.width(); ++x)
        seen.insert(image.pixel(x, image.height() / 2) & 0xffffff);
    return seen;
}

const char *const kLedStyle
    = "CustomLEDFrame { qproperty-colorLEDNORMALBACK: #202020; qproperty-colorLEDNORMAL: #20c040;"
      " qproperty-colorLEDHEIGH: #e03020; qproperty-colorFALL: #f0f0f0; qproperty-colorBACK: #000000; }";

} // namespace

class TstSoundWatcher : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void newSinksAreAnnouncedOnce();
    void newSourceIsAMicrophoneChange();
    void newDefaultOutputAtOnce();
    void systemSoundMeter();
    void ledViewPaintsWhereTheFrameIs();
    void ledViewFollowsTheDefaultOutput();
    void microphoneLevelHalvesTheSound();
    void microphonePitchKeepsTheLength();
    void builtInSpeaker();
    void recordingTakesTheDevicesTheWatcherKnows();

private:
    QTemporaryDir m_dir;
};

void TstSoundWatcher::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const EngineString<kScFilePathLen> folder(m_dir.path());
    scInit(folder.data(), folder.data(), DeviceManager::instance()->getDeviceNotifies(), nullptr, 0,
        kScInterfaceVersion);
    // The watcher is connected once a meter can be made.
    QVERIFY(waitUntil([] { return bool(scCreatePeakMeter(0)); }, 5000));
}

// A recording looks its devices up when it is created, on the caller's
// thread. While the watcher follows the server, the list it vouches for is
// taken: no connection of the recording's own is opened for it. Here new
// connections cannot reach the server (the address is changed under the
// engine), so a recording that asked the server could not be created.
void TstSoundWatcher::recordingTakesTheDevicesTheWatcherKnows()
{
    QVERIFY(scGetAudioRenderDeviceCount() > 0);
    runFor(700); // older than any short-lived copy of the list
    const QByteArray server = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:/nonexistent/pulse.sock");
    AudioOption audio;
    audio.systemSound = 1;
    const EngineString<kScMediaPathLen> file(m_dir.filePath("known-devices.m4a"));
    auto recorder = scCreateAudioRecorder(nullptr, MediaFormat_M4a, file.data(), audio);
    const bool bCreated = bool(recorder);
    recorder.reset(); // before its streams would open
    qputenv("PULSE_SERVER", server);
    QVERIFY(bCreated);
}

void TstSoundWatcher::cleanupTestCase()
{
    VolumeControl::releaseInstance();
    scUninit();
}

// Three sinks 300 ms apart: one announcement about a second after the last.
void TstSoundWatcher::newSinksAreAnnouncedOnce()
{
    DeviceManager *dm = DeviceManager::instance();
    QSignalSpy changes(dm, &DeviceManager::audioDeviceChanged);
    QElapsedTimer clock;
    clock.start();
    std::vector<std::unique_ptr<PulseModule>> sinks;
    qint64 nLastMs = 0;
    for (int i = 0; i < 3; ++i) {
        if (i)
            runFor(300);
        sinks.push_back(std::make_unique<PulseModule>(QStringList{"module-null-sink",
            QString("sink_name=watch_sink_%1").arg(i), QString("sink_properties=device.description=Watch%1").arg(i)}));
        QVERIFY(sinks.back()->isLoaded());
        nLastMs = clock.elapsed();
    }
    QVERIFY(waitUntil([&] { return changes.count() > 0; }, 3000));
    const qint64 nDelayMs = clock.elapsed() - nLastMs;
    runFor(400);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.at(0).at(0).toBool(), true);
    // A second after the last sink (less what the server took to report
    // it); a busy machine may add to it.
    QVERIFY2(nDelayMs >= 900 && nDelayMs < 2500, qPrintable(QString::number(nDelayMs)));

    QStringList ids, names, micIds, micNames;
    dm->getSpeakerDevices(ids, names);
    for (int i = 0; i < 3; ++i)
        QVERIFY(ids.contains(QString("watch_sink_%1").arg(i)));
    QVERIFY(names.contains("Watch0"));
    dm->getMicDevices(micIds, micNames);
    QVERIFY(micIds.contains("fake_mic"));
    for (const QString &id : micIds)
        QVERIFY2(!id.endsWith(".monitor"), qPrintable(id));
    sinks.clear();
    QVERIFY(waitUntil([&] { return changes.count() == 2; }, 3000));
}

void TstSoundWatcher::newSourceIsAMicrophoneChange()
{
    QSignalSpy changes(DeviceManager::instance(), &DeviceManager::audioDeviceChanged);
    {
        PulseModule source({"module-sine-source", "source_name=watch_mic", "frequency=440"});
        QVERIFY(source.isLoaded());
        QVERIFY(waitUntil([&] { return changes.count() > 0; }, 3000));
        runFor(300);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.at(0).at(0).toBool(), false);
    }
    QVERIFY(waitUntil([&] { return changes.count() == 2; }, 3000));
}

void TstSoundWatcher::newDefaultOutputAtOnce()
{
    DefaultsKeeper defaults;
    QSignalSpy listChanged(DeviceManager::instance(), &DeviceManager::audioDeviceChanged);
    PulseModule sink({"module-null-sink", "sink_name=watch_default"});
    QVERIFY(sink.isLoaded());
    QSignalSpy changed(DeviceManager::instance(), &DeviceManager::audioRenderDefultDeviceChanged);
    // The list change passes first.
    QVERIFY(waitUntil([&] { return listChanged.count() > 0; }, 5000));
    changed.clear();
    QElapsedTimer clock;
    clock.start();
    pactl({"set-default-sink", "watch_default"});
    QVERIFY(waitUntil([&] { return changed.count() > 0; }, 2000));
    // At once: well within the second that list changes are gathered for.
    QVERIFY2(clock.elapsed() < 900, qPrintable(QString::number(clock.elapsed())));
}

void TstSoundWatcher::systemSoundMeter()
{
    VolumeControl *vc = VolumeControl::instance();
    vc->resetLevelMeter(true);
    float level = -1;
    runFor(300);
    vc->getEndpointVolume(0, &level);
    QVERIFY2(level < 0.01f, qPrintable(QString::number(level)));
    {
        Tone tone(m_dir.path(), 10);
        QVERIFY(waitUntil(
            [&] {
                vc->getEndpointVolume(0, &level);
                return level > 0.1f;
            },
            5000));
    }
    vc->releaseLevelMeters();
    vc->getEndpointVolume(0, &level);
    QCOMPARE(level, 0.0f);
}

// The LED view lights bars in the frame's colours at the frame's place and
// follows the main window.
void TstSoundWatcher::ledViewPaintsWhereTheFrameIs()
{
    QWidget main;
    main.setStyleSheet(kLedStyle);
    main.setGeometry(200, 150, 400, 200);
    auto *frame = new CustomLEDFrame(&main);
    frame->setGeometry(40, 60, 130, 14);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    auto tone = std::make_unique<Tone>(m_dir.path(), 10);
    QVERIFY(frame->setMeterRunning(true));
    QWidget *view = ledView();
    QVERIFY(view);
    QVERIFY(QTest::qWaitForWindowExposed(view));
    QTRY_COMPARE_WITH_TIMEOUT(view->pos(), frame->mapToGlobal(QPoint(0, 0)), 10000);

    auto colours = [view] { return ledColours(view); };
    QVERIFY(waitUntil([&] { return colours().contains(0x20c040); }, 5000));
    QVERIFY(colours().contains(0x000000));

    main.move(500, 300);
    QTRY_VERIFY(frame->mapToGlobal(QPoint(0, 0)) != view->pos());
    emit SignalsTransfer::instance()->FFTMove();
    QTRY_COMPARE_WITH_TIMEOUT(view->pos(), frame->mapToGlobal(QPoint(0, 0)), 10000);

    // Silence: the bars and then the falling mark go out, and a quiet
    // source paints nothing more.
    tone.reset();
    QVERIFY(waitUntil([&] { return !colours().contains(0x20c040) && !colours().contains(0xf0f0f0); }, 8000));
    auto *led = dynamic_cast<delmorra::LedMeterWindow *>(view);
    QVERIFY(led);
    PaintCounter paints(view);
    const int nPainted = led->paintCount();
    runFor(1000);
    QCOMPARE(paints.nCount, 0);
    QCOMPARE(led->paintCount(), nPainted);
    frame->setMeterRunning(false);
}

// The LED view of the system sound moves to a new default output: a tone
// played only there lights it, and it goes dark when that output goes.
void TstSoundWatcher::ledViewFollowsTheDefaultOutput()
{
    DefaultsKeeper defaults;
    QWidget main;
    main.setStyleSheet(kLedStyle);
    main.setGeometry(200, 150, 400, 200);
    auto *frame = new CustomLEDFrame(&main);
    frame->setGeometry(40, 60, 130, 14);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QVERIFY(frame->setMeterRunning(true));
    QWidget *view = ledView();
    QVERIFY(view);
    QSignalSpy errors(frame, &CustomLEDFrame::error);
    {
        PulseModule sink({"module-null-sink", "sink_name=led_follow", "rate=48000", "channels=2"});
        QVERIFY(sink.isLoaded());
        pactl({"set-default-sink", "led_follow"});
        Tone tone(m_dir.path(), 10, "led_follow");
        QVERIFY(waitUntil([&] { return ledColours(view).contains(0x20c040); }, 8000));
        pactl({"set-default-sink", "rec_sink"});
    }
    // Back on the old output, where nothing plays.
    QVERIFY(waitUntil([&] { return !ledColours(view).contains(0x20c040); }, 8000));
    QCOMPARE(errors.count(), 0);
    frame->setMeterRunning(false);
}

// A 3 s recording with the microphone at 50 is 6 dB quieter than at 100.
void TstSoundWatcher::microphoneLevelHalvesTheSound()
{
    QVector<double> peaks;
    for (int level : {100, 50}) {
        scSetMicrophoneVolume(level);
        const QString file = m_dir.filePath(QString("mic_%1.wav").arg(level));
        RecorderSpy spy;
        auto recorder = scCreateAudioRecorder(&spy, MediaFormat_Wav, path(file).get(), sound(false, true));
        QVERIFY(recorder);
        startRecording(recorder);
        runFor(3000);
        recorder->Pause();
        recorder.reset();
        QVERIFY(spy.errors().isEmpty());
        peaks << peakOf(file);
    }
    scSetMicrophoneVolume(100);
    QVERIFY(peaks.at(0) > 0.1);
    const double dDb = 20.0 * std::log10(peaks.at(1) / peaks.at(0));
    QVERIFY2(std::fabs(dDb + 6.0) <= 1.0, qPrintable(QString::number(dDb)));
}

// The test microphone sings 880 Hz; at pitch -100 a 2 s recording holds
// 440 Hz and still lasts 2 s.
void TstSoundWatcher::microphonePitchKeepsTheLength()
{
    const QString file = m_dir.filePath("pitch.wav");
    scSetMicrophonePitch(-100);
    RecorderSpy spy;
    auto recorder = scCreateAudioRecorder(&spy, MediaFormat_Wav, path(file).get(), sound(false, true));
    scSetMicrophonePitch(0);
    QVERIFY(recorder);
    QElapsedTimer clock;
    startRecording(recorder);
    clock.start();
    runFor(2000);
    recorder->Pause();
    const double dRecorded = clock.elapsed() / 1000.0;
    recorder.reset();
    QVERIFY(spy.errors().isEmpty());
    const Decoded decoded = decode(file);
    QVERIFY(decoded.ok);
    const double dLength = decoded.audioEnd - decoded.audioStart;
    QVERIFY2(std::fabs(dLength - dRecorded) <= 0.1, qPrintable(QString("%1 s of %2 s").arg(dLength).arg(dRecorded)));
    // Most of it: the crossfades of the shift move single tenths a little.
    QVector<double> frequencies = frequenciesOf(file);
    const QString strAll = [&] {
        QStringList all;
        for (double d : frequencies)
            all << QString::number(d);
        return all.join(' ');
    }();
    QVERIFY2(frequencies.size() >= 5, qPrintable(strAll));
    std::sort(frequencies.begin(), frequencies.end());
    const double dHz = frequencies.at(frequencies.size() / 2);
    QVERIFY2(std::fabs(dHz - 440.0) <= 440.0 * 0.05, qPrintable(strAll));
}

// Installing with 5.1 channels makes a six-channel sink; the program then
// restarts itself; the choice comes back after a new connection; uninstall
// removes it.
void TstSoundWatcher::builtInSpeaker()
{
    DefaultsKeeper defaults;
    QCOMPARE(scIsVirtualAudioDeviceInstalled(), 0);
    BoxAnswerer answerer;
    int nResult = -1;
    const int nExit = runInEventLoop([&] { nResult = DeviceManager::instance()->installVirtualSpeaker(2, nullptr); });
    QCOMPARE(nResult, 0);
    QCOMPARE(nExit, 741);
    QCOMPARE(answerer.lstTexts, QStringList{"Please restart the program to apply changes of Built-in Speaker."});
    QCOMPARE(scIsVirtualAudioDeviceInstalled(), 2);
    QString info = sinkInfo("quellar_virtual_speaker");
    QVERIFY2(info.contains("Description: Quellar Virtual Audio Device"), qPrintable(info));
    QVERIFY2(info.contains("6ch"), qPrintable(info));

    // The sound server forgets it (as a restarted one does): the next
    // connection brings it back.
    const QString module = info.section("Owner Module: ", 1, 1).section('\n', 0, 0).trimmed();
    pactl({"unload-module", module});
    QVERIFY(sinkInfo("quellar_virtual_speaker").isEmpty());
    scUninit();
    const EngineString<kScFilePathLen> folder(m_dir.path());
    scInit(folder.data(), folder.data(), DeviceManager::instance()->getDeviceNotifies(), nullptr, 0,
        kScInterfaceVersion);
    QVERIFY(waitUntil([] { return !sinkInfo("quellar_virtual_speaker").isEmpty(); }, 5000));
    QVERIFY(waitUntil([] { return scIsVirtualAudioDeviceInstalled() == 2; }, 3000));
    // A new connection that finds it there leaves it alone (it used to look
    // before the server had listed the outputs, and added a second one).
    scUninit();
    scInit(folder.data(), folder.data(), DeviceManager::instance()->getDeviceNotifies(), nullptr, 0,
        kScInterfaceVersion);
    QVERIFY(waitUntil([] { return scIsVirtualAudioDeviceInstalled() == 2; }, 3000));
    QCOMPARE(pactl({"list", "short", "sinks"}).count("quellar_virtual_speaker"), 1);

    VadUninstallCallback uninstall;
    QSignalSpy done(&uninstall, &VadUninstallCallback::sgVadUnInstallCompleted);
    scUninstallVirtualAudioDevice(&uninstall);
    // The answer comes on an engine thread and may come before a wait for
    // it would begin: count it rather than wait for the next one.
    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, 5000);
    QCOMPARE(uninstall.getResult(), 0);
    QCOMPARE(scIsVirtualAudioDeviceInstalled(), 0);
    QVERIFY(sinkInfo("quellar_virtual_speaker").isEmpty());
}

QTEST_MAIN(TstSoundWatcher)
#include "tst_SoundWatcher.moc"
