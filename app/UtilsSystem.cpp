// System queries, start and restart helpers, free memory, the audio error
// class, fonts and zoom scaling.
#include "app/Utils.h"

#include "Framework/YkProductInfo.h"
#include "Framework/YkResourceMgr.h"
#include "Framework/YkSettings.h"
#include "Utility/Log.h"
#include "app/CEIPWrapper.h"
#include "engine/EngineApi.h"
#include "os/DiskSpace.h"
#include "os/Elevation.h"
#include "os/PowerControl.h"
#include "os/ProcessStarter.h"
#include "os/RegistryStore.h"
#include "os/SystemInfo.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFontDatabase>
#include <QLocale>
#include <QSysInfo>

#include "settings/ParameterInfo.h"

namespace {

const char *const kAdminFlagsKey
    = "Software\\Microsoft\\Windows NT\\CurrentVersion\\AppCompatFlags\\Layers\\";

// Compares whole names without regard to case: "arial" finds "Arial" but not "Arial Black".
bool isFontInstalled(const QString &family)
{
    for (const QString &installed : QFontDatabase().families()) {
        if (installed.compare(family, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

int audioErrorForMicrophone(ScHResult c1, ScHResult c2)
{
    return (c1 == kHrAccessDenied || c2 == kHrAccessDenied) ? 1 : 5;
}

// The order of the tests matters: exclusive use together with a denied c2 must be caught as 3
// before the broader test, which turns exclusive use alone into 2. Whatever matches no test gives
// 5.
int audioErrorForSystemSound(ScHResult c0, ScHResult c2)
{
    if (c0 == kHrAccessDenied)
        return 2;
    if (c0 == kHrAudioExclusiveUse && c2 == kHrAccessDenied)
        return 3;
    if (c0 == kHrAudioExclusiveUse || c0 == kHrFail)
        return 2;
    return 5;
}

// A denied microphone (c1) is answered first, whatever the system sound reports; exclusive use
// then follows the same 3 before 2 order as above.
int audioErrorForBoth(ScHResult c0, ScHResult c1, ScHResult c2)
{
    if (c1 == kHrAccessDenied)
        return 1;
    if (c0 == kHrAudioExclusiveUse && c2 == kHrAccessDenied)
        return 3;
    if (c0 == kHrAudioExclusiveUse || c0 == kHrFail)
        return 2;
    return 5;
}

} // namespace

bool ExeIsAdmin()
{
    const bool admin = Elevation::instance()->isElevated();
    Log("ExeIsAdmin", 1, "bReturn=%d", admin ? 1 : 0);
    return admin;
}

qint64 getBootTime()
{
    return SystemInfo::instance()->bootTime();
}

// Answers 7 for a removable volume and 0 for a fixed one as well as for an unknown root. The root
// must equal the listed path exactly; a trailing slash is enough to miss it.
int GetBusType(const QString &mountRoot)
{
    for (const DiskSpace::MountPoint &volume : DiskSpace::instance()->mountPoints()) {
        if (volume.strRootPath == mountRoot)
            return volume.bRemovable ? 7 : 0;
    }
    return 0;
}

unsigned findProcessId(const QString &executableName)
{
    return SystemInfo::instance()->findProcessId(executableName);
}

// Looks at the CPU architecture of the running system, not the one the program was built for:
// "x86_64" and "arm64" match, "i386" does not.
bool isSystem64Bit()
{
    const QString arch = QSysInfo::currentCpuArchitecture();
    return arch.contains("64");
}

bool isHighPerformanceMode()
{
    return scIsHighPerformanceMode() != 0;
}

void refreshTrayIconArea()
{
    // Status icons of ended programs vanish by themselves on X11 desktops.
}

// runas takes precedence and passes wait on; without it, wait alone chooses between a blocking and
// a detached start.
bool shellExecuteAsAdmin(const QString &file, const QStringList &arguments, bool wait, bool runas)
{
    const QString program = QDir::toNativeSeparators(file);
    bool started = false;
    if (runas) {
        started = Elevation::instance()->startElevated(program, arguments, wait);
    } else if (wait) {
        started = ProcessStarter::instance()->runAndWait(program, arguments);
    } else {
        started = ProcessStarter::instance()->startDetached(program, arguments);
    }
    if (!started)
        Log("Utils", 1, "start failed: %s", qUtf8Printable(program));
    return started;
}

// The value is named after the program's own path in native separators, so it applies to this
// executable only. Switching off writes NORUNASADMIN and does not delete the value.
bool setUserAdminStart(bool on)
{
    const QString valueName = QDir::toNativeSeparators(QCoreApplication::applicationFilePath());
    const QString value = on ? "RUNASADMIN" : "NORUNASADMIN";
    if (!RegistryStore::instance()->setValue(kAdminFlagsKey, valueName, value)) {
        Log("setUserAdminStart", 2, "RegOpenKeyEx AppCompatFlags");
        return false;
    }
    Log("setUserAdminStart", 1, "RegSetValueEx=%s", qUtf8Printable(value));
    return true;
}

void restartComputer()
{
    CEIPWrapper::instance()->sendEvent(0, "launchbehavior", "re_shutdown", QString(), 0);
    // Autostart is turned on so the program comes back after the restart. ResetAutoRun is set only
    // if it was off before, which keeps a user's own choice apart from this temporary one. Both
    // are stored before the reboot request, as the process may end with it.
    if (!ParameterInfo::instance()->isAutoRun()) {
        ParameterInfo::instance()->setAutoRun(true);
        YkSettings::instance()->setApplicationParam("ResetAutoRun", true);
    }
    if (!PowerControl::instance()->reboot())
        Log("Utils", 1, "restart request refused");
}

// With both sources off the answer is 0 and no device is asked. Otherwise all five kinds are
// queried and logged, but only codes 0 to 2 decide the result.
int getAudioErrCode(bool systemSoundOn, bool microphoneOn)
{
    if (!systemSoundOn && !microphoneOn)
        return 0;
    ScHResult codes[5];
    for (int kind = 0; kind < 5; ++kind) {
        codes[kind] = scGetAudioDeviceError(kind);
        Log("getAudioErrCode", 2, "type: %d; code : 0x%x", kind, unsigned(codes[kind]));
    }
    if (!systemSoundOn)
        return audioErrorForMicrophone(codes[1], codes[2]);
    if (!microphoneOn)
        return audioErrorForSystemSound(codes[0], codes[2]);
    return audioErrorForBoth(codes[0], codes[1], codes[2]);
}

// The product's font for the system locale is used only if it is installed; if not, or if none is
// set, the application's current font family is returned.
QString getDefaultFontFamily()
{
    const QString family = YkProductInfo::instance()->extendParam("fontFamily", QLocale::system().name());
    if (family.isEmpty() || !isFontInstalled(family))
        return QApplication::font().family();
    return family;
}

// Zoom up to and including 1.25 counts as none: 1.25 gives 1.0, 1.5 gives 1.5.
double zoomFactorFor(double zoomDpi)
{
    return zoomDpi > 1.25 ? zoomDpi : 1.0;
}

// Sizes are halved before the zoom takes effect, and fractions are cut off: 200x100 becomes 150x75
// at 1.5 and 100x50 at 1.25, while a width of 101 at 1.0 becomes 50.
QSize getZoomedSize(const QSize &size, double zoomDpi)
{
    const double f = zoomFactorFor(zoomDpi);
    return QSize(int(size.width() * f * 0.5), int(size.height() * f * 0.5));
}

QSize getZoomedSize(const QSize &size)
{
    return getZoomedSize(size, YkResourceMgr::getZoomDPI());
}

// Only the size is scaled, the corner stays: (10, 20, 200x100) at 1.5 becomes (10, 20, 150x75).
QRect getZoomedRect(const QRect &rect)
{
    return QRect(rect.topLeft(), getZoomedSize(rect.size()));
}
