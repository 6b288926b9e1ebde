/*
 * Hands each request of the recommendations to the program's helper functions or the statistics
 * object and returns their results unchanged. It keeps no state, so the progress callback, its
 * user pointer and the result pointer go straight through.
 */
#include "app/AppOutreachHost.h"

#include "app/CEIPWrapper.h"
#include "app/Utils.h"

QString AppOutreachHost::logFolder()
{
    return getLogFolder();
}

bool AppOutreachHost::is64BitSystem()
{
    return isSystem64Bit();
}

int AppOutreachHost::downloadFile(const QString &strFile, const QString &strUrl, DownloadProgressCallback progress,
    void *pUser, int *pTransferResult)
{
    // The recommendation feed names no checksum; the worker checks the
    // installer against the one pinned for its product.
    return downloadFileIfChanged(strFile, strUrl, QString(), progress, pUser, pTransferResult);
}

bool AppOutreachHost::startProgram(const QString &strFile, const QStringList &lstArguments, bool bWait, bool bRunAs)
{
    return shellExecuteAsAdmin(strFile, lstArguments, bWait, bRunAs);
}

void AppOutreachHost::sendEvent(
    int nType, const QString &strCategory, const QString &strAction, const QString &strLabel, int nValue)
{
    // Category and value come from the caller here, unlike in the camera and recording hosts.
    CEIPWrapper::instance()->sendEvent(nType, strCategory, strAction, strLabel, nValue);
}
