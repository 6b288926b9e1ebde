#pragma once

// The LED view of a level meter: a small window that lets clicks through and
// that the window manager leaves where the program puts it (at its frame in
// the main window), painting a row of LED segments from
// a live peak in five colours (0 unlit segment, 1 lit segment, 2 lit segment
// near full scale, 3 the falling peak mark, 4 background).
// It does not poll: the level wakes it on a report that changes the lit
// segments or while the peak mark falls, so a steady or silent source costs
// nothing and a changing one at most one picture per report.

#include "engine/EngineTypes.h"

#include <QColor>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <memory>

namespace delmorra {

class PeakLevel;

class LedMeterWindow : public QWidget
{
public:
    LedMeterWindow(ScWindow mainWindow, std::shared_ptr<PeakLevel> level);
    ~LedMeterWindow() override;

    void setColor(int index, ScColor color);
    // Lit segments now (0 .. kSegments), for tests and logs.
    int litSegments() const { return m_nLit; }

    static constexpr int kSegments = 20;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void onReport(float fPeak);
    void onLevel();

    std::shared_ptr<PeakLevel> m_level;
    QColor m_colors[5];
    // Lets the mark fall on when the reports stop.
    QTimer m_fallTimer;
    int m_nLit = 0;
    double m_dFall = 0.0; // the peak mark, in segments
    // Shared with the level's thread.
    std::atomic<int> m_nToldLit{-1};
    std::atomic<bool> m_bFalling{false};
    std::atomic<bool> m_bPosted{false};
};

} // namespace delmorra
