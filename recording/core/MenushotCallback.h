#pragma once

#include "engine/EngineCallbacks.h"

#include <QObject>
#include <QPoint>
#include <QRect>

// The pop-up menu screenshot's reports; the screenshot tool connects them queued.
class MenushotCallback : public QObject, public CMenushotCallback
{
    Q_OBJECT
public:
    explicit MenushotCallback(QObject *parent = nullptr);
    ~MenushotCallback() override;

    CMenushotCallback *engineInterface() { return this; }

    void OnComplete(ScHResult hr) override;
    void OnWindowPicked(int displayIndex, const ScRect *rect) override;
    void OnMouseMove(int unused, ScPoint point) override;

signals:
    void sigComplete(int hr);
    // The picked window as left, top, width and height.
    void sigWindowPicked(int nDisplay, QRect rcWindow);
    void sigMouseMove(QPoint pt);
};
