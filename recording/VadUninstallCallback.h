#pragma once

#include "recording/VadInstallCallback.h"

// The uninstall completion; its result is read with the same getter as the
// install's.
class VadUninstallCallback : public VadInstallCallback, public CVadUninstallCallback
{
    Q_OBJECT
public:
    explicit VadUninstallCallback(QObject *parent = nullptr);
    ~VadUninstallCallback() override;

    CVadUninstallCallback *engineInterface() { return this; }

    void OnUninstallCompleted(int result) override;

signals:
    void sgVadUnInstallCompleted();
};
