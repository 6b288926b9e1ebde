/*
 * Decides who answers the device questions and supplies the engine-backed default answers. Callers
 * go through instance(), which prefers the object given to setInstance and otherwise builds one
 * engine-backed object when first needed. The display and webcam methods ask the engine afresh on
 * each call and keep nothing.
 */
#include "settings/DeviceQueries.h"

#include "engine/EngineApi.h"

#include "settings/EngineDeviceQueries.h"

namespace {
DeviceQueries *g_pInstalled = nullptr;
}

DeviceQueries *DeviceQueries::instance()
{
    if (g_pInstalled)
        return g_pInstalled;
    // Built once and never deleted, so pointers to it stay valid until the process ends.
    static EngineDeviceQueries *fallback = new EngineDeviceQueries;
    return fallback;
}

void DeviceQueries::setInstance(DeviceQueries *pQueries)
{
    // Callers that kept an earlier instance() result go on using it.
    g_pInstalled = pQueries;
}

QRect DeviceQueries::getDisplaySizeRect(int index)
{
    const DisplayInfo *info = scGetDisplayInfo(index);
    if (!info)
        return QRect(0, 0, 1280, 720);
    return QRect(0, 0, info->monitor.width(), info->monitor.height());
}

void DeviceQueries::getCurDisplayRect(QRect &rcOut)
{
    const DisplayInfo *info = scGetCaptureDisplayInfo();
    if (!info) {
        rcOut = QRect(0, 0, 1280, 720);
        return;
    }
    rcOut = QRect(info->monitor.left, info->monitor.top, info->monitor.width(), info->monitor.height());
}

ScRect DeviceQueries::getCurDisplayNativeRect()
{
    const DisplayInfo *info = scGetCaptureDisplayInfo();
    return info ? info->monitor : ScRect();
}

QList<CameraDeviceInfo> DeviceQueries::getCameraList()
{
    QList<CameraDeviceInfo> cameras;
    const int count = scGetCameraCount();
    for (int i = 0; i < count; ++i)
        cameras.append(scGetCameraInfo(i));
    return cameras;
}
