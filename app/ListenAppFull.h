#pragma once

#include "app/CallBackFullChange.h"

#include <QObject>

class FullScreenWatcher;

// Tells the program when some application enters or leaves full screen (the
// recording panel starts one when a game recording starts). The window
// manager's state of the active window is followed; each change reaches
// appfullChange, which is this object's signal.
class ListenAppFull : public QObject, public CallBackFullChange
{
    Q_OBJECT
public:
    ListenAppFull();
    ~ListenAppFull() override;

    // The most recently constructed watcher that still exists; null when none.
    static CallBackFullChange *current();

    // Whether the watch could be set up (an X server with a window manager).
    bool isWatching() const { return m_pWatcher != nullptr; }

signals:
    void appfullChange(bool bFullScreen) override;

private:
    FullScreenWatcher *m_pWatcher = nullptr;
};
