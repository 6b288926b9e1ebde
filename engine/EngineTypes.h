#pragma once

// Plain types, records, ids and codes that cross the boundary between the
// program and the capture engine. Every record here has a fixed layout that
// both sides rely on byte for byte, so each size and offset is checked at
// compile time.

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------
// Basic types
// ---------------------------------------------------------------------------

// Native window handle: the X11 window id (0 = none).
using ScWindow = std::uint64_t;

// HRESULT-style status code carried by callbacks (0 = success, negative =
// failure when read as a signed 32-bit value).
using ScHResult = std::int32_t;

// 32-bit boolean of the engine's interfaces (0 = false, anything else true).
using ScBool = std::int32_t;

// 32-bit colour: blue in the lowest byte, then green, red and alpha
// (see EngineColor.h for conversions).
using ScColor = std::uint32_t;

// Rectangle as four int32: left, top, right, bottom. Right and bottom are
// exclusive (one past the last pixel).
struct ScRect
{
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    std::int32_t width() const { return right - left; }
    std::int32_t height() const { return bottom - top; }
    bool operator==(const ScRect &o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    bool operator!=(const ScRect &o) const { return !(*this == o); }
};
static_assert(sizeof(ScRect) == 16, "RECT is four int32");

struct ScPoint
{
    std::int32_t x = 0;
    std::int32_t y = 0;
};
static_assert(sizeof(ScPoint) == 8, "POINT is two int32");

struct ScSize
{
    std::int32_t cx = 0;
    std::int32_t cy = 0;
};
static_assert(sizeof(ScSize) == 8, "SIZE is two int32");

// Opens the declaration of an interface that crosses the boundary (an engine
// object or a callback): not copyable, and not deleted through the interface.
#define SC_INTERFACE(Name)                                                                                   \
public:                                                                                                      \
    Name() = default;                                                                                        \
    Name(const Name &) = delete;                                                                             \
    Name &operator=(const Name &) = delete;                                                                  \
                                                                                                             \
protected:                                                                                                   \
    virtual ~Name() = default;                                                                               \
                                                                                                             \
public:

// ---------------------------------------------------------------------------
// Capacities of the zero-filled UTF-16 buffers (in characters, the last one
// always the terminating zero).
// ---------------------------------------------------------------------------

constexpr std::size_t kScNameLen = 256; // names, titles, device identifiers
constexpr std::size_t kScFontNameLen = 64; // font family
constexpr std::size_t kScFilePathLen = 260; // file paths
constexpr std::size_t kScMediaPathLen = 1024; // recording and media paths

// Interface version handed to scInit.
constexpr int kScInterfaceVersion = 20230810;

// ---------------------------------------------------------------------------
// Status and HRESULT codes
// ---------------------------------------------------------------------------

constexpr int kScOk = 0;

constexpr ScHResult kHrOk = 0;
constexpr ScHResult kHrAccessDenied = static_cast<ScHResult>(0x80070005u);
constexpr ScHResult kHrAudioExclusiveUse = static_cast<ScHResult>(0x8889000Au);
constexpr ScHResult kHrFail = static_cast<ScHResult>(0x80004005u);
constexpr ScHResult kHrAbort = static_cast<ScHResult>(0x80004004u); // trimming interrupted
constexpr ScHResult kHrNoInterface = static_cast<ScHResult>(0x80004002u);
constexpr ScHResult kHrInvalidArg = static_cast<ScHResult>(0x80070057u);
constexpr ScHResult kHrElevationRefused = static_cast<ScHResult>(0x80500000u);
constexpr ScHResult kHrCameraGone = static_cast<ScHResult>(0xC00D3EA2u);
constexpr ScHResult kHrCameraInUse = static_cast<ScHResult>(0xC00D3704u);
constexpr ScHResult kHrAudioDeviceInvalidated = static_cast<ScHResult>(0x88890004u);
constexpr ScHResult kHrNotFound = static_cast<ScHResult>(0x80070490u);
constexpr ScHResult kHrPlayerOpenFailed = static_cast<ScHResult>(0x8876086Au);

// Result of the virtual speaker installation that asks for a computer restart.
constexpr int kVadResultRebootNeeded = 2;

// ---------------------------------------------------------------------------
// Ids and enums
// ---------------------------------------------------------------------------

// Output format of recordings, players, trims and thumbnails.
enum MediaFormatId : std::int32_t {
    MediaFormat_None = 0,
    MediaFormat_Mp4 = 1,
    MediaFormat_Mov = 2,
    MediaFormat_F4v = 3,
    MediaFormat_Wmv = 4,
    MediaFormat_Ts = 5,
    MediaFormat_Webm = 6,
    MediaFormat_M4a = 7,
    MediaFormat_Opus = 8,
    MediaFormat_Mp3 = 9,
    MediaFormat_Wma = 10,
    MediaFormat_Aac = 11,
    MediaFormat_Flac = 12,
    MediaFormat_Wav = 13,
    MediaFormat_Gif = 14,
    MediaFormat_Mkv = 15,
};

enum VideoCodecType : std::int32_t {
    VideoCodec_None = 0,
    VideoCodec_H264 = 1,
    VideoCodec_Hevc = 2,
    VideoCodec_Mpeg2 = 3,
    VideoCodec_Av1 = 4,
    VideoCodec_Wmv = 5,
    VideoCodec_Gif = 6,
};

enum AudioCodecType : std::int32_t {
    AudioCodec_Default = 0, // the engine's default for the format
    AudioCodec_Aac = 1,
    AudioCodec_Wma = 2,
    AudioCodec_Mp3 = 4,
    AudioCodec_Opus = 5,
    AudioCodec_Flac = 6,
    AudioCodec_Pcm16 = 7,
    AudioCodec_PcmFloat32 = 8,
};

enum ImageFormatId : std::int32_t {
    ImageFormat_Png = 0,
    ImageFormat_Jpg = 1,
    ImageFormat_Bmp = 2,
    ImageFormat_Gif = 3,
    ImageFormat_Tiff = 4,
};

// Drawing tools of a canvas (10 is not used).
enum CanvasShape : std::int32_t {
    CanvasShape_None = 0,
    CanvasShape_Select = 1,
    CanvasShape_Rectangle = 2,
    CanvasShape_Ellipse = 3,
    CanvasShape_Arrow = 4,
    CanvasShape_Pencil = 5,
    CanvasShape_Line = 6,
    CanvasShape_Airbrush = 7,
    CanvasShape_Number = 8,
    CanvasShape_Text = 9,
    CanvasShape_Eraser = 11,
    CanvasShape_EraserBox = 12,
    CanvasShape_Blur = 13,
    CanvasShape_BlurBox = 14,
    CanvasShape_Image = 15,
    CanvasShape_Whiteboard = 16,
};

// VideoOption::source.
enum CaptureSource : std::int32_t {
    CaptureSource_Unset = 0,
    CaptureSource_Screen = 1, // screen or region
    CaptureSource_Window = 2,
    CaptureSource_Camera = 3,
    CaptureSource_Phone = 4,
};

// MouseOption::regionMode.
enum RegionMode : std::int32_t {
    RegionMode_Fixed = 0,
    RegionMode_FollowMouse = 1,
    RegionMode_AroundMouse = 2,
};

// Codes of CRecoderCallback::OnError.
enum RecorderError : std::int32_t {
    RecorderError_Exception = 0,
    RecorderError_Unknown = 1,
    RecorderError_EncodeFailed = 2,
    RecorderError_WriteFailed = 3,
    RecorderError_WindowLost = 4, // locked window minimised or closed
    RecorderError_SoundDeviceChanged = 5, // sound device changed or lost
    RecorderError_SoundDeviceUnstable = 6, // sound device disconnected or unstable
};

// Device numbers of the recorder's audio callbacks and of the meters.
enum AudioDeviceKind : std::int32_t {
    AudioDevice_SystemSound = 0,
    AudioDevice_Microphone = 1,
};

// Codes of CImageCapture::GetScrollTarget / GetSelectInfo.
enum SelectInfoCode : std::int32_t {
    SelectInfo_Ok = 0,
    SelectInfo_TooSmall = 1,
    SelectInfo_SeveralWindows = 2,
    SelectInfo_Blank = 3,
};

// Codes of CScreenshotWholeCallback::OnCompleted.
enum ScrollShotResult : std::int32_t {
    ScrollShot_RecognitionFailed = 1,
    ScrollShot_BlankArea = 2,
    ScrollShot_TooHigh = 3, // height over 16,000 pixels
    ScrollShot_Completed = 4,
    ScrollShot_Unknown = 5,
};

// Modes of scCreateMirrorRecorder.
enum MirrorMode : std::int32_t {
    MirrorMode_AirPlay = 1,
    MirrorMode_Android = 3,
};

// ---------------------------------------------------------------------------
// Option blocks handed to the recorders (fixed layout, 32-bit fields)
// ---------------------------------------------------------------------------

struct AudioOption
{
    std::int32_t codecType = 0; // AudioCodecType
    std::int32_t quality = 0;
    std::int32_t systemSound = 0; // record the system sound (0/1)
    std::int32_t microphone = 0; // record the microphone (0/1)
    // Always 0 in the settings. For a phone recording (video source 4 or a
    // sound-only recording while a phone is mirrored), the phone-sound
    // mode: 2 = the system-sound part is the phone's own sound, taken from
    // the mirror receiver (the PC microphone as usual); 0 = system sound as
    // usual (the phone's sound reaches it through the speaker).
    union {
        std::int32_t spare1 = 0;
        std::int32_t phoneSound;
    };
    std::int32_t echoCancel = 0;
    std::int32_t noiseSuppress = 0;
    std::int32_t spare2 = 0;
    std::int32_t spare3 = 0;
    std::int32_t speakerDelayMs = 0;
    std::int32_t micDelayMs = 0;
    std::int32_t sampleRate = 0; // Hz, 0 = engine default
    std::int32_t channels = 0; // 0 = engine default
    std::int32_t cbr = 0; // constant bit rate (0/1)
    std::int32_t bitRate = 0; // bit/s
};
static_assert(sizeof(AudioOption) == 60, "AudioOption is fifteen int32");
static_assert(offsetof(AudioOption, echoCancel) == 20, "AudioOption layout");
static_assert(offsetof(AudioOption, speakerDelayMs) == 36, "AudioOption layout");
static_assert(offsetof(AudioOption, bitRate) == 56, "AudioOption layout");

struct VideoOption
{
    std::int32_t source = 0; // CaptureSource
    std::int32_t reserved0 = 0; // alignment of the handle
    ScWindow window = 0; // captured window, 0 = none
    ScRect area; // recording area, capture-display coordinates
    ScRect windowRect; // captured window's rectangle
    std::int32_t codecType = 0; // VideoCodecType
    std::int32_t frameRate = 0;
    std::int32_t quality = 0; // 1..6
    // Always 0 in the settings; the picture width and height for webcam and
    // phone sources, filled by their callers.
    union {
        std::int32_t spare1 = 0;
        std::int32_t width;
    };
    union {
        std::int32_t spare2 = 0;
        std::int32_t height;
    };
    std::int32_t cfr = 0; // constant frame rate (0/1)
    std::int32_t cbr = 0; // constant bit rate (0/1)
    std::int32_t bitRate = 0; // bit/s
};
static_assert(sizeof(VideoOption) == 80, "VideoOption is 80 bytes");
static_assert(offsetof(VideoOption, window) == 8, "VideoOption layout");
static_assert(offsetof(VideoOption, area) == 16, "VideoOption layout");
static_assert(offsetof(VideoOption, windowRect) == 32, "VideoOption layout");
static_assert(offsetof(VideoOption, codecType) == 48, "VideoOption layout");
static_assert(offsetof(VideoOption, quality) == 56, "VideoOption layout");
static_assert(offsetof(VideoOption, spare1) == 60, "VideoOption layout");
static_assert(offsetof(VideoOption, spare2) == 64, "VideoOption layout");
static_assert(offsetof(VideoOption, cfr) == 68, "VideoOption layout");
static_assert(offsetof(VideoOption, bitRate) == 76, "VideoOption layout");

struct MouseOption
{
    std::int32_t recordCursor = 0; // 0/1
    std::int32_t highlight = 0; // 0/1
    std::int32_t clickEffect = 0; // 0/1
    std::int32_t regionMode = 0; // RegionMode
};
static_assert(sizeof(MouseOption) == 16, "MouseOption is four int32");

// ---------------------------------------------------------------------------
// Records filled by the engine
// ---------------------------------------------------------------------------

// A finished segment (CNextSegmentCallback::OnPreSegmentCompleted).
struct NextSegmentInfo
{
    char16_t fileName[kScFilePathLen] = {};
    std::int32_t errorCode = 0; // 0 = saved
    std::int32_t reserved0 = 0;
    std::int64_t fileSize = 0; // bytes
    std::int64_t duration = 0; // seconds
};
static_assert(sizeof(NextSegmentInfo) == 544, "NextSegmentInfo is 544 bytes");
static_assert(offsetof(NextSegmentInfo, errorCode) == 520, "NextSegmentInfo layout");
static_assert(offsetof(NextSegmentInfo, fileSize) == 528, "NextSegmentInfo layout");
static_assert(offsetof(NextSegmentInfo, duration) == 536, "NextSegmentInfo layout");

// Progress of a running recording; both counters restart after NextSegment.
struct RecordResultInfo
{
    std::int32_t seconds = 0; // recorded, pauses excluded
    std::int64_t bytes = 0; // written so far
};

// What scGetMediaFileInfo reports about a finished file.
struct MediaFileInfo
{
    std::int64_t duration = 0; // seconds
};

struct AudioDeviceInfo
{
    char16_t name[kScNameLen] = {};
    char16_t id[kScNameLen] = {}; // what device selection and the stored choice use
};
static_assert(sizeof(AudioDeviceInfo) == 1024, "AudioDeviceInfo is 1024 bytes");
static_assert(offsetof(AudioDeviceInfo, id) == 512, "AudioDeviceInfo layout");

struct CameraDeviceInfo
{
    char16_t name[kScNameLen] = {};
    char16_t id[kScNameLen] = {};
    std::uint8_t reserved[1536] = {}; // the engine's own, carried along unread
};
static_assert(sizeof(CameraDeviceInfo) == 2560, "CameraDeviceInfo is 2560 bytes");
static_assert(offsetof(CameraDeviceInfo, id) == 512, "CameraDeviceInfo layout");

// Prefix of DisplayInfo::deviceName, which the program strips for display.
constexpr char16_t kScDisplayDevicePrefix[] = u"\\\\.\\";

struct DisplayInfo
{
    char16_t name[kScNameLen] = {};
    ScRect monitor; // desktop coordinates, right/bottom exclusive
    ScRect work; // work area, same form
    char16_t deviceName[kScNameLen] = {}; // begins with "\\.\"
};
static_assert(offsetof(DisplayInfo, monitor) == 512, "DisplayInfo layout");
static_assert(offsetof(DisplayInfo, work) == 528, "DisplayInfo layout");
static_assert(offsetof(DisplayInfo, deviceName) == 544, "DisplayInfo layout");

// The 28-byte selection record of CImageCapture::GetScrollTarget (also
// called GetSelectInfo), handed on unchanged to scCreateScrollCapture.
#pragma pack(push, 4)
struct ScrollTarget
{
    std::uint64_t target = 0; // the engine's own value (the picked window)
    std::uint32_t displayIndex = 0; // display of the selection
    ScRect rect; // selection, display-local
};
#pragma pack(pop)
static_assert(sizeof(ScrollTarget) == 28, "selection record is 28 bytes");
static_assert(offsetof(ScrollTarget, displayIndex) == 8, "selection record layout");
static_assert(offsetof(ScrollTarget, rect) == 12, "selection record layout");

// Drop shadow of a drawn object.
struct ShapeShadow
{
    std::int32_t enabled = 0; // 0/1
    std::int32_t blur = 0;
    ScColor color = 0;
    std::int32_t offsetX = 0;
    std::int32_t offsetY = 0;
};
static_assert(sizeof(ShapeShadow) == 20, "ShapeShadow is 20 bytes");

// Mix format of the default speaker (laid out as a WAVEFORMATEXTENSIBLE);
// the number of bits set in channelMask is the speaker's channel count.
struct RenderMixFormat
{
    std::uint16_t formatTag = 0;
    std::uint16_t channels = 0;
    std::uint32_t samplesPerSec = 0;
    std::uint32_t avgBytesPerSec = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
    std::uint16_t extraSize = 0;
    std::uint16_t validBitsPerSample = 0;
    std::uint32_t channelMask = 0;
    std::uint8_t subFormat[16] = {};
};
static_assert(sizeof(RenderMixFormat) == 40, "mix format is 40 bytes");
static_assert(offsetof(RenderMixFormat, channelMask) == 20, "mix format layout");

// The output size of scCreateMirrorRecorder: width in the low 32 bits,
// height in the high 32 bits.
constexpr std::uint64_t scMirrorOutputSize(std::uint32_t width, std::uint32_t height)
{
    return static_cast<std::uint64_t>(width) | (static_cast<std::uint64_t>(height) << 32);
}
