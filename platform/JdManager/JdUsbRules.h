#pragma once

#include <QMap>
#include <QString>

class JdDeviceSink;

// What the USB hot-plug watch saw of one USB device, read from udev.
struct JdUsbEvent
{
    enum Action { Present, Added, Removed };
    Action action = Added;
    QString strDevPath;  // udev's path of the device: the key on removal
    QString strSerial;   // the device's USB serial string, as adb names it
    int nVendorId = -1;
    int nProductId = -1;
    bool bHasAdbInterface = false;  // an interface of class ff/42/01
};

// The hot-plug watch's decisions, apart from udev: which devices are phones
// and what the sink is told. A phone plugged in is "attached" (the sink
// waits for adb to see it); one already present without adb's interface
// has debugging off; its removal is told by serial.
class JdUsbRules
{
public:
    explicit JdUsbRules(JdDeviceSink *pSink);
    void apply(const JdUsbEvent &event);

    // A serial fit to be a key: printable ASCII without blanks, 1..128.
    static bool isUsableSerial(const QString &strSerial);
    // "18d1" and "0x18D1" as udev's hex ids; -1 when not one.
    static int parseId(const QString &strHex);

private:
    JdDeviceSink *m_pSink;
    QMap<QString, QString> m_phones;  // devpath -> serial
};
