/*
 * Passes the image capture's callbacks on as signals, keeping no state and turning engine types
 * into Qt ones on the way.
 */
#include "recording/core/ImageCaptureCallback.h"

#include "recording/core/CallbackConversions.h"

ImageCaptureCallback::ImageCaptureCallback(QObject *parent)
    : QObject(parent)
{
    // Needed for queued ShapeActive connections, which store their arguments by registered type.
    qRegisterMetaType<CCanvasShapeObject *>("CCanvasShapeObject*");
}

ImageCaptureCallback::~ImageCaptureCallback() = default;

// For left 10 and right 110 the result has right() 110 but width() 101, because QRect counts its
// right edge as inside. Take the true width as right() minus left().
QRect ImageCaptureCallback::toQRect(const ScRect &rect)
{
    return callbackRect(rect);
}

void ImageCaptureCallback::OnCanvasEvent(ScBool undoEnabled, ScBool redoEnabled)
{
    emit CanvasEvent(undoEnabled != 0, redoEnabled != 0);
}

void ImageCaptureCallback::OnNumberChanged(int number)
{
    emit NumberChanged(number);
}

void ImageCaptureCallback::OnShapeSelected(CCanvasShapeObject *shape)
{
    emit ShapeActive(shape);
}

void ImageCaptureCallback::OnTextEditBegin()
{
    emit textEditChanged(true);
}

void ImageCaptureCallback::OnTextEditEnd()
{
    emit textEditChanged(false);
}

void ImageCaptureCallback::OnClose()
{
    emit Close();
}

void ImageCaptureCallback::OnBeginResize()
{
    emit BeginResize();
}

void ImageCaptureCallback::OnScreenSelChanged(ScRect rect)
{
    emit ScreenSelChanged(toQRect(rect));
}

void ImageCaptureCallback::OnEndResize()
{
    emit EndResize();
}

void ImageCaptureCallback::OnScreenSelComplete(int displayIndex, ScRect rect)
{
    emit ScreenSelComplete(displayIndex, toQRect(rect));
}
