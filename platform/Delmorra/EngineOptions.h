#pragma once

// Options that the program sets on the engine ahead of the recordings,
// screenshots and overlays that use them. Every setter of EngineApi.h that
// has no immediate effect stores its value here; the capture side reads a
// consistent copy when it starts.

#include "engine/EngineTypes.h"

#include <functional>
#include <set>
#include <string>

namespace delmorra {

struct EngineOptions
{
    // 0 automatic, 1 shared memory, 2 plain image reads, 3 window pictures.
    int captureMethod = 0;
    int videoEncoderType = 1; // 1 software, 2 graphics card
    bool use10Bit = false;
    int keyFrameIntervalSeconds = 0;
    ScColor recordingFrameLine = 0, recordingFrameFill = 0;
    ScColor pausedFrameLine = 0, pausedFrameFill = 0;
    bool showMouseClicks = false;
    bool showKeystrokes = false;
    int keystrokeSize = 0;
    int keystrokeVertical = 0; // -1 top, 0 middle, 1 bottom
    int keystrokeHorizontal = 0; // -1 left, 0 centre, 1 right
    ScColor mouseHighlightColor = 0;
    ScColor mouseClickColor = 0;
    std::u16string leftClickSound; // empty = no sound
    std::u16string rightClickSound; // empty = no sound
    std::u16string watermarkPath; // empty = no watermark
    ScRect watermarkRect; // frame pixels: x, y, x + width, y + height

    int systemSoundVolume = 100;
    int microphoneVolume = 100;
    int microphonePitch = 0;

    bool excludeOwnWindows = false;
    std::set<ScWindow> includedWindows; // own windows let into recordings
    std::set<ScWindow> excludedWindows;

    ScColor selectionBoxLine = 0, selectionBoxFill = 0;
    ScColor selectionAnchor1 = 0, selectionAnchor2 = 0;
    ScColor selectionCorner = 0;
    std::u16string selectionSizeLabelFormat;
    ScColor windowCropBackground = 0;
    ScColor scrollCaptureBack = 0, scrollCaptureCrossLine = 0, scrollCaptureBoxLine = 0;
    ScColor menuCaptureBack = 0, menuCaptureBoxLine = 0;
};

// A copy of the current options.
EngineOptions engineOptions();

// Changes the options under the lock.
void updateEngineOptions(const std::function<void(EngineOptions &)> &change);

// Back to the defaults (scUninit).
void resetEngineOptions();

} // namespace delmorra
