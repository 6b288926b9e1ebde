#include "ScrollCapture.h"

#include "CallbackThread.h"
#include "DisplayRegistry.h"
#include "EngineLog.h"
#include "EngineOptions.h"
#include "HiddenWindows.h"
#include "ImageFiles.h"
#include "OwnWindows.h"
#include "ScrollFrameWindow.h"
#include "ScrollShooter.h"

#include "engine/EngineApi.h"

#include <QApplication>
#include <QThread>

namespace delmorra {

QRect ScrollCapture::desktopArea(std::uint32_t display, const ScRect &rect)
{
    const DisplayInfo *info = DisplayRegistry::instance().info(int(display));
    if (!info)
        return QRect();
    const QRect monitor(info->monitor.left, info->monitor.top, info->monitor.width(), info->monitor.height());
    return QRect(rect.left, rect.top, rect.width(), rect.height()).translated(monitor.topLeft()) & monitor;
}

capture::HiddenWindowsFn ScrollCapture::hiddenWindowsFn()
{
    // What recordings leave out, and the program's windows that float over
    // the area or come up once the shot runs (its instruction strip, its
    // hints); not the windows the user was working in, one of which is the
    // one scrolled. Read here, on the GUI thread: the shot's thread only
    // reads what the engine keeps.
    const std::vector<ScWindow> vecPlain = OwnWindows::programPlainWindows();
    return [vecPlain] {
        capture::HiddenWindows hidden = hiddenWindows();
        if (!hidden.bOwnProcess) {
            hidden.bOwnProcess = true;
            hidden.vecLetIn.assign(vecPlain.begin(), vecPlain.end());
        }
        return hidden;
    };
}

ScrollCapture::ScrollCapture(CScreenshotWholeCallback *callback, const QRect &area, std::uint64_t target)
    : m_pCallback(callback)
    , m_pThread(std::make_unique<CallbackThread>())
{
    if (!area.isEmpty()) {
        const EngineOptions options = engineOptions();
        const ScrollFrameWindow::Colours colours{
            options.scrollCaptureBack, options.scrollCaptureCrossLine, options.scrollCaptureBoxLine};
        const int nDisplay = DisplayRegistry::instance().indexForRect(
            ScRect{area.left(), area.top(), area.right() + 1, area.bottom() + 1});
        const DisplayInfo *info = DisplayRegistry::instance().info(nDisplay);
        const QRect display = info
            ? QRect(info->monitor.left, info->monitor.top, info->monitor.width(), info->monitor.height())
            : area;
        m_pFrame = new ScrollFrameWindow(area, display, colours);
        m_pFrame->show();
    }
    ScrollShooter::Setup setup;
    setup.x = area.x();
    setup.y = area.y();
    setup.nWidth = area.width();
    setup.nHeight = area.height();
    setup.nTarget = std::uint32_t(target);
    setup.nMaxHeight = kMaxHeight;
    setup.fnHidden = hiddenWindowsFn();
    m_pShooter = std::make_unique<ScrollShooter>(setup, [this](int code) { finished(code); });
    m_pShooter->start();
}

ScrollCapture::~ScrollCapture() = default;

void ScrollCapture::finished(int code)
{
    // On the shot's thread: the frame goes on the GUI thread, the program
    // hears of it on the callback thread.
    if (m_pFrame)
        QMetaObject::invokeMethod(m_pFrame.data(), &QWidget::hide, Qt::QueuedConnection);
    if (m_pCallback)
        m_pThread->post([cb = m_pCallback, code] { cb->OnCompleted(code); });
}

void ScrollCapture::Release()
{
    // No callback runs once Release has returned: the program deletes its
    // callback object right after.
    m_pShooter->stop();
    m_pThread->stop();
    delete m_pFrame.data();
    engineLog("scrolling shot: released");
    delete this;
}

QImage ScrollCapture::image() const
{
    const ScrollStitcher &stitcher = m_pShooter->image();
    if (stitcher.height() <= 0 || !stitcher.bits())
        return QImage();
    return QImage(stitcher.bits(), stitcher.width(), stitcher.height(), stitcher.bytesPerLine(),
        QImage::Format_RGB32);
}

ScHResult ScrollCapture::SaveImage(int imageFormat, const char16_t path[kScFilePathLen])
{
    return saveImageFile(image(), imageFormat, path) == 0 ? kHrOk : kHrFail;
}

void ScrollCapture::CopyToClipboard()
{
    // A deep copy: the clipboard outlives the shot.
    copyImageToClipboard(image().copy());
}

void ScrollCapture::GetImageSize(int *width, int *height)
{
    const ScrollStitcher &stitcher = m_pShooter->image();
    const int nHeight = stitcher.height();
    if (width)
        *width = nHeight > 0 ? stitcher.width() : 0;
    if (height)
        *height = nHeight;
}

void ScrollCapture::GetImageBits(const std::uint8_t **bits, int *bytesPerLine)
{
    const ScrollStitcher &stitcher = m_pShooter->image();
    if (bits)
        *bits = stitcher.height() > 0 ? stitcher.bits() : nullptr;
    if (bytesPerLine)
        *bytesPerLine = stitcher.bytesPerLine();
}

} // namespace delmorra

EngineObjectPtr<CScrollCapture> scCreateScrollCapture(
    CScreenshotWholeCallback *callback, std::uint64_t value64, std::uint32_t value32, const ScRect *rect)
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread()) {
        // The frame is a window: it needs the program's widget application
        // and its thread.
        delmorra::engineLog("scCreateScrollCapture: no widget application on this thread");
        return {};
    }
    // An area that cannot be taken still gives an object, which ends at once
    // (code 5), so that the program hears of the end as of any other.
    const QRect area = rect ? delmorra::ScrollCapture::desktopArea(value32, *rect) : QRect();
    delmorra::engineLog("scCreateScrollCapture: display %u, area %d,%d %dx%d", value32, area.x(), area.y(),
        area.width(), area.height());
    return EngineObjectPtr<CScrollCapture>(new delmorra::ScrollCapture(callback, area, value64));
}
