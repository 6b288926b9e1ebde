/*
 * Checks a process-wide QObject hub whose signals link windows that hold no pointer to each other.
 * ReceiverWindow connects in its constructor and stores what arrives in plain members,
 * SenderWindow emits on the hub, and the tests compare the stored values afterwards. The hub is
 * shared by all the tests, so receivers live only as long as the test that made them, and their
 * connections end with them. A receiver has to exist before the emission it is meant to record.
 */
#include "uikit/SignalsTransfer.h"

#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QList>
#include <QObject>
#include <QWidget>

// A window that knows only the hub: it reports what reaches it.
class ReceiverWindow : public QWidget
{
public:
    ReceiverWindow()
    {
        SignalsTransfer *pHub = SignalsTransfer::instance();
        // Passing this as the context object ties the connection to the window's life, so the
        // captured pointer is not used after deletion.
        connect(pHub, &SignalsTransfer::doCompletedTask, this, [this](int n) { m_lstTasks << n; });
        connect(
            pHub, &SignalsTransfer::sgShowLowPerformanceWarn, this, [this]() { ++m_nLowPerf; },
            Qt::QueuedConnection);
        connect(
            pHub, &SignalsTransfer::sgSelectWindowRectChanged, this, [this](QWidget *cur, int bottom, bool) {
                // The hub delivers to each connected window, so the receiver has to pick out its
                // own dialog by comparing pointers.
                if (cur == m_pOwner)
                    m_nBottom = bottom;
            });
    }
    QList<int> m_lstTasks;
    int m_nLowPerf = 0;
    // -1 means that no matching signal has arrived yet.
    int m_nBottom = -1;
    QWidget *m_pOwner = nullptr;
};

// Another window that knows only the hub and emits through it.
class SenderWindow : public QWidget
{
public:
    void finishTask(int n) { emit SignalsTransfer::instance()->doCompletedTask(n); }
    void needHighPerformance() { emit SignalsTransfer::instance()->sgShowLowPerformanceWarn(); }
};

class TstSignalsTransfer : public QObject
{
    Q_OBJECT
private slots:
    void isOneObjectForTheProcess();
    void carriesASignalBetweenUnrelatedWindows();
    void queuedReceiverRunsAfterTheSenderReturns();
    void windowRectSignalReachesOnlyTheOwnersReceiver();
    void signalWithoutReceiverIsLostAndDeadReceiverIsSafe();
};

void TstSignalsTransfer::isOneObjectForTheProcess()
{
    SignalsTransfer *pFirst = SignalsTransfer::instance();
    QVERIFY(pFirst);
    QCOMPARE(SignalsTransfer::instance(), pFirst);
    // With no parent, no other QObject deletes the hub along with its children.
    QCOMPARE(pFirst->parent(), nullptr);
}

void TstSignalsTransfer::carriesASignalBetweenUnrelatedWindows()
{
    ReceiverWindow receiver;
    SenderWindow sender;
    sender.finishTask(3);
    // Direct connection: the receiver ran inside the emitting call.
    QCOMPARE(receiver.m_lstTasks, QList<int>{3});
    sender.finishTask(1);
    // The outer parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(receiver.m_lstTasks, (QList<int>{3, 1}));
}

void TstSignalsTransfer::queuedReceiverRunsAfterTheSenderReturns()
{
    ReceiverWindow receiver;
    SenderWindow sender;
    sender.needHighPerformance();
    sender.needHighPerformance();
    // Both calls are still waiting in the event queue; QTRY_COMPARE below runs the event loop that
    // delivers them.
    QCOMPARE(receiver.m_nLowPerf, 0);
    QTRY_COMPARE(receiver.m_nLowPerf, 2); // one warning per emission
}

void TstSignalsTransfer::windowRectSignalReachesOnlyTheOwnersReceiver()
{
    QDialog exclusionDlg;
    QDialog lockedAppDlg;
    ReceiverWindow ofExclusion;
    ofExclusion.m_pOwner = &exclusionDlg;
    ReceiverWindow ofLockedApp;
    ofLockedApp.m_pOwner = &lockedAppDlg;
    // These connections are direct, so both receivers have run when emit returns: the first stores
    // 120, the second ignores the foreign dialog and keeps -1.
    emit SignalsTransfer::instance()->sgSelectWindowRectChanged(&exclusionDlg, 120, true);
    QCOMPARE(ofExclusion.m_nBottom, 120);
    QCOMPARE(ofLockedApp.m_nBottom, -1);
}

void TstSignalsTransfer::signalWithoutReceiverIsLostAndDeadReceiverIsSafe()
{
    SenderWindow sender;
    sender.finishTask(2); // nobody listens yet
    ReceiverWindow *pLate = new ReceiverWindow;
    QVERIFY(pLate->m_lstTasks.isEmpty());
    delete pLate;
    sender.finishTask(2); // the deleted receiver's connection is gone
    int nMoves = 0;
    // Declared after nMoves and so destroyed first, which cuts the connection while the captured
    // counter still exists.
    QObject context;
    connect(SignalsTransfer::instance(), &SignalsTransfer::FFTMove, &context, [&nMoves]() { ++nMoves; });
    emit SignalsTransfer::instance()->FFTMove();
    emit SignalsTransfer::instance()->sgNowOpenOptionsAduio();
    QCOMPARE(nMoves, 1);
}

QTEST_MAIN(TstSignalsTransfer)
#include "tst_SignalsTransfer.moc"
