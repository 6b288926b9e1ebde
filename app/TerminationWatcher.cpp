#include "app/TerminationWatcher.h"

#include "Utility/Log.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

int TerminationWatcher::s_fds[2] = {-1, -1};

TerminationWatcher::TerminationWatcher(QObject *parent)
    : QObject(parent)
{
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, s_fds) != 0)
        return;
    m_pNotifier = new QSocketNotifier(s_fds[1], QSocketNotifier::Read, this);
    connect(m_pNotifier, &QSocketNotifier::activated, this, &TerminationWatcher::onSignalArrived);
    struct sigaction action
    {
    };
    action.sa_handler = &TerminationWatcher::handleSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signalNumber, &action, nullptr);
}

TerminationWatcher::~TerminationWatcher()
{
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP})
        signal(signalNumber, SIG_DFL);
    for (int &fd : s_fds) {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }
}

void TerminationWatcher::handleSignal(int signalNumber)
{
    const char byte = char(signalNumber);
    if (s_fds[0] >= 0) {
        ssize_t written = write(s_fds[0], &byte, 1);
        (void)written;
    }
}

void TerminationWatcher::onSignalArrived()
{
    char byte = 0;
    if (read(s_fds[1], &byte, 1) != 1)
        return;
    Log("MAIN", 1, "end requested by signal %d", int(byte));
    if (!m_bRequested && qobject_cast<QApplication *>(QCoreApplication::instance())) {
        qApp->installEventFilter(this);
        for (QWidget *pWindow : QApplication::topLevelWidgets()) {
            if (pWindow->isVisible())
                closeUnanswered(pWindow);
        }
    }
    m_bRequested = true;
    QCoreApplication::exit(0);
}

// Boxes and menus only: they are what waits for an answer. Closed from the
// event loop, after whatever is showing them has finished setting them up.
void TerminationWatcher::closeUnanswered(QWidget *pWindow)
{
    QPointer<QWidget> guard(pWindow);
    if (auto *pDialog = qobject_cast<QDialog *>(pWindow)) {
        QTimer::singleShot(0, pDialog, [guard]() {
            if (auto *pOpen = qobject_cast<QDialog *>(guard.data()); pOpen && pOpen->isVisible()) {
                Log("MAIN", 1, "closing \"%s\" unanswered", qUtf8Printable(pOpen->objectName()));
                pOpen->reject();
            }
        });
    } else if (pWindow->windowType() == Qt::Popup) {
        QTimer::singleShot(0, pWindow, [guard]() {
            if (guard && guard->isVisible())
                guard->close();
        });
    }
}

bool TerminationWatcher::eventFilter(QObject *pWatched, QEvent *pEvent)
{
    if (pEvent->type() == QEvent::Show && pWatched->isWidgetType()) {
        auto *pWidget = static_cast<QWidget *>(pWatched);
        if (pWidget->isWindow())
            closeUnanswered(pWidget);
    }
    return false;
}
