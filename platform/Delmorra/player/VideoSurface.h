#pragma once

// Where the player's pictures are shown: a plain child widget of the host
// window (found by its native id) at the player's rectangle, which the
// player moves and re-parents (into the full-screen window and back). No
// window of its own is made. Lives on the GUI thread; the picture thread
// hands pictures to its SurfaceFeed, which asks the widget to repaint.

#include "engine/EngineTypes.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <mutex>

namespace delmorra {

class VideoSurface;

// What the picture thread and the widget share.
class SurfaceFeed
{
public:
    // The size pictures should be scaled to (0 x 0 while hidden).
    QSize targetSize() const;
    void setTargetSize(const QSize &size);
    // Any thread: shows picture at the next paint.
    void offer(QImage picture);
    QImage picture() const;
    void setWidget(VideoSurface *pWidget);

private:
    mutable std::mutex m_mutex;
    QSize m_target;
    QImage m_picture;
    QPointer<VideoSurface> m_pWidget;
};

class VideoSurface : public QWidget
{
public:
    // Null when window is no widget of this program.
    static VideoSurface *create(ScWindow window, ScRect rect, std::shared_ptr<SurfaceFeed> feed);
    ~VideoSurface() override;

    void moveTo(ScWindow window, ScRect rect);
    void place(ScRect rect);
    void setShown(bool bShown);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    VideoSurface(QWidget *pHost, std::shared_ptr<SurfaceFeed> feed);
    static QWidget *hostOf(ScWindow window);

    std::shared_ptr<SurfaceFeed> m_feed;
    ScRect m_rect;
    bool m_bShown = true;
};

} // namespace delmorra
