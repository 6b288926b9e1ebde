#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

// One entry of a Preferences list: the text shown and the value stored.
struct OptionItem
{
    QString strText;
    int nValue = 0;
};

// What the Preferences dialog's lists offer and how they depend on each
// other: every format its codecs and frame rates, every audio codec its
// sample rates and channel limit, and the reminders that "Reset" clears.
// Widget-free, so that the rules are checked without showing a window.
class OptionRules
{
public:
    // ---- Lists ----
    static QList<OptionItem> videoFormats();
    static QList<OptionItem> audioFormats();
    static QList<OptionItem> imageFormats();
    // Four levels, and "Customize by bitrate" (5) when bCustom.
    static QList<OptionItem> videoQualities(bool bCustom);
    // Only "Very High" (6) for lossless audio, else five levels.
    static QList<OptionItem> audioQualities(bool bLossless);
    static QList<OptionItem> videoBitRates();
    static QList<OptionItem> audioBitRates();
    static QList<OptionItem> channels();
    static QList<OptionItem> frameRateModes();
    static QList<OptionItem> bitDepths();
    static QList<OptionItem> keystrokePositions();
    static QStringList keyFrameIntervals();
    static QStringList captureModes();
    static QStringList hardwareModes();
    static QStringList editModes();

    // ---- Video formats ----
    // General (5 .. 120), MPEG-TS or GIF rates, and the index chosen when built.
    static QList<OptionItem> frameRates(int nFormat);
    static int frameRateDefaultIndex(int nFormat);
    // -1 the user chooses; 0 variable or 1 constant, locked.
    static int frameRateLock(int nFormat);
    static bool allowsCustomQuality(int nFormat);
    static QList<OptionItem> videoCodecs(int nFormat);
    // The index selected in videoCodecs for the stored codec.
    static int videoCodecIndex(int nFormat, int nStoredCodec);
    // The sound track's codecs: "Default" 0 first; empty for GIF.
    static QList<OptionItem> videoAudioCodecs(int nFormat);
    // The codec "Default" stands for (its sample rates are offered).
    static int videoFormatAudioCodec(int nFormat);
    static int defaultVideoBitRate(int nVideoCodec);
    static bool supports10Bit(int nVideoCodec) { return nVideoCodec == 2 || nVideoCodec == 4; }

    // ---- Audio ----
    static QList<OptionItem> audioCodecs(int nAudioFormat);
    static int audioFormatCodec(int nAudioFormat);
    static bool isLosslessAudioFormat(int nAudioFormat) { return nAudioFormat == 12 || nAudioFormat == 13; }
    static bool isLosslessCodec(int nCodec) { return nCodec == 6 || nCodec == 7 || nCodec == 8; }
    // "Auto" 0 first, then the codec's rates.
    static QList<OptionItem> sampleRates(int nCodec);
    // The item chosen when the kept rate is not offered.
    static int sampleRateFallbackIndex(int nCodec);
    // Highest channel count the codec takes; 0 when it sets none.
    static int channelLimit(int nCodec);
    // "5.1", "7.1", or the number.
    static QString channelText(int nChannels);
    // Bits set in a speaker's channel mask.
    static int channelCount(quint32 nMask);

    // The outcome of a channel choice: the channels kept and the message to
    // show first (empty: none).
    struct ChannelCheck
    {
        int nChannels = 0;
        QString strMessage;
    };
    // nCodec 0 stands for the format's own codec, given as nFormatCodec.
    static ChannelCheck checkChannels(
        int nWanted, int nDeviceChannels, bool bSoundCard, int nCodec, int nFormatCodec, bool bWarn);

    // ---- Reminders ----
    // The reminders' keys and the values "Reset" writes, in writing order.
    static QList<QPair<QString, QVariant>> reminderDefaults();

    // Index of the item carrying the value, -1 when none does.
    static int indexOfValue(const QList<OptionItem> &lstItems, int nValue);
};
