#pragma once

#include <QProcess>

// A helper program run as our child: it gets nDeathSignal when the thread
// that started it ends (the program's end included), and stop() ends it
// even when it ignores SIGTERM, so none outlives what started it.
class JdChildProcess : public QProcess
{
public:
    explicit JdChildProcess(int nDeathSignal, QObject *parent = nullptr);
    // SIGTERM, then SIGKILL after nGraceMs; waits for the end.
    void stop(int nGraceMs);

protected:
    void setupChildProcess() override;

private:
    const int m_nDeathSignal;
    const qint64 m_nParentPid;
};
