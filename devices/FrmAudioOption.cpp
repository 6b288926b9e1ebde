#include "devices/FrmAudioOption.h"

#include "engine/EngineApi.h"
#include "engine/EngineString.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

// The name of the device with that identifier; the first device's name for
// an empty or unknown identifier, tr("Default device") without devices.
QString deviceNameOf(int kind, const QString &id)
{
    const int count = kind == 0 ? scGetAudioRenderDeviceCount() : scGetAudioCaptureDeviceCount();
    QString first;
    for (int i = 0; i < count; ++i) {
        AudioDeviceInfo info;
        const int rc
            = kind == 0 ? scGetAudioRenderDeviceInfo(i, &info) : scGetAudioCaptureDeviceInfo(i, &info);
        if (rc != 0)
            continue;
        const QString name = fromEngineString(info.name);
        if (first.isEmpty())
            first = name;
        if (!id.isEmpty() && fromEngineString(info.id) == id)
            return name;
    }
    return first.isEmpty() ? FrmAudioOption::tr("Default device") : first;
}

} // namespace

FrmAudioOption::FrmAudioOption(QWidget *parent)
    : QFrame(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pLblDevice = new QLabel(this);
    m_pLblDevice->setObjectName(QStringLiteral("lblDevice"));
    layout->addWidget(m_pLblDevice);
}

void FrmAudioOption::setPresetType(int nKind, const QString &strDeviceId, PersetInfo *pRecord)
{
    m_nKind = nKind;
    m_pRecord = pRecord;
    m_pLblDevice->setText(deviceNameOf(nKind, strDeviceId));
}

QString FrmAudioOption::deviceName() const
{
    return m_pLblDevice->text();
}
