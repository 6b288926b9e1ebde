#pragma once

#include "engine/EngineCallbacks.h"

#include <QObject>

// Receives the LED meter source's error on an engine thread and emits it.
class WaveletCallback : public QObject, public CWaveletMeterSourceCallback
{
    Q_OBJECT
public:
    WaveletCallback();
    ~WaveletCallback() override = default;

    void OnError(ScHResult hr) override;

signals:
    void onError(int hr);
};
