// Displays: the X server's RandR monitors.

#include "engine/EngineApi.h"

#include "DisplayRegistry.h"
#include "EngineLog.h"

using namespace delmorra;

int scGetDisplayCount()
{
    return DisplayRegistry::instance().count();
}

// Null when the index is out of range. The record belongs to the registry, so the caller must not
// free it.
const DisplayInfo *scGetDisplayInfo(int index)
{
    return DisplayRegistry::instance().info(index);
}

void scSetCaptureDisplay(int index)
{
    // Logs the index as requested, before the registry may replace it with 0.
    engineLog("scSetCaptureDisplay %d", index);
    DisplayRegistry::instance().setCaptureIndex(index);
}

int scGetCaptureDisplayIndex()
{
    return DisplayRegistry::instance().captureIndex();
}

const DisplayInfo *scGetCaptureDisplayInfo()
{
    return DisplayRegistry::instance().captureInfo();
}
