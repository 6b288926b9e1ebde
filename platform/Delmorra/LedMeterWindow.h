#pragma once

// The LED view of a level meter: a small window that lets clicks through and
// that the window manager leaves where the program puts it (at its frame in
// the main window), painting a row of LED segments from
// a live peak in five colours (0 unlit segment, 1 lit segment, 2 lit segment
// near full scale, 3 the falling peak mark, 4 background).
// It neither polls nor wakes the window thread: the level's own thread (the
// sound watcher's, which wakes for each peak anyway) paints a new picture
// when the lit segments or the falling mark change, so a steady or silent
// source paints nothing, and the window thread paints only when the window
// is shown, exposed or given new colours.
// It paints straight onto its X window (a few filled rectangles on the
// engine's own X connection, which any thread may use, sent without waiting
// for the server), not through Qt's shared-memory back buffer, whose every
// update waits for a reply from the server.

#include "engine/EngineTypes.h"

#include <QColor>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace delmorra {

class PeakLevel;

class LedMeterWindow : public QWidget
{
public:
    LedMeterWindow(ScWindow mainWindow, std::shared_ptr<PeakLevel> level);
    ~LedMeterWindow() override;

    void setColor(int index, ScColor color);
    // Lit segments now (0 .. kSegments), for tests and logs.
    int litSegments() const;
    // Pictures painted on the screen so far, for tests.
    int paintCount() const;

    static constexpr int kSegments = 20;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    // Painted natively (see paintOnX); Qt paints only into grabs.
    QPaintEngine *paintEngine() const override { return nullptr; }

private:
    // On the level's thread; fPeak < 0: the source went away.
    void onReport(float fPeak);
    // The picture: the background, then each segment, with their colours.
    std::vector<std::pair<QRect, QColor>> picture() const;
    void paintOnX();

    std::shared_ptr<PeakLevel> m_level;
    // Guards everything below: the level's thread paints too.
    mutable std::mutex m_mutex;
    QColor m_colors[5];
    int m_nLit = 0;
    double m_dFall = 0.0; // the peak mark, in segments
    uint32_t m_nWindow = 0; // the X window while shown
    uint32_t m_nGc = 0; // the X graphics context, made on the first paint
    int m_nPaints = 0;
};

} // namespace delmorra
