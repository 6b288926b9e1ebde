#pragma once

#include "engine/EngineCallbacks.h"

#include <QObject>

// A trimming task's progress and completion; the job queue connects them queued.
class TrimCallback : public QObject, public CTrimCallback
{
    Q_OBJECT
public:
    explicit TrimCallback(QObject *parent = nullptr);
    ~TrimCallback() override;

    CTrimCallback *engineInterface() { return this; }

    void OnProgress(int percent) override;
    void OnComplete(ScHResult hr) override;

signals:
    void sigProgress(int nProgress);
    void sigComplete(int hr);
};
