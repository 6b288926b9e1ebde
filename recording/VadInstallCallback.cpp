/*
 * Turns the engine's install completion into a signal without arguments, leaving the result in an
 * atomic field.
 */
#include "recording/VadInstallCallback.h"

VadInstallCallback::VadInstallCallback(QObject *parent)
    : QObject(parent)
{
}

VadInstallCallback::~VadInstallCallback() = default;

void VadInstallCallback::OnInstallCompleted(int result)
{
    m_nResult.store(result);
    emit sgVadInstallCompleted();
}
