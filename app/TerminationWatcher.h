#pragma once

#include <QObject>

class QSocketNotifier;
class QWidget;

// Ends the event loop when the session or the user asks the process to end
// (SIGTERM, SIGINT, SIGHUP), so that the normal teardown runs. A modal box
// or menu open at that moment has its own event loop, which would keep the
// program waiting for an answer nobody gives: every box and menu open then,
// and every one opened afterwards, is closed unanswered (as with Escape).
class TerminationWatcher : public QObject
{
    Q_OBJECT
public:
    explicit TerminationWatcher(QObject *parent = nullptr);
    ~TerminationWatcher() override;

    // An end was asked for (the event loop may not have been running then).
    bool isRequested() const { return m_bRequested; }

protected:
    bool eventFilter(QObject *pWatched, QEvent *pEvent) override;

private slots:
    void onSignalArrived();

private:
    static void handleSignal(int signalNumber);
    static void closeUnanswered(QWidget *pWindow);
    static int s_fds[2];
    QSocketNotifier *m_pNotifier = nullptr;
    bool m_bRequested = false;
};
