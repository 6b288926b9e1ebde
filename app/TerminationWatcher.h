#pragma once

#include <QObject>

class QSocketNotifier;

// Ends the event loop when the session or the user asks the process to end
// (SIGTERM, SIGINT, SIGHUP), so that the normal teardown runs.
class TerminationWatcher : public QObject
{
    Q_OBJECT
public:
    explicit TerminationWatcher(QObject *parent = nullptr);
    ~TerminationWatcher() override;

    // An end was asked for (the event loop may not have been running then).
    bool isRequested() const { return m_bRequested; }

private slots:
    void onSignalArrived();

private:
    static void handleSignal(int signalNumber);
    static int s_fds[2];
    QSocketNotifier *m_pNotifier = nullptr;
    bool m_bRequested = false;
};
