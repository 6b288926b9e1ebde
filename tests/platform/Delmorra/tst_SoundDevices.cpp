// The engine's sound device functions, answered by the test sound server:
// one output "rec_sink" (whose monitor is the system sound) and one input
// "fake_mic".

#include "engine/EngineApi.h"
#include "engine/EngineString.h"
#include "SoundDevices.h"

#include <QDir>
#include <QFile>
#include <QTest>

class tst_SoundDevices : public QObject
{
    Q_OBJECT

private slots:
    void listsOutputsAndInputs();
    void selectsKnownDevicesOnly_data();
    void selectsKnownDevicesOnly();
    void reportsTheDefaults();
    void failedOpenIsRemembered();
};

void tst_SoundDevices::listsOutputsAndInputs()
{
    QCOMPARE(scGetAudioRenderDeviceCount(), 1);
    AudioDeviceInfo info;
    QCOMPARE(scGetAudioRenderDeviceInfo(0, &info), 0);
    QCOMPARE(fromEngineString(info.id), QString("rec_sink"));
    QVERIFY(!fromEngineString(info.name).isEmpty());
    QVERIFY(scGetAudioRenderDeviceInfo(1, &info) != 0);
    QVERIFY(fromEngineString(info.id).isEmpty());

    // Monitors are not microphones.
    QCOMPARE(scGetAudioCaptureDeviceCount(), 1);
    QCOMPARE(scGetAudioCaptureDeviceInfo(0, &info), 0);
    QCOMPARE(fromEngineString(info.id), QString("fake_mic"));
    QVERIFY(scGetAudioCaptureDeviceInfo(-1, &info) != 0);
}

void tst_SoundDevices::selectsKnownDevicesOnly_data()
{
    QTest::addColumn<bool>("output");
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("output by name") << true << "rec_sink" << true;
    QTest::newRow("unknown output") << true << "no_such_sink" << false;
    QTest::newRow("a monitor is no output") << true << "rec_sink.monitor" << false;
    QTest::newRow("input by name") << false << "fake_mic" << true;
    QTest::newRow("unknown input") << false << "no_such_mic" << false;
    QTest::newRow("a monitor is no microphone") << false << "rec_sink.monitor" << false;
}

void tst_SoundDevices::selectsKnownDevicesOnly()
{
    QFETCH(bool, output);
    QFETCH(QString, id);
    QFETCH(bool, accepted);
    EngineString<kScNameLen> buffer(id);
    const int result
        = output ? scSelectAudioRenderDevice(buffer.data()) : scSelectAudioCaptureDevice(buffer.data());
    QCOMPARE(result == 0, accepted);
    // A refused choice keeps the device usable; null goes back to the default.
    QCOMPARE(output ? scCheckAudioRenderDeviceActive() : scCheckAudioCaptureDeviceActive(), 0);
    QCOMPARE(output ? scGetAudioRenderDeviceState() : scGetAudioCaptureDeviceState(), 0);
    QCOMPARE(output ? scSelectAudioRenderDevice(nullptr) : scSelectAudioCaptureDevice(nullptr), 0);
}

void tst_SoundDevices::reportsTheDefaults()
{
    char16_t id[kScNameLen];
    scGetCurrentAudioRenderDeviceId(id);
    QCOMPARE(fromEngineString(id), QString("rec_sink"));
    char16_t name[kScNameLen];
    scGetDefaultAudioRenderDeviceName(name);
    AudioDeviceInfo info;
    scGetAudioRenderDeviceInfo(0, &info);
    QCOMPARE(fromEngineString(name), fromEngineString(info.name));
    scGetDefaultAudioCaptureDeviceName(name);
    scGetAudioCaptureDeviceInfo(0, &info);
    QCOMPARE(fromEngineString(name), fromEngineString(info.name));

    RenderMixFormat format;
    QCOMPARE(scGetRenderMixFormat(&format), 0);
    QCOMPARE(format.channels, std::uint16_t(2));
    QCOMPARE(__builtin_popcount(format.channelMask), 2);
    QCOMPARE(format.samplesPerSec, 48000u);
}

void tst_SoundDevices::failedOpenIsRemembered()
{
    QCOMPARE(scGetAudioDeviceError(AudioDevice_Microphone), kHrOk);
    // The sound server goes away: no devices, and a recording that cannot
    // open the microphone leaves that error for the program to classify.
    const QByteArray server = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:/nonexistent/pulse.sock");
    // The engine keeps its device list for half a second, or until the
    // server reports a change; a server that vanished reports nothing.
    delmorra::SoundDevices::instance().invalidate();
    QCOMPARE(scGetAudioCaptureDeviceCount(), 0);
    QVERIFY(scCheckAudioCaptureDeviceActive() != 0);
    AudioOption audio;
    audio.microphone = 1;
    EngineString<kScMediaPathLen> file(QDir::tempPath() + "/mic.m4a");
    auto recorder = scCreateAudioRecorder(nullptr, MediaFormat_M4a, file.data(), audio);
    const ScHResult hr = scGetAudioDeviceError(AudioDevice_Microphone);
    qputenv("PULSE_SERVER", server);
    QVERIFY(!recorder);
    QCOMPARE(hr, kHrFail);
    QVERIFY(!QFile::exists(QDir::tempPath() + "/mic.m4a"));

    // Back again: the next recording opens it and clears the error.
    delmorra::SoundDevices::instance().invalidate();
    recorder = scCreateAudioRecorder(nullptr, MediaFormat_M4a, file.data(), audio);
    QVERIFY(recorder);
    QCOMPARE(scGetAudioDeviceError(AudioDevice_Microphone), kHrOk);
}

QTEST_GUILESS_MAIN(tst_SoundDevices)
#include "tst_SoundDevices.moc"
