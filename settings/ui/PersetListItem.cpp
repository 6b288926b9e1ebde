/*
 * Backs one list row with a preset record it doesn't own: the setters change the shared record in
 * memory at once, and only saveInfo passes it on to be written to a file.
 */
#include "settings/ui/PersetListItem.h"

#include "settings/PersetInfo.h"
#include "settings/PersetRecord.h"

// The QObject base gets no parent, so a row has one owner at most, the list it adds itself to.
PersetListItem::PersetListItem(PersetInfo *pInfo, QListWidget *parent)
    : QObject(nullptr)
    , QListWidgetItem(parent)
    , m_pInfo(pInfo)
{
}

void PersetListItem::setDisplay(int nDisplay)
{
    m_pInfo->nDisplay = nDisplay;
}

void PersetListItem::setRecordRect(const QRect &rc)
{
    // Only the flag is cleared, so rcScreen still holds the last area when the screen is switched
    // on again.
    if (rc.isNull()) {
        m_pInfo->bStream = false;
        return;
    }
    m_pInfo->bStream = true;
    m_pInfo->rcScreen = rc;
}

void PersetListItem::setCamera(bool bOn, const QString &strId)
{
    m_pInfo->bCameraStream = bOn;
    // An empty id keeps the stored camera, unlike the two audio setters below, which store an
    // empty id as given.
    if (!strId.isEmpty())
        m_pInfo->cameraId = strId;
}

void PersetListItem::setRenderDevice(bool bOn, const QString &strId)
{
    m_pInfo->bRender = bOn;
    m_pInfo->renderId = strId;
}

void PersetListItem::setCaptureDevice(bool bOn, const QString &strId)
{
    m_pInfo->bCapture = bOn;
    m_pInfo->captureId = strId;
}

void PersetListItem::setMicFunction(bool bNoise, bool bEnhance)
{
    m_pInfo->bMicNoise = bNoise;
    m_pInfo->bMicGian = bEnhance;
    // Either function alone turns bUseAEC on; it goes off only when both are off.
    m_pInfo->bUseAEC = bNoise || bEnhance;
}

void PersetListItem::setDelays(double dSpeaker, double dMicrophone)
{
    m_pInfo->dSpeakerDelay = dSpeaker;
    m_pInfo->dMicphoneDelay = dMicrophone;
}

void PersetListItem::setSpeakerVolume(int nVolume)
{
    m_pInfo->nSpeakerVolume = static_cast<float>(nVolume);
}

void PersetListItem::setMicrophoneVolume(int nVolume)
{
    m_pInfo->nMicrophoneVolume = static_cast<float>(nVolume);
}

void PersetListItem::setMicPitch(int nPitch)
{
    m_pInfo->nMicphonePitch = nPitch;
}

void PersetListItem::setWatermarkIndex(int nIndex)
{
    m_pInfo->nIndexWatermark = nIndex;
}

void PersetListItem::setName(const QString &strName)
{
    m_pInfo->PersetName = strName;
}

bool PersetListItem::saveInfo(bool bSelect)
{
    return PersetRecord::instance()->writePresetFile(m_pInfo, bSelect);
}
