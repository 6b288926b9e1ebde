#pragma once

#include "outreach/DownloadProgressCallback.h"

#include <QString>
#include <QStringList>

// What the recommendations need of the program around them: the logs
// folder, the download function, the elevated start of a program, usage
// statistics and the machine's bitness. The start-up installs the program's
// implementation; tests install their own. Without one installed, this base
// answers from the framework alone: it downloads nothing and starts nothing.
class OutreachHost
{
public:
    virtual ~OutreachHost() = default;

    // The installed host (never null: the quiet base when none is installed).
    static OutreachHost *instance();
    // Installs a host (not owned); nullptr goes back to the quiet base.
    static void setInstance(OutreachHost *pHost);

    virtual QString logFolder();
    virtual bool is64BitSystem();
    // Downloads url into file, resuming a part left by an earlier attempt:
    // 0 done, 1 failed, 2 no disk space. *pTransferResult gets the transfer's
    // own result (CurlDownloader::Result) when a transfer ran, else stays.
    virtual int downloadFile(const QString &strFile, const QString &strUrl, DownloadProgressCallback progress,
        void *pUser, int *pTransferResult);
    // Starts a program (elevated when asked), waiting for it when asked;
    // false whenever it was not started.
    virtual bool startProgram(const QString &strFile, const QStringList &lstArguments, bool bWait, bool bRunAs);
    // Usage statistics: (type, category, action, label, value).
    virtual void sendEvent(
        int nType, const QString &strCategory, const QString &strAction, const QString &strLabel, int nValue);
};
