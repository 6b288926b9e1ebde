#pragma once

// Where a camera window's pictures come from: a V4L2 node read through
// libavdevice, or the test pattern. Used on the window's capture thread only.

#include "engine/EngineTypes.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct AVFrame;

namespace delmorra {

class CameraSource
{
public:
    virtual ~CameraSource() = default;

    // The source of a camera's path (TestPatternCamera::kPath or a node).
    // stop ends a wait inside open or read early.
    static std::unique_ptr<CameraSource> create(const std::string &path, const std::atomic<bool> &stop);

    // Opens at size, or at the camera's default for width 0. 0 when open,
    // else the camera's error code (cameraErrorCode).
    virtual ScHResult open(ScSize size) = 0;
    // The next picture into frame (which the caller unreferences), waiting
    // at most about a frame's time more than the camera does; captureUs is
    // when it was taken (CLOCK_MONOTONIC). 0, or the error code; the camera
    // is lost for kHrCameraGone.
    virtual ScHResult read(AVFrame *frame, std::int64_t *captureUs) = 0;
    // The sizes the camera offers (no zero side) and the one it runs at.
    virtual std::vector<ScSize> sizes() const = 0;
    virtual ScSize size() const = 0;

    static std::int64_t nowUs();
};

} // namespace delmorra
