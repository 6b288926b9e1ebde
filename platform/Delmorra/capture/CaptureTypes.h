#pragma once

#include "PulseDevices.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace capture {

// Output format ids as the program stores and passes them.
enum FormatId {
    FormatNone = 0,
    FormatMp4 = 1,
    FormatMov = 2,
    FormatF4v = 3,
    FormatWmv = 4,
    FormatTs = 5,
    FormatWebm = 6,
    FormatM4a = 7,
    FormatOpus = 8,
    FormatMp3 = 9,
    FormatWma = 10,
    FormatAac = 11,
    FormatFlac = 12,
    FormatWav = 13,
    FormatGif = 14,
    FormatMkv = 15,
};

enum VideoCodecId {
    VCodecH264 = 1,
    VCodecHevc = 2,
    VCodecMpeg2 = 3,
    VCodecAv1 = 4,
    VCodecWmv = 5,
    VCodecGif = 6
};

enum AudioCodecId {
    ACodecDefault = 0,
    ACodecAac = 1,
    ACodecWma = 2,
    ACodecAc3 = 3,
    ACodecMp3 = 4,
    ACodecOpus = 5,
    ACodecFlac = 6,
    ACodecPcm16 = 7,
    ACodecPcmFloat = 8,
};

// Error codes reported to the recorder's owner.
enum SessionError {
    ErrException = 0,
    ErrUnknown = 1,
    ErrEncode = 2,
    ErrWrite = 3,
    ErrWindowGone = 4,
    ErrSoundDeviceChanged = 5,
    ErrSoundDeviceLost = 6,
};

enum VideoSourceKind { SourceScreen = 1, SourceWindow = 2 };

// How the X screen is read.
enum CaptureMethod {
    // Shared memory where the server offers it, else plain reads.
    CaptureAuto = 0,
    // Plain image reads (GetImage) through the X connection: slower, works
    // with every server, also a remote one.
    CaptureGetImage = 1,
    // Shared-memory reads (MIT-SHM): the server writes into our memory.
    CaptureShm = 2,
    // Window pictures kept by the server (Composite): a window recording
    // shows its window even where others cover it; a screen area is read
    // like CaptureAuto.
    CaptureComposite = 3,
};

// A rectangle in X root-window coordinates.
struct AreaRect
{
    int x = 0, y = 0, nWidth = 0, nHeight = 0;

    bool contains(int px, int py) const { return px >= x && py >= y && px < x + nWidth && py < y + nHeight; }
    bool operator==(const AreaRect &o) const
    {
        return x == o.x && y == o.y && nWidth == o.nWidth && nHeight == o.nHeight;
    }
    bool operator!=(const AreaRect &o) const { return !(*this == o); }
};

// How a picture shows the screen: the source rectangle stretched over the
// whole picture of nWidth x nHeight.
struct FrameMapping
{
    AreaRect source;
    int nWidth = 0, nHeight = 0;

    int toFrameX(int px) const
    {
        return source.nWidth > 0 ? int((int64_t(px - source.x) * nWidth) / source.nWidth) : 0;
    }
    int toFrameY(int py) const
    {
        return source.nHeight > 0 ? int((int64_t(py - source.y) * nHeight) / source.nHeight) : 0;
    }
};

// How a recorded area follows the pointer.
enum FollowMode { FollowFixed = 0, FollowPointer = 1, FollowCentred = 2 };

// What a screen recording draws about the pointer into each picture, and
// how its area follows the pointer.
struct PointerSettings
{
    bool bHighlight = false; // a soft disc under the pointer
    bool bClickRings = false; // a short expanding ring at each button press
    int nFollowMode = FollowFixed;
    uint32_t nHighlightColor = 0xffffff00; // 0xAARRGGBB
    uint32_t nClickColor = 0xffff0000;
    // The monitors of the screen; empty = the whole screen is one.
    std::vector<AreaRect> vecMonitors;
};

// Windows that no picture may show: the user's excluded windows and the
// engine's own (a drawing canvas, say), given by X window id (a client window
// or its frame), and, when asked, every window of this process except those
// let in. Read again for every picture, so a change shows at once.
struct HiddenWindows
{
    std::vector<uint64_t> vecWindows;
    bool bOwnProcess = false;
    std::vector<uint64_t> vecLetIn;

    bool empty() const { return vecWindows.empty() && !bOwnProcess; }
};
using HiddenWindowsFn = std::function<HiddenWindows()>;

// A picture blended into every frame of a recording: premultiplied BGRA
// pixels (nWidth x nHeight, 4 bytes each, rows packed) whose top-left lies
// at (x, y) of the frame. Made once before the recording starts.
struct WatermarkPicture
{
    int x = 0, y = 0, nWidth = 0, nHeight = 0;
    std::vector<uint8_t> vecPixels;
};

struct VideoSettings
{
    int nSource = SourceScreen;
    uint64_t nWindow = 0;
    // Area in X root-window coordinates; for a window source x/y are only the
    // starting place, the size stays.
    int x = 0, y = 0, nWidth = 0, nHeight = 0;
    int nCodec = VCodecH264;
    int nFps = 30;
    int nQuality = 4; // 2 low, 3 normal, 4 high, 6 very high, 5 bit rate
    bool bCbr = false;
    int nBitRate = 8000000;
    // Constant frame rate: a slot without a new picture repeats the last one.
    bool bCfr = false;
    int nKeyIntervalSec = 2;
    bool bCursor = true;
    // 10-bit pictures (Main 10); HEVC and AV1 only, other codecs stay 8-bit.
    bool bTenBit = false;
    int nCaptureMethod = CaptureAuto;
    // Encode on the graphics card (VA-API) where a render node is there,
    // else in software.
    bool bHardware = false;
    // Where the render nodes are looked for (tests put in another folder).
    std::string strRenderNodes = "/dev/dri";
    // Encoder tuning; empty / negative / 0 = chosen from the picture rate.
    std::string strPreset;
    int nCrf = -1;
    int nThreads = 0;
    PointerSettings pointer;
    // Unset = nothing is hidden.
    HiddenWindowsFn hiddenWindows;
    // Null = no watermark.
    std::shared_ptr<const WatermarkPicture> watermark;
};

struct AudioSettings
{
    int nCodec = ACodecDefault;
    int nQuality = 6;
    bool bSystem = false;
    bool bMic = false;
    int nSampleRate = 0; // 0 = 48000
    int nChannels = 0; // 0 = 2
    bool bCbr = false;
    int nBitRate = 128000;
    int nSystemDelayMs = 0;
    int nMicDelayMs = 0;
    int nMicPitch = 0; // -100..99, hundredths of an octave
    std::string strSinkName; // empty = the default output's monitor
    std::string strSourceName; // empty = the default input
    // Level of each source (device 0 system sound, 1 microphone), read
    // while recording; unset = 1.
    std::function<float(int nDevice)> volume;
    // The sound server's devices as they are known now; unset = asked of
    // the server (a connection of its own, on the creating thread).
    std::function<PulseSnapshot()> devices;
    // Sound files played into the recording at each press of the left or
    // right pointer button (screen recordings); empty = none. With neither
    // device chosen, the recording gets a sound track of the clicks alone.
    std::string strLeftClickSound, strRightClickSound;
};

// Pictures and sound made up by the caller in place of the screen and the
// sound server, at the same clock (tests and the benchmark).
struct SyntheticSources
{
    // Paints the picture of frame slot nPts (BGRX, nStride bytes a row).
    std::function<void(uint8_t *pBgrx, int nStride, int nWidth, int nHeight, int64_t nPts)> paint;
    // Fills nFrames interleaved samples of device nDevice (0 system sound,
    // 1 microphone) at 48 kHz stereo, the first being sample nFirst of it.
    std::function<void(int nDevice, float *pSamples, int nFrames, int64_t nFirst)> sound;
    // The devices whose sound is made up (bit 0 system sound, bit 1
    // microphone); the others come from the sound server.
    unsigned nSoundDevices = 3;
};

struct SessionConfig
{
    int nFormat = FormatMp4;
    std::string strPath;
    bool bVideo = true;
    VideoSettings video;
    AudioSettings audio;
    SyntheticSources synthetic;
};

// What a recording reports, from its own threads.
struct SessionEvents
{
    std::function<void(int nCode)> onError;
    std::function<void()> onFinished; // after Stop has finished the file
    std::function<void()> onWindowMinimized;
    std::function<void()> onWindowRestored;
    std::function<void(int nDevice, float fLevel)> onAudioMeter; // device 0 system, 1 microphone
    // A sound device (0 system sound, 1 microphone) went away; it came back
    // and delivers again.
    std::function<void(int nDevice)> onAudioDisconnected;
    std::function<void(int nDevice)> onAudioReconnected;
    // The default device changed and the recording moves over to it; the new
    // one delivers.
    std::function<void(int nDevice)> onAudioReinitialize;
    std::function<void(int nDevice)> onAudioReinitializeOk;
};

// One finished segment.
struct SegmentResult
{
    std::string strPath;
    int nError = 0;
    int64_t nBytes = 0;
    int64_t nDurationSec = 0;
};

using SegmentDoneFn = std::function<void(const SegmentResult &)>;

} // namespace capture
