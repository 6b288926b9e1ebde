#pragma once

// The LED view of a level meter: a small window that lets clicks through and
// that the window manager leaves where the program puts it (at its frame in
// the main window), painting a row of LED segments from
// a live peak in five colours (0 unlit segment, 1 lit segment, 2 lit segment
// near full scale, 3 the falling peak mark, 4 background).
// It does not poll: where the window thread's loop can carry the stream
// (LoopPeakStream), each peak is read and painted in one wake-up of that
// thread; otherwise the level's thread wakes it on a report that changes the
// lit segments or while the peak mark falls. Either way a steady or silent
// source paints nothing and a changing one at most one picture per report.
// It paints straight onto its X window (a few filled rectangles, sent without
// waiting for the server), not through Qt's shared-memory back buffer, whose
// every update waits for a reply from the server.

#include "engine/EngineTypes.h"

#include <QColor>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace delmorra {

class LoopPeakStream;
class PeakLevel;

class LedMeterWindow : public QWidget
{
public:
    // bOwnLoop: the level was opened to be read here (PeakLevel::source).
    LedMeterWindow(ScWindow mainWindow, std::shared_ptr<PeakLevel> level, bool bOwnLoop);
    ~LedMeterWindow() override;

    void setColor(int index, ScColor color);
    // Lit segments now (0 .. kSegments), for tests and logs.
    int litSegments() const { return m_nLit; }

    static constexpr int kSegments = 20;

protected:
    void paintEvent(QPaintEvent *event) override;
    // Painted natively (see paintOnX); Qt paints only into grabs.
    QPaintEngine *paintEngine() const override { return nullptr; }

private:
    void onReport(float fPeak);
    void onLevel();
    // The picture: the background, then each segment, with their colours.
    std::vector<std::pair<QRect, QColor>> picture() const;
    void paintOnX();

    std::shared_ptr<PeakLevel> m_level;
    std::unique_ptr<LoopPeakStream> m_pStream;
    QColor m_colors[5];
    // Lets the mark fall on when the reports stop.
    QTimer m_fallTimer;
    int m_nLit = 0;
    double m_dFall = 0.0; // the peak mark, in segments
    // Shared with the level's thread.
    std::atomic<int> m_nToldLit{-1};
    std::atomic<bool> m_bFalling{false};
    std::atomic<bool> m_bPosted{false};
    uint32_t m_nGc = 0; // the X graphics context, made on the first paint
};

} // namespace delmorra
