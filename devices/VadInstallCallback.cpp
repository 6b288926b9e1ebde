#include "devices/VadInstallCallback.h"

VadInstallCallback::VadInstallCallback(QObject *parent)
    : QObject(parent)
{
}

// On an engine thread: the signal is sent from this object's own thread, so
// that a receiver may delete it there without racing the engine's call.
void VadInstallCallback::OnInstallCompleted(int result)
{
    m_nResult = result;
    QMetaObject::invokeMethod(this, [this] { emit sgVadInstallCompleted(); }, Qt::QueuedConnection);
}
