/*
 * Works out sizes, names and choices for mirroring from the arguments alone, keeping no state
 * between calls. The preset table feeds the range checks and size lookups; outputSize() builds on
 * presetSize() for the box and on fitToPreset() for the proportions. The snapshot helpers leave
 * counting and file access to the caller.
 */
#include "MirrorManage/MirrorRules.h"

#include "recording/core/RecordRules.h"

#include <QPair>
#include <QVariant>

namespace MirrorRules {

namespace {

// Indexed by preset number, so the order must match the stored settings. Entry 0 only fills the
// place of the device's own size, and the others are landscape.
constexpr int kPresetSizes[kPresetCount][2] = {
    {0, 0}, {3840, 2160}, {2560, 1440}, {1920, 1080}, {1280, 720}, {960, 640}, {480, 360}};

} // namespace

bool presetSize(int nPreset, int nDeviceWidth, int nDeviceHeight, int &nWidth, int &nHeight)
{
    if (nPreset < 0 || nPreset >= kPresetCount)
        return false;
    nWidth = nPreset == 0 ? nDeviceWidth : kPresetSizes[nPreset][0];
    nHeight = nPreset == 0 ? nDeviceHeight : kPresetSizes[nPreset][1];
    return true;
}

bool isDeviceBelowPreset(int nPreset, int nDeviceWidth, int nDeviceHeight)
{
    if (nPreset <= 0 || nPreset >= kPresetCount)
        return false;
    // Compared as given, without turning the device: 1080x2400 is not below preset 3 (1920x1080),
    // because 2400 exceeds 1080.
    return nDeviceWidth < kPresetSizes[nPreset][0] && nDeviceHeight < kPresetSizes[nPreset][1];
}

int presetFromSetting(const QVariant &value, int nDefault, bool &bReplaced)
{
    bool bNumber = false;
    // Read as 64 bits so that the range test sees the whole value; cut to an int first, 4294967299
    // would pass as preset 3.
    const qlonglong nValue = value.toLongLong(&bNumber);
    bReplaced = !bNumber || nValue < 0 || nValue >= kPresetCount;
    return bReplaced ? nDefault : int(nValue);
}

QString receiverName(const QString &strBrand, const QString &strNativeName, const QString &strHost)
{
    QString strBase = strNativeName;
    if (strBrand == QLatin1String("Tarvel"))
        strBase = QStringLiteral("Tarvel");
    else if (strBrand == QLatin1String("Kosmi") || strBrand == QLatin1String("Pyrne"))
        strBase = QStringLiteral("Kosmi");
    else if (strBrand == QLatin1String("Belldrum"))
        strBase = QStringLiteral("Belldrum");
    return strBase + QStringLiteral("[%1]").arg(strHost);
}

bool isSoundChoiceChanged(int nCurrent, int nNew)
{
    // Clearing bit 1 leaves zero only for 0 and 2, the contents with sound. Going from 0 to 2 is
    // thus no change, while 0 to 1 is one.
    const bool bCurrent = (nCurrent & ~2) == 0;
    const bool bNew = (nNew & ~2) == 0;
    return bCurrent != bNew;
}

void orientDeviceSize(int nPictureWidth, int nPictureHeight, int &nDeviceWidth, int &nDeviceHeight)
{
    const bool bPictureWide = nPictureWidth > nPictureHeight;
    const bool bPictureTall = nPictureHeight > nPictureWidth;
    const bool bDeviceWide = nDeviceWidth > nDeviceHeight;
    const bool bDeviceTall = nDeviceHeight > nDeviceWidth;
    // Swaps only when both orientations are clear and opposite; a square picture or a square
    // device changes nothing.
    if ((bPictureWide && bDeviceTall) || (bPictureTall && bDeviceWide))
        std::swap(nDeviceWidth, nDeviceHeight);
}

NetChoice chooseNetAddress(const QList<NetInterface> &interfaces, const QString &strSsid)
{
    NetChoice choice;
    for (const NetInterface &netInterface : interfaces) {
        // An interface has to be active and able to broadcast and multicast; loopback and virtual
        // machine adapters are passed over.
        if (!netInterface.up || !netInterface.running || !netInterface.broadcast || !netInterface.multicast
            || netInterface.loopback || netInterface.humanName.contains(QLatin1String("VMware")))
            continue;
        for (const QString &strAddress : netInterface.ipv4) {
            const QStringList parts = netInterface.hardwareAddress.split(QLatin1Char(':'));
            // Missing or unreadable parts become 0, so a short hardware address cannot run past
            // the list. This sits inside the address loop, so an interface without IPv4 does not
            // replace the kept address.
            for (int i = 0; i < 6; ++i)
                choice.mac[size_t(i)] = std::uint8_t(parts.value(i).toUInt(nullptr, 16));
            choice.announced << qMakePair(strSsid.isEmpty() ? netInterface.humanName : strSsid, strAddress);
            choice.found = true;
        }
    }
    return choice;
}

} // namespace MirrorRules

namespace MirrorRules {

QString snapshotPath(const QString &strFolder, const QString &strStamp, int nCounter, const QString &strExtension)
{
    if (nCounter == 0)
        return QStringLiteral("%1/Snapshot_%2.%3").arg(strFolder, strStamp, strExtension);
    // Requests come in pairs (press and the hotkey's repeat): every other
    // one within the second is dropped.
    if (nCounter % 2 != 0)
        return QString();
    // Halving closes the gaps left by the dropped odd counters: 2 gives "(1)" and 4 gives "(2)".
    return QStringLiteral("%1/Snapshot_%2(%3).%4").arg(strFolder, strStamp).arg(nCounter / 2).arg(strExtension);
}

QString snapshotSizeText(qint64 nBytes)
{
    double dValue = 0;
    const QString strUnit = RecordRules::sizeUnit(nBytes, dValue);
    // The fraction is cut off, not rounded: 1.9 shows as 1.
    return QStringLiteral("%1%2").arg(qint64(dValue)).arg(strUnit);
}

QSize fitToPreset(int nPresetWidth, int nPresetHeight, int nWidth, int nHeight)
{
    int nW = nPresetWidth;
    int nH = nPresetHeight;
    // Without a usable size on both sides there is no ratio to compute, so the box is returned as
    // it is and no division by zero can occur.
    if (nWidth <= 0 || nHeight <= 0 || nPresetWidth <= 0 || nPresetHeight <= 0)
        return QSize(nW, nH);
    const double fPicture = double(nWidth) / nHeight;
    const double fPreset = double(nPresetWidth) / nPresetHeight;
    if (fPicture > fPreset) {
        // A picture of 2532x1170 in a 1280x720 box is wider than the box, so the height becomes
        // int(1280 / 2.164) = 591, raised to 592.
        nH = int(nPresetWidth / fPicture);
        nH += nH % 2;
    } else if (fPreset > fPicture) {
        nW = int(nPresetHeight * fPicture);
        nW += nW % 2;
    }
    return QSize(nW, nH);
}

QSize outputSize(int nPreset, int nStreamPreset, int nDeviceWidth, int nDeviceHeight, const QSize &picture)
{
    int nBoxW = 0;
    int nBoxH = 0;
    presetSize(nPreset, nDeviceWidth, nDeviceHeight, nBoxW, nBoxH);
    if (picture.width() <= 0 || picture.height() <= 0)
        return QSize(nBoxW, nBoxH);
    // The picture's exact size is returned here, without fitting or rounding, so the recording
    // needs no scaling.
    if (nPreset == nStreamPreset)
        return picture;
    return fitToPreset(nBoxW, nBoxH, picture.width(), picture.height());
}

QString contentSummary(const ContentTexts &texts, int nContent, int nAudioSource, bool bAndroid, bool bPcHasSpeaker,
    bool bPcMicrophone, bool bWithScreen)
{
    QStringList parts;
    if (nContent != 2 && bWithScreen)
        parts << texts.screen;
    // Content 1 never lists a sound source. With content 0, source 2 and an Android phone the
    // result is the screen text, a comma, then the phone microphone and PC speaker texts joined by
    // " & ".
    if (bPcHasSpeaker && nContent != 1) {
        const QString strPhone = bAndroid ? texts.phoneMicrophone : texts.phoneSpeaker;
        if (nAudioSource == 0)
            parts << strPhone;
        else if (nAudioSource == 1)
            parts << texts.pcSpeaker;
        else
            parts << strPhone + QStringLiteral(" & ") + texts.pcSpeaker;
    }
    if (bPcMicrophone)
        parts << texts.pcMicrophone;
    return parts.join(QLatin1Char(','));
}

} // namespace MirrorRules
