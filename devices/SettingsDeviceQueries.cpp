/*
 * Forwards each question to one of two singletons and keeps no state of its own: displays, cameras
 * and sound devices go to the device manager, recording levels and pitch to the volume control.
 * Both are looked up anew at every call, so no pointer is held here that could outlive a released
 * instance. Two methods announce instead of asking: they emit a signal of the singleton, so
 * listeners connect to that object and not to this class.
 */
#include "devices/SettingsDeviceQueries.h"

#include "devices/DeviceManager.h"
#include "devices/VolumeControl.h"

namespace {

DeviceManager *devices()
{
    return DeviceManager::instance();
}

// Never null: the first call creates the control, and a call after releaseInstance() creates a
// fresh one.
VolumeControl *levels()
{
    return VolumeControl::instance();
}

} // namespace

void SettingsDeviceQueries::setUseDisplay(int index)
{
    devices()->setUseDisplay(index);
}

QRect SettingsDeviceQueries::getDefaultAreaRect()
{
    return devices()->getDefaultAreaRect();
}

QRect SettingsDeviceQueries::getCurDisplaySizeRect()
{
    return devices()->getCurDisplaySizeRect();
}

QPoint SettingsDeviceQueries::getDisplayTopLeft(int index)
{
    return devices()->getDisplayTopLeft(index);
}

QRect SettingsDeviceQueries::getDisplaySizeRect(int index)
{
    return devices()->getDisplaySizeRect(index);
}

void SettingsDeviceQueries::getCurDisplayRect(QRect &rcOut)
{
    rcOut = devices()->getCurDisplayRect();
}

ScRect SettingsDeviceQueries::getCurDisplayNativeRect()
{
    return devices()->getCurDisplayNativeRect();
}

QList<CameraDeviceInfo> SettingsDeviceQueries::getCameraList()
{
    return devices()->getCameraList();
}

bool SettingsDeviceQueries::hasSpeakerDevice()
{
    return devices()->hasSpeakerDevice();
}

bool SettingsDeviceQueries::hasMicDevice()
{
    return devices()->hasMicDevice();
}

void SettingsDeviceQueries::getMicDevices(QStringList &ids, QStringList &names)
{
    devices()->getMicDevices(ids, names);
}

void SettingsDeviceQueries::getSpeakerDevices(QStringList &ids, QStringList &names)
{
    devices()->getSpeakerDevices(ids, names);
}

void SettingsDeviceQueries::audioSelectDeviceChanged(bool bMic, const QString &strName)
{
    // Qt signals are public member functions, so the manager's can be emitted from outside it;
    // bMic false means the speaker.
    emit devices()->audioSelectDeviceChanged(bMic, strName);
}

void SettingsDeviceQueries::getRecordVolume(int type, float *pLevel)
{
    levels()->getRecordVolume(type, pLevel);
}

void SettingsDeviceQueries::setRecordVolume(int type, float level)
{
    levels()->setRecordVolume(type, level);
}

void SettingsDeviceQueries::getMicPitch(int *pPitch)
{
    levels()->getMicPitch(pPitch);
}

void SettingsDeviceQueries::setMicPitch(int pitch)
{
    levels()->setMicPitch(pitch);
}

void SettingsDeviceQueries::volume(int type, bool bMute, float level)
{
    // Only announces the level; this call itself neither stores it nor sets it, which is what
    // setRecordVolume() is for.
    emit levels()->volume(type, bMute, level);
}
