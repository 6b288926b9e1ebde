// The option blocks handed out by the settings model and the exchange of a
// whole preset between the model and a PersetInfo record.

#include "Utility/Log.h"
#include "engine/EngineApi.h"
#include "settings/DeviceQueries.h"
#include "settings/ParameterInfo.h"

#include <cmath>

namespace {

QRect rectForm(const ScRect &area)
{
    return QRect(QPoint(area.left, area.top), QPoint(area.right - 1, area.bottom - 1));
}

// Seconds to whole milliseconds, toward zero. The product is first rounded
// to a millionth of a millisecond so that a delay written as 1.001 s (which
// is 1000.9999999999999 ms in binary) stays 1001 ms.
double secondsToMs(double seconds)
{
    return std::round(seconds * 1000.0 * 1e6) / 1e6;
}

} // namespace

AudioOption ParameterInfo::getAudioOption()
{
    m_audioOption.echoCancel = m_audioOption.noiseSuppress;
    return m_audioOption;
}

void ParameterInfo::applyVideoAudioEncoding(AudioOption &option) const
{
    option.codecType = m_videoAudioOption.codecType;
    option.quality = m_videoAudioOption.quality;
    option.sampleRate = m_videoAudioOption.sampleRate;
    option.channels = m_videoAudioOption.channels;
    option.cbr = m_videoAudioOption.cbr;
    option.bitRate = m_videoAudioOption.bitRate;
}

PersetInfo ParameterInfo::getCurrentInfo() const
{
    PersetInfo info;
    info.bStream = m_bVideoStream;
    info.bKeepRetio = m_bKeepRatio;
    info.nDisplay = scGetCaptureDisplayIndex();
    info.bCameraStream = m_bCameraEnable;
    // The chosen webcam goes with the snapshot, so that applying it again
    // keeps the camera instead of clearing the choice.
    info.cameraId = m_cameraOption.deviceId;

    info.rcScreen = rectForm(m_videoOption.area);
    Log("ParameterInfo", 1, "getCurrentInfo Screen:%dx%d-%dx%d", info.rcScreen.left(), info.rcScreen.top(),
        info.rcScreen.right(), info.rcScreen.bottom());

    info.bCapture = m_audioOption.microphone != 0;
    info.bRender = m_audioOption.systemSound != 0;

    DeviceQueries *devices = DeviceQueries::instance();
    devices->getRecordVolume(0, &info.nSpeakerVolume);
    devices->getRecordVolume(1, &info.nMicrophoneVolume);
    devices->getMicPitch(&info.nMicphonePitch);

    info.bUseAEC = m_audioOption.echoCancel != 0;
    info.bMicNoise = m_audioOption.noiseSuppress != 0;
    info.bMicGian = m_bMicEnhance;

    info.dMicphoneDelay = m_audioOption.micDelayMs / 1000.0;
    info.dSpeakerDelay = m_audioOption.speakerDelayMs / 1000.0;

    info.renderId = getAudioRenderID();
    info.captureId = getAudioCaptureID();
    return info;
}

void ParameterInfo::loadCurrentInfo(const PersetInfo *pInfo)
{
    if (!pInfo)
        return;
    const PersetInfo &info = *pInfo;
    DeviceQueries *devices = DeviceQueries::instance();

    m_bVideoStream = info.bStream;
    m_bKeepRatio = info.bKeepRetio;
    devices->setUseDisplay(info.nDisplay);
    m_bCameraEnable = info.bCameraStream;
    if (info.bCameraStream)
        m_cameraOption.deviceId = info.cameraId;

    holdArea(info.rcScreen);
    // The locked ratio follows the area just applied, not the one before it.
    m_dAreaRatio = ratioOf(m_videoOption.area);
    emit recordAreaChanged(info.rcScreen);
    Log("loadCurrentInfo", 1, "nDisplay:%d rcScreen:(%d,%d,%d,%d)", info.nDisplay, info.rcScreen.left(),
        info.rcScreen.top(), info.rcScreen.width(), info.rcScreen.height());

    m_audioOption.microphone = info.bCapture ? 1 : 0;
    m_audioOption.systemSound = info.bRender ? 1 : 0;

    devices->setRecordVolume(0, info.nSpeakerVolume);
    devices->volume(0, m_audioOption.systemSound != 0, info.nSpeakerVolume);
    m_bMicEnhance = info.bMicGian;
    devices->setRecordVolume(1, info.nMicrophoneVolume);
    devices->volume(1, m_audioOption.microphone != 0, info.nMicrophoneVolume);
    devices->setMicPitch(info.nMicphonePitch);

    setAudioRenderID(info.renderId);
    setAudioCaptureID(info.captureId);
    applyAudioDevices();

    m_audioOption.echoCancel = info.bUseAEC ? 1 : 0;
    m_audioOption.noiseSuppress = info.bMicNoise ? 1 : 0;
    m_audioOption.micDelayMs = truncatedMs(secondsToMs(info.dMicphoneDelay));
    m_audioOption.speakerDelayMs = truncatedMs(secondsToMs(info.dSpeakerDelay));
}
