#pragma once

// The decisions of phone mirroring that need no window: resolution presets,
// the receiver's announced name, the choice of network address, and what a
// change of recorded content means. Plain functions, tested headless.

#include <QList>
#include <QVariant>
#include <QSize>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

namespace MirrorRules {

constexpr int kPresetCount = 7;
constexpr int kDefaultIosPreset = 3;
constexpr int kDefaultAndroidPreset = 0;

// The size of a preset (0 is the device's own size, given); false and the
// sizes untouched for a value outside 0..6.
bool presetSize(int nPreset, int nDeviceWidth, int nDeviceHeight, int &nWidth, int &nHeight);
// The device is smaller than the preset in both directions (never for 0).
bool isDeviceBelowPreset(int nPreset, int nDeviceWidth, int nDeviceHeight);
// A stored preset: a value outside 0..6 (or not a number) reads as the
// default, and bLogged tells the caller to log it.
int presetFromSetting(const QVariant &value, int nDefault, bool &bReplaced);

// The AirPlay receiver's name: a base word by brand, then "[host]".
QString receiverName(const QString &strBrand, const QString &strNativeName, const QString &strHost);

// Whether exactly one of two recorded contents carries sound (0 or 2).
bool isSoundChoiceChanged(int nCurrent, int nNew);

// A picture whose orientation differs from the stored device size swaps it.
void orientDeviceSize(int nPictureWidth, int nPictureHeight, int &nDeviceWidth, int &nDeviceHeight);

// Snapshots taken within one second: the counter of this request (0 for
// the first of a new second) and the path, or empty when the request is
// dropped (every odd one). Folder with "/" separators.
QString snapshotPath(const QString &strFolder, const QString &strStamp, int nCounter, const QString &strExtension);

// The size text of a history record: the size as a whole number in the
// size formatter's unit, then the unit ("KB", "MB", "GB").
QString snapshotSizeText(qint64 nBytes);

// A picture of w x h fitted into the preset's box (the box's ratio kept on
// the side that limits it); the computed side is raised to even.
QSize fitToPreset(int nPresetWidth, int nPresetHeight, int nWidth, int nHeight);

// The size a recording has at an output preset, for the phone's picture
// (invalid: none yet): the picture's own at the preset the stream runs at
// (the phone sized it for that preset: an iPhone sends its own size within
// it), else the picture fitted into the preset's box.
QSize outputSize(int nPreset, int nStreamPreset, int nDeviceWidth, int nDeviceHeight, const QSize &picture);

// The sound choice shown on the record-content button: "Screen" unless
// sound only, the sound source when the PC has a speaker and the content
// is not screen only, "PC Microphone" when it is recorded; joined by ",".
// Texts come already translated.
struct ContentTexts
{
    QString screen, phoneSpeaker, phoneMicrophone, pcSpeaker, pcMicrophone;
};
QString contentSummary(const ContentTexts &texts, int nContent, int nAudioSource, bool bAndroid, bool bPcHasSpeaker,
    bool bPcMicrophone, bool bWithScreen);

// One network interface as the address choice sees it.
struct NetInterface
{
    QString humanName;
    QString hardwareAddress; // "aa:bb:cc:dd:ee:ff"
    bool up = false;
    bool running = false;
    bool broadcast = false;
    bool multicast = false;
    bool loopback = false;
    QStringList ipv4; // address texts
};

struct NetChoice
{
    bool found = false;
    std::array<std::uint8_t, 6> mac{};
    // (network name, address) per usable address, in order.
    QList<QPair<QString, QString>> announced;
};

// Every usable IPv4 address of the qualifying interfaces; the hardware
// address of the last one is kept. The network name is the SSID, else the
// interface's name.
NetChoice chooseNetAddress(const QList<NetInterface> &interfaces, const QString &strSsid);

} // namespace MirrorRules
