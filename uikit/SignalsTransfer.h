#pragma once

#include <QObject>

// Process-wide signal hub: windows that do not know each other signal
// through it. It declares signals only; it has no slots, state or logic.
class SignalsTransfer : public QObject
{
    Q_OBJECT
public:
    // Created on the first call, never deleted.
    static SignalsTransfer *instance();

signals:
    // The shell window or the recording control panel moved.
    void FFTMove();
    // A recording ended with an after-recording action (1 shut down, 2 sleep, 3 exit).
    void doCompletedTask(int nCompletedTask);
    // A window-picking dialog resized; bottom is in the dialog's own coordinates.
    void sgSelectWindowRectChanged(QWidget *cur, int bottom, bool bUpdate);
    // A feature needs the high-performance capture mode, which is not available.
    void sgShowLowPerformanceWarn();
    // The audio test entry of an audio-source menu was chosen.
    void sgNowOpenOptionsAduio();

private:
    SignalsTransfer();
};
