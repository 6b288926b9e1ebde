#pragma once

#include "os/PowerControl.h"

#include <QStringList>

// Records every power request instead of making it; answers bResult.
class FakePowerControl : public PowerControl
{
public:
    bool powerOff() override { return record("powerOff"); }
    bool reboot() override { return record("reboot"); }
    bool suspend() override { return record("suspend"); }

    QStringList lstCalls;
    bool bResult = true;

private:
    bool record(const char *pszCall)
    {
        lstCalls << pszCall;
        return bResult;
    }
};
