// The engine callback adapters: each callback, called on an engine thread,
// reaches a queued receiver on the GUI thread as its one signal, converted
// as the engine boundary says.
#include "devices/CameraCallback.h"
#include "recording/ui/IOSCallback.h"
#include "recording/core/MenushotCallback.h"
#include "recording/core/NextSegmentCallback.h"
#include "recording/core/RecoderCallback.h"
#include "recording/core/ScreenCropCallback.h"
#include "recording/core/ScreenSelectCallback.h"
#include "settings/ParameterInfo.h"
#include "support/FakeEngine.h"

#include <QThread>
#include <QTest>
#include <QByteArray>
#include <QList>
#include <QMetaMethod>
#include <QMetaObject>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSignalSpy>
#include <QString>
#include <QStringList>


// Checks the adapters that turn engine callbacks into Qt signals. Most tests build an adapter,
// connect a spy or a queued lambda, and fire the engine-side method through
// FakeEngine::fireOnThread; the reserved, permission and picked-window callbacks are called
// directly on the test thread. Queued deliveries need the test thread's event loop, so those
// checks use the QTRY macros. The crop and selection tests also share the area kept in
// ParameterInfo and set it to a known rectangle before firing.
class tst_RecordCallbacks : public QObject
{
    Q_OBJECT
private slots:
    void audioDeviceNumbers_data();
    void audioDeviceNumbers();
    void finishedSegmentInMicroseconds();
    void cropMoveAndResize();
    void selectedAreaIsStoredOnTheGuiThread();
    void mirrorReservedCallbackDoesNothing();
    void canvasAndScrollReports_data();
    void canvasAndScrollReports();
    void pickedWindowAsWidthAndHeight();
};

void tst_RecordCallbacks::audioDeviceNumbers_data()
{
    QTest::addColumn<int>("device");
    QTest::addColumn<bool>("mic");
    QTest::newRow("microphone") << 1 << true;
    QTest::newRow("system sound") << 0 << false;
    // A device number that is neither 0 nor 1 must come out as false, the same as system sound, so
    // the adapter has to test for the microphone's number and not for nonzero.
    QTest::newRow("any other number") << 7 << false;
}

void tst_RecordCallbacks::audioDeviceNumbers()
{
    QFETCH(int, device);
    QFETCH(bool, mic);
    RecoderCallback callback;
    QList<bool> received;
    Qt::HANDLE receivingThread = nullptr;
    // A lambda is used instead of a spy because the test needs the receiving thread as well as the
    // value. With the test object as context and a queued connection, the lambda runs on the test
    // object's thread.
    connect(&callback, &RecoderCallback::sgAudioDisconnected, this,
        [&](bool bMic) {
            received << bMic;
            receivingThread = QThread::currentThreadId();
        },
        Qt::QueuedConnection);
    CRecoderCallback *engineSide = callback.engineInterface();
    FakeEngine::fireOnThread([engineSide, device] { engineSide->OnAudioDisconnected(device); });
    QTRY_COMPARE(received.size(), 1);
    QCOMPARE(received[0], mic);
    QCOMPARE(receivingThread, QThread::currentThreadId());
}

void tst_RecordCallbacks::finishedSegmentInMicroseconds()
{
    NextSegmentCallback callback;
    QSignalSpy spy(&callback, &NextSegmentCallback::sigPreSegmentCompleted);
    NextSegmentInfo info;
    toEngineString(QString("/v/a_Segment(1).mp4"), info.fileName);
    info.errorCode = 0;
    info.fileSize = 1234;
    info.duration = 90;
    CNextSegmentCallback *engineSide = callback.engineInterface();
    FakeEngine::fireOnThread([engineSide, &info] { engineSide->OnPreSegmentCompleted(&info); });
    // The spy is checked without running the event loop, so the signal must already have been
    // emitted when fireOnThread returns. QSignalSpy connects directly and records in the emitting
    // thread.
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy[0][0].toString(), QString("/v/a_Segment(1).mp4"));
    QCOMPARE(spy[0][2].toLongLong(), 1234LL);
    // The engine reports seconds and the signal carries microseconds: 90 * 1,000,000 = 90,000,000.
    // The file size of 1234 passes through unchanged.
    QCOMPARE(spy[0][3].toLongLong(), 90000000LL);
}

void tst_RecordCallbacks::cropMoveAndResize()
{
    // The stored area is what a changed rectangle is compared with, so it starts here at a known
    // size of 400 x 300.
    ParameterInfo::instance()->setSelectArea(ScRect{0, 0, 400, 300});
    ScreenCropCallback callback;
    QSignalSpy moved(&callback, &ScreenCropCallback::regionMoved);
    QSignalSpy resized(&callback, &ScreenCropCallback::sizeChange);
    CScreenCropCallback *engineSide = callback.engineInterface();

    // 450 - 50 = 400 and 360 - 60 = 300: the size equals the stored one and just the corner
    // differs, so this must arrive as a move and not as a resize.
    const ScRect move{50, 60, 450, 360};
    FakeEngine::fireOnThread([engineSide, move] { engineSide->OnCropChanged(&move); });
    QTRY_COMPARE(moved.size(), 1);
    QCOMPARE(resized.size(), 0);
    QVERIFY(ParameterInfo::instance()->getSelectArea() == move);

    // 300 - 70 = 230 and 200 - 80 = 120, so the size differs from the stored 400 x 300. The corner
    // moves too, yet a changed size counts as a resize alone and the move count stays at 1.
    const ScRect resize{70, 80, 300, 200};
    FakeEngine::fireOnThread([engineSide, resize] { engineSide->OnCropChanged(&resize); });
    QTRY_COMPARE(resized.size(), 1);
    QCOMPARE(moved.size(), 1);
    QCOMPARE(resized[0][0].toPoint(), QPoint(70, 80));
    QVERIFY(ParameterInfo::instance()->getSelectArea() == resize);
}

void tst_RecordCallbacks::selectedAreaIsStoredOnTheGuiThread()
{
    ParameterInfo::instance()->setSelectArea(ScRect{0, 0, 400, 300});
    ScreenSelectCallback callback;
    ScRect seen;
    // The lambda reads the store at the moment the queued signal reaches it, so the chosen area
    // has to be stored by then. A receiver of sigComplete may therefore rely on getSelectArea.
    connect(&callback, &ScreenSelectCallback::sigComplete, this,
        [&seen] { seen = ParameterInfo::instance()->getSelectArea(); }, Qt::QueuedConnection);
    CScreenSelectionCallback *engineSide = callback.engineInterface();
    const ScRect chosen{10, 20, 650, 500};
    FakeEngine::fireOnThread([engineSide, chosen] { engineSide->OnScreenSelected(0, &chosen); });
    // Nothing is written from the engine's thread.
    QVERIFY(ParameterInfo::instance()->getSelectArea() == (ScRect{0, 0, 400, 300}));
    QTRY_VERIFY(seen == chosen);
}

void tst_RecordCallbacks::mirrorReservedCallbackDoesNothing()
{
    IOSCallback callback;
    QList<QSignalSpy *> spies;
    // Walking the meta-object picks up signals added later without editing this test. Starting at
    // QObject's own method count leaves out the signals QObject itself declares.
    const QMetaObject *meta = callback.metaObject();
    // Its own signals and those of the shared canvas and scroll base.
    for (int i = QObject::staticMetaObject.methodCount(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() == QMetaMethod::Signal)
            spies << new QSignalSpy(&callback, QByteArray("2") + method.methodSignature());
    }
    // Guards against an empty walk: with no spies the loop below would pass without having checked
    // a signal.
    QVERIFY(spies.size() > 10);
    static_cast<CMirrorRecorderCallback *>(&callback)->OnReserved12();
    for (QSignalSpy *spy : spies)
        QCOMPARE(spy->size(), 0);
    qDeleteAll(spies);

    QSignalSpy permissions(&callback, &IOSCallback::audioPermissionsChanged);
    // The engine's number becomes a bool: 5, like other nonzero values, gives true and 0 gives
    // false.
    callback.OnAudioPermissionsChanged(5);
    callback.OnAudioPermissionsChanged(0);
    QCOMPARE(permissions.size(), 2);
    QCOMPARE(permissions[0][0].toBool(), true);
    QCOMPARE(permissions[1][0].toBool(), false);
}

void tst_RecordCallbacks::canvasAndScrollReports_data()
{
    QTest::addColumn<bool>("mirror");
    QTest::newRow("webcam window") << false;
    QTest::newRow("phone mirror") << true;
}

// Both drawable windows report drawing and scrolling alike, from the engine's
// thread to a queued receiver.
void tst_RecordCallbacks::canvasAndScrollReports()
{
    QFETCH(bool, mirror);
    QStringList received;
    const auto note = [&](const QString &what) { received << what; };
    CameraCallback camera;
    IOSCallback phone;
    // Casting one arm to the shared base gives the conditional a common type. The signals are then
    // connected once for both adapters, so the two rows run the same checks.
    CanvasWindowSignals *adapter = mirror ? static_cast<CanvasWindowSignals *>(&phone) : &camera;
    CCanvasCallback *canvas = mirror ? static_cast<CCanvasCallback *>(phone.engineInterface())
                                     : static_cast<CCanvasCallback *>(camera.engineInterface());
    CWindowScrollCallback *scroll = mirror ? phone.scrollInterface() : camera.scrollInterface();

    const auto queued = Qt::QueuedConnection;
    connect(adapter, &CanvasWindowSignals::screenCavasEvent, this,
        [&](bool undo, bool redo) { note(QString("canvas %1 %2").arg(undo).arg(redo)); }, queued);
    connect(adapter, &CanvasWindowSignals::numberChanged, this, [&](int n) { note(QString("number %1").arg(n)); },
        queued);
    connect(adapter, &CanvasWindowSignals::shapeSelected, this,
        [&](CCanvasShapeObject *shape) { note(shape == FakeEngine::instance().shapeObject() ? "shape" : "another shape"); },
        queued);
    connect(adapter, &CanvasWindowSignals::textEditChanged, this,
        [&](bool open) { note(QString("text %1").arg(open)); }, queued);
    connect(adapter, &CanvasWindowSignals::sgScrollTop, this, [&] { note("top"); }, queued);
    connect(adapter, &CanvasWindowSignals::sgScrollBottom, this, [&] { note("bottom"); }, queued);
    connect(adapter, &CanvasWindowSignals::sgScrollTo, this,
        [&](int left, int top) { note(QString("to %1,%2").arg(left).arg(top)); }, queued);

    // The eight calls come from one thread, and queued events posted from one thread to one
    // receiver keep their order. That is why the notes can be compared as an ordered list.
    FakeEngine::fireOnThread([canvas, scroll] {
        canvas->OnCanvasEvent(1, 0);
        canvas->OnNumberChanged(4);
        canvas->OnShapeSelected(FakeEngine::instance().shapeObject());
        canvas->OnTextEditBegin();
        canvas->OnTextEditEnd();
        scroll->OnScrollTop();
        scroll->OnScrollBottom();
        scroll->OnScrollTo(30, 120);
    });
    // The engine's begin and end of text editing share one signal, so they show up as "text 1" and
    // "text 0".
    const QStringList expected{
        "canvas 1 0", "number 4", "shape", "text 1", "text 0", "top", "bottom", "to 30,120"};
    QTRY_COMPARE(received, expected);
}

void tst_RecordCallbacks::pickedWindowAsWidthAndHeight()
{
    MenushotCallback callback;
    QSignalSpy picked(&callback, &MenushotCallback::sigWindowPicked);
    const ScRect rect{10, 20, 110, 70};
    // Called directly on the test thread, so the spy can be read at once. The engine gives edges
    // and the signal gives a QRect: width 110 - 10 = 100, height 70 - 20 = 50.
    callback.OnWindowPicked(1, &rect);
    QCOMPARE(picked[0][0].toInt(), 1);
    QCOMPARE(picked[0][1].toRect(), QRect(10, 20, 100, 50));
}

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// below it, or the meta-object code is missing at link time.
QTEST_MAIN(tst_RecordCallbacks)
#include "tst_RecordCallbacks.moc"
