#pragma once

#include <QObject>

// Tells when a program enters or leaves full screen. This base class only
// reports what setFullScreen() is told, so a test can drive it; the real
// source is X11FullScreenWatcher (made by WindowSystem).
class FullScreenWatcher : public QObject
{
    Q_OBJECT
public:
    explicit FullScreenWatcher(QObject *pParent = nullptr);

    bool isFullScreen() const { return m_bFullScreen; }

    // Records the state and emits sgFullScreenChanged when it changed.
    void setFullScreen(bool bFullScreen);

signals:
    // True when a program went full screen, false when it left full screen.
    void sgFullScreenChanged(bool bFullScreen);

protected:
    // The state found at the start, without a report.
    void setInitialState(bool bFullScreen) { m_bFullScreen = bFullScreen; }

private:
    bool m_bFullScreen = false;
};
