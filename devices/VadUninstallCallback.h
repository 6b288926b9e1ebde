#pragma once

#include "engine/EngineCallbacks.h"

#include <QObject>
#include <atomic>

// Receives the result of removing the built-in speaker, on an engine
// thread: stores it and emits sgVadUnInstallCompleted.
class VadUninstallCallback : public QObject, public CVadUninstallCallback
{
    Q_OBJECT
public:
    explicit VadUninstallCallback(QObject *parent = nullptr);
    ~VadUninstallCallback() override = default;

    void OnUninstallCompleted(int result) override;
    int getResult() const { return m_nResult; }

signals:
    void sgVadUnInstallCompleted();

private:
    std::atomic<int> m_nResult{0};
};
