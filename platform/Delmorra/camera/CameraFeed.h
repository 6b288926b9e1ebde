#pragma once

// The open camera's pictures for a recording of the webcam alone: the last
// picture, flipped as the window shows it, with the user's drawing over it,
// painted into each frame of the recording. The camera window that is open
// now registers its feed; a recording holds the feed, so a camera released
// or lost while recording leaves its last picture rather than nothing.

#include <QImage>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace delmorra {

class CameraPictures;
class DrawingCanvas;

class CameraFeed
{
public:
    // The feed of the camera window open now, or null.
    static std::shared_ptr<CameraFeed> live();
    static void setLive(const std::shared_ptr<CameraFeed> &feed);

    CameraFeed(const CameraPictures &pictures, const std::atomic<int> &flipType);

    // The camera window goes: the feed keeps its last picture.
    void detach();
    // The drawing over the picture (null: none), in picture pixels.
    void setCanvas(std::shared_ptr<DrawingCanvas> canvas);

    // Any thread: the picture stretched over a BGRX frame, the drawing over it.
    void paint(std::uint8_t *pBgrx, int nStride, int nWidth, int nHeight);

private:
    std::mutex m_mutex; // guards what follows
    const CameraPictures *m_pPictures;
    const std::atomic<int> *m_pFlipType;
    std::shared_ptr<DrawingCanvas> m_pCanvas;
    QImage m_last;
};

} // namespace delmorra
