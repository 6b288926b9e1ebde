#pragma once

#include "engine/EngineCallbacks.h"

#include <QObject>
#include <atomic>

// Receives the result of installing the built-in speaker, on an engine
// thread: stores it and emits sgVadInstallCompleted on its own thread.
class VadInstallCallback : public QObject, public CVadInstallCallback
{
    Q_OBJECT
public:
    explicit VadInstallCallback(QObject *parent = nullptr);
    ~VadInstallCallback() override = default;

    void OnInstallCompleted(int result) override;
    int getResult() const { return m_nResult; }

signals:
    void sgVadInstallCompleted();

private:
    std::atomic<int> m_nResult{0};
};
