#pragma once

// The camera window on the screen: a frameless top-level window that shows
// the camera's pictures, shaped (rectangle, circle or ellipse) by a mask,
// with a border, an opacity and optionally on top of other windows. It is
// dragged with the left button (the new place is reported when the drag
// ends) and reports right clicks. Lives on the GUI thread; pictures come
// from the capture thread through offerPicture, and only the newest one not
// yet shown is kept.

#include "engine/EngineCallbacks.h"

#include <QColor>
#include <QImage>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

namespace delmorra {

class CallbackThread;

class CameraRenderWindow : public QWidget
{
public:
    CameraRenderWindow(CCameraCallback *callback, CallbackThread *pCallbacks);
    ~CameraRenderWindow() override;

    // Any thread: the size pictures should have, and a new picture taken at
    // captureUs (CLOCK_MONOTONIC).
    QSize pictureSize() const;
    // Whether the window is shown: a hidden one needs no pictures.
    bool isShown() const { return m_bShown.load(); }
    // Whether the shown window is on the screen with a picture painted: a
    // window just shown is mapped, and then painted, a little later (a
    // screen grabbed meanwhile does not hold it).
    bool isOnScreen() const { return m_bOnScreen.load(); }
    void offerPicture(const QImage &picture, std::int64_t captureUs);

    void setShape(int shape);
    void setBorder(int width, const QColor &color);
    void setTopMost(bool topMost);
    // Whether screen recordings show the window: one left out is hidden from
    // them as the user's excluded windows are.
    void setRecorded(bool bRecorded);
    // Called after the window was shown, hidden, moved or resized.
    void setPlaceListener(std::function<void()> fnListener) { m_fnPlaceChanged = std::move(fnListener); }

    // What was shown so far: pictures painted, and the time from a
    // picture's capture to its paint.
    struct ShowStats
    {
        std::int64_t pictures = 0;
        std::int64_t firstPaintUs = 0;
        std::int64_t lastPaintUs = 0;
        std::int64_t latencySumUs = 0;
        std::int64_t latencyMaxUs = 0;
    };
    ShowStats showStats() const { return m_stats; }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void showOffered();
    // Lets the window's current native window into recordings (it belongs
    // to this process, whose windows recordings may leave out); the native
    // window changes when Qt recreates it, e.g. for stay-on-top.
    void letIntoRecordings();
    void placeChanged();
    void applyShape();
    QRect shapeRect() const;
    void reportPosition();

    CCameraCallback *m_pCallback;
    CallbackThread *m_pCallbacks;
    ScWindow m_nLetIn = 0;
    bool m_bRecorded = true;
    std::function<void()> m_fnPlaceChanged;
    std::atomic<int> m_nPictureWidth{0};
    std::atomic<int> m_nPictureHeight{0};
    std::atomic<bool> m_bShown{false};
    std::atomic<bool> m_bOnScreen{false};

    std::mutex m_mutex; // guards the offered picture
    QImage m_offered;
    std::int64_t m_nOfferedUs = 0;
    bool m_bOfferPending = false;

    QImage m_picture;
    std::int64_t m_nPictureUs = 0;
    bool m_bPainted = true;
    int m_nShape = 0;
    int m_nBorder = 0;
    QColor m_borderColor;
    bool m_bDragging = false;
    QPoint m_ptGrab; // pointer inside the window at the press
    ShowStats m_stats;
};

} // namespace delmorra
