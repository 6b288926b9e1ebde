/*
 * Checks a settings singleton against a key-value store and a fake engine that records its calls.
 * The singleton takes its cached values, and the engine's device lists, while it is being built,
 * so tests of that reading fill the store and the engine first and call instance() afterwards.
 * Cached values return to the store with saveAll(), which writes them as corrected, while another
 * group of options reads and writes the store directly on each call. The fixture's reset() empties
 * the store and drops the singleton between tests.
 */
#include "SettingsFixture.h"

#include "Framework/YkProductInfo.h"
#include "Framework/YkResourceMgr.h"
#include "engine/EngineColor.h"
#include "os/AutoStart.h"

#include <cmath>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QVariant>

using namespace SettingsFixture;

// The settings model over the store: what an empty store yields, what
// saveAll writes, the clamps applied while reading, and the options that go
// to the store at once.
class TstParameterInfo : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and again before each data row, so rows cannot
    // influence one another.
    void init();
    void cleanupTestCase();

    void emptyStoreYieldsDefaultsAndSaveAllWritesEveryKey();
    void systemSoundNeedsASpeaker_data();
    void systemSoundNeedsASpeaker();
    void clampsWhatItReads_data();
    void clampsWhatItReads();
    void correctionsAreWrittenBackAsHeld();
    void codecFollowsTheVideoFormat_data();
    void codecFollowsTheVideoFormat();
    void areaIsHeldExclusiveAndWrittenInclusive();
    void webcamOverlayNeedsAWebcam();
    void mouseColoursReachTheEngineAndTheStore_data();
    void mouseColoursReachTheEngineAndTheStore();
    void newMouseColoursGoToTheEngineAtOnce();
    void cachedChangesWaitForSaveAll();
    void perKeyOptionsGoToTheStoreAtOnce();
    void captureModeDefaultDependsOnTheBrand();
    void captureModeIsMappedForTheEngine_data();
    void captureModeIsMappedForTheEngine();
    void videoEncoderTypeReadsOnlyZeroOrOne_data();
    void videoEncoderTypeReadsOnlyZeroOrOne();
    void delaysKeepWholeMilliseconds_data();
    void delaysKeepWholeMilliseconds();
    void imageFormatIsCorrectedWhenRead_data();
    void imageFormatIsCorrectedWhenRead();
    void entryMenuPrefix_data();
    void entryMenuPrefix();
    void signalsOfTheModel();
    void startWithTheSystem();
};

namespace {

// One expected store entry. The type is kept beside the value because QVariant compares numbers
// across types: an int 0 would pass for false if the value alone were checked.
struct GoldenKey
{
    // Spelled exactly as in the store, odd spellings included. It also serves as the failure
    // message.
    const char *key;
    int type;
    QVariant value;
};

// Every key saveAll writes on an empty store, with the type written and the
// default value. The area is 1280 x 720 centred on the 1920 x 1080 display.
QList<GoldenKey> goldenKeys()
{
    // The area row uses inclusive corners: left (1920 - 1280) / 2 = 320 and right 320 + 1280 - 1 =
    // 1599, top (1080 - 720) / 2 = 180 and bottom 180 + 720 - 1 = 899. Some on/off options are
    // written as int 0 or 1 and others as bool, and the type column pins down which.
    return {
        {"MouseEnable/ColorCustom", QMetaType::Bool, false},
        {"MouseEnable/HlColorCustom", QMetaType::Bool, false},
        {"MouseOpt/Cursor", QMetaType::Int, 1},
        {"MouseOpt/Indicate", QMetaType::Int, 0},
        {"MouseOpt/Flash", QMetaType::Int, 0},
        {"InputStatus/Button", QMetaType::Bool, false},
        {"InputStatus/Keyboard", QMetaType::Bool, true},
        {"InputStatus/MouseKeyAll", QMetaType::Bool, false},
        {"InputStatus/MouseEffect", QMetaType::Bool, false},
        // The click sounds are checked by their path below.
        {"InputStatus/LMouseEffect", QMetaType::QString, QString()},
        {"InputStatus/RMouseEffect", QMetaType::QString, QString()},
        {"InputStatus/Size", QMetaType::Int, 1},
        {"InputStatus/MouseKeyPos", QMetaType::Int, 2},
        {"MouseEnable/Color", QMetaType::QString, QString("#ff0000")},
        {"MouseEnable/HlColor", QMetaType::QString, QString("#ffff00")},
        {"VideoStream", QMetaType::Bool, true},
        {"VideoFrameRate", QMetaType::Int, 24},
        {"VideoCFR", QMetaType::Int, 0},
        {"VideoBitRate", QMetaType::Int, 8000000},
        {"VideoCBR", QMetaType::Int, 0},
        {"VideoQuality", QMetaType::Int, 4},
        {"CodecType", QMetaType::Int, 1},
        {"VidoeFormat", QMetaType::Int, 1},
        {"Video/AudioQuality", QMetaType::Int, 6},
        {"Video/AudioBitRate", QMetaType::Int, 128000},
        {"Video/AudioCBR", QMetaType::Int, 0},
        {"Video/AudioSampleRate", QMetaType::Int, 0},
        {"Video/AudioChannels", QMetaType::Int, 0},
        {"Video/AudioCodecType", QMetaType::Int, 0},
        {"AudioFormat", QMetaType::Int, 9},
        {"AudioQuality", QMetaType::Int, 6},
        {"AudioBitRate", QMetaType::Int, 128000},
        {"AudioCBR", QMetaType::Int, 0},
        {"AudioSampleRate", QMetaType::Int, 0},
        {"AudioChannels", QMetaType::Int, 0},
        {"AudioCodecType", QMetaType::Int, 0},
        {"Application/isRatio", QMetaType::Bool, false},
        {"Application/selectarea", QMetaType::QRect, QRect(QPoint(320, 180), QPoint(1599, 899))},
        {"AudioEnable", QMetaType::Int, 1},
        {"MicEnable", QMetaType::Int, 0},
        {"CameraEnable", QMetaType::Bool, false},
        {"CameraTransparent", QMetaType::Int, 9},
        {"CameraWindowSize/QRect", QMetaType::QRect, QRect()},
        {"CameraFlipType", QMetaType::Int, 0},
        {"CameraIsFollow", QMetaType::Bool, false},
        {"CameraIsOffset", QMetaType::QPoint, QPoint(0, 0)},
        {"CameraIsTop", QMetaType::Bool, true},
        {"CameraResolution", QMetaType::QPoint, QPoint(0, 0)},
        {"CameraDeviceID", QMetaType::QString, QString()},
        {"CameraShap", QMetaType::Int, 0},
        {"CamGamePos", QMetaType::Int, 0},
        {"RecordCameraGame", QMetaType::Int, 0},
        {"VideoDenoise/En", QMetaType::Bool, true},
        {"VideoDenoise/Coefficient", QMetaType::Int, 7},
        {"VideoDenoise/Threshold", QMetaType::Int, 20},
        {"DisplayNum", QMetaType::Int, 0},
        {"ImageFormat", QMetaType::Int, 0},
        {"Microphone/Noise", QMetaType::Int, 0},
        {"Microphone/Enhance", QMetaType::Bool, false},
    };
}

// Gives the engine one render device. Without it system sound would be held as 0, and the
// AudioEnable row of the golden table, which expects 1, would fail.
void useSpeakerAndDisplay()
{
    FakeEngine::instance().setRenderDevices({FakeEngine::makeAudioDevice("Speakers", "spk-1")});
}

} // namespace

void TstParameterInfo::init()
{
    reset();
}

void TstParameterInfo::cleanupTestCase()
{
    reset();
}

// Compares the whole store with the golden table after one saveAll(), then the cached values with
// the same defaults. A key added to saveAll() needs a row in goldenKeys() and a new count below.
void TstParameterInfo::emptyStoreYieldsDefaultsAndSaveAllWritesEveryKey()
{
    useSpeakerAndDisplay();
    ParameterInfo *model = ParameterInfo::instance();
    QVERIFY(YkSettings::instance()->allKeys().isEmpty()); // reading writes nothing

    model->saveAll();

    const QList<GoldenKey> golden = goldenKeys();
    // Guards the table itself, so a row cannot be added or lost unnoticed.
    QCOMPARE(golden.size(), 59);
    QStringList expectedKeys;
    for (const GoldenKey &entry : golden) {
        const QString key = QString::fromLatin1(entry.key);
        expectedKeys << key;
        const QVariant value = stored(key);
        // An invalid variant means that the key was not written at all, which is reported apart
        // from a wrong type or value.
        QVERIFY2(value.isValid(), entry.key);
        QVERIFY2(int(value.userType()) == entry.type,
            qPrintable(QString("%1 stored as %2").arg(key, value.typeName())));
        // The bool key InputStatus/MouseEffect has the same ending, so the type is tested too. The
        // sound paths depend on where the resources lie; hence only their start and end are
        // compared.
        if (key.endsWith("MouseEffect") && entry.type == QMetaType::QString) {
            QVERIFY2(value.toString().endsWith("/Resource/wav/Click.wav"), qPrintable(value.toString()));
            QVERIFY(value.toString().startsWith(YkResourceMgr::instance()->resourcesPath()));
        } else {
            QVERIFY2(
                value == entry.value, qPrintable(QString("%1 = %2").arg(key, QVariant(value).toString())));
        }
    }
    // Sorting makes the comparison independent of the store's order. Comparing full lists also
    // catches a key that saveAll() writes but the table lacks.
    QStringList keys = YkSettings::instance()->allKeys();
    keys.sort();
    expectedKeys.sort();
    QCOMPARE(keys, expectedKeys);

    // The cached blocks hold the same defaults.
    const VideoOption video = model->getVideoOption();
    QCOMPARE(video.codecType, 1);
    QCOMPARE(video.quality, 4);
    QCOMPARE(video.frameRate, 24);
    QCOMPARE(video.bitRate, 8000000);
    QCOMPARE(video.window, ScWindow(0));
    const AudioOption audio = model->getAudioOption();
    QCOMPARE(audio.quality, 6);
    QCOMPARE(audio.bitRate, 128000);
    QCOMPARE(audio.systemSound, 1);
    QCOMPARE(audio.microphone, 0);
    QCOMPARE(model->getVideoFormat(), 1);
    QCOMPARE(model->getAudioFormat(), 9);
    // The ratio is that of the default area, width over height, taken as floating point.
    QCOMPARE(model->getAreaRatio(), 1280.0 / 720.0);
    QCOMPARE(model->getRecordType(), RecordType_None);
    QCOMPARE(model->getPreviousRecordType(), RecordType_Video);
    // These segment defaults and the camera border below are not in the golden table, because
    // saveAll() does not write them to an empty store.
    const SegmentSetting segment = model->getSegmentSetting();
    QCOMPARE(segment.SliceSize, qint64(100));
    QCOMPARE(segment.SliceLength, qint64(180));
    QCOMPARE(segment.SliceCount, 3);
    QCOMPARE(model->getCameraBorder().color, QColor(115, 115, 115, 100));
    QCOMPARE(model->getCameraBorder().width, 4);
    // The display read at start goes to the engine.
    QCOMPARE(FakeEngine::instance().callCount("scSetCaptureDisplay"), 1);
}

// The first row has a stored microphone choice but no device, so it is held as 0. In the second,
// an installed virtual device is enough for system sound even though the list of render devices
// stays empty.
void TstParameterInfo::systemSoundNeedsASpeaker_data()
{
    QTest::addColumn<bool>("speaker");
    QTest::addColumn<bool>("virtualSpeaker");
    QTest::addColumn<bool>("microphone");
    QTest::addColumn<int>("systemSound");
    QTest::addColumn<int>("mic");
    QTest::newRow("no devices") << false << false << false << 0 << 0;
    QTest::newRow("virtual speaker only") << false << true << false << 1 << 0;
    QTest::newRow("speaker and microphone") << true << false << true << 1 << 1;
}

void TstParameterInfo::systemSoundNeedsASpeaker()
{
    QFETCH(bool, speaker);
    QFETCH(bool, virtualSpeaker);
    QFETCH(bool, microphone);
    QFETCH(int, systemSound);
    QFETCH(int, mic);
    // The devices have to be in place before instance() is called, since the model decides from
    // them which sources to hold as on.
    FakeEngine &engine = FakeEngine::instance();
    if (speaker)
        engine.setRenderDevices({FakeEngine::makeAudioDevice("Speakers", "spk-1")});
    if (virtualSpeaker)
        engine.setResult("scIsVirtualAudioDeviceInstalled", 1);
    if (microphone)
        engine.setCaptureDevices({FakeEngine::makeAudioDevice("Mic", "mic-1")});
    // The default is 0, so without this the microphone would be off in the third row too, and the
    // row would prove nothing.
    store("MicEnable", 1);

    ParameterInfo *model = ParameterInfo::instance();
    QCOMPARE(model->getAudioOption().systemSound, systemSound);
    QCOMPARE(model->getAudioOption().microphone, mic);
    // The stored keys change only with the next saveAll, and then as held.
    QCOMPARE(stored("MicEnable").toInt(), 1);
    // A choice dropped for lack of a device is lost from the store here: in the first row
    // MicEnable goes from 1 to 0.
    model->saveAll();
    QCOMPARE(stored("AudioEnable").toInt(), systemSound);
    QCOMPARE(stored("MicEnable").toInt(), mic);
}

// Each row spoils or sets a single key, and the other columns stay at their defaults 4, 1 and 9,
// which also shows that a correction does not spill over to its neighbours. Quality is accepted
// from 1 to 6 and the audio format from 7 to 13, so the rows sit on both sides of each limit.
void TstParameterInfo::clampsWhatItReads_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("videoQuality");
    QTest::addColumn<int>("videoFormat");
    QTest::addColumn<int>("audioFormat");

    QTest::newRow("quality 0") << "VideoQuality" << QVariant(0) << 4 << 1 << 9;
    QTest::newRow("quality 7") << "VideoQuality" << QVariant(7) << 4 << 1 << 9;
    QTest::newRow("quality 1") << "VideoQuality" << QVariant(1) << 1 << 1 << 9;
    QTest::newRow("quality 6") << "VideoQuality" << QVariant(6) << 6 << 1 << 9;
    // Text that is no number converts to 0, which is below the range and so ends at the default 4.
    QTest::newRow("quality text") << "VideoQuality" << QVariant("high") << 4 << 1 << 9;
    QTest::newRow("audio format 6") << "AudioFormat" << QVariant(6) << 4 << 1 << 9;
    QTest::newRow("audio format 14") << "AudioFormat" << QVariant(14) << 4 << 1 << 9;
    QTest::newRow("audio format 7") << "AudioFormat" << QVariant(7) << 4 << 1 << 7;
    QTest::newRow("audio format 13") << "AudioFormat" << QVariant(13) << 4 << 1 << 13;
    // Video formats outside the accepted set fall back to 1. The values 7 and 13, although valid
    // as audio formats, are refused here.
    for (int format : {0, 7, 13, 16, -1})
        QTest::newRow(qPrintable(QString("video format %1").arg(format)))
            << "VidoeFormat" << QVariant(format) << 4 << 1 << 9;
    for (int format : {2, 5, 6, 14, 15})
        QTest::newRow(qPrintable(QString("video format %1 kept").arg(format)))
            << "VidoeFormat" << QVariant(format) << 4 << format << 9;
}

// The value must be stored before instance() is called, because these options are read into the
// cache when the model is built.
void TstParameterInfo::clampsWhatItReads()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(int, videoQuality);
    QFETCH(int, videoFormat);
    QFETCH(int, audioFormat);
    store(key, value);
    ParameterInfo *model = ParameterInfo::instance();
    QCOMPARE(model->getVideoOption().quality, videoQuality);
    QCOMPARE(model->getVideoFormat(), videoFormat);
    QCOMPARE(model->getAudioFormat(), audioFormat);
}

// Stores several bad values at once and checks that saveAll() replaces them with the corrected
// ones. The codec is judged against the corrected format: 16 becomes 1, which accepts codec 2, so
// that codec survives.
void TstParameterInfo::correctionsAreWrittenBackAsHeld()
{
    store("VideoQuality", 0);
    store("AudioFormat", 14);
    store("VidoeFormat", 16);
    store("CodecType", 2);
    store("ImageFormat", 7);
    ParameterInfo *model = ParameterInfo::instance();
    model->saveAll();
    QCOMPARE(stored("VideoQuality"), QVariant(4));
    QCOMPARE(stored("AudioFormat"), QVariant(9));
    QCOMPARE(stored("VidoeFormat"), QVariant(1));
    QCOMPARE(stored("CodecType"), QVariant(2)); // HEVC is allowed in mp4
    // The screenshot format is corrected only when it is read.
    QCOMPARE(stored("ImageFormat"), QVariant(7));
    QString extension;
    // This getter changes the model: it replaces the held 7 by 1. That is why the first saveAll()
    // still wrote 7 and the next one writes 1.
    QCOMPARE(model->getImageFormat(extension), 1);
    model->saveAll();
    QCOMPARE(stored("ImageFormat"), QVariant(1));
}

// A codec the format accepts is kept, otherwise the format's own fallback is held. For format 6,
// codec 1 stays 1 while codec 2 becomes 4; formats 4, 5 and 14 turn codec 1 into 5, 3 and 6. In
// the last row both values are unknown, and the result is the fallback of format 1.
void TstParameterInfo::codecFollowsTheVideoFormat_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("codec");
    QTest::addColumn<int>("held");
    QTest::newRow("wmv needs WMV") << 4 << 1 << 5;
    QTest::newRow("webm refuses HEVC") << 6 << 2 << 4;
    QTest::newRow("webm takes H.264") << 6 << 1 << 1;
    QTest::newRow("mp4 takes AV1") << 1 << 4 << 4;
    QTest::newRow("mov refuses AV1") << 2 << 4 << 1;
    QTest::newRow("ts needs MPEG-2") << 5 << 1 << 3;
    QTest::newRow("gif needs GIF") << 14 << 1 << 6;
    QTest::newRow("mkv takes HEVC") << 15 << 2 << 2;
    QTest::newRow("unknown format falls back to mp4 and H.264") << 13 << 7 << 1;
}

void TstParameterInfo::codecFollowsTheVideoFormat()
{
    QFETCH(int, format);
    QFETCH(int, codec);
    QFETCH(int, held);
    store("VidoeFormat", format);
    store("CodecType", codec);
    QCOMPARE(ParameterInfo::instance()->getVideoOption().codecType, held);
}

// The store holds a QRect whose corner (739, 409) is the last pixel inside, while the model's
// right and bottom lie one past it. The width is thus 740 - 100 = 640 and the height 410 - 50 =
// 360. Both conversions must stay in step, or the area would change by a pixel with each load and
// save.
void TstParameterInfo::areaIsHeldExclusiveAndWrittenInclusive()
{
    store("Application/selectarea", QRect(QPoint(100, 50), QPoint(739, 409)));
    ParameterInfo *model = ParameterInfo::instance();
    const ScRect area = model->getSelectArea();
    QCOMPARE(area.left, 100);
    QCOMPARE(area.top, 50);
    QCOMPARE(area.right, 740);
    QCOMPARE(area.bottom, 410);
    QCOMPARE(model->getAreaRatio(), 640.0 / 360.0);
    model->saveAll();
    QCOMPARE(stored("Application/selectarea").toRect(), QRect(QPoint(100, 50), QPoint(739, 409)));
}

// The overlay is held as on only if the engine lists a camera while the model is being built.
// Without one, the next saveAll() overwrites the stored true with false.
void TstParameterInfo::webcamOverlayNeedsAWebcam()
{
    store("CameraEnable", true);
    ParameterInfo *model = ParameterInfo::instance();
    QVERIFY(!model->isCameraEnable());
    model->saveAll();
    QCOMPARE(stored("CameraEnable"), QVariant(false));

    // A fresh model is needed, as the existing one has already decided without a camera. The flag
    // is stored again because reset() empties the store.
    reset();
    store("CameraEnable", true);
    FakeEngine::instance().setCameras({FakeEngine::makeCamera("Cam", "cam-1")});
    QVERIFY(ParameterInfo::instance()->isCameraEnable());
}

// The engine value has 0xff in the top byte, then red, green and blue, so blue lands in the lowest
// byte: 0xff0000ff. Named colours are saved back in the #rrggbb form. A name that cannot be parsed
// gives an invalid QColor, which reads as black.
void TstParameterInfo::mouseColoursReachTheEngineAndTheStore_data()
{
    QTest::addColumn<QString>("clickName");
    QTest::addColumn<QString>("savedName");
    QTest::addColumn<quint32>("engineValue");
    QTest::newRow("green") << "#00ff00"
                           << "#00ff00" << quint32(0xff00ff00);
    QTest::newRow("named blue") << "blue"
                                << "#0000ff" << quint32(0xff0000ff);
    QTest::newRow("unparsable") << "no colour"
                                << "#000000" << quint32(0xff000000);
}

void TstParameterInfo::mouseColoursReachTheEngineAndTheStore()
{
    QFETCH(QString, clickName);
    QFETCH(QString, savedName);
    QFETCH(quint32, engineValue);
    store("MouseEnable/Color", clickName);
    ParameterInfo *model = ParameterInfo::instance();

    // Building the model sends both colours, highlight first and click second. The click colour
    // comes from the store, and the highlight is the default yellow. Comparing the full list fixes
    // the order and rules out further calls.
    const QStringList calls = FakeEngine::instance().callsStartingWith("scSetMouse");
    QCOMPARE(calls,
        QStringList({QString("scSetMouseHighlightColor(%1)").arg(engineColor(255, 255, 0)),
            QString("scSetMouseClickColor(%1)").arg(engineValue)}));
    // Index 0 is the click colour and index 1 the highlight.
    QCOMPARE(engineColor(model->getMouseColor(0)), ScColor(engineValue));
    QCOMPARE(model->getMouseColor(1), QColor(255, 255, 0));
    model->saveAll();
    QCOMPARE(stored("MouseEnable/Color").toString(), savedName);
}

// Unlike the cached settings that wait for saveAll(), new mouse colours take effect in the engine
// within the setter. The store still gets them with saveAll().
void TstParameterInfo::newMouseColoursGoToTheEngineAtOnce()
{
    ParameterInfo *model = ParameterInfo::instance();
    // Drops the colour calls made while the model was built, so that the list below holds just
    // those of the setter.
    FakeEngine::instance().clearCalls();
    // Written behind the model's back, after it has read its flags, so a true flag later can only
    // come from a reload.
    store("MouseEnable/HlColorCustom", true);
    // The list holds the click colour first and the highlight second, while the engine receives
    // them in the opposite order.
    model->setMouseOptionsAndColors(false, true, true, {QColor(1, 2, 3), QColor(4, 5, 6)});
    QCOMPARE(FakeEngine::instance().callsStartingWith("scSetMouse"),
        QStringList({QString("scSetMouseHighlightColor(%1)").arg(engineColor(4, 5, 6)),
            QString("scSetMouseClickColor(%1)").arg(engineColor(1, 2, 3))}));
    // The custom-colour flags are reloaded from the store.
    QVERIFY(!model->isColorCustom(0));
    QVERIFY(model->isColorCustom(1));
    QVERIFY(!model->isRecordCursor());
    QVERIFY(model->isClickEffect());
    QVERIFY(model->isHighlightMouse());
    model->saveAll();
    QCOMPARE(stored("MouseEnable/HlColor").toString(), QString("#040506"));
    QCOMPARE(stored("MouseEnable/HlColorCustom"), QVariant(true));
    // The cursor and click flags are bools in the model but are stored as int, here 0 and 1.
    QCOMPARE(stored("MouseOpt/Cursor"), QVariant(0));
    QCOMPARE(stored("MouseOpt/Flash"), QVariant(1));
}

// Covers both halves of the cache's life: the setters leave the store untouched until saveAll(),
// and a model built afterwards starts from the saved values.
void TstParameterInfo::cachedChangesWaitForSaveAll()
{
    ParameterInfo *model = ParameterInfo::instance();
    model->setVideoFrameRate(60);
    model->setAudioCBR(true);
    model->setVideoAudioBitRate(96000);
    model->setKeystrokeOptions(true, true, false, 3, 8);
    model->setCameraWindowRect(QRect(5, 6, 320, 240));
    // The store was empty, so an invalid value proves that the setter wrote nothing.
    QVERIFY(!stored("VideoFrameRate").isValid());

    model->saveAll();
    QCOMPARE(stored("VideoFrameRate"), QVariant(60));
    QCOMPARE(stored("AudioCBR"), QVariant(1));
    QCOMPARE(stored("Video/AudioBitRate"), QVariant(96000));
    QCOMPARE(stored("InputStatus/MouseKeyAll"), QVariant(true));
    QCOMPARE(stored("InputStatus/Keyboard"), QVariant(false));
    QCOMPARE(stored("InputStatus/MouseKeyPos"), QVariant(8));
    QCOMPARE(stored("CameraWindowSize/QRect"), QVariant(QRect(5, 6, 320, 240)));

    // A new model reads back what was saved.
    ParameterInfo::releaseInstance();
    // The old pointer is dead after releaseInstance() and has to be fetched again before use.
    model = ParameterInfo::instance();
    QCOMPARE(model->getVideoOption().frameRate, 60);
    QCOMPARE(model->getAudioOption().cbr, 1);
    QCOMPARE(model->getVideoAudioOption().bitRate, 96000);
    QCOMPARE(model->getKeystrokePosition(), 8);
    // Row and column are not stored keys of their own; both are derived from the single position
    // 8.
    QCOMPARE(model->getKeystrokeRow(), 1);
    QCOMPARE(model->getKeystrokeColumn(), 1);
    QCOMPARE(model->getCameraOption().windowRect, QRect(5, 6, 320, 240));
}

// Runs two tables of options through the same steps: read the default, set another value, then
// find it in the store without a saveAll() and through the getter. A new option of this kind needs
// just a row.
void TstParameterInfo::perKeyOptionsGoToTheStoreAtOnce()
{
    // Member pointers let one loop drive all the options; they are called on the model with ->*.
    struct BoolOption
    {
        const char *key;
        bool defaultValue;
        bool (ParameterInfo::*getter)() const;
        void (ParameterInfo::*setter)(bool);
    };
    const BoolOption bools[] = {
        {"AutoSave", false, &ParameterInfo::isAutoSave, &ParameterInfo::setAutoSave},
        {"beep", false, &ParameterInfo::isBeep, &ParameterInfo::setBeep},
        {"CapturePannel", false, &ParameterInfo::isCapturePannel, &ParameterInfo::setCapturePannel},
        {"CloseWhenClose", false, &ParameterInfo::isCloseWhenClose, &ParameterInfo::setCloseWhenClose},
        {"Countdown", true, &ParameterInfo::isCountdown, &ParameterInfo::setCountdown},
        {"HideDesktop", false, &ParameterInfo::isHideDesktop, &ParameterInfo::setHideDesktop},
        {"HideFloatBar", false, &ParameterInfo::isHideFloatBar, &ParameterInfo::setHideFloatBar},
        {"HideMain", true, &ParameterInfo::isHideMain, &ParameterInfo::setHideMain},
        {"HideTaskbar", false, &ParameterInfo::isHideTaskbar, &ParameterInfo::setHideTaskbar},
        {"LaunchUseLastRecord", false, &ParameterInfo::isLaunchUseLastRecord,
            &ParameterInfo::setLaunchUseLastRecord},
        {"mini", false, &ParameterInfo::isMini, &ParameterInfo::setMini},
        {"RecShowFloat", false, &ParameterInfo::isRecShowFloat, &ParameterInfo::setRecShowFloat},
        {"ShowBoundary", true, &ParameterInfo::isShowBoundary, &ParameterInfo::setShowBoundary},
        {"RecToolBar", true, &ParameterInfo::isRecToolBar, &ParameterInfo::setRecToolBar},
        {"Use10Bit", false, &ParameterInfo::isUse10Bit, &ParameterInfo::setUse10Bit},
        {"UserAdminStart", false, &ParameterInfo::isUserAdminStart, &ParameterInfo::setUserAdminStart},
    };
    // The same shape for int options, kept apart because the member pointer types differ.
    struct IntOption
    {
        const char *key;
        int defaultValue;
        int (ParameterInfo::*getter)() const;
        void (ParameterInfo::*setter)(int);
    };
    const IntOption ints[] = {
        {"EditMode", 0, &ParameterInfo::getEditMode, &ParameterInfo::setEditMode},
        {"RecBarTrans", 100, &ParameterInfo::getRecBarTrans, &ParameterInfo::setRecBarTrans},
        {"ToolBarTrans", 100, &ParameterInfo::getToolBarTrans, &ParameterInfo::setToolBarTrans},
        {"VideoEncoderType", 0, &ParameterInfo::getVideoEncoderType, &ParameterInfo::setVideoEncoderType},
        {"VideoKeyFrame", 2, &ParameterInfo::getVideoKeyFrame, &ParameterInfo::setVideoKeyFrame},
    };

    ParameterInfo *model = ParameterInfo::instance();
    for (const BoolOption &option : bools) {
        QVERIFY2((model->*option.getter)() == option.defaultValue, option.key);
        (model->*option.setter)(!option.defaultValue);
        // Read straight from the store after the setter, so a setter that merely cached its value
        // would fail here.
        QVERIFY2(stored(option.key) == QVariant(!option.defaultValue), option.key);
        // The comparison above would also accept an int 0 or 1, so the stored type is checked
        // separately.
        QVERIFY2(stored(option.key).userType() == QMetaType::Bool, option.key);
        QVERIFY2((model->*option.getter)() == !option.defaultValue, option.key);
    }
    for (const IntOption &option : ints) {
        // 1 differs from all the defaults in the table (0, 100 and 2), and it is a value
        // getVideoEncoderType() passes through unchanged.
        QVERIFY2((model->*option.getter)() == option.defaultValue, option.key);
        (model->*option.setter)(1);
        QVERIFY2(stored(option.key) == QVariant(1), option.key);
        QVERIFY2((model->*option.getter)() == 1, option.key);
    }

    QCOMPARE(model->getAudioRenderID(), QString());
    model->setAudioRenderID("spk-2");
    model->setAudioCaptureID("mic-2");
    QCOMPARE(stored("AudioRenderID"), QVariant("spk-2"));
    QCOMPARE(stored("AudioCaptureID"), QVariant("mic-2"));
    // Another process's change is seen on the next call.
    store("AudioRenderID", "spk-3");
    // The getter has to read the store on each call; a cached copy would still answer spk-2.
    QCOMPARE(model->getAudioRenderID(), QString("spk-3"));
    QVERIFY(!model->isMoveRegion());
}

// Copies the product file with another brand into a temporary folder, loads it, and reads the
// capture mode with and without a stored value. The brand decides just the default: with nothing
// stored the mode is 2, while a stored 0 wins over it.
void TstParameterInfo::captureModeDefaultDependsOnTheBrand()
{
    const QString original = YkProductInfo::instance()->filePath();
    QFile source(original);
    QVERIFY(source.open(QIODevice::ReadOnly));
    QJsonObject product = QJsonDocument::fromJson(source.readAll()).object();
    product.insert("brand", "Pembo");
    QTemporaryDir dir;
    QFile pembo(dir.filePath("product.json"));
    QVERIFY(pembo.open(QIODevice::WriteOnly));
    pembo.write(QJsonDocument(product).toJson());
    // Closing flushes the buffered text, so that load() finds the complete file on disk.
    pembo.close();

    QVERIFY(YkProductInfo::instance()->load(pembo.fileName()));
    const int pemboMode = ParameterInfo::instance()->getCaptureMode();
    store("CaptureMode", 0);
    const int storedMode = ParameterInfo::instance()->getCaptureMode();
    // The original product data comes back before the modes are compared. A failing QCOMPARE
    // leaves the function at once, and the other brand would then stay loaded for the tests that
    // follow.
    QVERIFY(YkProductInfo::instance()->load(original));
    QCOMPARE(pemboMode, 2);
    QCOMPARE(storedMode, 0);
}

// 1 and 2 change places on the way to the engine, 0 and 3 pass unchanged, and unknown modes such
// as 7 or -1 are sent as 2.
void TstParameterInfo::captureModeIsMappedForTheEngine_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("method");
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("1") << 1 << 2;
    QTest::newRow("2") << 2 << 1;
    QTest::newRow("3") << 3 << 3;
    QTest::newRow("7") << 7 << 2;
    QTest::newRow("-1") << -1 << 2;
}

void TstParameterInfo::captureModeIsMappedForTheEngine()
{
    QFETCH(int, mode);
    QFETCH(int, method);
    ParameterInfo *model = ParameterInfo::instance();
    QCOMPARE(model->getCaptureMode(), 0); // the product's brand is not "Pembo"
    model->setCaptureMode(mode);
    QCOMPARE(stored("CaptureMode"), QVariant(mode));
    // The mapping applies to the engine call alone: mode 7 is stored and read back as 7, though
    // the engine gets 2.
    QCOMPARE(model->getCaptureMode(), mode);
    // The full list holds one call, so neither building the model nor reading the mode sends a
    // capture method.
    QCOMPARE(FakeEngine::instance().callsStartingWith("scSetScreenCaptureMethod"),
        QStringList(QString("scSetScreenCaptureMethod(%1)").arg(method)));
}

// Anything but 1 reads as 0, so a stored 2 or -1 acts like the default.
void TstParameterInfo::videoEncoderTypeReadsOnlyZeroOrOne_data()
{
    QTest::addColumn<int>("storedValue");
    QTest::addColumn<int>("read");
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("1") << 1 << 1;
    QTest::newRow("2") << 2 << 0;
    QTest::newRow("-1") << -1 << 0;
}

void TstParameterInfo::videoEncoderTypeReadsOnlyZeroOrOne()
{
    QFETCH(int, storedValue);
    QFETCH(int, read);
    store("VideoEncoderType", storedValue);
    QCOMPARE(ParameterInfo::instance()->getVideoEncoderType(), read);
}

// Fractions are cut towards zero, not rounded: 1500.9 gives 1500 and -20.7 gives -20. Values too
// large for an int stop at its maximum and a NaN becomes 0, both being cases where a plain C++
// conversion to int is undefined.
void TstParameterInfo::delaysKeepWholeMilliseconds_data()
{
    QTest::addColumn<double>("ms");
    QTest::addColumn<int>("held");
    QTest::newRow("1500.9") << 1500.9 << 1500;
    QTest::newRow("-0.5") << -0.5 << 0;
    QTest::newRow("-20.7") << -20.7 << -20;
    QTest::newRow("huge") << 1e12 << std::numeric_limits<int>::max();
    QTest::newRow("not a number") << std::nan("") << 0;
}

void TstParameterInfo::delaysKeepWholeMilliseconds()
{
    QFETCH(double, ms);
    QFETCH(int, held);
    ParameterInfo *model = ParameterInfo::instance();
    // The two delays are held separately but follow the same conversion, so each row checks both.
    model->setMicDelay(ms);
    model->setSpeakerDelay(ms);
    QCOMPARE(model->getAudioOption().micDelayMs, held);
    QCOMPARE(model->getAudioOption().speakerDelayMs, held);
}

// Ids 0 to 4 are kept with their own extension. Others become 1 with jpg, which differs from the
// default for an empty store, 0.
void TstParameterInfo::imageFormatIsCorrectedWhenRead_data()
{
    QTest::addColumn<int>("storedValue");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("extension");
    QTest::newRow("png") << 0 << 0 << "png";
    QTest::newRow("jpg") << 1 << 1 << "jpg";
    QTest::newRow("bmp") << 2 << 2 << "bmp";
    QTest::newRow("gif") << 3 << 3 << "gif";
    QTest::newRow("tiff") << 4 << 4 << "tiff";
    QTest::newRow("7") << 7 << 1 << "jpg";
    QTest::newRow("-1") << -1 << 1 << "jpg";
}

void TstParameterInfo::imageFormatIsCorrectedWhenRead()
{
    QFETCH(int, storedValue);
    QFETCH(int, id);
    QFETCH(QString, extension);
    store("ImageFormat", storedValue);
    ParameterInfo *model = ParameterInfo::instance();
    QString text;
    QCOMPARE(model->getImageFormat(text), id);
    QCOMPARE(text, extension);
    // A null pointer is accepted when the caller wants the id and no extension.
    QString *none = nullptr;
    QCOMPARE(model->getImageFormat(none), id); // and from then on the model holds the corrected value
}

// Indexes outside 0 to 3 give an empty prefix instead of an error.
void TstParameterInfo::entryMenuPrefix_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("0") << 0 << "mmenu_";
    QTest::newRow("1") << 1 << "smenu_";
    QTest::newRow("2") << 2 << "mimenu_";
    QTest::newRow("3") << 3 << "tmenu_";
    QTest::newRow("4") << 4 << "";
    QTest::newRow("-1") << -1 << "";
}

void TstParameterInfo::entryMenuPrefix()
{
    QFETCH(int, index);
    QFETCH(QString, prefix);
    ParameterInfo::instance()->setEntryMenuIndex(index);
    QCOMPARE(ParameterInfo::instance()->getEntryMenuPrefix(), prefix);
}

// Fixes which setters notify and when. Starting a recording emits each time it is called, even if
// one is already marked as running, so receivers have to cope with repeats; passing false emits
// nothing.
void TstParameterInfo::signalsOfTheModel()
{
    ParameterInfo *model = ParameterInfo::instance();
    QSignalSpy taskStart(model, &ParameterInfo::sgTaskStart);
    QSignalSpy toolBar(model, &ParameterInfo::sgShowRecToolBarChanged);
    QSignalSpy area(model, &ParameterInfo::recordAreaChanged);

    model->setTaskRecording(false);
    QCOMPARE(taskStart.count(), 0);
    model->setTaskRecording(true);
    model->setTaskRecording(true);
    QCOMPARE(taskStart.count(), 2);
    QVERIFY(model->isTaskRecording());

    // This option does both things at once: it writes the store and emits its signal.
    model->setRecToolBar(false);
    QCOMPARE(toolBar.count(), 1);
    QCOMPARE(stored("RecToolBar"), QVariant(false));

    // Cached setters are silent.
    model->setVideoQuality(2);
    model->setKeepRatio(true);
    // Changing the captured window must not look like a change of the recorded area to listeners.
    model->setCaptureWindow(7, ScRect());
    QCOMPARE(area.count(), 0);
}

// Follows the desktop autostart entry through its life: absent, off while absent, switched on
// twice, then removed. The entry's path is derived from the product name, so both sides must use
// the same name.
void TstParameterInfo::startWithTheSystem()
{
    ParameterInfo *model = ParameterInfo::instance();
    const QString name = YkProductInfo::instance()->productNativeName(QString());
    const QString entry = AutoStart::entryPath(name);
    // Checked before anything is switched on, so the test stops early if the entry would land
    // outside the configured folder.
    QVERIFY(entry.startsWith(qEnvironmentVariable("XDG_CONFIG_HOME") + "/autostart/"));
    QVERIFY(!QFile::exists(entry));
    QVERIFY(!model->isAutoRun());

    // Turning it off when it was never on is no error.
    model->setAutoRun(false);
    QCOMPARE(stored("AutoRun"), QVariant(false));
    QVERIFY(!QFile::exists(entry));

    model->setAutoRun(true);
    model->setAutoRun(true);
    QVERIFY(model->isAutoRun());
    // Switching on twice must rewrite the same file, so the folder has to hold exactly this one
    // entry.
    QCOMPARE(QDir(QFileInfo(entry).absolutePath()).entryList(QDir::Files),
        QStringList(QFileInfo(entry).fileName()));
    QFile file(entry);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList execLines
        = QString::fromUtf8(file.readAll()).split('\n').filter(QRegularExpression("^Exec="));
    // The program path is quoted so that a path with spaces stays one argument, and -autoRun
    // follows outside the quotes. Comparing the list also demands a single Exec line.
    QCOMPARE(execLines, QStringList("Exec=\"" + QCoreApplication::applicationFilePath() + "\" -autoRun"));
    file.close();

    model->setAutoRun(false);
    QVERIFY(!QFile::exists(entry));
    QVERIFY(!model->isAutoRun());
}

// The application object has to exist before the tests run, because they use applicationFilePath()
// and GUI types. qExec() returns the number of failures, so the process exits with 0 when the
// tests pass.
int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    TstParameterInfo test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ParameterInfo.moc"
