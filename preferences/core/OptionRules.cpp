/*
 * Builds the lists behind the Preferences as plain functions that keep no state between calls.
 * Small integers link the tables: a format number picks codecs and frame rates, and a codec number
 * picks sample rates, a channel limit or a default bit rate. Audio codec 0 stands for the format's
 * own codec, which is read from the second entry of that format's codec list. Some functions
 * return positions in a list that another one builds, so such pairs have to change together.
 */
#include "preferences/core/OptionRules.h"

#include <QCoreApplication>

namespace {

// Looks the text up at each call under the single context "OptionDialog", so lists built after a
// language change carry the new texts. A text with no translation there comes back unchanged.
QString tr(const char *pszText)
{
    return QCoreApplication::translate("OptionDialog", pszText);
}

// The suffix goes into the text alone: 12 with " fps" shows "12 fps" and still carries the value
// 12.
QList<OptionItem> plainItems(std::initializer_list<int> values, const QString &strSuffix = QString())
{
    QList<OptionItem> lstItems;
    for (int nValue : values)
        lstItems.append({QString::number(nValue) + strSuffix, nValue});
    return lstItems;
}

QString withDefault(const char *pszCodec)
{
    return QString::fromLatin1(pszCodec) + " " + tr("(Default)");
}

QString hevcName()
{
    return tr("HEVC/H.265 (Support HDR 10-bit)");
}

const char *const kAv1 = "AV1 "; // the trailing blank is the list's own text

} // namespace

QList<OptionItem> OptionRules::videoFormats()
{
    // Position and number are unrelated: MKV is third but carries 15. The switches below test
    // these numbers, so an entry renumbered here alone would miss its cases.
    return {{"MP4", 1}, {"MOV", 2}, {"MKV", 15}, {"WMV", 4}, {"WebM", 6}, {"F4V", 3}, {"MPEG-TS", 5}, {"GIF", 14}};
}

QList<OptionItem> OptionRules::audioFormats()
{
    return {{"MP3", 9}, {tr("M4A (Recommend)"), 7}, {"WMA", 10}, {"AAC", 11}, {"OPUS", 8},
        {tr("FLAC (LossLess)"), 12}, {tr("WAV (LossLess)"), 13}};
}

QList<OptionItem> OptionRules::imageFormats()
{
    return {{"PNG", 0}, {"JPG/JPEG", 1}, {"BMP", 2}, {"GIF", 3}, {"TIFF", 4}};
}

// The numbers do not follow the positions: "High" is at index 2 with value 4, and the custom level
// 5 comes after 6. A stored value therefore has to be turned into a position with indexOfValue.
QList<OptionItem> OptionRules::videoQualities(bool bCustom)
{
    QList<OptionItem> lstItems{{tr("Low"), 2}, {tr("Normal"), 3}, {tr("High"), 4}, {tr("Very High"), 6}};
    if (bCustom)
        lstItems.append({tr("Customize by bitrate"), 5});
    return lstItems;
}

QList<OptionItem> OptionRules::audioQualities(bool bLossless)
{
    if (bLossless)
        return {{tr("Very High"), 6}};
    return videoQualities(true);
}

QList<OptionItem> OptionRules::videoBitRates()
{
    QList<OptionItem> lstItems;
    for (int nMega : {1, 2, 3, 4, 5, 6, 8, 10, 15, 20, 30, 40, 45})
        lstItems.append({QString::number(nMega) + "M", nMega * 1000000});
    return lstItems;
}

QList<OptionItem> OptionRules::audioBitRates()
{
    QList<OptionItem> lstItems;
    for (int nKilo : {8, 24, 48, 64, 96, 128, 196, 224, 256})
        lstItems.append({QString::number(nKilo) + "k", nKilo * 1000});
    return lstItems;
}

QList<OptionItem> OptionRules::channels()
{
    // The values are real channel counts, so checkChannels can compare them with its limits
    // directly. Auto is 0 and so exceeds no limit.
    return {{tr("Auto"), 0}, {"2", 2}, {"5.1", 6}, {"7.1", 8}};
}

QList<OptionItem> OptionRules::frameRateModes()
{
    return {{tr("Variable Frame Rate"), 0}, {tr("Constant Frame Rate"), 1}};
}

QList<OptionItem> OptionRules::bitDepths()
{
    return {{"8-bit", 8}, {"HDR 10-bit", 10}};
}

QList<OptionItem> OptionRules::keystrokePositions()
{
    // Value = column x 3 + row.
    return {{tr("Top-left"), 0}, {tr("Middle-left"), 1}, {tr("Bottom-left"), 2}, {tr("Top-middle"), 3},
        {tr("Center"), 4}, {tr("Bottom-middle"), 5}, {tr("Top-right"), 6}, {tr("Middle-right"), 7},
        {tr("Bottom-right"), 8}};
}

// The entries have no value beside them, so the position carries the meaning: index 0 is one
// second, index 9 is ten.
QStringList OptionRules::keyFrameIntervals()
{
    QStringList lstItems;
    for (int nSeconds = 1; nSeconds <= 10; ++nSeconds)
        lstItems << tr("%1s").arg(nSeconds);
    return lstItems;
}

QStringList OptionRules::captureModes()
{
    // The capture engine reads the X screen a different way for each: Auto
    // through shared memory where the server has it, else plain image
    // reads; Mode 1 plain image reads (every server, also a remote one);
    // Mode 2 shared memory; Mode 3 a window's own picture kept by the
    // server (Composite) for window recordings, so covered parts still show.
    return {tr("Auto (Recommended)"), tr("Mode 1 (Common)"), tr("Mode 2 (X11 shared-memory capture)"),
        tr("Mode 3 (Preferred for Compatibility Version)")};
}

QStringList OptionRules::hardwareModes()
{
    return {tr("Disable Hardware Encoding (Software Encoding)"),
        tr("Graphics Card Acceleration (Hardware Encoding)")};
}

QStringList OptionRules::editModes()
{
    return {tr("Auto Mode (Recommended)"),
        tr("High Performance Mode (More features, better computer configuration required)"),
        tr("Compatibility Mode (Basic features, compatible with all computers)")};
}

QList<OptionItem> OptionRules::frameRates(int nFormat)
{
    if (nFormat == 14)
        return plainItems({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, " fps");
    if (nFormat == 5)
        return plainItems({12, 15, 24, 25, 30, 50, 60}, " fps");
    QList<OptionItem> lstItems = plainItems({5, 10, 20, 24, 25, 30, 50, 60, 120}, " fps");
    // Index 3 is the 24 of the line above; only its text changes, the value stays 24. A rate
    // inserted before it would shift both this label and the default position 3 in
    // frameRateDefaultIndex.
    lstItems[3].strText = tr("24 fps (Recommend)");
    return lstItems;
}

// Positions in the list frameRates returns for the same format: index 2 is 3 fps for GIF (14) and
// 24 fps for MPEG-TS (5), and index 3 is 24 fps in the general list.
int OptionRules::frameRateDefaultIndex(int nFormat)
{
    return nFormat == 14 || nFormat == 5 ? 2 : 3;
}

int OptionRules::frameRateLock(int nFormat)
{
    // The locked results are values of frameRateModes: WMV and GIF are held at variable, MPEG-TS
    // at constant.
    if (nFormat == 4 || nFormat == 14)
        return 0;
    return nFormat == 5 ? 1 : -1;
}

bool OptionRules::allowsCustomQuality(int nFormat)
{
    return nFormat != 4 && nFormat != 14;
}

// The order of the entries is mirrored by hand in videoCodecIndex, so reordering a case here means
// changing the positions there.
QList<OptionItem> OptionRules::videoCodecs(int nFormat)
{
    switch (nFormat) {
    case 1:
        return {{"H.264", 1}, {hevcName(), 2}, {kAv1, 4}};
    case 2:
        return {{"H.264", 1}, {hevcName(), 2}};
    case 3:
        return {{"H.264", 1}};
    case 4:
        return {{"WMV", 5}};
    case 5:
        return {{"MPEG-TS", 3}};
    case 6:
        return {{kAv1, 4}};
    case 14:
        return {{"GIF", 6}};
    case 15:
        return {{kAv1, 4}, {hevcName(), 2}, {"H.264", 1}};
    default:
        return {};
    }
}

// A stored codec that the format does not offer falls back to index 0. For example, a stored 4
// (AV1) gives index 2 for MP4, but 0, H.264, for MOV. In MKV the list runs the other way, so 2
// gives 1, 1 gives 2 and the rest land on AV1.
int OptionRules::videoCodecIndex(int nFormat, int nStoredCodec)
{
    if (nFormat == 15)
        return nStoredCodec == 2 ? 1 : nStoredCodec == 1 ? 2 : 0;
    if (nFormat == 1 && nStoredCodec == 4)
        return 2;
    if ((nFormat == 1 || nFormat == 2) && nStoredCodec == 2)
        return 1;
    return 0;
}

// The entry right after "Default" must be the codec that "Default" stands for, because
// videoFormatAudioCodec reads it by position.
QList<OptionItem> OptionRules::videoAudioCodecs(int nFormat)
{
    const OptionItem def{tr("Default"), 0};
    switch (nFormat) {
    case 1:
        return {def, {withDefault("AAC"), 1}, {"OPUS", 5}, {"FLAC", 6}};
    case 2:
        return {def, {withDefault("AAC"), 1}, {"PCM(16bit)", 7}};
    case 3:
        return {def, {"AAC", 1}};
    case 4:
        return {def, {withDefault("WMA"), 2}};
    case 5:
        return {def, {withDefault("AC3"), 3}};
    case 6:
        return {def, {withDefault("OPUS"), 5}};
    case 15:
        return {def, {withDefault("OPUS"), 5}, {"FLAC", 6}, {"AAC", 1}};
    default:
        return {}; // GIF has no sound
    }
}

int OptionRules::videoFormatAudioCodec(int nFormat)
{
    const QList<OptionItem> lstCodecs = videoAudioCodecs(nFormat);
    // GIF and unknown formats have an empty list; the size test keeps at(1) within range and gives
    // 0 for them.
    return lstCodecs.size() > 1 ? lstCodecs.at(1).nValue : 0;
}

// In bits per second. Each result (5, 8, 10 or 20 million) is also an entry of videoBitRates, so
// indexOfValue can find it there; a new default needs a matching entry.
int OptionRules::defaultVideoBitRate(int nVideoCodec)
{
    switch (nVideoCodec) {
    case 2:
        return 5000000;
    case 3:
        return 20000000;
    case 5:
        return 10000000;
    default:
        return 8000000;
    }
}

QList<OptionItem> OptionRules::audioCodecs(int nAudioFormat)
{
    const OptionItem def{tr("Default"), 0};
    switch (nAudioFormat) {
    case 7:
    case 11:
        return {def, {withDefault("AAC"), 1}};
    case 8:
        return {def, {withDefault("OPUS"), 5}};
    case 9:
        return {def, {withDefault("MP3"), 4}};
    case 10:
        return {def, {withDefault("WMA"), 2}};
    case 12:
        return {def, {withDefault("FLAC"), 6}};
    case 13:
        return {def, {"PCM(16bit)", 7}, {"PCM(float, 32bit)", 8}};
    default:
        return {def};
    }
}

int OptionRules::audioFormatCodec(int nAudioFormat)
{
    const QList<OptionItem> lstCodecs = audioCodecs(nAudioFormat);
    // As for video, the second entry is the format's own codec: WAV (13) gives 7, the 16-bit PCM.
    // An unknown format has "Default" alone and gives 0.
    return lstCodecs.size() > 1 ? lstCodecs.at(1).nValue : 0;
}

// Codecs without a case of their own, 0 included, get Auto, 44100 and 48000. A rate kept from
// another codec may be missing here: 44100 is not offered for codec 5.
QList<OptionItem> OptionRules::sampleRates(int nCodec)
{
    QList<OptionItem> lstItems{{tr("Auto"), 0}};
    switch (nCodec) {
    case 1:
        return lstItems + plainItems({8000, 22050, 44100, 48000, 96000});
    case 4:
        return lstItems + plainItems({8000, 22050, 44100, 48000});
    case 5:
        return lstItems + plainItems({8000, 16000, 48000});
    case 6:
        return lstItems + plainItems({8000, 16000, 22050, 44100, 48000, 96000});
    default:
        return lstItems + plainItems({44100, 48000});
    }
}

int OptionRules::sampleRateFallbackIndex(int nCodec)
{
    return nCodec == 1 || nCodec == 6 ? 1 : 0;
}

int OptionRules::channelLimit(int nCodec)
{
    switch (nCodec) {
    case 1:
    case 6:
    case 7:
    case 8:
        return 8;
    case 2:
    case 3:
        return 6;
    case 4:
    case 5:
        return 2;
    default:
        return 0;
    }
}

QString OptionRules::channelText(int nChannels)
{
    if (nChannels == 6)
        return QStringLiteral("5.1");
    if (nChannels == 8)
        return QStringLiteral("7.1");
    return QString::number(nChannels);
}

// Each pass clears the lowest set bit, so the loop runs once per speaker: binary 1011 becomes
// 1010, 1000, 0 and counts 3. A zero mask gives 0.
int OptionRules::channelCount(quint32 nMask)
{
    int nCount = 0;
    for (; nMask; nMask &= nMask - 1)
        ++nCount;
    return nCount;
}

// Lowers the wanted count first to what the device has, then to what the codec takes. The lowering
// happens with or without bWarn; only the message depends on it. Wanting 8 on an 8-channel device
// with codec 0 and format codec 5 gives 2 channels and the 7.1 message.
OptionRules::ChannelCheck OptionRules::checkChannels(
    int nWanted, int nDeviceChannels, bool bSoundCard, int nCodec, int nFormatCodec, bool bWarn)
{
    ChannelCheck result;
    bool bMayWarn = bWarn;
    if (nWanted > nDeviceChannels) {
        if (bWarn) {
            result.strMessage = bSoundCard
                ? tr("The current device configuration only supports %1 audio output or below. Please select the "
                     "supported channel of your device for output.")
                      .arg(channelText(nDeviceChannels))
                : tr("No sound card detected. Please check the Device Manager or insert the sound card.");
            // One message at most: once the device has been blamed, the codec check below still
            // lowers the count but stays silent. Wanting 8 on a 6-channel device with codec 5 ends
            // at 2 with the device message.
            bMayWarn = false;
        }
        nWanted = nDeviceChannels;
    }
    const int nEffectiveCodec = nCodec == 0 ? nFormatCodec : nCodec;
    int nLimit = channelLimit(nEffectiveCodec);
    // Without a codec limit the device count takes its place, and since the wanted count is
    // already no higher, the next check cannot fire.
    if (nLimit == 0)
        nLimit = nDeviceChannels;
    if (nWanted > nLimit) {
        if (bMayWarn) {
            result.strMessage = nWanted > 6
                ? tr("The current audio format only supports channel settings of %1 and below. If you need the 7.1 "
                     "audio output, please choose to export your file as M4A, AAC, FLAC, or WAV.")
                      .arg(channelText(nLimit))
                : tr("The current audio format only supports channel settings of %1 and below. If you need the 5.1 "
                     "audio output, please choose to export your file as M4A, AAC, FLAC, WMA, or WAV.")
                      .arg(channelText(nLimit));
        }
        nWanted = nLimit;
    }
    result.nChannels = nWanted;
    return result;
}

// The values keep their types: the two systrayShow keys hold the integer 1 while the others hold
// booleans.
QList<QPair<QString, QVariant>> OptionRules::reminderDefaults()
{
    return {{"Remind/MniGuide", false}, {"Remind/Close", false}, {"Remind/ReRecord", false},
        {"Remind/Hotkey", true}, {"Remind/SaveId3Setting", false}, {"Remind/FileSaved", false},
        {"Remind/ScaleTo4K", false}, {"Remind/GameGuide", false}, {"Remind/FileImport", false},
        {"Remind/WaterMarkSelect", false}, {"Main/systrayShow", 1}, {"Camera/systrayShow", 1},
        {"Remind/DWMClose", true}, {"Remind/ChangChannel", false}, {"Remind/CanvasClear", false},
        {"Remind/ToolbarWarn", true}, {"Remind/RecTray", true}};
}

// With duplicate values the first position wins. The -1 must be tested before it is used as a list
// index.
int OptionRules::indexOfValue(const QList<OptionItem> &lstItems, int nValue)
{
    for (int i = 0; i < lstItems.size(); ++i) {
        if (lstItems.at(i).nValue == nValue)
            return i;
    }
    return -1;
}
