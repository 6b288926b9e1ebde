/*
 * Checks the exchange between a PersetInfo record and the ParameterInfo singleton in both
 * directions: loadCurrentInfo pushes a record into the model and getCurrentInfo takes one back
 * out. Levels and pitch pass through the shared FakeDevices object, which init() refreshes before
 * a test and hands to the fixture. Further tests read what the model derives from a record:
 * whole-millisecond delays, the locked area ratio, the webcam choice and the audio option block.
 * Reading the audio block can clear echo cancellation in the model, so the order of reads counts.
 */
#include "FakeDevices.h"
#include "SettingsFixture.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QVariant>

using namespace SettingsFixture;

// Moving a whole preset between the settings model and a PersetInfo record,
// and the option blocks the model hands out.
class TstPresetExchange : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanupTestCase();

    void defaultRecord();
    void appliedPresetReadsBackField_data();
    void appliedPresetReadsBackField();
    void snapshotAppliedAgainChangesNothing();
    void delaysAreWholeMilliseconds_data();
    void delaysAreWholeMilliseconds();
    void lockedRatioFollowsTheAppliedArea();
    void webcamChoiceStaysWhenOverlayOff();
    void echoCancellationFollowsNoiseRemoval();
    void videoAudioEncodingKeepsTheSources();
    void nullPresetDoesNothing();
};

namespace {

// Logs the level, selection and display calls the model makes, and supplies the levels and pitch
// that a snapshot picks up. Its address goes to the fixture, so init() assigns a fresh value to
// this same object.
FakeDevices g_devices;

// Every field set here differs from the default of a new PersetInfo, so a field that
// loadCurrentInfo skipped would show in the comparison. bUseAEC is paired with bMicNoise because
// echo cancellation is cleared when noise removal is off.
PersetInfo samplePreset()
{
    PersetInfo info;
    info.PersetName = "Lecture";
    info.bStream = false;
    info.rcScreen = QRect(QPoint(10, 20), QPoint(649, 379));
    info.bKeepRetio = true;
    info.nDisplay = 1;
    info.bCameraStream = true;
    info.cameraId = "cam-2";
    info.bRender = false;
    info.renderId = "spk-2";
    info.bCapture = true;
    info.captureId = "mic-2";
    info.nSpeakerVolume = 42.5f;
    info.nMicrophoneVolume = 87.25f;
    info.nMicphonePitch = -3;
    info.bMicNoise = true;
    info.bMicGian = true;
    info.bUseAEC = true;
    info.dSpeakerDelay = 0.25;
    info.dMicphoneDelay = -1.001;
    return info;
}

} // namespace

void TstPresetExchange::init()
{
    g_devices = FakeDevices();
    reset(&g_devices);
    // The sample preset asks for nDisplay 1, so a second display is set up for it to refer to.
    FakeEngine::instance().setDisplays(
        {FakeEngine::makeDisplay("One", {0, 0, 1920, 1080}, {0, 0, 1920, 1040}),
            FakeEngine::makeDisplay("Two", {1920, 0, 3840, 1080}, {1920, 0, 3840, 1040})});
}

void TstPresetExchange::cleanupTestCase()
{
    reset();
}

void TstPresetExchange::defaultRecord()
{
    // Two fresh records show that construction draws a new uuid, while the copy below keeps the
    // uuid of its source. Duplicating a preset by plain copying therefore yields two records with
    // one identity.
    const PersetInfo a;
    const PersetInfo b;
    QVERIFY(!a.PersetUuid.isNull());
    QVERIFY(a.PersetUuid != b.PersetUuid);
    QCOMPARE(a.PersetName, QString("Recording preset"));
    QVERIFY(a.bStream && a.bRender && !a.bCapture && !a.bCameraStream);
    QCOMPARE(a.nIndexWatermark, -1);
    QCOMPARE(a.nSpeakerVolume, 100.0f);
    QCOMPARE(a.nMicrophoneVolume, 100.0f);
    QCOMPARE(a.dSpeakerDelay, 0.0);
    // A QRect built from two corner points includes both, so the default area is 1599 - 320 + 1 =
    // 1280 wide and 899 - 180 + 1 = 720 high.
    QCOMPARE(a.rcScreen, QRect(QPoint(320, 180), QPoint(1599, 899)));

    PersetInfo copy = a;
    copy.PersetName = "changed";
    QCOMPARE(a.PersetName, QString("Recording preset"));
    QCOMPARE(copy.PersetUuid, a.PersetUuid);
}

void TstPresetExchange::appliedPresetReadsBackField_data()
{
    QTest::addColumn<QString>("field");
    // One row per field makes a failure name its field. A name added here also needs an entry in
    // the hash of the test function.
    for (const char *field : {"bStream", "rcScreen", "bKeepRetio", "nDisplay", "bCameraStream", "cameraId",
             "bRender", "renderId", "bCapture", "captureId", "nSpeakerVolume", "nMicrophoneVolume",
             "nMicphonePitch", "bMicNoise", "bMicGian", "bUseAEC", "dSpeakerDelay", "dMicphoneDelay"})
        QTest::newRow(field) << QString(field);
}

void TstPresetExchange::appliedPresetReadsBackField()
{
    QFETCH(QString, field);
    const PersetInfo preset = samplePreset();
    ParameterInfo *model = ParameterInfo::instance();
    model->loadCurrentInfo(&preset);
    const PersetInfo back = model->getCurrentInfo();

    const QHash<QString, QPair<QVariant, QVariant>> values = {
        {"bStream", {preset.bStream, back.bStream}},
        {"rcScreen", {preset.rcScreen, back.rcScreen}},
        {"bKeepRetio", {preset.bKeepRetio, back.bKeepRetio}},
        {"nDisplay", {preset.nDisplay, back.nDisplay}},
        {"bCameraStream", {preset.bCameraStream, back.bCameraStream}},
        {"cameraId", {preset.cameraId, back.cameraId}},
        {"bRender", {preset.bRender, back.bRender}},
        {"renderId", {preset.renderId, back.renderId}},
        {"bCapture", {preset.bCapture, back.bCapture}},
        {"captureId", {preset.captureId, back.captureId}},
        {"nSpeakerVolume", {preset.nSpeakerVolume, back.nSpeakerVolume}},
        {"nMicrophoneVolume", {preset.nMicrophoneVolume, back.nMicrophoneVolume}},
        {"nMicphonePitch", {preset.nMicphonePitch, back.nMicphonePitch}},
        {"bMicNoise", {preset.bMicNoise, back.bMicNoise}},
        {"bMicGian", {preset.bMicGian, back.bMicGian}},
        // Echo cancellation is held as given until the audio block is read.
        {"bUseAEC", {preset.bUseAEC, back.bUseAEC}},
        {"dSpeakerDelay", {preset.dSpeakerDelay, back.dSpeakerDelay}},
        {"dMicphoneDelay", {preset.dMicphoneDelay, back.dMicphoneDelay}},
    };
    // Without this check a misspelt row would pass: value() returns a pair of invalid variants for
    // a missing key, and those compare equal.
    QVERIFY(values.contains(field));
    QCOMPARE(values.value(field).second, values.value(field).first);
}

void TstPresetExchange::snapshotAppliedAgainChangesNothing()
{
    FakeEngine::instance().setCameras({FakeEngine::makeCamera("Cam", "cam-1")});
    store("CameraEnable", true);
    store("CameraDeviceID", "cam-1");
    store("Microphone/Noise", 1);
    ParameterInfo *model = ParameterInfo::instance();
    // The model takes milliseconds while the record holds seconds, so 1001 leaves as 1.001 and has
    // to come back as 1001.
    model->setMicDelay(1001);
    model->setSpeakerDelay(-7);
    model->setRecordRect(QRect(33, 44, 555, 333));
    g_devices.fSpeakerLevel = 55.5f;
    g_devices.nPitch = 4;

    const PersetInfo snapshot = model->getCurrentInfo();
    const AudioOption audioBefore = model->getAudioOption();
    const VideoOption videoBefore = model->getVideoOption();
    const CameraOption cameraBefore = model->getCameraOption();
    // The spy starts after setRecordRect, so it counts just the signal caused by applying the
    // snapshot.
    QSignalSpy area(model, &ParameterInfo::recordAreaChanged);
    model->loadCurrentInfo(&snapshot);

    // Audio and video options are compared byte for byte, padding included, which works only while
    // these structs hold plain values. CameraOption carries a QString, so its deviceId is compared
    // on its own.
    const AudioOption audioAfter = model->getAudioOption();
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(&audioBefore), sizeof(AudioOption)),
        QByteArray(reinterpret_cast<const char *>(&audioAfter), sizeof(AudioOption)));
    const VideoOption videoAfter = model->getVideoOption();
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(&videoBefore), sizeof(VideoOption)),
        QByteArray(reinterpret_cast<const char *>(&videoAfter), sizeof(VideoOption)));
    QCOMPARE(model->getCameraOption().deviceId, cameraBefore.deviceId);
    QVERIFY(model->isCameraEnable());
    // Applying an area equal to the present one still emits the signal, once.
    QCOMPARE(area.count(), 1);
    // The levels, the pitch and the device choice are applied again.
    QCOMPARE(g_devices.lstVolumeSet, (QList<QPair<int, float>>{{0, 55.5f}, {1, 100.0f}}));
    // Entry 0 above is the speaker with the 55.5 set earlier, entry 1 the microphone with the
    // level of a fresh fake. Each is shown as well as set.
    QCOMPARE(g_devices.lstVolumeShown.size(), 2);
    QCOMPARE(g_devices.nPitch, 4);
    QCOMPARE(g_devices.lstSelected.size(), 2);
    QCOMPARE(g_devices.lstUseDisplay.last(), 0);
}

void TstPresetExchange::delaysAreWholeMilliseconds_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<int>("ms");
    // Fractions of a millisecond are cut toward zero, not rounded: 0.2505 s is 250.5 ms and gives
    // 250, -0.2505 gives -250, and 0.9 ms gives 0. 1.001 has no exact binary form, so a bare cut
    // of the product could lose a millisecond; the row demands 1001.
    QTest::newRow("0.2505") << 0.2505 << 250;
    QTest::newRow("-0.2505") << -0.2505 << -250;
    QTest::newRow("1.001") << 1.001 << 1001;
    QTest::newRow("0.0009") << 0.0009 << 0;
    QTest::newRow("4.35") << 4.35 << 4350;
}

void TstPresetExchange::delaysAreWholeMilliseconds()
{
    QFETCH(double, seconds);
    QFETCH(int, ms);
    PersetInfo preset;
    preset.dMicphoneDelay = seconds;
    preset.dSpeakerDelay = seconds;
    ParameterInfo *model = ParameterInfo::instance();
    model->loadCurrentInfo(&preset);
    QCOMPARE(model->getAudioOption().micDelayMs, ms);
    QCOMPARE(model->getAudioOption().speakerDelayMs, ms);
}

void TstPresetExchange::lockedRatioFollowsTheAppliedArea()
{
    PersetInfo preset;
    preset.bKeepRetio = true;
    preset.rcScreen = QRect(0, 0, 800, 200);
    ParameterInfo *model = ParameterInfo::instance();
    // The ratio starts from the default 1280 by 720 area. The lock does not hold on to it: the
    // preset's own area sets the new ratio, 800 / 200 = 4.0.
    QCOMPARE(model->getAreaRatio(), 1280.0 / 720.0);
    model->loadCurrentInfo(&preset);
    QCOMPARE(model->getAreaRatio(), 4.0);
}

void TstPresetExchange::webcamChoiceStaysWhenOverlayOff()
{
    store("CameraDeviceID", "cam-1");
    PersetInfo preset;
    preset.bCameraStream = false;
    preset.cameraId = "cam-9";
    ParameterInfo *model = ParameterInfo::instance();
    model->loadCurrentInfo(&preset);
    // With the overlay off, the preset's cam-9 is ignored and the stored choice survives.
    QCOMPARE(model->getCameraOption().deviceId, QString("cam-1"));
    QVERIFY(!model->isCameraEnable());
}

void TstPresetExchange::echoCancellationFollowsNoiseRemoval()
{
    PersetInfo preset;
    preset.bUseAEC = true;
    preset.bMicNoise = false;
    ParameterInfo *model = ParameterInfo::instance();
    model->loadCurrentInfo(&preset);
    // This read must come first: it settles echo cancellation against noise removal, and
    // getCurrentInfo then reports the cleared flag.
    QCOMPARE(model->getAudioOption().echoCancel, 0);
    QVERIFY(!model->getCurrentInfo().bUseAEC);
}

void TstPresetExchange::videoAudioEncodingKeepsTheSources()
{
    store("Video/AudioCodecType", 1);
    store("Video/AudioBitRate", 192000);
    store("Video/AudioSampleRate", 48000);
    store("Video/AudioChannels", 2);
    store("Video/AudioCBR", 1);
    store("Video/AudioQuality", 3);
    ParameterInfo *model = ParameterInfo::instance();
    AudioOption option;
    // These three fields are not encoding settings; applyVideoAudioEncoding has to fill in the
    // stored values around them and leave them as they are.
    option.systemSound = 1;
    option.microphone = 1;
    option.micDelayMs = 77;
    model->applyVideoAudioEncoding(option);
    QCOMPARE(option.codecType, 1);
    QCOMPARE(option.bitRate, 192000);
    QCOMPARE(option.sampleRate, 48000);
    QCOMPARE(option.channels, 2);
    QCOMPARE(option.cbr, 1);
    QCOMPARE(option.quality, 3);
    QCOMPARE(option.systemSound, 1);
    QCOMPARE(option.microphone, 1);
    QCOMPARE(option.micDelayMs, 77);
}

void TstPresetExchange::nullPresetDoesNothing()
{
    ParameterInfo *model = ParameterInfo::instance();
    QSignalSpy area(model, &ParameterInfo::recordAreaChanged);
    model->loadCurrentInfo(nullptr);
    // A null preset returns before the area signal is sent and before a level reaches the devices.
    QCOMPARE(area.count(), 0);
    QVERIFY(g_devices.lstVolumeSet.isEmpty());
}

int main(int argc, char **argv)
{
    // The application object has to exist before the tests run. qExec returns nonzero on failure,
    // and that becomes the exit code.
    QGuiApplication app(argc, argv);
    TstPresetExchange test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_PresetExchange.moc"
