#pragma once

#include "app/AppOutreachHost.h"

// The program's outreach host, whose elevated start the test can refuse
// (as a user refusing elevation would).
class RefusingHost : public AppOutreachHost
{
public:
    bool startProgram(const QString &strFile, const QStringList &lstArguments, bool bWait, bool bRunAs) override
    {
        return !bRefuse && AppOutreachHost::startProgram(strFile, lstArguments, bWait, bRunAs);
    }
    bool bRefuse = false;
};
