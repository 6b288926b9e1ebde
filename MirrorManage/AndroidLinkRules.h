#pragma once

#include <QList>
#include <QString>

// The USB link's decisions that need no phone: which agent version is
// installed and whether it must be replaced, what adb's install output
// means, which event a device's state gives, which vendor ids are phones,
// and the phone log's file name.
namespace AndroidLinkRules {

// Device states of the link's table.
enum DeviceState {
    StateAdded = 0,
    StateAttached = 1,
    StateAttachedNew = 2,
    StateDebugOff = 3,
    StateConnecting = 4,
    StateReady = 6,
    StateUnauthorized = 7,
    StateOffline = 8,
};

// Events of the mirror manager's sgCurAndroidUsbEvents.
enum Event {
    EventNewDevice = 1,
    EventTurnOnDebugging = 2,
    EventAllowDebugging = 4,
    EventOffline = 6,
    EventConnecting = 9,
    EventNoSpace = 18,
    EventInstalling = 21,
    EventStartFailed = 22,
    EventInstallFailed = 23,
    EventLinkFailed = 25,
};

// Install results.
enum Install { InstallOk = 0, InstallNoSpace = 1, InstallFailed = 2, InstallQueryFailed = 3 };

// "18d1,0x2717": the ids, each read as hexadecimal, 0 for an empty or
// unreadable part.
QList<int> parseVendorIds(const QString &strList);
QList<int> versionParts(const QString &strVersion);
// The version of appId in "dumpsys package" output; empty when not found.
QString installedVersion(const QString &strDump, const QString &strAppId);
bool needsInstall(const QList<int> &installed, const QList<int> &required);
// The install result after adb's output, from the result so far.
int installResult(const QString &strOutput, int nResult);
// The event for a device's state when a connection is asked for; 0 none.
int eventForState(int nState);
// Whether "am start" output reports success (no "Error" in it).
bool startSucceeded(const QString &strOutput);
// The phone log of a device in the data folder; the serial's characters
// are kept to ones that cannot leave the folder.
QString logcatPath(const QString &strDataDir, const QString &strSerial);

} // namespace AndroidLinkRules
