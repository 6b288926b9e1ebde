#pragma once

#include <QString>

// What the device listeners tell: a phone's adb state from
// "adb track-devices", and USB plugging from the hot-plug watch (a phone
// whose debugging is off is seen only there). Called on the listeners' own
// threads.
class JdDeviceSink
{
public:
    virtual ~JdDeviceSink() = default;
    virtual void cbDevAdded(const QString &strSerial) = 0;
    virtual void cbDevRemoved(const QString &strSerial) = 0;
    // Whether a USB device is a phone this program supports.
    virtual bool cbDevIsPhone(int nVendorId, int nProductId) = 0;
    virtual bool cbDevAttached(const QString &strSerial) = 0;
    virtual bool cbDevDebugOff(const QString &strSerial) = 0;
    virtual bool cbDevConnecting(const QString &strSerial) = 0;
    // nStatus 1 ready ("device"), 2 not allowed yet ("unauthorized"),
    // 3 offline.
    virtual void cbDevChanged(const QString &strSerial, int nStatus) = 0;
};
