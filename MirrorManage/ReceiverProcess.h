#pragma once

#include <QProcess>

// A receiver program run as our child: it ends when the thread that started
// it ends (the program's end included), and stop() ends it even when it
// ignores SIGTERM, so none outlives its window.
class ReceiverProcess : public QProcess
{
public:
    explicit ReceiverProcess(QObject *parent = nullptr);
    // SIGTERM, then SIGKILL after nGraceMs; waits for the end.
    void stop(int nGraceMs);

protected:
    void setupChildProcess() override;
};
