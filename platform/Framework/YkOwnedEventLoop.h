#pragma once

#include <QEventLoop>
#include <QPointer>

// A local event loop tied to the object whose work waits in it. Anything may
// run inside the loop, the owner's own deletion included: the loop then ends
// at once and run() answers false, and the caller must touch nothing of its
// owner any more (return straight away). run() also answers false once the
// loop's thread is ending (told to quit): its owner may be gone then too.
class YkOwnedEventLoop : public QEventLoop
{
public:
    explicit YkOwnedEventLoop(QObject *pOwner);

    // True when the owner is still there after the loop.
    bool run(QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);
    bool ownerAlive() const { return !m_pOwner.isNull(); }

    // Lets the program run for nMs; false when the owner went meanwhile.
    static bool waitMs(QObject *pOwner, int nMs);

private:
    QPointer<QObject> m_pOwner;
};
