#pragma once

// The scrolling-shot object: the frame shown around the area (GUI thread)
// and the shot's own thread (ScrollShooter) that builds the tall picture.
// Its end reaches the program's CScreenshotWholeCallback on the engine's
// callback thread (CallbackThread), never on the shot's thread. Created,
// driven and released on the GUI thread.

#include "capture/CaptureTypes.h"
#include "engine/EngineCallbacks.h"
#include "engine/EngineObjects.h"

#include <QImage>
#include <QPointer>
#include <QRect>

#include <memory>

namespace delmorra {

class CallbackThread;
class ScrollFrameWindow;
class ScrollShooter;

class ScrollCapture : public CScrollCapture
{
public:
    static constexpr int kMaxHeight = 16000;

    // area in desktop coordinates; target = the window to scroll (0: the
    // one the user clicks in the area).
    ScrollCapture(CScreenshotWholeCallback *callback, const QRect &area, std::uint64_t target);

    void Release() override;
    ScHResult SaveImage(int imageFormat, const char16_t path[kScFilePathLen]) override;
    void CopyToClipboard() override;
    void GetImageSize(int *width, int *height) override;
    void GetImageBits(const std::uint8_t **bits, int *bytesPerLine) override;

    // The display-local rectangle of display index in desktop coordinates,
    // cut to that display; empty when there is no such display or nothing
    // of the rectangle lies on it.
    static QRect desktopArea(std::uint32_t display, const ScRect &rect);

private:
    ~ScrollCapture() override;

    static capture::HiddenWindowsFn hiddenWindowsFn();
    void finished(int code);
    // The picture so far (its pixels stay the shot's own).
    QImage image() const;

    CScreenshotWholeCallback *m_pCallback = nullptr;
    std::unique_ptr<CallbackThread> m_pThread;
    std::unique_ptr<ScrollShooter> m_pShooter;
    QPointer<ScrollFrameWindow> m_pFrame;
};

} // namespace delmorra
