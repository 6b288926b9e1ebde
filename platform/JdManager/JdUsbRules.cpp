/*
 * Turns single USB events into sink calls, with m_phones remembering the serial under each device
 * path. That memory is needed because a removal carries only the path. Phones present with adb's
 * interface are stored without a call, so that their removal is still told.
 */
#include "JdManager/JdUsbRules.h"

#include "JdManager/JdDeviceSink.h"

JdUsbRules::JdUsbRules(JdDeviceSink *pSink)
    : m_pSink(pSink)
{
}

bool JdUsbRules::isUsableSerial(const QString &strSerial)
{
    if (strSerial.isEmpty() || strSerial.size() > 128)
        return false;
    for (QChar c : strSerial) {
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7f)
            return false;
    }
    return true;
}

int JdUsbRules::parseId(const QString &strHex)
{
    QString strDigits = strHex.trimmed();
    if (strDigits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        strDigits = strDigits.mid(2);
    // USB ids have 16 bits, so four digits at most: "18d1" gives 6353.
    if (strDigits.isEmpty() || strDigits.size() > 4)
        return -1;
    bool bOk = false;
    const int nId = strDigits.toInt(&bOk, 16);
    return bOk ? nId : -1;
}

void JdUsbRules::apply(const JdUsbEvent &event)
{
    if (event.action == JdUsbEvent::Removed) {
        const QString strSerial = m_phones.take(event.strDevPath);
        // Only usable serials are stored, so an empty one means the path was never a phone's.
        if (!strSerial.isEmpty())
            m_pSink->cbDevRemoved(strSerial);
        return;
    }
    if (!isUsableSerial(event.strSerial) || event.nVendorId < 0 || event.nProductId < 0)
        return;
    if (m_phones.contains(event.strDevPath) || !m_pSink->cbDevIsPhone(event.nVendorId, event.nProductId))
        return;
    m_phones.insert(event.strDevPath, event.strSerial);
    if (event.action == JdUsbEvent::Added)
        m_pSink->cbDevAttached(event.strSerial);
    else if (!event.bHasAdbInterface)
        m_pSink->cbDevDebugOff(event.strSerial);
}
