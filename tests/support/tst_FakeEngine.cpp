// The fake engine that other tests stand on: it must log every call in
// order, answer as told, and call back from another thread the way the real
// engine does, so that queued receivers run on the GUI thread.

#include "FakeEngine.h"

#include <QTest>
#include <QObject>
#include <QSignalSpy>
#include <QStringList>
#include <QStringLiteral>
#include <QThread>

#include <atomic>

namespace {

// A callback adapter as the program writes them: every method only emits.
class NotifiesAdapter : public QObject, public CDeviceNotifies
{
    Q_OBJECT
public:
    void OnDisplayChanged() override { emit displayChanged(); }
    void OnCurDisplayRectChanged() override { }
    void OnCameraDeviceChanged() override { }
    void OnAudioDevicesChanged() override { }
    void OnMicDevicesChanged() override { }
    void OnDefaultAudioRenderStateChanged(int state) override
    {
        // Noted before the emit, in the body the caller runs directly, so it names the thread that
        // made the callback, whichever thread later runs a connected slot.
        m_emitThread = QThread::currentThread();
        emit renderStateChanged(state);
    }
    void OnDefaultAudioCaptureStateChanged(int) override { }
    void OnAudioRenderDefaultDeviceChanged() override { }
    void OnAudioCaptureDefaultDeviceChanged() override { }
    void OnCoreTerminated(unsigned long) override { }
    void OnIntegratedGpuNotPrimary() override { }

    // Atomic because the engine's thread writes it and the test's thread reads it. Null means that
    // no render state callback has arrived yet.
    std::atomic<QThread *> m_emitThread{nullptr};

signals:
    void displayChanged();
    void renderStateChanged(int state);
};

// Turns the meter and quit callbacks into signals that a QSignalSpy can count; the other callbacks
// are accepted and dropped.
class RecorderAdapter : public QObject, public CRecoderCallback
{
    Q_OBJECT
public:
    void OnCanvasEvent(ScBool, ScBool) override { }
    void OnNumberChanged(int) override { }
    void OnShapeSelected(CCanvasShapeObject *) override { }
    void OnTextEditBegin() override { }
    void OnTextEditEnd() override { }
    void OnError(int) override { }
    void OnRecordingRegionBeginDrag() override { }
    void OnRecordingRegionEndDrag(ScRect) override { }
    void OnAudioDisconnected(int) override { }
    void OnAudioReconnected(int) override { }
    void OnAudioReinitialize(int) override { }
    void OnAudioReinitializeOk(int) override { }
    void OnWindowMinimized() override { }
    void OnWindowRestore() override { }
    void OnAudioMeter(int device, float level) override
    {
        // The device number becomes a bool: true for the microphone, false for any other device.
        emit audioMeter(device == AudioDevice_Microphone, level);
    }
    void OnQuitRecorder() override { emit quitRecorder(); }
    void OnWhiteboardClose() override { }

signals:
    void audioMeter(bool mic, float level);
    void quitRecorder();
};

} // namespace

class TstFakeEngine : public QObject
{
    Q_OBJECT
private slots:
    // The engine is one object shared by the whole process, and Qt Test calls init() before each
    // test function. The tests count on starting from the defaults, such as one display and an
    // empty call log, so settings of an earlier test must not carry over.
    void init() { FakeEngine::instance().reset(); }

    void callbackFromEngineThreadReachesQueuedSlotOnGuiThread();
    void recorderStopReportsQuitFromAnotherThread();
    void logsEveryCallInOrderWithArguments();
    void answersWithTheResultsTheTestSets();
    void failingCreatorGivesAnEmptyHolder();
    void keepsDeviceDataAndSelections();
};

// Follows one callback across threads: scInit stores the adapter, another thread calls it, the
// adapter emits there, and the slot runs here later.
void TstFakeEngine::callbackFromEngineThreadReachesQueuedSlotOnGuiThread()
{
    NotifiesAdapter adapter;
    QThread *slotThread = nullptr;
    // The test sends state 3, so -1 can only mean that the slot has not run.
    int received = -1;
    // With this as context and a queued connection, the lambda waits for the event loop of the
    // test object's thread. That keeps its plain captured locals free of locking.
    connect(
        &adapter, &NotifiesAdapter::renderStateChanged, this,
        [&](int state) {
            slotThread = QThread::currentThread();
            received = state;
        },
        Qt::QueuedConnection);
    const EngineString<kScFilePathLen> logs(QStringLiteral("/tmp/logs"));
    QCOMPARE(scInit(logs.data(), logs.data(), &adapter, nullptr, 0, kScInterfaceVersion), 0);
    // Taken back from the fake and not from the local adapter, so the call below goes through the
    // pointer that scInit stored.
    CDeviceNotifies *notifies = FakeEngine::instance().callbacks().deviceNotifies;
    // The cast picks the CDeviceNotifies base inside the adapter; QCOMPARE also needs the same
    // type on both sides.
    QCOMPARE(notifies, static_cast<CDeviceNotifies *>(&adapter));

    // The next checks read m_emitThread without waiting, so they rely on the callback having run
    // by the time fireOnThread returns.
    FakeEngine::fireOnThread([notifies] { notifies->OnDefaultAudioRenderStateChanged(3); });
    QVERIFY(adapter.m_emitThread != nullptr);
    QVERIFY(adapter.m_emitThread != QThread::currentThread()); // emitted on the engine's thread
    QCOMPARE(received, -1); // not delivered before the event loop runs
    // QTRY_COMPARE runs the event loop while it waits, and that delivers the queued call. A plain
    // QCOMPARE would still see -1.
    QTRY_COMPARE(received, 3);
    QCOMPARE(slotThread, QThread::currentThread()); // handled on the GUI thread
    // The adapter is a local that dies with this function, so the engine must forget its pointer
    // here.
    scUninit();
    QCOMPARE(FakeEngine::instance().callbacks().deviceNotifies, static_cast<CDeviceNotifies *>(nullptr));
}

// Checks the two ways a recorder callback arises: fired by the test through callbacks(), and
// raised by the fake itself as the result of Stop().
void TstFakeEngine::recorderStopReportsQuitFromAnotherThread()
{
    RecorderAdapter adapter;
    // A spy records only what is emitted after it is made, so both come before the recorder and
    // the first callback.
    QSignalSpy quit(&adapter, &RecorderAdapter::quitRecorder);
    QSignalSpy meter(&adapter, &RecorderAdapter::audioMeter);
    const EngineString<kScMediaPathLen> path(QStringLiteral("/v/Video_1.mp4"));
    // Declared after the adapter and the spies, so even on an early return from a failed check the
    // recorder is released before the objects its callbacks reach.
    EngineObjectPtr<CVideoRecorder> recorder
        = scCreateVideoRecorder(&adapter, 0, MediaFormat_Mp4, path.data(), {}, {}, {}, 0, false);
    QVERIFY(recorder);
    // Device 1 is the microphone, so the adapter must turn it into true; 0.25 has an exact binary
    // form and comes through unrounded.
    FakeEngine::fireOnThread([&] { FakeEngine::instance().callbacks().recoder->OnAudioMeter(1, 0.25f); });
    recorder->Stop();
    // The quit report comes from another thread and may arrive after Stop() has returned, so its
    // count is waited for.
    QTRY_COMPARE(quit.count(), 1);
    QTRY_COMPARE(meter.count(), 1);
    QCOMPARE(meter.at(0).at(0).toBool(), true);
    QCOMPARE(meter.at(0).at(1).toFloat(), 0.25f);
    // Released by hand, since the holder's own end at the closing brace would come too late for
    // the count below.
    recorder.reset();
    QCOMPARE(FakeEngine::instance().liveObjects(), 0);
}

// Makes a known series of calls and compares the whole log as text, which pins down both the order
// and the way each argument is written.
void TstFakeEngine::logsEveryCallInOrderWithArguments()
{
    FakeEngine &fake = FakeEngine::instance();
    RecorderAdapter adapter;
    // Only some fields are set. The rest must appear in the log as zero, for example "window 0"
    // and "size 0x0", so the defaults of the option structs are checked too.
    VideoOption video;
    video.source = CaptureSource_Screen;
    video.area = ScRect{0, 0, 1280, 720};
    video.codecType = VideoCodec_H264;
    video.frameRate = 30;
    video.quality = 3;
    AudioOption audio;
    audio.systemSound = 1;
    MouseOption mouse;
    mouse.recordCursor = 1;
    const EngineString<kScMediaPathLen> path(QStringLiteral("/v/Video_260101120000.mp4"));
    const EngineString<kScFilePathLen> shot(QStringLiteral("/v/Snapshot_1.png"));

    scSetCaptureDisplay(0);
    {
        // The holder lives in an inner block so that its release happens before the log is
        // compared; that gives the last entry, CVideoRecorder::Release().
        EngineObjectPtr<CVideoRecorder> recorder
            = scCreateVideoRecorder(&adapter, 0, MediaFormat_Mp4, path.data(), video, audio, mouse, 2, true);
        recorder->Start();
        recorder->Pause();
        RecordResultInfo info;
        recorder->GetInfo(&info);
        recorder->Snapshot(ImageFormat_Png, shot.data());
        // One statement, two entries: GetCanvas() and then SetColor(). The colour is logged in
        // decimal, 0xFF0000FF being 4278190335.
        recorder->GetCanvas()->SetColor(0xFF0000FFu);
    }
    // Pointers are logged as "ptr", as addresses differ from run to run. Enums appear as their
    // numbers (MediaFormat_Mp4 as 1, ImageFormat_Png as 0), strings in quotes, and output structs
    // such as the one for GetInfo not at all.
    const QStringList expected{
        QStringLiteral("scSetCaptureDisplay(0)"),
        QStringLiteral(
            "scCreateVideoRecorder(ptr, 0, 1, \"/v/Video_260101120000.mp4\", VideoOption{source 1 "
            "window 0 area (0,0,1280,720) windowRect (0,0,0,0) codec 1 fps 30 quality 3 size 0x0 cfr 0 "
            "cbr 0 bitrate 0}, AudioOption{codec 0 quality 0 system 1 mic 0 echo 0 noise 0 delays 0/0 "
            "rate 0 channels 0 cbr 0 bitrate 0}, MouseOption{cursor 1 highlight 0 click 0 region 0}, 2, "
            "true)"),
        QStringLiteral("CVideoRecorder::Start()"),
        QStringLiteral("CVideoRecorder::Pause()"),
        QStringLiteral("CVideoRecorder::GetInfo()"),
        QStringLiteral("CVideoRecorder::Snapshot(0, \"/v/Snapshot_1.png\")"),
        QStringLiteral("CVideoRecorder::GetCanvas()"),
        QStringLiteral("CCanvas::SetColor(4278190335)"),
        QStringLiteral("CVideoRecorder::Release()"),
    };
    QCOMPARE(fake.calls(), expected);
    QCOMPARE(fake.callCount(QStringLiteral("scSetCaptureDisplay")), 1);
    // Start, Pause, GetInfo, Snapshot, GetCanvas and Release make six; the creator and
    // CCanvas::SetColor do not begin with this prefix.
    QCOMPARE(fake.callsStartingWith(QStringLiteral("CVideoRecorder::")).size(), 6);
    fake.clearCalls();
    QVERIFY(fake.calls().isEmpty());
}

// Results are set by the name under which a call is logged, "Class::Method" for methods, so a name
// must be spelled exactly that way to take effect.
void TstFakeEngine::answersWithTheResultsTheTestSets()
{
    FakeEngine &fake = FakeEngine::instance();
    const EngineString<kScFilePathLen> logs(QStringLiteral("/tmp/logs"));
    // The default answer is checked first, so that the 0 below can only come from setResult.
    QCOMPARE(scIsHighPerformanceMode(), 1);
    fake.setResult(QStringLiteral("scIsHighPerformanceMode"), 0);
    QCOMPARE(scIsHighPerformanceMode(), 0);
    fake.setResult(QStringLiteral("scInit"), 5);
    QCOMPARE(scInit(logs.data(), logs.data(), nullptr, nullptr, 0, kScInterfaceVersion), 5);

    RecorderAdapter adapter;
    EngineObjectPtr<CVideoRecorder> recorder
        = scCreateVideoRecorder(&adapter, 0, MediaFormat_Mp4, logs.data(), {}, {}, {}, 0, false);
    // Set after the recorder was created: the answer is looked up at the call, not fixed when the
    // object is made.
    fake.setResult(QStringLiteral("CVideoRecorder::NextSegment"), 7);
    fake.setRecordResult(RecordResultInfo{42, 1234567});
    QCOMPARE(recorder->NextSegment(nullptr, logs.data()), 7);
    RecordResultInfo info;
    recorder->GetInfo(&info);
    QCOMPARE(info.seconds, 42);
    QCOMPARE(info.bytes, qint64(1234567));

    // For this function the set result arrives through the callback, not as a return value.
    fake.setResult(QStringLiteral("scInstallVirtualAudioDevice"), kVadResultRebootNeeded);
    struct Vad : CVadInstallCallback
    {
        // Atomic so that a report from any thread can be read here; -1 stands for no report yet.
        // The value is read right after the call without waiting, so the report must have come by
        // then.
        std::atomic<int> result{-1};
        void OnInstallCompleted(int r) override { result = r; }
    } vad;
    scInstallVirtualAudioDevice(&vad, 1, 0); // always reports, as the waiting dialog needs
    QCOMPARE(vad.result.load(), kVadResultRebootNeeded);
}

// A creator told to fail must give a holder that tests false, leave nothing alive and still log
// the call.
void TstFakeEngine::failingCreatorGivesAnEmptyHolder()
{
    FakeEngine &fake = FakeEngine::instance();
    fake.setCreatorFails(QStringLiteral("scCreateAudioRecorder"));
    const EngineString<kScMediaPathLen> path(QStringLiteral("/v/Audio_1.mp3"));
    QVERIFY(!scCreateAudioRecorder(nullptr, MediaFormat_Mp3, path.data(), {}));
    QCOMPARE(fake.callCount(QStringLiteral("scCreateAudioRecorder")), 1); // still logged
    // Failure is set per creator name, so scCreatePlayer still succeeds while
    // scCreateAudioRecorder fails.
    QVERIFY(scCreatePlayer(0, {}, nullptr, path.data(), false, MediaFormat_Mp3));
    QCOMPARE(fake.liveObjects(), 0); // the temporary holder released it

    // This creator reports failure in two places, the empty holder and the code written through
    // its last parameter; both are checked.
    ScHResult hr = 1;
    fake.setCreatorFails(QStringLiteral("scCreateWaveletMeterSource"));
    QVERIFY(!scCreateWaveletMeterSource(0, {}, nullptr, 0, &hr));
    QCOMPARE(hr, kHrFail);
}

void TstFakeEngine::keepsDeviceDataAndSelections()
{
    FakeEngine &fake = FakeEngine::instance();
    QCOMPARE(scGetDisplayCount(), 1);
    // The parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    QCOMPARE(scGetDisplayInfo(0)->monitor, (ScRect{0, 0, 1920, 1080}));
    QCOMPARE(scGetDisplayInfo(1), static_cast<const DisplayInfo *>(nullptr));
    // The list replaces the default display instead of adding to it, so index 1 is DISPLAY2 from
    // here on.
    fake.setDisplays({FakeEngine::makeDisplay(
                          QStringLiteral("DISPLAY1"), {0, 0, 1920, 1080}, {0, 0, 1920, 1040}),
        FakeEngine::makeDisplay(QStringLiteral("DISPLAY2"), {1920, 0, 3200, 1024}, {1920, 0, 3200, 1024})});
    scSetCaptureDisplay(1);
    QCOMPARE(scGetCaptureDisplayIndex(), 1);
    // The display was made as "DISPLAY2", and the engine's name for it carries the Windows device
    // prefix in front.
    QCOMPARE(fromEngineString(scGetCaptureDisplayInfo()->deviceName), QStringLiteral("\\\\.\\DISPLAY2"));
    // Display 1 was the choice until now, so getting 0 shows a real fallback and not the old
    // choice kept.
    scSetCaptureDisplay(5); // out of range: the first display
    QCOMPARE(scGetCaptureDisplayIndex(), 0);

    fake.setRenderDevices({FakeEngine::makeAudioDevice(QStringLiteral("Speakers"), QStringLiteral("sink-1")),
        FakeEngine::makeAudioDevice(QStringLiteral("HDMI"), QStringLiteral("sink-2"))});
    QCOMPARE(scGetAudioRenderDeviceCount(), 2);
    AudioDeviceInfo info;
    QCOMPARE(scGetAudioRenderDeviceInfo(1, &info), 0);
    QCOMPARE(fromEngineString(info.name), QStringLiteral("HDMI"));
    // With two devices the valid indexes are 0 and 1; index 2, one past the end, must give a
    // nonzero result.
    QVERIFY(scGetAudioRenderDeviceInfo(2, &info) != 0);
    const EngineString<kScNameLen> id(QStringLiteral("sink-2"));
    QCOMPARE(scSelectAudioRenderDevice(id.data()), 0);
    EngineString<kScNameLen> current;
    scGetCurrentAudioRenderDeviceId(current.data());
    QCOMPARE(current.toString(), QStringLiteral("sink-2"));
    fake.setResult(QStringLiteral("scSelectAudioRenderDevice"), 1); // refused: the choice stays
    const EngineString<kScNameLen> other(QStringLiteral("sink-1"));
    // "sink-1" is a valid id, so only the set result makes this fail: a nonzero result is both
    // returned and keeps the selection from changing.
    QCOMPARE(scSelectAudioRenderDevice(other.data()), 1);
    scGetCurrentAudioRenderDeviceId(current.data());
    QCOMPARE(current.toString(), QStringLiteral("sink-2"));

    fake.setWindowInfo(7, QStringLiteral("Editor"), ScRect{10, 20, 810, 620});
    EngineString<kScNameLen> title;
    scGetWindowTitle(7, title.data(), int(kScNameLen));
    QCOMPARE(title.toString(), QStringLiteral("Editor"));
    QCOMPARE(scGetWindowRect(7), (ScRect{10, 20, 810, 620}));

    QCOMPARE(scIsWindowExcluded(7), 0);
    scAddExcludedWindow(7);
    QCOMPARE(scIsWindowExcluded(7), 1);
    scClearExcludedWindows();
    QCOMPARE(scIsWindowExcluded(7), 0);
}

// Runs the tests under a QCoreApplication, which gives the event loop that queued calls need
// without a display. The .moc file is included below because the Q_OBJECT classes are defined in
// this source file.
QTEST_GUILESS_MAIN(TstFakeEngine)
#include "tst_FakeEngine.moc"
