// Options of the settings model read from the store on every call and
// written at once, and the accessors of the cached and run-time fields that
// do more than set one field.

#include "Framework/YkProductInfo.h"
#include "Framework/YkSettings.h"
#include "Utility/Log.h"
#include "engine/EngineApi.h"
#include "os/AutoStart.h"
#include "settings/ParameterInfo.h"

#include <QCoreApplication>
#include <cmath>
#include <limits>

namespace {

// Each getter passes its own default, so a default is changed at that getter and nowhere in the
// setters.
QVariant read(const char *key, const QVariant &defaultValue)
{
    return YkSettings::instance()->applicationParam(QString::fromLatin1(key), defaultValue);
}

void write(const char *key, const QVariant &value)
{
    YkSettings::instance()->setApplicationParam(QString::fromLatin1(key), value);
}

// The engine numbers the capture methods differently from the setting.
int engineCaptureMethod(int mode)
{
    // Settings 1 and 2 are exchanged for the engine, while 0 and 3 pass through. An unknown
    // setting gets engine method 2, the same as setting 1.
    switch (mode) {
    case 0:
        return 0;
    case 1:
        return 2;
    case 2:
        return 1;
    case 3:
        return 3;
    default:
        return 2;
    }
}

} // namespace

QString ParameterInfo::getAudioCaptureID() const
{
    return read("AudioCaptureID", QString()).toString();
}

void ParameterInfo::setAudioCaptureID(const QString &strId)
{
    write("AudioCaptureID", strId);
}

QString ParameterInfo::getAudioRenderID() const
{
    return read("AudioRenderID", QString()).toString();
}

void ParameterInfo::setAudioRenderID(const QString &strId)
{
    write("AudioRenderID", strId);
}

int ParameterInfo::getCaptureMode() const
{
    // The default depends on the brand and is worked out on each call. It matters just while no
    // mode is stored.
    const int defaultMode = YkProductInfo::instance()->brand() == QLatin1String("Pembo") ? 2 : 0;
    return read("CaptureMode", defaultMode).toInt();
}

void ParameterInfo::setCaptureMode(int mode)
{
    // The store and the log get the setting's number, the engine gets the translated one: mode 1
    // is stored and logged as 1 but reaches the engine as 2. Keep the store in the setting's
    // numbering, because getCaptureMode returns it untranslated.
    write("CaptureMode", mode);
    const int method = engineCaptureMethod(mode);
    Log("CaptureMode", 1, "SetScreenCaptureMethod = %d", mode);
    scSetScreenCaptureMethod(method);
}

int ParameterInfo::getEditMode() const
{
    return read("EditMode", 0).toInt();
}

void ParameterInfo::setEditMode(int mode)
{
    write("EditMode", mode);
    Log("HighPerformance", 1, "setMode = %d", mode);
}

int ParameterInfo::getRecBarTrans() const
{
    // The percentage starts at 100. It is neither limited here nor in the setter, so callers must
    // keep it in range.
    return read("RecBarTrans", 100).toInt();
}

void ParameterInfo::setRecBarTrans(int percent)
{
    write("RecBarTrans", percent);
}

int ParameterInfo::getToolBarTrans() const
{
    return read("ToolBarTrans", 100).toInt();
}

void ParameterInfo::setToolBarTrans(int percent)
{
    write("ToolBarTrans", percent);
}

int ParameterInfo::getVideoEncoderType() const
{
    const int type = read("VideoEncoderType", 0).toInt();
    // Every stored value except 1 reads as 0. The setter does not apply this, so a stored 5 stays
    // in the store but is reported as 0.
    return type == 1 ? 1 : 0;
}

void ParameterInfo::setVideoEncoderType(int type)
{
    write("VideoEncoderType", type);
}

int ParameterInfo::getVideoKeyFrame() const
{
    return read("VideoKeyFrame", 2).toInt();
}

void ParameterInfo::setVideoKeyFrame(int interval)
{
    write("VideoKeyFrame", interval);
}

// Reports the stored wish, not the state of the system's autostart entry; the two can differ after
// setAutoRun has failed.
bool ParameterInfo::isAutoRun() const
{
    return read("AutoRun", false).toBool();
}

// The setting is written first and stays even when the autostart entry
// cannot be changed.
void ParameterInfo::setAutoRun(bool enable)
{
    write("AutoRun", enable);
    // The same name is used to enable and to disable, so that the entry added earlier can be found
    // again for removal.
    const QString name = YkProductInfo::instance()->productNativeName(QString());
    AutoStart *autoStart = AutoStart::instance();
    const bool ok = enable ? autoStart->enable(name, QCoreApplication::applicationFilePath())
                           : autoStart->disable(name);
    if (!ok)
        Log("ParameterInfo", 2, "setAutoRun(%d): the autostart entry could not be changed", int(enable));
}

bool ParameterInfo::isAutoSave() const
{
    const bool on = read("AutoSave", false).toBool();
    Log("AutoSave", 1, "AutoSave %d", int(on));
    return on;
}

void ParameterInfo::setAutoSave(bool on)
{
    write("AutoSave", on);
}

bool ParameterInfo::isBeep() const
{
    return read("beep", false).toBool();
}

void ParameterInfo::setBeep(bool on)
{
    write("beep", on);
}

bool ParameterInfo::isCapturePannel() const
{
    return read("CapturePannel", false).toBool();
}

void ParameterInfo::setCapturePannel(bool on)
{
    write("CapturePannel", on);
}

bool ParameterInfo::isCloseWhenClose() const
{
    return read("CloseWhenClose", false).toBool();
}

void ParameterInfo::setCloseWhenClose(bool on)
{
    write("CloseWhenClose", on);
}

bool ParameterInfo::isCountdown() const
{
    // On until the user turns it off, unlike most switches here, which default to off. Changing
    // such a default alters the behaviour of installations that have no stored value.
    return read("Countdown", true).toBool();
}

void ParameterInfo::setCountdown(bool on)
{
    write("Countdown", on);
}

bool ParameterInfo::isHideDesktop() const
{
    return read("HideDesktop", false).toBool();
}

void ParameterInfo::setHideDesktop(bool on)
{
    write("HideDesktop", on);
}

bool ParameterInfo::isHideFloatBar() const
{
    return read("HideFloatBar", false).toBool();
}

void ParameterInfo::setHideFloatBar(bool on)
{
    write("HideFloatBar", on);
}

bool ParameterInfo::isHideMain() const
{
    return read("HideMain", true).toBool();
}

void ParameterInfo::setHideMain(bool on)
{
    write("HideMain", on);
}

bool ParameterInfo::isHideTaskbar() const
{
    return read("HideTaskbar", false).toBool();
}

void ParameterInfo::setHideTaskbar(bool on)
{
    write("HideTaskbar", on);
}

bool ParameterInfo::isLaunchUseLastRecord() const
{
    return read("LaunchUseLastRecord", false).toBool();
}

void ParameterInfo::setLaunchUseLastRecord(bool on)
{
    write("LaunchUseLastRecord", on);
}

bool ParameterInfo::isMini() const
{
    return read("mini", false).toBool();
}

void ParameterInfo::setMini(bool on)
{
    write("mini", on);
}

bool ParameterInfo::isRecShowFloat() const
{
    return read("RecShowFloat", false).toBool();
}

void ParameterInfo::setRecShowFloat(bool on)
{
    write("RecShowFloat", on);
}

bool ParameterInfo::isShowBoundary() const
{
    return read("ShowBoundary", true).toBool();
}

void ParameterInfo::setShowBoundary(bool on)
{
    write("ShowBoundary", on);
}

bool ParameterInfo::isRecToolBar() const
{
    return read("RecToolBar", true).toBool();
}

void ParameterInfo::setRecToolBar(bool on)
{
    // The value is written before the signal goes out, so a slot that calls isRecToolBar sees the
    // new state. The signal is also sent when the value did not change.
    write("RecToolBar", on);
    emit sgShowRecToolBarChanged();
}

bool ParameterInfo::isUse10Bit() const
{
    return read("Use10Bit", false).toBool();
}

void ParameterInfo::setUse10Bit(bool on)
{
    write("Use10Bit", on);
}

bool ParameterInfo::isUserAdminStart() const
{
    return read("UserAdminStart", false).toBool();
}

void ParameterInfo::setUserAdminStart(bool on)
{
    write("UserAdminStart", on);
}

// Changes just the field in the audio block, as 0 or 1, and returns the argument. Unlike
// loadCurrentInfo, it does not pass the new state on to the devices.
bool ParameterInfo::setAudioEnable(bool on)
{
    m_audioOption.systemSound = on ? 1 : 0;
    return on;
}

bool ParameterInfo::setMicEnable(bool on)
{
    m_audioOption.microphone = on ? 1 : 0;
    return on;
}

int ParameterInfo::truncatedMs(double ms)
{
    // NaN compares false with everything and would slip past both limit tests, so it has to be
    // caught first.
    if (std::isnan(ms))
        return 0;
    // Converting a double outside the range of int is undefined in C++, so such values are pinned
    // to the limits: 3000000000.0 becomes 2147483647.
    if (ms >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (ms <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    // The value now lies strictly between the limits, so the conversion is defined: 12.9 gives 12
    // and -12.9 gives -12.
    return int(ms); // toward zero
}

// Takes milliseconds, whereas the preset record keeps delays in seconds; loadCurrentInfo converts
// before it calls truncatedMs.
void ParameterInfo::setSpeakerDelay(double ms)
{
    m_audioOption.speakerDelayMs = truncatedMs(ms);
}

void ParameterInfo::setMicDelay(double ms)
{
    m_audioOption.micDelayMs = truncatedMs(ms);
}

bool ParameterInfo::setCameraEnable(int on)
{
    // Any value other than zero switches the camera on, negative ones included.
    m_bCameraEnable = on != 0;
    return m_bCameraEnable;
}

// Updates the option block without telling the engine. setMouseOptionsAndColors pairs it with
// setMouseColors, which does pass the colours on.
void ParameterInfo::setMouseOptions(bool cursor, bool clickEffect, bool highlight)
{
    m_mouseOption.recordCursor = cursor ? 1 : 0;
    m_mouseOption.clickEffect = clickEffect ? 1 : 0;
    m_mouseOption.highlight = highlight ? 1 : 0;
}

void ParameterInfo::setKeystrokeOptions(bool all, bool button, bool keyboard, int size, int position)
{
    m_bShowMouseKeyAll = all;
    m_bShowMouseButton = button;
    m_bShowKeyboard = keyboard;
    m_nKeystrokeSize = size;
    // The position is stored unchecked; getKeystrokeRow and getKeystrokeColumn deal with values
    // outside 0 to 8.
    m_nKeystrokePos = position;
}

void ParameterInfo::setTaskRecording(bool on)
{
    // The flag is set before the signal, so a slot already finds the recording marked as running.
    // Switching off is silent, and repeating on sends the signal again.
    m_bTaskRecording = on;
    if (on)
        emit sgTaskStart();
}

void ParameterInfo::setExcludeWindows(const QList<ScWindow> &windows)
{
    // isSharedWith asks whether both lists use the same data block, not whether their contents
    // match. Equal lists built separately are still assigned, which costs little because QList
    // shares its data.
    if (m_lstExcludeWindows.isSharedWith(windows))
        return;
    m_lstExcludeWindows = windows;
}

QString ParameterInfo::getEntryMenuPrefix() const
{
    // Menu indexes 0 to 3 have a prefix; any other index gives a null string, so callers must
    // allow for a missing prefix.
    switch (m_nEntryMenuIndex) {
    case 0:
        return QStringLiteral("mmenu_");
    case 1:
        return QStringLiteral("smenu_");
    case 2:
        return QStringLiteral("mimenu_");
    case 3:
        return QStringLiteral("tmenu_");
    default:
        return QString();
    }
}

void ParameterInfo::setTaskInfo(int a, int b, const QDateTime &start, qint64 value)
{
    m_nTaskInfoA = a;
    m_nTaskInfoB = b;
    m_dtTaskStart = start;
    m_nTaskInfoValue = value;
}

void ParameterInfo::setSourceLevel(int value, int kind)
{
    // Kind 1 stores the microphone level, and any other kind goes to the general source level.
    if (kind == 1)
        m_nMicSourceLevel = value;
    else
        m_nSourceLevel = value;
}
