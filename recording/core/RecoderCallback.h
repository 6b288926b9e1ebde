/*
 * Declares the object that sits between the recorder engine and Qt: the engine sees the
 * CRecoderCallback base, the program sees the QObject. A report enters through an override, has
 * its arguments converted and leaves as a signal, with nothing kept in between. The two text edit
 * callbacks share one signal with a flag.
 */
#pragma once

#include "engine/EngineCallbacks.h"
#include "engine/EngineObjects.h"

#include <QObject>
#include <QRect>

// The recorder's reports, re-emitted one signal per callback from the
// engine's threads; the recording controller connects them queued.
class RecoderCallback : public QObject, public CRecoderCallback
{
    Q_OBJECT
public:
    explicit RecoderCallback(QObject *parent = nullptr);
    // The engine is given a pointer to this same object, so it must not call back once destruction
    // has begun.
    ~RecoderCallback() override;

    // The part handed to the engine.
    CRecoderCallback *engineInterface() { return this; }

    void OnCanvasEvent(ScBool undoEnabled, ScBool redoEnabled) override;
    void OnNumberChanged(int number) override;
    void OnShapeSelected(CCanvasShapeObject *shape) override;
    void OnTextEditBegin() override;
    void OnTextEditEnd() override;
    void OnError(int code) override;
    void OnRecordingRegionBeginDrag() override;
    void OnRecordingRegionEndDrag(ScRect rect) override;
    void OnAudioDisconnected(int device) override;
    void OnAudioReconnected(int device) override;
    void OnAudioReinitialize(int device) override;
    void OnAudioReinitializeOk(int device) override;
    void OnWindowMinimized() override;
    void OnWindowRestore() override;
    void OnAudioMeter(int device, float level) override;
    void OnQuitRecorder() override;
    void OnWhiteboardClose() override;

signals:
    void onError(int code);
    void onRecordingRegionBeginDrag();
    // Passed by value, so a queued receiver gets its own copy of the rectangle after the callback
    // has returned.
    void onRecordingRegionEndDrag(QRect rcScreen);
    // Declared for the encoder and capture-mode reports; the engine sends neither.
    void onUseEncoder(const char *szEncoder);
    void onUseCaptureMode(const char *szMode);
    void sgAudioDisconnected(bool bMic);
    void sgAudioReconnected(bool bMic);
    void sgAudioReinitialize(bool bMic);
    void sgAudioReinitializeOk(bool bMic);
    void sgWindowMinimized();
    void sgWindowRestore();
    void sgAudioMeter(bool bMic, float Meter);
    void screenCavasEvent(bool bUndoEnabled, bool bRedoEnabled);
    void numberChanged(int n);
    // Only the pointer travels through the queue, not the shape, so a receiver depends on the
    // shape still existing when the slot runs.
    void shapeSelected(CCanvasShapeObject *shape);
    // True comes from OnTextEditBegin, false from OnTextEditEnd.
    void textEditChanged(bool bOpen);
    void sgQuitRecorder();
    void sgWhiteboardClose();
};
