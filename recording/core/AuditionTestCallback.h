/*
 * Declares the adapter between the engine's audio test callbacks and Qt signals. The engine gets a
 * plain pointer from engineInterface without ownership, so the object must outlive the engine's
 * use of it.
 */
#pragma once

#include "engine/EngineCallbacks.h"

#include <QObject>

// The audio test's reports; the audio settings dialog connects them queued.
class AuditionTestCallback : public QObject, public CAuditionCallback
{
    Q_OBJECT
public:
    explicit AuditionTestCallback(QObject *parent = nullptr);
    ~AuditionTestCallback() override;

    CAuditionCallback *engineInterface() { return this; }

    void OnCaptureError(ScHResult hr) override;
    void OnCaptureStop(std::uint32_t duration) override;
    void OnPlayerCompleted() override;

signals:
    void captureError(int hr);
    void captureStop(quint32 duration);
    void playerCompleted();
};
