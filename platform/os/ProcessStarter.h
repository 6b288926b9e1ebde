#pragma once

#include <QString>
#include <QStringList>

// Starts other programs with an argument list (never a shell string), for
// example the program itself again after a restart request.
//
// Virtual so that a test can install a stand-in with setInstance() and see
// what would have been started.
class ProcessStarter
{
public:
    virtual ~ProcessStarter() = default;

    static ProcessStarter *instance();
    static void setInstance(ProcessStarter *pStarter);

    // Starts the program on its own (it outlives us). False when it could not
    // be started, for whatever reason.
    virtual bool startDetached(const QString &strProgram, const QStringList &lstArguments,
        const QString &strWorkingDir = QString(), qint64 *pPid = nullptr);

    // Runs the program and waits for it to end. False when it could not be
    // started or did not end normally (crashed, killed); its exit code is
    // handed back.
    virtual bool runAndWait(
        const QString &strProgram, const QStringList &lstArguments, int *pExitCode = nullptr);

protected:
    ProcessStarter() = default;
};
