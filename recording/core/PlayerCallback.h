#pragma once

#include "engine/EngineCallbacks.h"

#include <QObject>

// The preview player's reports; the player connects them queued.
class PlayerCallback : public QObject, public CVLCPlayerCallback
{
    Q_OBJECT
public:
    explicit PlayerCallback(QObject *parent = nullptr);
    ~PlayerCallback() override;

    CVLCPlayerCallback *engineInterface() { return this; }

    void OnFileOpen(ScHResult hr) override;
    void OnPlayerCompleted() override;
    void OnPlayerError(ScHResult hr) override;
    void OnReserved3() override;

signals:
    void fileOpen(int hr);
    void playerCompleted();
    void playerError(int hr);
    // Declared for the stream and duration reports; no callback sends them.
    void videoStream();
    void audioStream();
    void mediaDuration(qint64 duration);
};
