/*
 * Turns engine notifications into Qt signals and answers questions about devices and displays.
 * Speaker, microphone, camera and display changes restart a one-second debounce timer, whose
 * handler announces them; the other notifications are handled as soon as they are delivered.
 * Before a speaker or microphone change is announced, the saved choice is applied to the engine
 * again, unless a recording runs. Lists and display data are read from the engine at the time of
 * the call, except that getCameraIdList() uses a cached camera list. Timers and queued slots need
 * an event loop in the thread that creates the manager.
 */
#include "devices/DeviceManager.h"

#include "Framework/ui/YkMessageBox.h"
#include "Framework/YkProductInfo.h"
#include "Utility/Log.h"
#include "devices/AuditionRecorder.h"
#include "devices/DebounceTimer.h"
#include "devices/DeviceNotifies.h"
#include "devices/SettingsDeviceQueries.h"
#include "devices/VolumeControl.h"
#include "engine/EngineApi.h"
#include "engine/EngineString.h"
#include "settings/ParameterInfo.h"

namespace {

DeviceManager *g_pInstance = nullptr;

constexpr int kDebounceMs = 1000;
const QRect kFallbackRect(0, 0, 1280, 720);

using DeviceCount = int (*)();
using DeviceInfoRead = int (*)(int, AudioDeviceInfo *);

// Appends one entry to both lists for each device, so equal positions describe the same device as
// long as the caller passes lists of equal length. Existing entries stay.
void listDevices(DeviceCount count, DeviceInfoRead read, QStringList &ids, QStringList &names)
{
    const int n = count();
    for (int i = 0; i < n; ++i) {
        AudioDeviceInfo info;
        read(i, &info);
        ids.append(fromEngineString(info.id));
        names.append(fromEngineString(info.name));
    }
}

// Gives the size alone, with the origin at 0,0 wherever the display lies on the desktop;
// desktopRectOf() keeps the position.
QRect sizeRectOf(const DisplayInfo *info)
{
    return info ? QRect(0, 0, info->monitor.width(), info->monitor.height()) : kFallbackRect;
}

// The member pointer picks which rectangle of the display is read, the monitor or its work area.
// Width and height are passed because QRect counts its right and bottom edges as inside: right()
// is left + width - 1.
QRect desktopRectOf(const DisplayInfo *info, const ScRect DisplayInfo::*which)
{
    if (!info)
        return kFallbackRect;
    const ScRect &rc = info->*which;
    return QRect(rc.left, rc.top, rc.width(), rc.height());
}

// The engine's notification adapter: one for the whole process and kept to
// its end, since the engine may hold its interface after a manager has gone;
// each manager connects to it anew.
DeviceNotifies *processNotifies()
{
    static DeviceNotifies *const notifies = new DeviceNotifies;
    return notifies;
}

} // namespace

DeviceManager *DeviceManager::instance()
{
    if (!g_pInstance)
        g_pInstance = new DeviceManager;
    return g_pInstance;
}

// A later instance() call builds a new manager, so pointers kept from before must not be used
// again.
void DeviceManager::releaseInstance()
{
    delete g_pInstance;
    g_pInstance = nullptr;
}

DeviceManager::DeviceManager()
    : QObject(nullptr)
{
    // A queued signal stores its arguments in an event, which Qt does through their meta-type;
    // coreTerminated carries an unsigned long.
    qRegisterMetaType<unsigned long>("unsigned long");
    m_pSpeakerTimer = makeTimer(&DeviceManager::onSpeakerTimer);
    m_pMicTimer = makeTimer(&DeviceManager::onMicTimer);
    m_pCameraTimer = makeTimer(&DeviceManager::onCameraTimer);
    m_pDisplayTimer = makeTimer(&DeviceManager::onDisplayTimer);
    // Filled before anything is connected, so getCameraIdList() has an answer even if no camera
    // notification ever comes.
    refillCameraList();
    m_pNotifies = processNotifies();
    connectNotifies();
    m_pSettingsQueries = new SettingsDeviceQueries;
    DeviceQueries::setInstance(m_pSettingsQueries);
}

// The adapter stays: the engine may still hold its interface.
DeviceManager::~DeviceManager()
{
    // Withdrawn just when it is still the registered object, so that a replacement set by someone
    // else stays in place. This has to come before the delete, or the registration would point at
    // freed memory.
    if (DeviceQueries::instance() == m_pSettingsQueries)
        DeviceQueries::setInstance(nullptr);
    delete m_pSettingsQueries;
    if (m_pNotifies)
        m_pNotifies->disconnect(this);
}

// The manager is the timer's parent and deletes it, so the members holding these timers need no
// delete of their own.
DebounceTimer *DeviceManager::makeTimer(void (DeviceManager::*onTimeout)())
{
    auto *timer = new DebounceTimer(kDebounceMs, this);
    connect(timer, &DebounceTimer::sgFired, this, onTimeout);
    return timer;
}

// The signals are emitted on engine threads. Queued delivery with this object as context moves
// every handler, the lambdas included, to the manager's thread, where timers may be restarted and
// widgets shown.
void DeviceManager::connectNotifies()
{
    const auto queued = Qt::QueuedConnection;
    DeviceNotifies *n = m_pNotifies;
    connect(n, &DeviceNotifies::displayChanged, this, [this] { m_pDisplayTimer->restart(); }, queued);
    connect(n, &DeviceNotifies::curDisplayRectChanged, this, &DeviceManager::curDisplayRectChanged, queued);
    connect(n, &DeviceNotifies::cameraDeviceChanged, this,
        [this] {
            // The cache is renewed at once while the announcement waits for the timer, so
            // getCameraIdList() is already up to date during that second.
            refillCameraList();
            m_pCameraTimer->restart();
        },
        queued);
    connect(n, &DeviceNotifies::audioDevicesChanged, this, &DeviceManager::onAudioDevicesChanged, queued);
    connect(n, &DeviceNotifies::micDevicesChanged, this, [this] { m_pMicTimer->restart(); }, queued);
    connect(n, &DeviceNotifies::audioRenderDefultDeviceChanged, this,
        &DeviceManager::onAudioRenderDefultDeviceChanged, queued);
    connect(n, &DeviceNotifies::audioCaptureDefultDeviceChanged, this,
        &DeviceManager::audioCaptureSelectDeviceChanged, queued);
    connect(n, &DeviceNotifies::defultAudioRenderStateChanged, this,
        &DeviceManager::defultAudioRenderStateChanged, queued);
    connect(n, &DeviceNotifies::defultAudioCaptureStateChanged, this,
        &DeviceManager::defultAudioCaptureStateChanged, queued);
    connect(n, &DeviceNotifies::coreTerminated, this, &DeviceManager::onCoreTerminated, queued);
    connect(n, &DeviceNotifies::sgIVANotPrimary, this, &DeviceManager::onIVANotPrimary, queued);
}

// A chosen device that came back records again from the next recording
// on (a running one keeps its device).
void DeviceManager::onSpeakerTimer()
{
    // The two flags run opposite ways: followDeviceChoice() takes true for the microphone,
    // audioDeviceChanged() takes true for the speaker. The signal is emitted during a recording
    // too; just the new selection is held back.
    if (!AuditionRecorder::isProgramRecording())
        followDeviceChoice(false);
    emit audioDeviceChanged(true);
}

void DeviceManager::onMicTimer()
{
    if (!AuditionRecorder::isProgramRecording())
        followDeviceChoice(true);
    emit audioDeviceChanged(false);
}

void DeviceManager::onCameraTimer()
{
    emit cameraDeviceChanged();
}

void DeviceManager::onDisplayTimer()
{
    emit displayChanged();
}

void DeviceManager::onAudioDevicesChanged()
{
    Log("DeviceManager", 1, "OnAudioChanged");
    m_pSpeakerTimer->restart();
}

void DeviceManager::onAudioRenderDefultDeviceChanged()
{
    Log("DeviceManager", 1, "OnAudioRenderDefultDeviceChanged");
    // Done before the signal, so that receivers which then turn to VolumeControl find it already
    // reset.
    VolumeControl::instance()->resetCoreAudio();
    emit audioRenderDefultDeviceChanged();
}

void DeviceManager::onCoreTerminated(unsigned long exitCode)
{
    // Set before the signal, so that a receiver asking isCoreTerminated() gets true.
    m_bCoreTerminated = true;
    emit sgCoreTerminated(exitCode);
}

void DeviceManager::onIVANotPrimary()
{
    YkMessageBox::warning(nullptr, YkProductInfo::instance()->productName(QString()),
        tr("Detected that the integrated graphics card isn't the default on your computer, which may make "
           "some functions of this program abnormal. Please set the integrated graphics card as default. "
           "Then you need to restart the program to ensure that all functions can be used normally."),
        QMessageBox::Ok);
}

// --- Device lists ------------------------------------------------------------

void DeviceManager::getMicDevices(QStringList &ids, QStringList &names)
{
    listDevices(scGetAudioCaptureDeviceCount, scGetAudioCaptureDeviceInfo, ids, names);
}

void DeviceManager::getSpeakerDevices(QStringList &ids, QStringList &names)
{
    listDevices(scGetAudioRenderDeviceCount, scGetAudioRenderDeviceInfo, ids, names);
}

bool DeviceManager::isChoiceListed(bool bMic)
{
    ParameterInfo *pModel = ParameterInfo::instance();
    const QString strId = bMic ? pModel->getAudioCaptureID() : pModel->getAudioRenderID();
    // No saved identifier means that the default device is wanted, which cannot be missing, so the
    // engine's list is not read.
    if (strId.isEmpty())
        return true;
    QStringList lstIds, lstNames;
    if (bMic)
        getMicDevices(lstIds, lstNames);
    else
        getSpeakerDevices(lstIds, lstNames);
    return lstIds.contains(strId, Qt::CaseSensitive);
}

// Selects the saved device if it is listed and passes null to the engine otherwise; the saved
// identifier is not touched, so a later call can select the device again. Without a saved choice
// it returns true and makes no select call, leaving the engine's current selection as it is.
bool DeviceManager::followDeviceChoice(bool bMic)
{
    ParameterInfo *pModel = ParameterInfo::instance();
    const QString strId = bMic ? pModel->getAudioCaptureID() : pModel->getAudioRenderID();
    if (strId.isEmpty())
        return true;
    const bool bListed = isChoiceListed(bMic);
    const EngineString<kScNameLen> id(strId);
    const char16_t *pszId = bListed ? id.data() : nullptr;
    const int nResult = bMic ? scSelectAudioCaptureDevice(pszId) : scSelectAudioRenderDevice(pszId);
    // A reference, so that the assignment below reaches the flag of the right device kind.
    // Unplugging logs once and sets the flag, further checks while the device is away are silent,
    // and its return logs once more and clears the flag. The select call itself is made every
    // time.
    bool &bReported = bMic ? m_bMicMissingLogged : m_bSpeakerMissingLogged;
    if (!bListed && !bReported)
        Log("DeviceManager", 1, "the chosen %s \"%s\" is not connected: the default device is used until it is back",
            bMic ? "microphone" : "speaker", qUtf8Printable(strId));
    else if (bListed && bReported)
        Log("DeviceManager", 1, "the chosen %s \"%s\" is back (select %d)", bMic ? "microphone" : "speaker",
            qUtf8Printable(strId), nResult);
    bReported = !bListed;
    return bListed;
}

bool DeviceManager::hasMicDevice()
{
    return scGetAudioCaptureDeviceCount() != 0;
}

bool DeviceManager::hasSpeakerDevice()
{
    // An installed built-in speaker counts even when the engine lists no render device.
    return scGetAudioRenderDeviceCount() > 0 || scIsVirtualAudioDeviceInstalled() != 0;
}

// The count is asked anew on each pass, so the loop ends early if the list shrinks meanwhile.
void DeviceManager::refillCameraList()
{
    m_lstCameras.clear();
    for (int i = 0; i < scGetCameraCount(); ++i)
        m_lstCameras.append(scGetCameraInfo(i));
}

// Renews the cache as well, so a following getCameraIdList() matches the list returned here.
QList<CameraDeviceInfo> DeviceManager::getCameraList()
{
    refillCameraList();
    return m_lstCameras;
}

QStringList DeviceManager::getCameraIdList() const
{
    QStringList ids;
    for (const CameraDeviceInfo &camera : m_lstCameras)
        ids.append(fromEngineString(camera.id));
    return ids;
}

// --- Displays ----------------------------------------------------------------

QRect DeviceManager::getDisplaySizeRect(int index)
{
    return sizeRectOf(scGetDisplayInfo(index));
}

QRect DeviceManager::getCurDisplaySizeRect()
{
    return sizeRectOf(scGetCaptureDisplayInfo());
}

// Centres a 1280x720 area on the capture display, in coordinates relative to that display. On
// 1920x1080 the centre is 959,539, which puts the top left corner at 320,180. Without a display
// the area stays at 0,0.
QRect DeviceManager::getDefaultAreaRect()
{
    QRect area = kFallbackRect;
    if (const DisplayInfo *info = scGetCaptureDisplayInfo())
        area.moveCenter(sizeRectOf(info).center());
    return area;
}

QPoint DeviceManager::getDisplayTopLeft(int index)
{
    const DisplayInfo *info = scGetDisplayInfo(index);
    return info ? QPoint(info->monitor.left, info->monitor.top) : QPoint(0, 0);
}

QString DeviceManager::getDisplayName(int index)
{
    // An index out of range falls back to the first display, so a number saved with more displays
    // connected still yields a name.
    if (index < 0 || index >= scGetDisplayCount())
        index = 0;
    const DisplayInfo *info = scGetDisplayInfo(index);
    if (!info)
        return QString();
    // Drops the Windows device prefix: \\.\DISPLAY1 becomes DISPLAY1.
    return fromEngineString(info->deviceName).remove(QStringLiteral("\\\\.\\"), Qt::CaseSensitive);
}

QRect DeviceManager::getCurDisplayRect()
{
    return desktopRectOf(scGetCaptureDisplayInfo(), &DisplayInfo::monitor);
}

QRect DeviceManager::getCurDisplayWorkRect()
{
    return desktopRectOf(scGetCaptureDisplayInfo(), &DisplayInfo::work);
}

// Returns the engine's own rectangle without conversion to QRect, for callers that work with
// ScRect edges.
ScRect DeviceManager::getCurDisplayNativeRect()
{
    const DisplayInfo *info = scGetCaptureDisplayInfo();
    return info ? info->monitor : ScRect();
}

void DeviceManager::setUseDisplay(int index)
{
    // An index past the end, as after a display was unplugged, selects the first one. Negative
    // values go to the engine unchanged.
    if (index >= scGetDisplayCount())
        index = 0;
    scSetCaptureDisplay(index);
    Log("setUseDisplay", 1, "use display index :%d", index);
}
