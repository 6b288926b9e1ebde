#include "preferences/OptionMenuManage.h"

#include "Utility/Log.h"
#include "os/PowerControl.h"

bool OptionMenuManage::powerOff()
{
    const bool bDone = PowerControl::instance()->powerOff();
    Log("OptionMenuManage", 1, "power off requested: %d", bDone ? 1 : 0);
    return bDone;
}
