/*
 * Loads the recording options from the settings store into memory, corrects values that the
 * devices or the format tables do not support, and writes them back on request. The read steps and
 * the save steps meet only in the key strings, so a key changed on one side must change on the
 * other. Loading also acts on the engine: it selects the capture display and sets the mouse
 * colours, while the click sounds wait for applyClickSounds. Small helpers convert between the
 * stored forms and those the engine uses.
 */
#include "settings/ParameterInfo.h"

#include "Framework/YkFileUtils.h"
#include "Framework/YkResourceMgr.h"
#include "Framework/YkSettings.h"
#include "engine/EngineApi.h"
#include "engine/EngineColor.h"
#include "engine/EngineString.h"
#include "settings/DeviceQueries.h"

// Construction reads the cached keys once, in a fixed order, with their
// defaults and corrections; saveAll writes them back in one pass. Everything
// between is plain field access.

namespace {

ParameterInfo *g_pParameterInfo = nullptr;

QVariant read(const char *key, const QVariant &defaultValue)
{
    return YkSettings::instance()->applicationParam(QString::fromLatin1(key), defaultValue);
}

// Flags held in the 32-bit option blocks are 0 or 1.
int readFlag(const char *key, bool defaultValue)
{
    // A stored number other than 0 counts as true, so 5 is held as 1 and later written as 1.
    return read(key, defaultValue).toBool() ? 1 : 0;
}

void write(const char *key, const QVariant &value)
{
    YkSettings::instance()->setApplicationParam(QString::fromLatin1(key), value);
}

// The encoding of a sound track is kept under one prefix: "Audio" for sound
// recordings, "Video/Audio" for the sound of a video.
void readAudioEncoding(const QByteArray &prefix, AudioOption &option)
{
    // The joined key is a temporary that lives until the call ends: "Video/Audio" and "BitRate"
    // give "Video/AudioBitRate". Under the prefix "Audio", the suffixes Format and Enable already
    // belong to other options.
    option.quality = read(prefix + "Quality", 6).toInt();
    option.bitRate = read(prefix + "BitRate", 128000).toInt();
    option.cbr = readFlag(prefix + "CBR", false);
    option.sampleRate = read(prefix + "SampleRate", 0).toInt();
    option.channels = read(prefix + "Channels", 0).toInt();
    option.codecType = read(prefix + "CodecType", 0).toInt();
}

void writeAudioEncoding(const QByteArray &prefix, const AudioOption &option)
{
    // The suffixes must match readAudioEncoding one for one; a field written under another suffix
    // would come back as its default.
    write(prefix + "Quality", option.quality);
    write(prefix + "BitRate", option.bitRate);
    write(prefix + "CBR", option.cbr);
    write(prefix + "SampleRate", option.sampleRate);
    write(prefix + "Channels", option.channels);
    write(prefix + "CodecType", option.codecType);
}

// The framework's resources path is the "Resource" folder itself.
QString defaultClickSound()
{
    const QString path = YkResourceMgr::instance()->resourcesPath() + QStringLiteral("/wav/Click.wav");
    return YkFileUtils::makeOSLikePath(path);
}

// A colour name that does not parse is held as opaque black.
ScColor parseColor(const QString &name)
{
    QColor color;
    color.setNamedColor(name);
    if (!color.isValid())
        return engineColor(0, 0, 0, 255);
    return engineColor(color);
}

QString colorName(ScColor value)
{
    // name() gives the #rrggbb form, so the alpha is not stored.
    return colorFromEngine(value).name();
}

} // namespace

ParameterInfo *ParameterInfo::instance()
{
    // The pointer is set only after the constructor returns, so code called during construction
    // must not ask for instance(): it would start a second construction.
    if (!g_pParameterInfo)
        g_pParameterInfo = new ParameterInfo;
    return g_pParameterInfo;
}

void ParameterInfo::releaseInstance()
{
    // Nothing is saved here; call saveAll first to keep changes. Pointers obtained from instance()
    // dangle afterwards, and the next instance() call reads the store anew.
    delete g_pParameterInfo;
    g_pParameterInfo = nullptr;
}

ParameterInfo::ParameterInfo()
    : QObject(nullptr)
{
    readMouseAndKeystrokes();
    readMouseColors();
    // The display is chosen before readArea, because the default area is centred on the capture
    // display. The other way round it would be centred on whichever display was in use before.
    DeviceQueries::instance()->setUseDisplay(read("DisplayNum", 0).toInt());
    readVideo();
    readArea();
    readVideoRates();
    readAudio();
    readCamera();
    readMicrophone();
}

ParameterInfo::~ParameterInfo() = default;

void ParameterInfo::readMouseAndKeystrokes()
{
    m_mouseOption.recordCursor = readFlag("MouseOpt/Cursor", true);
    m_mouseOption.highlight = readFlag("MouseOpt/Indicate", false);
    m_mouseOption.clickEffect = readFlag("MouseOpt/Flash", false);
    m_bShowMouseButton = read("InputStatus/Button", false).toBool();
    m_bShowKeyboard = read("InputStatus/Keyboard", true).toBool();
    m_bShowMouseKeyAll = read("InputStatus/MouseKeyAll", false).toBool();
    m_bClickSound = read("InputStatus/MouseEffect", false).toBool();
    const QString sound = defaultClickSound();
    m_strLeftClickSound = read("InputStatus/LMouseEffect", sound).toString();
    m_strRightClickSound = read("InputStatus/RMouseEffect", sound).toString();
    m_nKeystrokeSize = read("InputStatus/Size", 1).toInt();
    m_nKeystrokePos = read("InputStatus/MouseKeyPos", 2).toInt();
}

// Run this after changing the switch or a path: their setters only store the value, and the
// constructor does not call it.
void ParameterInfo::applyClickSounds() const
{
    // A path that does not fit the engine's buffer would name another file
    // when cut: that button makes no sound.
    const auto hand = [this](const QString &strPath, void (*pSet)(const char16_t *)) {
        if (!m_bClickSound || strPath.isEmpty() || !fitsEngineString(strPath, kScFilePathLen)) {
            // Null is handed over rather than skipping the call, so that a path set earlier does
            // not stay in force.
            pSet(nullptr);
            return;
        }
        // The converted path is a local buffer, so the pointer is good only until pSet returns.
        const EngineString<kScFilePathLen> path(strPath);
        pSet(path.data());
    };
    hand(m_strLeftClickSound, &scSetLeftClickSound);
    hand(m_strRightClickSound, &scSetRightClickSound);
}

void ParameterInfo::readMouseColors()
{
    m_clrClick = parseColor(read("MouseEnable/Color", QStringLiteral("#ff0000")).toString());
    m_clrHighlight = parseColor(read("MouseEnable/HlColor", QStringLiteral("#ffff00")).toString());
    // Unlike the click sounds, the colours reach the engine as part of loading.
    scSetMouseHighlightColor(m_clrHighlight);
    scSetMouseClickColor(m_clrClick);
}

void ParameterInfo::readVideo()
{
    m_bVideoStream = read("VideoStream", true).toBool();
    m_videoOption.quality = read("VideoQuality", 4).toInt();
    // A stored 0 or 7 becomes the default 4, not the nearest end of the range 1 to 6.
    if (m_videoOption.quality < 1 || m_videoOption.quality > 6)
        m_videoOption.quality = 4;
    m_nVideoFormat = read("VidoeFormat", 1).toInt();
    m_nAudioFormat = read("AudioFormat", 9).toInt();
    if (!isAudioFormatId(m_nAudioFormat))
        m_nAudioFormat = 9;
    if (!isVideoFormatId(m_nVideoFormat))
        m_nVideoFormat = 1;
    // The codec comes last because its check depends on the format: it must see the corrected id,
    // not the stored one.
    m_videoOption.codecType = validateCodecForFormat(m_nVideoFormat, read("CodecType", 1).toInt());
}

void ParameterInfo::readArea()
{
    m_bKeepRatio = read("Application/isRatio", false).toBool();
    // The default is worked out even when a stored area exists, since it is passed as an argument.
    const QRect rc = read("Application/selectarea", DeviceQueries::instance()->getDefaultAreaRect()).toRect();
    holdArea(rc);
    emit recordAreaChanged(rc);
    // The ratio is taken from the held area, so this must follow holdArea.
    m_dAreaRatio = ratioOf(m_videoOption.area);
}

void ParameterInfo::readVideoRates()
{
    m_videoOption.frameRate = read("VideoFrameRate", 24).toInt();
    m_videoOption.cfr = readFlag("VideoCFR", false);
    m_videoOption.bitRate = read("VideoBitRate", 8000000).toInt();
    m_videoOption.cbr = readFlag("VideoCBR", false);
    readAudioEncoding("Video/Audio", m_videoAudioOption);
}

void ParameterInfo::readAudio()
{
    m_audioOption.systemSound = readFlag("AudioEnable", true);
    m_audioOption.microphone = readFlag("MicEnable", false);
    readAudioEncoding("Audio", m_audioOption);
    // A source cannot start switched on without a device. The cleared value is held like any
    // other, so saveAll stores it as off unless it is turned on again.
    if (!DeviceQueries::instance()->hasSpeakerDevice())
        m_audioOption.systemSound = 0;
    if (!DeviceQueries::instance()->hasMicDevice())
        m_audioOption.microphone = 0;
}

void ParameterInfo::readCamera()
{
    m_bCameraEnable = read("CameraEnable", false).toBool();
    // The count comes straight from the engine, not from DeviceQueries::getCameraList, so an
    // installed answerer has no say here.
    if (scGetCameraCount() == 0)
        m_bCameraEnable = false;
    m_cameraOption.transparent = read("CameraTransparent", 9).toInt();
    m_cameraOption.windowRect = read("CameraWindowSize/QRect", QRect()).toRect();
    m_cameraOption.deviceId = read("CameraDeviceID", QString()).toString();
    m_cameraOption.isTop = read("CameraIsTop", true).toBool();
    m_cameraOption.isFollow = read("CameraIsFollow", false).toBool();
    m_cameraOption.offset = read("CameraIsOffset", QPoint(0, 0)).toPoint();
    // The resolution is stored as one point, x for the width and y for the height; (0, 0) stands
    // for the device's default resolution.
    m_cameraOption.width = read("CameraResolution", QPoint(0, 0)).toPoint().x();
    m_cameraOption.height = read("CameraResolution", QPoint(0, 0)).toPoint().y();
    m_cameraOption.flipType = read("CameraFlipType", 0).toInt();
    m_cameraOption.shape = read("CameraShap", 0).toInt();
    m_cameraOption.gamePos = read("CamGamePos", 0).toInt();
    m_cameraOption.recordInGame = read("RecordCameraGame", 0).toInt();
    m_cameraOption.denoise = read("VideoDenoise/En", true).toBool();
    m_cameraOption.denoiseCoefficient = read("VideoDenoise/Coefficient", 7).toInt();
    m_cameraOption.denoiseThreshold = read("VideoDenoise/Threshold", 20).toInt();
    m_nImageFormat = read("ImageFormat", 0).toInt();
}

void ParameterInfo::readMicrophone()
{
    m_audioOption.noiseSuppress = readFlag("Microphone/Noise", false);
    m_bMicEnhance = read("Microphone/Enhance", false).toBool();
    // Echo cancelling has no key of its own; it starts out equal to noise suppression.
    m_audioOption.echoCancel = m_audioOption.noiseSuppress;
}

// The held values are written unchecked; corrections such as the quality range are made on
// loading.
void ParameterInfo::saveAll()
{
    write("MouseEnable/ColorCustom", m_bClickColorCustom);
    write("MouseEnable/HlColorCustom", m_bHighlightColorCustom);
    saveMouseAndKeystrokes();
    saveVideo();
    saveAudio();
    write("Application/isRatio", m_bKeepRatio);
    // The held right and bottom are exclusive, the QRect corners inclusive: an area of 0, 0, 1280,
    // 720 is stored as (0, 0) to (1279, 719), which is still 1280 wide.
    write("Application/selectarea",
        QRect(QPoint(m_videoOption.area.left, m_videoOption.area.top),
            QPoint(m_videoOption.area.right - 1, m_videoOption.area.bottom - 1)));
    write("AudioEnable", m_audioOption.systemSound);
    write("MicEnable", m_audioOption.microphone);
    write("CameraEnable", m_bCameraEnable);
    saveCamera();
    // Asked from the engine, as no field holds the display. An index that was corrected while
    // loading is therefore stored corrected.
    write("DisplayNum", scGetCaptureDisplayIndex());
    write("ImageFormat", m_nImageFormat);
    write("Microphone/Noise", m_audioOption.noiseSuppress);
    write("Microphone/Enhance", m_bMicEnhance);
}

void ParameterInfo::saveMouseAndKeystrokes()
{
    write("MouseOpt/Cursor", m_mouseOption.recordCursor);
    write("MouseOpt/Indicate", m_mouseOption.highlight);
    write("MouseOpt/Flash", m_mouseOption.clickEffect);
    write("InputStatus/Button", m_bShowMouseButton);
    write("InputStatus/Keyboard", m_bShowKeyboard);
    write("InputStatus/MouseKeyAll", m_bShowMouseKeyAll);
    write("InputStatus/MouseEffect", m_bClickSound);
    write("InputStatus/LMouseEffect", m_strLeftClickSound);
    write("InputStatus/RMouseEffect", m_strRightClickSound);
    write("InputStatus/Size", m_nKeystrokeSize);
    write("InputStatus/MouseKeyPos", m_nKeystrokePos);
    write("MouseEnable/Color", colorName(m_clrClick));
    write("MouseEnable/HlColor", colorName(m_clrHighlight));
}

void ParameterInfo::saveVideo()
{
    write("VideoStream", m_bVideoStream);
    write("VideoFrameRate", m_videoOption.frameRate);
    write("VideoCFR", m_videoOption.cfr);
    write("VideoBitRate", m_videoOption.bitRate);
    write("VideoCBR", m_videoOption.cbr);
    write("VideoQuality", m_videoOption.quality);
    // Codec and format are stored independently; readVideo matches them again on loading.
    write("CodecType", m_videoOption.codecType);
    write("VidoeFormat", m_nVideoFormat);
    writeAudioEncoding("Video/Audio", m_videoAudioOption);
}

void ParameterInfo::saveAudio()
{
    write("AudioFormat", m_nAudioFormat);
    writeAudioEncoding("Audio", m_audioOption);
}

// A new stored field of CameraOption needs a line here and one in readCamera under the same key,
// or it starts from its default on each run.
void ParameterInfo::saveCamera()
{
    write("CameraTransparent", m_cameraOption.transparent);
    write("CameraWindowSize/QRect", m_cameraOption.windowRect);
    write("CameraFlipType", m_cameraOption.flipType);
    write("CameraIsFollow", m_cameraOption.isFollow);
    write("CameraIsOffset", m_cameraOption.offset);
    write("CameraIsTop", m_cameraOption.isTop);
    write("CameraResolution", QPoint(m_cameraOption.width, m_cameraOption.height));
    write("CameraDeviceID", m_cameraOption.deviceId);
    write("CameraShap", m_cameraOption.shape);
    write("CamGamePos", m_cameraOption.gamePos);
    write("RecordCameraGame", m_cameraOption.recordInGame);
    write("VideoDenoise/En", m_cameraOption.denoise);
    write("VideoDenoise/Coefficient", m_cameraOption.denoiseCoefficient);
    write("VideoDenoise/Threshold", m_cameraOption.denoiseThreshold);
}
