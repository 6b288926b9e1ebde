/*
 * Reports the uninstall completion through the inherited m_nResult, so the latest completion of
 * either kind overwrites the result.
 */
#include "recording/VadUninstallCallback.h"

VadUninstallCallback::VadUninstallCallback(QObject *parent)
    : VadInstallCallback(parent)
{
}

VadUninstallCallback::~VadUninstallCallback() = default;

void VadUninstallCallback::OnUninstallCompleted(int result)
{
    m_nResult.store(result);
    emit sgVadUnInstallCompleted();
}
