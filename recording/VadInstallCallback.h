#pragma once

#include "engine/EngineCallbacks.h"

#include <QObject>

#include <atomic>

// The virtual speaker's install and uninstall completions. Each stores the
// result before it emits, so the receiver (connected queued) reads it with
// getResult.
class VadInstallCallback : public QObject, public CVadInstallCallback
{
    Q_OBJECT
public:
    explicit VadInstallCallback(QObject *parent = nullptr);
    ~VadInstallCallback() override;

    CVadInstallCallback *engineInterface() { return this; }
    int getResult() const { return m_nResult.load(); }

    void OnInstallCompleted(int result) override;

signals:
    void sgVadInstallCompleted();

protected:
    std::atomic<int> m_nResult{0};
};
