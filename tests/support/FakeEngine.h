#pragma once

// A stand-in for the capture engine in tests. It implements every function
// of engine/EngineApi.h (a test links FakeEngine instead of Delmorra), keeps
// a log of every engine call in order, including the operations on the
// objects it hands out, and lets the test choose results and device data and
// fire any callback from another thread, as the real engine does.
//
// Call log lines read "name(arg, arg, ...)": numbers in decimal, strings in
// double quotes, rectangles as (left,top,right,bottom), interface pointers as
// ptr or null. Object operations read "CVideoRecorder::Start()".
//
// Behaviour beyond logging:
// - CVideoRecorder::Stop reports OnQuitRecorder from another thread, unless
//   the result "CVideoRecorder::Stop.autoQuit" is set to 0.
// - CVideoRecorder::Snapshot writes a small file at its path when the result
//   "CVideoRecorder::Snapshot.write" is set to 1.
// - scInstallVirtualAudioDevice / scUninstallVirtualAudioDevice report their
//   result (the one set for their name, 0 by default) at once; the install
//   stays silent while "scInstallVirtualAudioDevice.silent" is set to 1.
// - CPeakMeter::GetPeak answers the result set for it divided by 100.
// - CAudioRecorder::Release takes the result "CAudioRecorder::Release.holdMs"
//   in milliseconds (0 by default), as a long finish of the file would.
// - scCreateCameraWindow answers the open as a working camera does (OnOpenResult
//   with success, from another thread) when the result
//   "scCreateCameraWindow.answer" is set to 1; otherwise the test answers.
// - Selections and audio device choices are kept and read back.

#include "engine/EngineApi.h"
#include "engine/EngineString.h"

#include <QHash>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QVector>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

class FakeObjectBase;

class FakeEngine
{
public:
    static FakeEngine &instance();

    // Back to the defaults: empty log, default results, one 1920x1080
    // display, no sound device, no camera, every creator succeeding.
    void reset();

    // --- Call log --------------------------------------------------------
    QStringList calls() const;
    // The calls whose line starts with prefix (e.g. "scCreate", "CVideoRecorder::").
    QStringList callsStartingWith(const QString &prefix) const;
    int callCount(const QString &name) const; // calls of exactly this function
    void clearCalls();
    void logCall(const QString &line);

    // --- Results ---------------------------------------------------------
    // The value a function or object operation returns from now on
    // ("scInit", "scSelectAudioRenderDevice", "CVideoRecorder::NextSegment"...).
    void setResult(const QString &name, qint64 value);
    qint64 result(const QString &name, qint64 defaultValue) const;
    // A creator (e.g. "scCreateVideoRecorder") that returns an empty holder.
    void setCreatorFails(const QString &creator, bool fails = true);
    bool creatorFails(const QString &creator) const;

    // --- Device data -----------------------------------------------------
    void setDisplays(const QVector<DisplayInfo> &displays);
    static DisplayInfo makeDisplay(const QString &name, const ScRect &monitor, const ScRect &work);
    int displayCount() const;
    const DisplayInfo *display(int index) const;
    void setCaptureDisplayIndex(int index);
    int captureDisplayIndex() const;

    void setRenderDevices(const QVector<AudioDeviceInfo> &devices);
    void setCaptureDevices(const QVector<AudioDeviceInfo> &devices);
    static AudioDeviceInfo makeAudioDevice(const QString &name, const QString &id);
    QVector<AudioDeviceInfo> renderDevices() const;
    QVector<AudioDeviceInfo> captureDevices() const;
    void setCurrentRenderDeviceId(const QString &id);
    QString currentRenderDeviceId() const;
    QString currentCaptureDeviceId() const;
    void setCurrentCaptureDeviceId(const QString &id);

    void setCameras(const QVector<CameraDeviceInfo> &cameras);
    static CameraDeviceInfo makeCamera(const QString &name, const QString &id);
    QVector<CameraDeviceInfo> cameras() const;

    // What GetInfo of a recorder reports, and scGetMediaFileInfo's duration.
    void setRecordResult(const RecordResultInfo &info);
    RecordResultInfo recordResult() const;
    void setMediaDuration(qint64 seconds);
    // The length one file probes to, over the one for every file.
    void setMediaDuration(const QString &strPath, qint64 seconds);
    qint64 mediaDuration(const QString &strPath = QString()) const;

    // Windows added with scAddExcludedWindow and not removed or cleared.
    QVector<ScWindow> excludedWindows() const;
    void setWindowExcluded(ScWindow window, bool excluded);
    void clearExcludedWindows();

    // Title and rectangle scGetWindowTitle / scGetWindowRect report for a
    // window ("Window <id>" and (100,100,740,580) when not set).
    void setWindowInfo(ScWindow window, const QString &title, const ScRect &rect);
    QString windowTitle(ScWindow window) const;
    ScRect windowRect(ScWindow window) const;

    // Windows that scGet*WindowList report.
    void setWindowList(const QVector<ScWindow> &windows);
    QVector<ScWindow> windowList() const;

    // --- Callbacks -------------------------------------------------------
    // The interfaces most recently handed to the engine (null when none).
    struct Callbacks
    {
        CDeviceNotifies *deviceNotifies = nullptr;
        CRecoderCallback *recoder = nullptr;
        CNextSegmentCallback *nextSegment = nullptr;
        CCameraCallback *camera = nullptr;
        CMirrorRecorderCallback *mirror = nullptr;
        CImageCaptureCallback *imageCapture = nullptr;
        CWindowSelectionCallback *windowSelection = nullptr;
        CWindowCropCallback *windowCrop = nullptr;
        CMenushotCallback *menushot = nullptr;
        CScreenshotWholeCallback *screenshotWhole = nullptr;
        CScreenCropCallback *screenCrop = nullptr;
        CScreenSelectionCallback *screenSelection = nullptr;
        CVLCPlayerCallback *player = nullptr;
        CAuditionCallback *audition = nullptr;
        CVadInstallCallback *vadInstall = nullptr;
        CVadUninstallCallback *vadUninstall = nullptr;
        CTrimCallback *trim = nullptr;
        CKeyboardHookCallback *keyboardHook = nullptr;
        CWaveletMeterSourceCallback *waveletMeter = nullptr;
    };
    Callbacks callbacks() const;
    void updateCallbacks(const std::function<void(Callbacks &)> &change); // engine side

    // Runs call on a new thread and waits for it to end: the way the engine
    // calls back from its own threads.
    static void fireOnThread(const std::function<void()> &call);

    // The shape object to pass to OnShapeSelected.
    CCanvasShapeObject *shapeObject();

    // --- Objects ---------------------------------------------------------
    // Objects handed out and not yet released, over the whole test program
    // (reset keeps the count): a leak or a missing Release shows here; a
    // second Release or a use after Release stops the test.
    int liveObjects() const;
    void objectCreated();
    // Takes the released object into the engine's keeping: it stays readable
    // (a later call is reported) and is freed when the test program ends.
    void objectReleased(FakeObjectBase *object);

private:
    FakeEngine();
    ~FakeEngine();

    mutable QMutex m_mutex;
    QStringList m_calls;
    QHash<QString, qint64> m_results;
    QHash<QString, bool> m_failingCreators;
    std::deque<DisplayInfo> m_displays; // deque: records keep their address
    int m_nCaptureDisplay = 0;
    QVector<AudioDeviceInfo> m_renderDevices;
    QVector<AudioDeviceInfo> m_captureDevices;
    QString m_strRenderId;
    QString m_strCaptureId;
    QVector<CameraDeviceInfo> m_cameras;
    RecordResultInfo m_recordResult;
    qint64 m_nMediaDuration = 0;
    QMap<QString, qint64> m_mediaDurations;
    QVector<ScWindow> m_windows;
    QVector<ScWindow> m_excludedWindows;
    QHash<ScWindow, QString> m_windowTitles;
    QHash<ScWindow, ScRect> m_windowRects;
    Callbacks m_callbacks;
    int m_nLiveObjects = 0;
    std::vector<std::unique_ptr<FakeObjectBase>> m_releasedObjects;
};
