/*
 * Declares one QObject that implements two engine callback interfaces and offers a signal for what
 * they report. The engine is given the object through engineInterface or scrollInterface, calls
 * the On... overrides, and these emit the signals further down. No data is held between calls, so
 * the callbacks need no particular order.
 */
#pragma once

#include "engine/EngineCallbacks.h"
#include "engine/EngineObjects.h"

#include <QObject>

// The phone mirror's reports (and its scroll and drawing reports), one signal
// per callback; the phone-mirror manager connects them queued.
class IOSCallback : public QObject, public CMirrorRecorderCallback, public CWindowScrollCallback
{
    Q_OBJECT
public:
    explicit IOSCallback(QObject *parent = nullptr);
    ~IOSCallback() override;

    // Converts to the base class the engine knows; with several bases this address can differ from
    // that of the QObject. It hands over no ownership, so the object must outlive the engine's use
    // of it.
    CMirrorRecorderCallback *engineInterface() { return this; }
    CWindowScrollCallback *scrollInterface() { return this; }

    void OnCanvasEvent(ScBool undoEnabled, ScBool redoEnabled) override;
    void OnNumberChanged(int number) override;
    void OnShapeSelected(CCanvasShapeObject *shape) override;
    void OnTextEditBegin() override;
    void OnTextEditEnd() override;
    void OnConnected() override;
    void OnDisconnected() override;
    void OnErrorOccurred(ScHResult hr) override;
    void OnVideoSizeChanged(int width, int height) override;
    void OnAudioPermissionsChanged(int granted) override;
    void OnMirrorStartAlertChanged(int show) override;
    void OnConnectShowMirror(int connected) override;
    void OnReserved12() override;
    void OnProtocolVersion(int version) override;
    void OnErrorTimeStamp() override;
    void OnHaveIosUsbDevice(bool present) override;
    void OnIosUsbTrustPc(bool trusted) override;
    void OnIosUsbGetAudio() override;
    void OnScrollTop() override;
    void OnScrollBottom() override;
    void OnScrollTo(int left, int top) override;

signals:
    void connected();
    void disconnected();
    // Declared; no callback sends the next three.
    void recordErrorOccurred(int hr);
    // Carries the ScHResult of OnErrorOccurred unchanged.
    void errorOccurred(int hr);
    void videoSizeChanged(int width, int height);
    void viewSizeChanged(int width, int height);
    void interactived();
    void audioPermissionsChanged(bool bGranted);
    void mirrorStartAlertChanged(bool bShow);
    void connectShowMirror(bool bConnected);
    void protocolVersion(int nVersion);
    void haveiOSUSBDevice(bool bPresent);
    void iOSUSBTrustPC(bool bTrusted);
    void iOSUSBGetAudio();
    void errorTimeStamp();
    void sgScrollTop();
    void sgScrollBottom();
    void sgScrollTo(int left, int top);
    void screenCavasEvent(bool bUndoEnabled, bool bRedoEnabled);
    void numberChanged(int n);
    // The receiver gets the engine's own pointer, so it must not assume ownership of the shape.
    void shapeSelected(CCanvasShapeObject *shape);
    // True comes from OnTextEditBegin and false from OnTextEditEnd.
    void textEditChanged(bool bOpen);
};
