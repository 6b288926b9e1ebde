/*
 * Adapts the recorder engine's callbacks to Qt signals. Each override runs on whatever thread the
 * engine calls from, holds no state and emits at once, after turning engine types into Qt or plain
 * C++ ones where needed. Moving to the receiver's thread is left to queued connections.
 */
#include "recording/core/RecoderCallback.h"

#include "recording/core/CallbackConversions.h"

RecoderCallback::RecoderCallback(QObject *parent)
    : QObject(parent)
{
    // A queued connection must copy its arguments by type name; without this registration Qt would
    // drop queued deliveries of shapeSelected.
    qRegisterMetaType<CCanvasShapeObject *>("CCanvasShapeObject*");
}

RecoderCallback::~RecoderCallback() = default;

// The engine's ScBool is compared with 0, so a nonzero value of whatever size arrives as true.
void RecoderCallback::OnCanvasEvent(ScBool undoEnabled, ScBool redoEnabled)
{
    emit screenCavasEvent(undoEnabled != 0, redoEnabled != 0);
}

void RecoderCallback::OnNumberChanged(int number)
{
    emit numberChanged(number);
}

void RecoderCallback::OnShapeSelected(CCanvasShapeObject *shape)
{
    emit shapeSelected(shape);
}

void RecoderCallback::OnTextEditBegin()
{
    emit textEditChanged(true);
}

void RecoderCallback::OnTextEditEnd()
{
    emit textEditChanged(false);
}

void RecoderCallback::OnError(int code)
{
    emit onError(code);
}

void RecoderCallback::OnRecordingRegionBeginDrag()
{
    emit onRecordingRegionBeginDrag();
}

void RecoderCallback::OnRecordingRegionEndDrag(ScRect rect)
{
    emit onRecordingRegionEndDrag(callbackRect(rect));
}

// The audio reports reduce the engine's device number to one flag, true for the microphone, so
// receivers need not know the engine's numbering.
void RecoderCallback::OnAudioDisconnected(int device)
{
    emit sgAudioDisconnected(isMicrophoneDevice(device));
}

void RecoderCallback::OnAudioReconnected(int device)
{
    emit sgAudioReconnected(isMicrophoneDevice(device));
}

void RecoderCallback::OnAudioReinitialize(int device)
{
    emit sgAudioReinitialize(isMicrophoneDevice(device));
}

void RecoderCallback::OnAudioReinitializeOk(int device)
{
    emit sgAudioReinitializeOk(isMicrophoneDevice(device));
}

void RecoderCallback::OnWindowMinimized()
{
    emit sgWindowMinimized();
}

void RecoderCallback::OnWindowRestore()
{
    emit sgWindowRestore();
}

void RecoderCallback::OnAudioMeter(int device, float level)
{
    emit sgAudioMeter(isMicrophoneDevice(device), level);
}

void RecoderCallback::OnQuitRecorder()
{
    emit sgQuitRecorder();
}

void RecoderCallback::OnWhiteboardClose()
{
    emit sgWhiteboardClose();
}
