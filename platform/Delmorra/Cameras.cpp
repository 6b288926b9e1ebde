// Webcams: the V4L2 capture devices.

#include "engine/EngineApi.h"

#include "CameraList.h"
#include "EngineLog.h"
#include "EngineText.h"

using namespace delmorra;

int scGetCameraCount()
{
    return int(listCameras().size());
}

CameraDeviceInfo scGetCameraInfo(int index)
{
    const std::vector<CameraDevice> cameras = listCameras();
    if (index < 0 || index >= int(cameras.size()))
        return CameraDeviceInfo();
    return toCameraDeviceInfo(cameras[size_t(index)]);
}

EngineObjectPtr<CCameraWindow> scCreateCameraWindow(CCameraCallback *callback,
    const char16_t deviceId[kScNameLen], int width, int height, int flipType, const ScRect *windowRect,
    const char16_t productName[kScNameLen], int denoiseLevel)
{
    engineLog("scCreateCameraWindow \"%s\" %dx%d: not available", engineUtf8(deviceId, kScNameLen).c_str(),
        width, height);
    return {};
}
