#pragma once

#include "engine/EngineObjectPtr.h"
#include "engine/EngineObjects.h"

#include <QElapsedTimer>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>

class DlgCountdownHotkeysTips;

// The three-second countdown before a recording: numbered pictures drawn by
// the engine's on-screen overlay over the centre of the recorded display,
// with the Start/Stop and Pause/Resume hotkeys shown under them. start()
// blocks its caller in local event loops; everything else keeps running, and
// isRunning() lets hotkey and panel handlers hold back meanwhile.
class CountDown
{
public:
    static CountDown *instance();
    static void release();

    void setHotkeyTips(const QList<int> &lstTips) { m_lstHotkeyTips = lstTips; }
    // Makes the hotkey tips' window ahead, hidden, with its window-system
    // window: made as the first picture showed, it held the GUI thread up to
    // 100 ms on a busy machine. It is kept, hidden, between countdowns.
    void makeTipsAhead();
    void start();
    bool isRunning() const { return m_bRunning; }
    // With true: ends the countdown within one frame time, removing the
    // overlay and the tips at once.
    void cancel(bool bCancel);

    // The countdown folder: Resource/<skin>/countdown, or Resource/countdown
    // when the skin has none.
    static QString framesFolder();
    // The existing frames "1.png", "2.png", ... of a folder, in order.
    static QStringList framePaths(const QString &strFolder);

private:
    CountDown() = default;
    ~CountDown();
    void showFrame(const QString &strPath, const QSize &size);
    void closeWindows();
    void showTips(const QPoint &ptAt);

    bool m_bRunning = false;
    EngineObjectPtr<COverlayImage> m_pOverlay;
    QPointer<DlgCountdownHotkeysTips> m_pTips;
    QList<int> m_lstHotkeyTips;
    bool m_bCancelled = false;
    // Counts the countdowns, so that a late hide of the tips from an earlier
    // one leaves the tips of a new one alone.
    int m_nRound = 0;
    QElapsedTimer m_clock; // since the countdown began; frames and tips end on it
};
