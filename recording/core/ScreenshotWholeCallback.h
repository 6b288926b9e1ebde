#pragma once

#include "engine/EngineCallbacks.h"

#include <QObject>

// The scrolling screenshot's completion; the screenshot tool connects it queued.
class ScreenshotWholeCallback : public QObject, public CScreenshotWholeCallback
{
    Q_OBJECT
public:
    explicit ScreenshotWholeCallback(QObject *parent = nullptr);
    ~ScreenshotWholeCallback() override;

    CScreenshotWholeCallback *engineInterface() { return this; }

    void OnCompleted(int code) override;

signals:
    void sigCompleted(int errorCode);
};
