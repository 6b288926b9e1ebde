#include "settings/DeviceQueries.h"

#include "settings/EngineDeviceQueries.h"

namespace {
DeviceQueries *g_pInstalled = nullptr;
}

DeviceQueries *DeviceQueries::instance()
{
    if (g_pInstalled)
        return g_pInstalled;
    static EngineDeviceQueries *fallback = new EngineDeviceQueries;
    return fallback;
}

void DeviceQueries::setInstance(DeviceQueries *pQueries)
{
    g_pInstalled = pQueries;
}
