// Options for the recordings started afterwards.

#include "engine/EngineApi.h"

#include "EngineLog.h"
#include "EngineOptions.h"
#include "EngineText.h"
#include "HardwareEncoderProbe.h"

using namespace delmorra;

// Stored unchecked; RecorderSetup::videoConfig turns hardware encoding on for the value 2 and
// leaves it off for every other number.
void scSetVideoEncoderType(int type)
{
    updateEngineOptions([type](EngineOptions &o) { o.videoEncoderType = type; });
}

void scSetUse10Bit(bool use)
{
    updateEngineOptions([use](EngineOptions &o) { o.use10Bit = use; });
}

// Zero or a negative number is stored as it is and replaced by 5 seconds when a video recording is
// configured.
void scSetKeyFrameInterval(int seconds)
{
    updateEngineOptions([seconds](EngineOptions &o) { o.keyFrameIntervalSeconds = seconds; });
}

void scSetRecordingFrameColors(ScColor line, ScColor fill)
{
    updateEngineOptions([=](EngineOptions &o) {
        o.recordingFrameLine = line;
        o.recordingFrameFill = fill;
    });
}

void scSetPausedFrameColors(ScColor line, ScColor fill)
{
    updateEngineOptions([=](EngineOptions &o) {
        o.pausedFrameLine = line;
        o.pausedFrameFill = fill;
    });
}

void scShowMouseClickStatus(bool show)
{
    updateEngineOptions([show](EngineOptions &o) { o.showMouseClicks = show; });
}

void scShowKeystrokes(bool show)
{
    updateEngineOptions([show](EngineOptions &o) { o.showKeystrokes = show; });
}

void scSetKeystrokeSize(int size)
{
    updateEngineOptions([size](EngineOptions &o) { o.keystrokeSize = size; });
}

void scSetKeystrokeVerticalPosition(int position)
{
    updateEngineOptions([position](EngineOptions &o) { o.keystrokeVertical = position; });
}

void scSetKeystrokeHorizontalPosition(int position)
{
    updateEngineOptions([position](EngineOptions &o) { o.keystrokeHorizontal = position; });
}

// The value 0 counts as never set: applyPointer then leaves the default colour in place, so
// passing 0 undoes an earlier choice. The click colour follows the same rule.
void scSetMouseHighlightColor(ScColor color)
{
    updateEngineOptions([color](EngineOptions &o) { o.mouseHighlightColor = color; });
}

void scSetMouseClickColor(ScColor color)
{
    updateEngineOptions([color](EngineOptions &o) { o.mouseClickColor = color; });
}

void scSetLeftClickSound(const char16_t *path)
{
    const std::u16string text = engineText(path, kScFilePathLen);
    // The text is captured by reference, which holds only as long as updateEngineOptions runs the
    // function before it returns.
    updateEngineOptions([&text](EngineOptions &o) { o.leftClickSound = text; });
}

void scSetRightClickSound(const char16_t *path)
{
    const std::u16string text = engineText(path, kScFilePathLen);
    updateEngineOptions([&text](EngineOptions &o) { o.rightClickSound = text; });
}

void scSetWatermark(const char16_t *path, int x, int y, int width, int height)
{
    const std::u16string text = engineText(path, kScFilePathLen);
    engineLog(
        "scSetWatermark \"%s\" %d,%d %dx%d", engineUtf8(path, kScFilePathLen).c_str(), x, y, width, height);
    updateEngineOptions([&](EngineOptions &o) {
        o.watermarkPath = text;
        // The rectangle is kept as edges, not as a size: 10,20 with 100x50 becomes 10,20,110,70.
        // An empty path resets it as well, so no placement of an earlier watermark stays behind.
        // Path and rectangle change in the same update because videoConfig hands both to the
        // loader together.
        o.watermarkRect = text.empty() ? ScRect() : ScRect{x, y, x + width, y + height};
    });
}

// Answers 1 or 0 for H.264 and HEVC only; any other codec number maps to AV_CODEC_ID_NONE.
int scIsHardwareEncoderAvailable(int codec)
{
    // The graphics card's encoder through VA-API, where a render node is.
    const AVCodecID id = codec == VideoCodec_H264 ? AV_CODEC_ID_H264
        : codec == VideoCodec_Hevc                ? AV_CODEC_ID_HEVC
                                                  : AV_CODEC_ID_NONE;
    // The test for AV_CODEC_ID_NONE comes first, so an unsupported codec gives 0 without the probe
    // being called.
    return id != AV_CODEC_ID_NONE && HardwareEncoderProbe::available(id) ? 1 : 0;
}
