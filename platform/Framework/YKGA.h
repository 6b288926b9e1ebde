#pragma once

#include <QMutex>
#include <QObject>
#include <QString>

// The framework's usage-statistics service. Events stay on this machine: each
// one is appended as a line to "statistics.log" in the logs folder; nothing is
// ever sent anywhere.
class YKGA : public QObject
{
    Q_OBJECT
public:
    enum CEIPType { Behavior = 0, StartUp = 1, MachineInfo = 2 };

    static YKGA *instance();
    static void release();

    void startService(int mode);
    void startOneceTimeCheck();
    void stopService();
    bool isStarted() const { return m_bStarted; }

    // One event: "time<TAB>type<TAB>category<TAB>action<TAB>label<TAB>value".
    void CEIP(const QString &category, const QString &action, int type, const QString &label, int value);

    QString logFilePath() const;
    // Waits until an event being written (on another thread) is in the
    // file, at most nTimeoutMs; false when the write did not end in time.
    bool waitWritten(int nTimeoutMs);

private:
    YKGA() = default;
    void appendLine(const QString &line);

    QMutex m_mutex;
    bool m_bStarted = false;
    int m_nMode = 0;
};
