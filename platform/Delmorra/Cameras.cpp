// Webcams: the V4L2 capture devices, and their windows.

#include "engine/EngineApi.h"

#include "CameraList.h"
#include "EngineText.h"
#include "camera/CameraWindow.h"

using namespace delmorra;

// The devices are listed afresh on each call, so a count can be outdated by the time an index
// below it is used.
int scGetCameraCount()
{
    return int(listCameras().size());
}

CameraDeviceInfo scGetCameraInfo(int index)
{
    const std::vector<CameraDevice> cameras = listCameras();
    // An index left over from an earlier, longer list gets an empty description instead of a read
    // past the end.
    if (index < 0 || index >= int(cameras.size()))
        return CameraDeviceInfo();
    return toCameraDeviceInfo(cameras[size_t(index)]);
}

EngineObjectPtr<CCameraWindow> scCreateCameraWindow(CCameraCallback *callback,
    const char16_t deviceId[kScNameLen], int width, int height, int flipType, const ScRect *windowRect,
    const char16_t productName[kScNameLen], int denoiseLevel)
{
    (void)productName;
    return CameraWindow::create(
        callback, engineUtf8(deviceId, kScNameLen), width, height, flipType, windowRect, denoiseLevel);
}
