#pragma once

// Webcams: the V4L2 devices (/dev/video*) that capture video, and the test
// pattern camera when it is asked for (camera/TestPatternCamera.h). Several nodes
// of one camera (metadata nodes) are skipped, since they cannot capture.

#include "engine/EngineTypes.h"

#include <string>
#include <vector>

namespace delmorra {

struct CameraDevice
{
    std::string path; // the device node to open, e.g. /dev/video0
    std::string id; // stable identifier: the /dev/v4l/by-id link when there is one
    std::string name; // the driver's card name
};

// The cameras in /dev (devDir for tests), sorted by node number.
std::vector<CameraDevice> listCameras(const std::string &devDir = "/dev");

CameraDeviceInfo toCameraDeviceInfo(const CameraDevice &camera);

} // namespace delmorra
