#pragma once

#include "devices/CanvasWindowCallback.h"

#include <QRect>

// The webcam window's reports (and its scroll and drawing reports, sent by
// the shared base), one signal per callback; the webcam manager connects
// them queued.
class CameraCallback : public CanvasWindowCallback<CCameraCallback>
{
    Q_OBJECT
public:
    explicit CameraCallback(QObject *parent = nullptr);
    ~CameraCallback() override;

    void OnOpenResult(ScHResult hr) override;
    void OnErrorOccurred(ScHResult hr) override;
    void OnResolutionChanged(int width, int height) override;
    void OnContextMenu(ScPoint point) override;
    void OnPosChanged(ScRect rect) override;
    void OnPropertyPageClose() override;
    void OnClosed() override;
    void OnDisconnected() override;

signals:
    void openResult(int hr);
    void errorOccurred(int hr);
    void resolutionChanged(int width, int height);
    void contextMenu(int x, int y);
    // Declared for the pointer entering the window; no callback sends it.
    void mouseEnter(bool b);
    void posChanged(QRect rcWindow);
    void ppageClose();
    void closed();
    void disconnected();
};
