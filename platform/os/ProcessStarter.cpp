/*
 * Starts programs through QProcess, either detached or waited for, and logs the outcome. Both ways
 * pass the arguments as a list and give the child the null device as input, so a program that
 * reads its input meets the end at once.
 */
#include "os/ProcessStarter.h"

#include "Utility/Log.h"

#include <QFileInfo>
#include <QProcess>

namespace {
ProcessStarter *g_pInstalled = nullptr;
} // namespace

ProcessStarter *ProcessStarter::instance()
{
    static ProcessStarter real;
    return g_pInstalled ? g_pInstalled : &real;
}

void ProcessStarter::setInstance(ProcessStarter *pStarter)
{
    g_pInstalled = pStarter;
}

bool ProcessStarter::startDetached(
    const QString &strProgram, const QStringList &lstArguments, const QString &strWorkingDir, qint64 *pPid)
{
    if (strProgram.isEmpty())
        return false;
    // Checked beforehand so that the log names the missing folder; an empty folder name means the
    // current one is inherited.
    if (!strWorkingDir.isEmpty() && !QFileInfo(strWorkingDir).isDir()) {
        Log("ProcessStarter", 1, "cannot start %s in the missing folder %s", qUtf8Printable(strProgram),
            qUtf8Printable(strWorkingDir));
        return false;
    }
    QProcess process;
    process.setProgram(strProgram);
    process.setArguments(lstArguments);
    process.setWorkingDirectory(strWorkingDir);
    process.setStandardInputFile(QProcess::nullDevice());
    qint64 nPid = 0;
    const bool bStarted = process.startDetached(&nPid);
    // The caller's pid is 0 after a failed start. The two early returns above leave it untouched.
    if (pPid)
        *pPid = bStarted ? nPid : 0;
    Log("ProcessStarter", 1, "start %s (%d arguments): %s", qUtf8Printable(strProgram),
        int(lstArguments.size()), bStarted ? "started" : "failed");
    return bStarted;
}

bool ProcessStarter::runAndWait(const QString &strProgram, const QStringList &lstArguments, int *pExitCode)
{
    // Stays -1 when the program never starts.
    if (pExitCode)
        *pExitCode = -1;
    if (strProgram.isEmpty())
        return false;
    QProcess process;
    // The child writes straight to this program's own output and error streams.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(strProgram, lstArguments);
    if (!process.waitForStarted(-1)) {
        Log("ProcessStarter", 1, "cannot start %s: %s", qUtf8Printable(strProgram),
            qUtf8Printable(process.errorString()));
        return false;
    }
    // -1 sets no time limit: the calling thread is held until the program ends.
    process.waitForFinished(-1);
    if (pExitCode)
        *pExitCode = process.exitCode();
    // A normal end with a nonzero code still returns true, so callers who care must look at the
    // exit code.
    const bool bNormal = process.exitStatus() == QProcess::NormalExit;
    Log("ProcessStarter", 1, "%s ended: %s, code %d", qUtf8Printable(strProgram),
        bNormal ? "normally" : "crashed", process.exitCode());
    return bNormal;
}
