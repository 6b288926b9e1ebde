/*
 * Keeps the state behind the fake engine in one process-wide object: the data and results a test
 * sets, the callbacks the engine was given and the log of calls. Tests write through the setters,
 * and the engine functions read the same members and append to the log. One mutex guards the
 * members, because callbacks can run on other threads. It is not recursive, so a method that holds
 * it must not call another one that locks it. Lists and strings come back as copies, while
 * display() hands out a pointer into the list, good until setDisplays or reset replaces it.
 */
#include "FakeEngine.h"

#include "FakeEngineObjects.h"

#include <QMutexLocker>

#include <cstdio>
#include <cstdlib>
#include <thread>

FakeEngine &FakeEngine::instance()
{
    // Built on first use, which C++ makes thread-safe. Its destruction at program end also frees
    // the released objects it holds.
    static FakeEngine engine;
    return engine;
}

FakeEngine::FakeEngine()
{
    reset();
}

// Defined here because destroying the vector of unique_ptr needs the complete FakeObjectBase,
// which the header only forward-declares.
FakeEngine::~FakeEngine() = default;

// Leaves m_nLiveObjects and m_releasedObjects alone, since an object from an earlier test may
// still be held and released later. Pointers from display() become invalid.
void FakeEngine::reset()
{
    QMutexLocker lock(&m_mutex);
    m_calls.clear();
    m_results.clear();
    m_failingCreators.clear();
    m_displays.clear();
    // The work area ends at 1040 of 1080, so 40 rows at the bottom lie outside it. makeDisplay is
    // static and takes no lock, so it can run while the mutex is held.
    m_displays.push_back(
        makeDisplay(QStringLiteral("DISPLAY1"), ScRect{0, 0, 1920, 1080}, ScRect{0, 0, 1920, 1040}));
    m_nCaptureDisplay = 0;
    m_renderDevices.clear();
    m_captureDevices.clear();
    m_strRenderId.clear();
    m_strCaptureId.clear();
    m_cameras.clear();
    m_recordResult = RecordResultInfo();
    m_nMediaDuration = 0;
    m_mediaDurations.clear();
    m_windows.clear();
    m_excludedWindows.clear();
    m_windowTitles.clear();
    m_windowRects.clear();
    m_callbacks = Callbacks();
}

QStringList FakeEngine::calls() const
{
    QMutexLocker lock(&m_mutex);
    return m_calls;
}

QStringList FakeEngine::callsStartingWith(const QString &prefix) const
{
    QMutexLocker lock(&m_mutex);
    QStringList result;
    for (const QString &line : m_calls) {
        if (line.startsWith(prefix))
            result << line;
    }
    return result;
}

int FakeEngine::callCount(const QString &name) const
{
    // The bracket makes the match exact: "scGetDisplay" counts 0 even when "scGetDisplayCount()"
    // is in the log. No lock is taken here because callsStartingWith takes it.
    return callsStartingWith(name + QLatin1Char('(')).size();
}

void FakeEngine::clearCalls()
{
    QMutexLocker lock(&m_mutex);
    m_calls.clear();
}

void FakeEngine::logCall(const QString &line)
{
    QMutexLocker lock(&m_mutex);
    m_calls << line;
}

void FakeEngine::setResult(const QString &name, qint64 value)
{
    QMutexLocker lock(&m_mutex);
    m_results[name] = value;
}

qint64 FakeEngine::result(const QString &name, qint64 defaultValue) const
{
    QMutexLocker lock(&m_mutex);
    return m_results.value(name, defaultValue);
}

void FakeEngine::setCreatorFails(const QString &creator, bool fails)
{
    QMutexLocker lock(&m_mutex);
    m_failingCreators[creator] = fails;
}

bool FakeEngine::creatorFails(const QString &creator) const
{
    QMutexLocker lock(&m_mutex);
    return m_failingCreators.value(creator, false);
}

void FakeEngine::setDisplays(const QVector<DisplayInfo> &displays)
{
    QMutexLocker lock(&m_mutex);
    // Replaces the records, so pointers from an earlier display() call must not be used after
    // this.
    m_displays.assign(displays.begin(), displays.end());
    // Keeps the index within the new list: index 2 with two displays goes back to 0. With an empty
    // list it is 0 as well, and display(0) then returns null.
    if (m_nCaptureDisplay >= int(m_displays.size()))
        m_nCaptureDisplay = 0;
}

DisplayInfo FakeEngine::makeDisplay(const QString &name, const ScRect &monitor, const ScRect &work)
{
    DisplayInfo info;
    toEngineString(name, info.name);
    info.monitor = monitor;
    info.work = work;
    toEngineString(QString::fromUtf16(kScDisplayDevicePrefix) + name, info.deviceName);
    return info;
}

int FakeEngine::displayCount() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_displays.size());
}

// The lock covers only the lookup. The caller reads the record after it is released, so displays
// must not be replaced meanwhile.
const DisplayInfo *FakeEngine::display(int index) const
{
    QMutexLocker lock(&m_mutex);
    if (index < 0 || index >= int(m_displays.size()))
        return nullptr;
    return &m_displays[size_t(index)];
}

void FakeEngine::setCaptureDisplayIndex(int index)
{
    QMutexLocker lock(&m_mutex);
    // Stored unchecked; scSetCaptureDisplay does the range check before it calls this.
    m_nCaptureDisplay = index;
}

int FakeEngine::captureDisplayIndex() const
{
    QMutexLocker lock(&m_mutex);
    return m_nCaptureDisplay;
}

void FakeEngine::setRenderDevices(const QVector<AudioDeviceInfo> &devices)
{
    QMutexLocker lock(&m_mutex);
    m_renderDevices = devices;
}

void FakeEngine::setCaptureDevices(const QVector<AudioDeviceInfo> &devices)
{
    QMutexLocker lock(&m_mutex);
    m_captureDevices = devices;
}

AudioDeviceInfo FakeEngine::makeAudioDevice(const QString &name, const QString &id)
{
    AudioDeviceInfo info;
    toEngineString(name, info.name);
    toEngineString(id, info.id);
    return info;
}

QVector<AudioDeviceInfo> FakeEngine::renderDevices() const
{
    QMutexLocker lock(&m_mutex);
    return m_renderDevices;
}

QVector<AudioDeviceInfo> FakeEngine::captureDevices() const
{
    QMutexLocker lock(&m_mutex);
    return m_captureDevices;
}

void FakeEngine::setCurrentRenderDeviceId(const QString &id)
{
    QMutexLocker lock(&m_mutex);
    m_strRenderId = id;
}

QString FakeEngine::currentRenderDeviceId() const
{
    QMutexLocker lock(&m_mutex);
    return m_strRenderId;
}

void FakeEngine::setCurrentCaptureDeviceId(const QString &id)
{
    QMutexLocker lock(&m_mutex);
    m_strCaptureId = id;
}

QString FakeEngine::currentCaptureDeviceId() const
{
    QMutexLocker lock(&m_mutex);
    return m_strCaptureId;
}

void FakeEngine::setCameras(const QVector<CameraDeviceInfo> &cameras)
{
    QMutexLocker lock(&m_mutex);
    m_cameras = cameras;
}

CameraDeviceInfo FakeEngine::makeCamera(const QString &name, const QString &id)
{
    CameraDeviceInfo info;
    toEngineString(name, info.name);
    toEngineString(id, info.id);
    return info;
}

QVector<CameraDeviceInfo> FakeEngine::cameras() const
{
    QMutexLocker lock(&m_mutex);
    return m_cameras;
}

void FakeEngine::setRecordResult(const RecordResultInfo &info)
{
    QMutexLocker lock(&m_mutex);
    m_recordResult = info;
}

RecordResultInfo FakeEngine::recordResult() const
{
    QMutexLocker lock(&m_mutex);
    return m_recordResult;
}

void FakeEngine::setMediaDuration(qint64 seconds)
{
    QMutexLocker lock(&m_mutex);
    m_nMediaDuration = seconds;
}

void FakeEngine::setMediaDuration(const QString &strPath, qint64 seconds)
{
    QMutexLocker lock(&m_mutex);
    m_mediaDurations.insert(strPath, seconds);
}

qint64 FakeEngine::mediaDuration(const QString &strPath) const
{
    QMutexLocker lock(&m_mutex);
    // A path set on its own wins, and any other path gets the general duration. The key must match
    // the path text exactly.
    return m_mediaDurations.value(strPath, m_nMediaDuration);
}

void FakeEngine::setWindowList(const QVector<ScWindow> &windows)
{
    QMutexLocker lock(&m_mutex);
    m_windows = windows;
}

QVector<ScWindow> FakeEngine::windowList() const
{
    QMutexLocker lock(&m_mutex);
    return m_windows;
}

void FakeEngine::setWindowInfo(ScWindow window, const QString &title, const ScRect &rect)
{
    QMutexLocker lock(&m_mutex);
    m_windowTitles[window] = title;
    m_windowRects[window] = rect;
}

QString FakeEngine::windowTitle(ScWindow window) const
{
    QMutexLocker lock(&m_mutex);
    return m_windowTitles.value(window, QStringLiteral("Window %1").arg(window));
}

ScRect FakeEngine::windowRect(ScWindow window) const
{
    QMutexLocker lock(&m_mutex);
    // The default is 640 wide and 480 high (740 - 100 and 580 - 100).
    return m_windowRects.value(window, ScRect{100, 100, 740, 580});
}

QVector<ScWindow> FakeEngine::excludedWindows() const
{
    QMutexLocker lock(&m_mutex);
    return m_excludedWindows;
}

void FakeEngine::setWindowExcluded(ScWindow window, bool excluded)
{
    QMutexLocker lock(&m_mutex);
    // Removing first keeps each window in the list at most once, so adding it twice still needs
    // only one removal.
    m_excludedWindows.removeAll(window);
    if (excluded)
        m_excludedWindows << window;
}

void FakeEngine::clearExcludedWindows()
{
    QMutexLocker lock(&m_mutex);
    m_excludedWindows.clear();
}

FakeEngine::Callbacks FakeEngine::callbacks() const
{
    QMutexLocker lock(&m_mutex);
    return m_callbacks;
}

void FakeEngine::updateCallbacks(const std::function<void(Callbacks &)> &change)
{
    QMutexLocker lock(&m_mutex);
    // Runs with the mutex held, so change may only edit the struct it is given; a call back into
    // FakeEngine would deadlock.
    change(m_callbacks);
}

void FakeEngine::fireOnThread(const std::function<void()> &call)
{
    // The join means the call has finished on return. Don't hold the mutex here, and don't let the
    // call wait for the calling thread, or both block. An exception that leaves the call ends the
    // program.
    std::thread thread(call);
    thread.join();
}

CCanvasShapeObject *FakeEngine::shapeObject()
{
    static FakeCanvasShapeObject shape;
    return &shape;
}

int FakeEngine::liveObjects() const
{
    QMutexLocker lock(&m_mutex);
    return m_nLiveObjects;
}

void FakeEngine::objectCreated()
{
    QMutexLocker lock(&m_mutex);
    ++m_nLiveObjects;
}

void FakeEngine::objectReleased(FakeObjectBase *object)
{
    QMutexLocker lock(&m_mutex);
    // Checked before the object is stored, so a release with no live object stops the program
    // before a second unique_ptr could own the same pointer.
    if (m_nLiveObjects <= 0) {
        fprintf(stderr, "FakeEngine: an engine object was released twice\n");
        abort();
    }
    --m_nLiveObjects;
    m_releasedObjects.emplace_back(object);
}
