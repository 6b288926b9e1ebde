#pragma once

#include <QObject>

// The process-wide queue of quick-trim jobs. The home window asks for its
// worker at start-up and releases the queue when it goes.
class DecryptManager : public QObject
{
    Q_OBJECT
public:
    static DecryptManager *instance();
    static void release();

    // Starts the worker thread when it is missing. Jobs come only from the
    // post-recording window's trimming; until one is queued there is no
    // work for a thread, so none is started.
    void startWorker();

private:
    DecryptManager() = default;
    ~DecryptManager() override = default;
};
