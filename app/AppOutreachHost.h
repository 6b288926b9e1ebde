#pragma once

#include "outreach/OutreachHost.h"

// The program's answers to the recommendations: its logs folder, download
// function, elevated start and usage statistics. Installed by the start-up.
class AppOutreachHost : public OutreachHost
{
public:
    QString logFolder() override;
    bool is64BitSystem() override;
    int downloadFile(const QString &strFile, const QString &strUrl, DownloadProgressCallback progress, void *pUser,
        int *pTransferResult) override;
    bool startProgram(const QString &strFile, const QStringList &lstArguments, bool bWait, bool bRunAs) override;
    void sendEvent(int nType, const QString &strCategory, const QString &strAction, const QString &strLabel,
        int nValue) override;
};
