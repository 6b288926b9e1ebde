/*
 * Keeps the registered recorder in a QPointer, which turns null by itself when the object is
 * destroyed, so callers must check instance() for null.
 */
#include "devices/AuditionRecorder.h"

#include <QPointer>

namespace {
QPointer<AuditionRecorder> s_pInstance;
} // namespace

AuditionRecorder::AuditionRecorder(QObject *parent)
    : QObject(parent)
{
}

AuditionRecorder *AuditionRecorder::instance()
{
    return s_pInstance.data();
}

void AuditionRecorder::setInstance(AuditionRecorder *pRecorder)
{
    s_pInstance = pRecorder;
}

bool AuditionRecorder::isProgramRecording()
{
    return s_pInstance && s_pInstance->isRecording();
}
