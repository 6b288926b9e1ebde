#pragma once

// What a V4L2 camera node offers: the pixel format the engine reads it in
// (MJPEG where the camera has it, else YUYV) and that format's frame sizes,
// and the engine's codes for the system's errors.

#include "engine/EngineTypes.h"

#include <string>
#include <vector>

namespace delmorra {

struct CameraFormats
{
    std::string inputFormat; // libavdevice's name: "mjpeg" or "yuyv422"; empty when neither
    std::vector<ScSize> sizes; // no zero side, no duplicate, largest first
    ScSize current; // the size the device is set to now (its default)
    int error = 0; // errno of the failed open or query, 0 when read
};

CameraFormats readCameraFormats(const std::string &path);

// The sizes of one format's VIDIOC_ENUM_FRAMESIZES answers: discrete sizes
// as they are, a stepwise range as the common sizes inside it.
std::vector<ScSize> stepwiseSizes(ScSize min, ScSize max, ScSize step);
// Sorted largest first, without zero sides or duplicates.
std::vector<ScSize> cleanSizes(std::vector<ScSize> sizes);

// The code a camera failure is reported with: no permission 0x80070005,
// busy 0xC00D3704, device gone 0xC00D3EA2, anything else 0x80004005.
ScHResult cameraErrorCode(int error);

} // namespace delmorra
