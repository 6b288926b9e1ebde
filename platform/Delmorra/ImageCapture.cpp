/*
 * Joins an on-screen selection window, a drawing canvas and a callback thread into one object for
 * the program to drive. The window reports resizing, selection and closing through lambdas, which
 * post to the CallbackThread, so the program's callback runs there and not on the GUI thread.
 * Saving and copying take the window's finished image. scCreateImageCapture makes the object on
 * the application's thread, and Release ends it.
 */
#include "ImageCapture.h"

#include "CallbackThread.h"
#include "DrawingCanvas.h"
#include "ScreenSelection.h"
#include "EngineLog.h"
#include "ImageFiles.h"
#include "SelectionWindow.h"

#include "engine/EngineApi.h"

#include <QApplication>
#include <QThread>

namespace delmorra {

// Members are built in the order the class declares them, so the thread exists before the canvas
// that takes a reference to it.
ImageCapture::ImageCapture(CImageCaptureCallback *callback)
    : m_pCallback(callback)
    , m_pThread(std::make_unique<CallbackThread>())
    , m_pCanvas(std::make_shared<DrawingCanvas>(callback, *m_pThread))
{
    SelectionWindow::Reports reports;
    reports.beginResize = [this] { post([](CImageCaptureCallback *c) { c->OnBeginResize(); }); };
    reports.endResize = [this] { post([](CImageCaptureCallback *c) { c->OnEndResize(); }); };
    reports.closed = [this] { post([](CImageCaptureCallback *c) { c->OnClose(); }); };
    reports.changed = [this](const ScRect &rc) {
        engineLog("image capture: selection %d,%d %dx%d", rc.left, rc.top, rc.width(), rc.height());
        // The callback pointer and the rectangle are captured by value, so the posted call does
        // not read this object when it runs.
        if (m_pCallback)
            m_pThread->post([cb = m_pCallback, rc] { cb->OnScreenSelChanged(rc); });
    };
    reports.completed = [this](int display, const ScRect &rc) {
        engineLog("image capture: selection complete on display %d: %d,%d %dx%d", display, rc.left, rc.top,
            rc.width(), rc.height());
        if (m_pCallback)
            m_pThread->post([cb = m_pCallback, display, rc] { cb->OnScreenSelComplete(display, rc); });
    };
    // The window is acquired here and handed back with recycle in Release; this object does not
    // delete it.
    m_pWindow = SelectionWindow::acquire(reports);
    m_pWindow->setCanvas(m_pCanvas);
    m_pWindow->setWindowFrames(ScreenSelection::windowFrames());
    m_pWindow->start();
}

ImageCapture::~ImageCapture() = default;

// Takes a plain function pointer, so it suits only events without arguments; those that carry a
// rectangle post their own lambda.
void ImageCapture::post(void (*call)(CImageCaptureCallback *))
{
    if (m_pCallback)
        m_pThread->post([cb = m_pCallback, call] { call(cb); });
}

void ImageCapture::Release()
{
    // No callback runs once Release has returned: the program deletes its
    // callback object right after.
    m_pCanvas->silence();
    // The canvas holds a reference to this thread, so it is silenced before the thread stops.
    m_pThread->stop();
    if (m_pWindow) {
        // A widget may be used only on its own thread, so a Release from elsewhere queues the
        // recycling there. The lambda has its own QPointer because this object may be gone by
        // then, and the pointer turns null if the window is destroyed first.
        if (QThread::currentThread() == m_pWindow->thread())
            m_pWindow->recycle();
        else
            QMetaObject::invokeMethod(m_pWindow.data(), [pWindow = m_pWindow] {
                if (pWindow)
                    pWindow->recycle();
            }, Qt::QueuedConnection);
    }
    engineLog("image capture: released");
    // Nothing may touch a member after this, and the object must have come from new.
    delete this;
}

int ImageCapture::SaveImage(int imageFormat, const char16_t path[kScFilePathLen])
{
    // With the window gone a null image is passed, which saveImageFile answers with -1.
    return saveImageFile(m_pWindow ? m_pWindow->finishedImage() : QImage(), imageFormat, path);
}

void ImageCapture::CopyToClipboard()
{
    copyImageToClipboard(m_pWindow ? m_pWindow->finishedImage() : QImage());
}

void ImageCapture::SetBlurLevel(int level)
{
    // Kept within 1 to 16: 0 becomes 1 and 40 becomes 16.
    m_nBlurLevel = qBound(1, level, 16);
    m_pCanvas->setBlurLevel(m_nBlurLevel);
}

void ImageCapture::SetSelectRect(int left, int top, int right, int bottom)
{
    ScRect rc;
    rc.left = left;
    rc.top = top;
    rc.right = right;
    rc.bottom = bottom;
    if (m_pWindow)
        m_pWindow->setSelection(rc);
}

ScWindow ImageCapture::GetWindowHandle()
{
    return m_pWindow ? static_cast<ScWindow>(m_pWindow->winId()) : 0;
}

CCanvas *ImageCapture::GetCanvas()
{
    // The caller gets a bare pointer; ownership stays with the shared pointers here and must not
    // be taken over.
    return m_pCanvas.get();
}

int ImageCapture::GetScrollTarget(ScrollTarget *target)
{
    if (!target)
        return SelectInfo_Blank;
    // These fields are written before the result is chosen, so a Blank answer still carries the
    // display index, or 0 without a window.
    target->target = 0;
    target->displayIndex = m_pWindow ? static_cast<std::uint32_t>(m_pWindow->displayIndex()) : 0;
    target->rect = m_pWindow ? m_pWindow->selection() : ScRect();
    if (!m_pWindow || !m_pWindow->hasSelection())
        return SelectInfo_Blank;
    return SelectInfo_Ok;
}

void ImageCapture::SelectFullScreen()
{
    if (m_pWindow)
        m_pWindow->selectFullScreen();
}

} // namespace delmorra

EngineObjectPtr<CImageCapture> scCreateImageCapture(CImageCaptureCallback *callback)
{
    // The cast gives null for a QCoreApplication or QGuiApplication, which cannot show widgets, so
    // that counts as having no application.
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread()) {
        // The selection is a window: it needs the program's widget
        // application and its thread.
        delmorra::engineLog("scCreateImageCapture: no widget application on this thread");
        return {};
    }
    delmorra::engineLog("scCreateImageCapture: callback %p", static_cast<void *>(callback));
    return EngineObjectPtr<CImageCapture>(new delmorra::ImageCapture(callback));
}

void scPrepareImageCapture()
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread())
        return;
    delmorra::SelectionWindow::prepare();
}
