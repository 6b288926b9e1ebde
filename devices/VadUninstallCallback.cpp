/*
 * Stores the result before emitting, so a slot calling getResult() finds it.
 */
#include "devices/VadUninstallCallback.h"

VadUninstallCallback::VadUninstallCallback(QObject *parent)
    : QObject(parent)
{
}

void VadUninstallCallback::OnUninstallCompleted(int result)
{
    m_nResult = result;
    emit sgVadUnInstallCompleted();
}
