#include "RecorderSetup.h"

#include "camera/CameraFeed.h"
#include "DisplayRegistry.h"
#include "EngineLog.h"
#include "EngineOptions.h"
#include "EngineText.h"
#include "HiddenWindows.h"
#include "MirrorFeed.h"
#include "ScreenGrabber.h"
#include "SoundDevices.h"
#include "WatermarkLoader.h"

#include <QString>

namespace delmorra {

namespace {
// Key frames every this many seconds when the program never said.
constexpr int kDefaultKeyIntervalSec = 5;
constexpr int kDefaultFps = 24;

// The program's numbers of the capture methods.
int captureMethod(int nMethod)
{
    switch (nMethod) {
    case 1:
        return capture::CaptureShm;
    case 2:
        return capture::CaptureGetImage;
    case 3:
        return capture::CaptureComposite;
    default:
        return capture::CaptureAuto;
    }
}
} // namespace

void RecorderSetup::applyAudio(const AudioOption &audio, capture::AudioSettings &a)
{
    a.nCodec = audio.codecType;
    a.nQuality = audio.quality;
    a.bSystem = audio.systemSound != 0;
    a.bMic = audio.microphone != 0;
    a.nSampleRate = audio.sampleRate;
    a.nChannels = audio.channels;
    a.bCbr = audio.cbr != 0;
    a.nBitRate = audio.bitRate;
    a.nSystemDelayMs = audio.speakerDelayMs;
    a.nMicDelayMs = audio.micDelayMs;
    a.nMicPitch = engineOptions().microphonePitch;
    a.strSinkName = SoundDevices::instance().selectedOutput();
    a.strSourceName = SoundDevices::instance().selectedInput();
    // The engine's watcher keeps the list: a recording asks the server only
    // when the watcher cannot vouch for it.
    a.devices = [] { return SoundDevices::instance().devices(); };
    // Levels are percentages; they may change while recording.
    a.volume = [](int nDevice) {
        const EngineOptions options = engineOptions();
        const int level
            = nDevice == AudioDevice_Microphone ? options.microphoneVolume : options.systemSoundVolume;
        return float(std::max(0, level)) / 100.0f;
    };
}

bool RecorderSetup::videoConfig(int mediaFormat, const char16_t *path, const VideoOption &video,
    const AudioOption &audio, const MouseOption &mouse, capture::SessionConfig &config, std::string &strError)
{
    config.nFormat = mediaFormat;
    config.strPath = engineUtf8(path, kScMediaPathLen);
    config.bVideo = true;
    capture::VideoSettings &v = config.video;
    if (video.source == CaptureSource_Window) {
        v.nSource = capture::SourceWindow;
        v.nWindow = video.window;
        int x = 0, y = 0, w = 0, h = 0;
        if (!capture::ScreenGrabber::windowArea(video.window, x, y, w, h)) {
            strError = "no such window";
            return false;
        }
        v.x = x;
        v.y = y;
        const int rw = video.windowRect.right - video.windowRect.left;
        const int rh = video.windowRect.bottom - video.windowRect.top;
        v.nWidth = rw > 0 ? rw : w;
        v.nHeight = rh > 0 ? rh : h;
    } else if (video.source == CaptureSource_Screen || video.source == CaptureSource_Unset) {
        // The area is given on the capture display; the grabber works on the
        // whole X screen.
        int nOriginX = 0, nOriginY = 0;
        if (const DisplayInfo *display = DisplayRegistry::instance().captureInfo()) {
            nOriginX = display->monitor.left;
            nOriginY = display->monitor.top;
        }
        v.nSource = capture::SourceScreen;
        v.x = nOriginX + video.area.left;
        v.y = nOriginY + video.area.top;
        v.nWidth = video.area.right - video.area.left;
        v.nHeight = video.area.bottom - video.area.top;
    } else if (video.source == CaptureSource_Phone) {
        if (!phoneConfig(video, config, strError))
            return false;
    } else if (video.source == CaptureSource_Camera) {
        if (!cameraConfig(video, config, strError))
            return false;
    } else {
        strError = "unknown picture source " + std::to_string(video.source);
        return false;
    }
    v.nCodec = video.codecType;
    v.nFps = video.frameRate > 0 ? video.frameRate : kDefaultFps;
    v.nQuality = video.quality;
    v.bCbr = video.cbr != 0;
    v.bCfr = video.cfr != 0;
    v.nBitRate = video.bitRate;
    const EngineOptions options = engineOptions();
    v.nKeyIntervalSec = options.keyFrameIntervalSeconds > 0 ? options.keyFrameIntervalSeconds
                                                            : kDefaultKeyIntervalSec;
    v.bTenBit = options.use10Bit;
    v.bHardware = options.videoEncoderType == 2;
    v.nCaptureMethod = captureMethod(options.captureMethod);
    if (video.source == CaptureSource_Phone || video.source == CaptureSource_Camera) {
        // The phone's or camera's picture carries no pointer of this computer.
        applyAudio(audio, config.audio);
        if (video.source == CaptureSource_Phone)
            phoneSound(audio, config);
        return true;
    }
    v.bCursor = mouse.recordCursor != 0;
    v.hiddenWindows = hiddenWindows;
    // Decoded and scaled once here, before the recording starts.
    v.watermark = WatermarkLoader::load(options.watermarkPath, options.watermarkRect);
    applyPointer(mouse, v.pointer);
    applyAudio(audio, config.audio);
    // The clicks of this computer's pointer sound in a screen or window
    // recording only.
    config.audio.strLeftClickSound = engineUtf8(options.leftClickSound.c_str(), kScFilePathLen);
    config.audio.strRightClickSound = engineUtf8(options.rightClickSound.c_str(), kScFilePathLen);
    return true;
}

namespace {

// Keeps the feed's sound gathered while a recording holds it.
struct PhoneListener
{
    explicit PhoneListener(std::shared_ptr<MirrorFeed> pFeed)
        : feed(std::move(pFeed))
    {
        feed->listen(true);
    }
    ~PhoneListener() { feed->listen(false); }
    std::shared_ptr<MirrorFeed> feed;
};

} // namespace

// A picture painted by the engine rather than grabbed: the size the program
// asked for, with no pointer.
bool RecorderSetup::paintedArea(
    const VideoOption &video, const char *what, capture::SessionConfig &config, std::string &strError)
{
    capture::VideoSettings &v = config.video;
    v.nSource = capture::SourceScreen;
    v.x = 0;
    v.y = 0;
    v.nWidth = video.width;
    v.nHeight = video.height;
    if (v.nWidth <= 0 || v.nHeight <= 0 || v.nWidth > 4096 || v.nHeight > 4096) {
        strError = std::string(what) + " recording size " + std::to_string(video.width) + "x"
            + std::to_string(video.height) + " refused";
        return false;
    }
    v.bCursor = false;
    return true;
}

// The live receiver's pictures, scaled into the recording's size on its
// frame clock; the size is the one the program asked for (the phone's own
// when it gave none).
bool RecorderSetup::phoneConfig(const VideoOption &video, capture::SessionConfig &config, std::string &strError)
{
    std::shared_ptr<MirrorFeed> pFeed = MirrorFeed::live();
    if (!pFeed) {
        strError = "no phone is mirrored";
        return false;
    }
    if (!paintedArea(video, "phone", config, strError))
        return false;
    config.synthetic.paint = [pFeed](uint8_t *pBgrx, int nStride, int nWidth, int nHeight, int64_t) {
        pFeed->paint(pBgrx, nStride, nWidth, nHeight);
    };
    return true;
}

// The open camera's pictures with the drawing over them, stretched over the
// size the program asked for (the camera's resolution), on the recording's
// own frame clock.
bool RecorderSetup::cameraConfig(const VideoOption &video, capture::SessionConfig &config, std::string &strError)
{
    std::shared_ptr<CameraFeed> pFeed = CameraFeed::live();
    if (!pFeed) {
        strError = "no camera is open";
        return false;
    }
    if (!paintedArea(video, "camera", config, strError))
        return false;
    config.synthetic.paint = [pFeed](uint8_t *pBgrx, int nStride, int nWidth, int nHeight, int64_t) {
        pFeed->paint(pBgrx, nStride, nWidth, nHeight);
    };
    return true;
}

// Phone-sound mode 2: the system-sound part of the recording is the
// receiver's own sound; the microphone stays the sound server's.
void RecorderSetup::phoneSound(const AudioOption &audio, capture::SessionConfig &config)
{
    if (audio.phoneSound != 2 || !config.audio.bSystem)
        return;
    std::shared_ptr<MirrorFeed> pFeed = MirrorFeed::live();
    if (!pFeed) {
        engineLog("phone sound asked for without a mirrored phone: silence");
        pFeed = std::make_shared<MirrorFeed>();
    }
    auto pListener = std::make_shared<PhoneListener>(pFeed);
    config.synthetic.nSoundDevices = 1;
    config.synthetic.sound = [pListener](int, float *pSamples, int nFrames, int64_t) {
        pListener->feed->readSound(pSamples, nFrames);
    };
}

void RecorderSetup::applyPointer(const MouseOption &mouse, capture::PointerSettings &p)
{
    const EngineOptions options = engineOptions();
    p.bHighlight = mouse.highlight != 0;
    p.bClickRings = mouse.clickEffect != 0;
    p.nFollowMode = mouse.regionMode >= RegionMode_Fixed && mouse.regionMode <= RegionMode_AroundMouse
        ? mouse.regionMode
        : RegionMode_Fixed;
    // Colours arrive as blue, green, red, alpha from the lowest byte, which
    // is 0xAARRGGBB; never set = the program's defaults.
    if (options.mouseHighlightColor != 0)
        p.nHighlightColor = options.mouseHighlightColor;
    if (options.mouseClickColor != 0)
        p.nClickColor = options.mouseClickColor;
    DisplayRegistry &displays = DisplayRegistry::instance();
    for (int i = 0, n = displays.count(); i < n; ++i) {
        if (const DisplayInfo *display = displays.info(i)) {
            const ScRect &m = display->monitor;
            p.vecMonitors.push_back({m.left, m.top, m.right - m.left, m.bottom - m.top});
        }
    }
}

bool RecorderSetup::audioConfig(int mediaFormat, const char16_t *path, const AudioOption &audio,
    capture::SessionConfig &config, std::string &strError)
{
    config.nFormat = mediaFormat;
    config.strPath = engineUtf8(path, kScMediaPathLen);
    config.bVideo = false;
    applyAudio(audio, config.audio);
    phoneSound(audio, config);
    if (!config.audio.bSystem && !config.audio.bMic) {
        strError = "no sound source chosen";
        return false;
    }
    return true;
}

} // namespace delmorra

namespace delmorra {

int RecorderSetup::resultInfo(capture::CaptureSession &session, RecordResultInfo *info)
{
    if (!info)
        return -1;
    int nSeconds = 0;
    std::int64_t nBytes = 0;
    session.info(nSeconds, nBytes);
    info->seconds = nSeconds;
    info->bytes = nBytes;
    return 0;
}

bool RecorderSetup::openSession(
    capture::CaptureSession &session, const char *creator, const std::string &strPath)
{
    std::string strError;
    if (!session.create(strError)) {
        engineLog("%s \"%s\": %s", creator, strPath.c_str(), strError.c_str());
        const int nDevice = session.failedSoundDevice();
        if (nDevice >= 0)
            SoundDevices::instance().setLastError(nDevice, kHrFail);
        return false;
    }
    SoundDevices::instance().setLastError(AudioDevice_SystemSound, kHrOk);
    SoundDevices::instance().setLastError(AudioDevice_Microphone, kHrOk);
    return true;
}

bool RecorderSetup::startSession(capture::CaptureSession &session)
{
    // A sound stream that could not be opened in the background counts as
    // that device's failure, as when the creation finds it.
    auto markFailedDevice = [&session] {
        const int nDevice = session.failedSoundDevice();
        if (nDevice >= 0)
            SoundDevices::instance().setLastError(nDevice, kHrFail);
    };
    // Still being set up, the session starts the recording itself when it
    // is ready: the caller (the GUI thread) does not wait for it.
    if (session.start(markFailedDevice))
        return true;
    markFailedDevice();
    return false;
}

} // namespace delmorra
