#include "devices/VadInstallCallback.h"

VadInstallCallback::VadInstallCallback(QObject *parent)
    : QObject(parent)
{
}

void VadInstallCallback::OnInstallCompleted(int result)
{
    m_nResult = result;
    emit sgVadInstallCompleted();
}
