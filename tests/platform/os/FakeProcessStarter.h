/*
 * Answers process-start requests in tests without running anything: both methods append to one
 * list in call order, and bResult, set beforehand, decides the return value and the number handed
 * back.
 */
#pragma once

#include "os/ProcessStarter.h"

#include <QStringList>

// Records what would have been started instead of starting it; answers bResult.
class FakeProcessStarter : public ProcessStarter
{
public:
    struct Start
    {
        QString strProgram;
        QStringList lstArguments;
        bool bWaited = false;
    };

    bool startDetached(const QString &strProgram, const QStringList &lstArguments,
        const QString & = QString(), qint64 *pPid = nullptr) override
    {
        // The pid is optional. 4242 is handed back when bResult is true, 0 otherwise.
        if (pPid)
            *pPid = bResult ? 4242 : 0;
        lstStarts.append({strProgram, lstArguments, false});
        return bResult;
    }
    bool runAndWait(
        const QString &strProgram, const QStringList &lstArguments, int *pExitCode = nullptr) override
    {
        if (pExitCode)
            *pExitCode = bResult ? 0 : -1;
        lstStarts.append({strProgram, lstArguments, true});
        return bResult;
    }

    QList<Start> lstStarts;
    bool bResult = true;
};
