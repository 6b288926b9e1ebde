/*
 * Drives the ParameterInfo singleton, and the PersetRecord one for presets, against fake devices
 * and a fake window system, then reads the results back through getters and signals. Before each
 * test and each data row, init() renews the fake devices and resets the fixture, so a test starts
 * from the same state and sets up only what it needs. The expected values rest on a 1920 x 1080
 * display. Two rectangle forms meet throughout: ScRect with exclusive right and bottom edges, and
 * QRect with inclusive corners, so the same area differs by one in those two numbers.
 */
#include "FakeDevices.h"
#include "SettingsFixture.h"

#include "os/WindowSystem.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUuid>

using namespace SettingsFixture;

// The recording area in its two forms and in desktop coordinates, the fixed
// region and region modes, the recording type and the audio-device names.
class TstRecordingArea : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanupTestCase();

    void recordRectIsHeldExclusive();
    void globalRectsFollowTheCaptureDisplay();
    void fitRectInScreen_data();
    void fitRectInScreen();
    void gameModeCoversTheCapturedWindowOrTheDisplay();
    void keepRatioLocksTheCurrentArea();
    void regionModesSwapBack();
    void keystrokePosition_data();
    void keystrokePosition();
    void recordTypeRestoresThePreviousPreset();
    void audioDevicesAreNamedFromStoredIds_data();
    void audioDevicesAreNamedFromStoredIds();
};

namespace {

// Shared by the whole test object. The fixture is handed its address, so it is assigned over and
// never replaced by another object.
FakeDevices g_devices;

// One window of known geometry; everything else answers "nothing".
class OneWindowSystem : public WindowSystem
{
public:
    // The only handle isWindow() accepts; any other counts as a closed window and has a null
    // frame.
    WId nWindow = 0;
    // In QRect's inclusive form, on the desktop.
    QRect rcFrame;
    bool isAvailable() const override { return true; }
    WId activeWindow() const override { return 0; }
    QList<WId> clientList(bool) const override { return {nWindow}; }
    bool isWindow(WId w) const override { return w == nWindow; }
    QString windowTitle(WId) const override { return QString(); }
    QString windowClass(WId) const override { return QString(); }
    bool isFullScreen(WId) const override { return false; }
    bool isMinimized(WId) const override { return false; }
    bool isDesktopOrDock(WId) const override { return false; }
    QRect frameGeometry(WId w) const override { return w == nWindow ? rcFrame : QRect(); }
    QImage windowIcon(WId, int) const override { return QImage(); }
    FullScreenWatcher *createFullScreenWatcher(QObject *) override { return nullptr; }
};

// Shares its name with the fixture's lookup of a stored setting. The arguments decide: four
// integers build an area, a key reads a setting.
ScRect stored(int left, int top, int right, int bottom)
{
    ScRect rc;
    rc.left = left;
    rc.top = top;
    rc.right = right;
    rc.bottom = bottom;
    return rc;
}

} // namespace

// Assigning a new FakeDevices drops the display offset, device lists and recorded selections of
// the previous row, so the audio test can expect exactly two selections each time.
void TstRecordingArea::init()
{
    g_devices = FakeDevices();
    reset(&g_devices);
}

// Detaches the fixture from g_devices and removes any window system, so neither singleton refers
// to test objects afterwards.
void TstRecordingArea::cleanupTestCase()
{
    reset();
    WindowSystem::setInstance(nullptr);
}

void TstRecordingArea::recordRectIsHeldExclusive()
{
    ParameterInfo *model = ParameterInfo::instance();
    QSignalSpy changed(model, &ParameterInfo::recordAreaChanged);
    // Gives setRecordRect() a window to let go. This call must not announce an area change, since
    // just one signal is expected after both.
    model->setCaptureWindow(42, stored(1, 2, 3, 4));

    model->setRecordRect(QRect(QPoint(0, 0), QPoint(1919, 1079)));
    // Corner 1919,1079 is the last pixel inside, so the exclusive edges are 1920 and 1080.
    QCOMPARE(model->getSelectArea(), stored(0, 0, 1920, 1080));
    QVERIFY(model->isFullScreenArea(model->getSelectArea()));
    // One column short is no longer full screen; the match is exact.
    QVERIFY(!model->isFullScreenArea(stored(0, 0, 1919, 1079)));
    QCOMPARE(model->getRecordRect(), QRect(QPoint(0, 0), QPoint(1919, 1079)));
    QCOMPARE(model->getVideoOption().window, ScWindow(0)); // the captured window is let go
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toRect(), QRect(QPoint(0, 0), QPoint(1919, 1079)));

    // This setter takes the exclusive form, but the signal still carries a QRect: 110,70 is
    // announced as corner 109,69.
    model->setSelectArea(stored(10, 20, 110, 70));
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(1).at(0).toRect(), QRect(QPoint(10, 20), QPoint(109, 69)));
    QCOMPARE(model->getRecordRect(), QRect(10, 20, 100, 50));

    model->setFixedRegionRect(QRect(QPoint(5, 5), QPoint(104, 54)));
    QCOMPARE(model->getFixedRegionRect(), stored(5, 5, 105, 55));
}

// Global rectangles are desktop coordinates, while the held area is relative to the captured
// display. With the display at x 1920, left is 2020 - 1920 = 100 and right is 2659 - 1920 + 1 =
// 740. Reading back adds the offset again.
void TstRecordingArea::globalRectsFollowTheCaptureDisplay()
{
    g_devices.ptDisplayTopLeft = QPoint(1920, 0);
    ParameterInfo *model = ParameterInfo::instance();
    model->setRecordRectGlobal(QRect(QPoint(2020, 100), QPoint(2659, 459)));
    QCOMPARE(model->getSelectArea(), stored(100, 100, 740, 460));
    QCOMPARE(model->getRecordRectOnScreen(), QRect(QPoint(2020, 100), QPoint(2659, 459)));
}

// The size is placed around the centre of the reference and then moved onto the display. For the
// first row, 640 wide around x 10 would start near -310, so it is moved to 0.
void TstRecordingArea::fitRectInScreen_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("reference");
    QTest::addColumn<QRect>("fitted");
    const QRect nearCorner(QPoint(0, 0), QPoint(20, 20)); // centred at (10, 10)
    QTest::newRow("pushed in from the top-left")
        << QSize(640, 360) << nearCorner << QRect(QPoint(0, 0), QPoint(639, 359));
    // Unlike RecordAreaFit::fitToDisplay, the size is never cut: the rectangle is pinned to the
    // top-left corner and runs past the other edges.
    QTest::newRow("larger than the display")
        << QSize(2000, 1200) << nearCorner << QRect(QPoint(0, 0), QPoint(1999, 1199));
    QTest::newRow("pushed in from the bottom-right")
        << QSize(200, 100) << QRect(QPoint(1900, 1060), QPoint(1919, 1079))
        << QRect(QPoint(1720, 980), QPoint(1919, 1079));
    // The centre of an even-sized rectangle falls between pixels; the result must still not slip
    // by one.
    QTest::newRow("already inside") << QSize(100, 100) << QRect(QPoint(500, 500), QPoint(599, 599))
                                    << QRect(QPoint(500, 500), QPoint(599, 599));
}

void TstRecordingArea::fitRectInScreen()
{
    QFETCH(QSize, size);
    QFETCH(QRect, reference);
    QFETCH(QRect, fitted);
    const QRect r = ParameterInfo::instance()->fitRectInScreen(size.width(), size.height(), reference);
    QCOMPARE(r, fitted);
    QCOMPARE(r.size(), size);
}

// In game mode the record rectangle comes from the captured window while there is one, and from
// the display otherwise.
void TstRecordingArea::gameModeCoversTheCapturedWindowOrTheDisplay()
{
    OneWindowSystem windows;
    windows.nWindow = 0x400001;
    windows.rcFrame = QRect(QPoint(50, 60), QPoint(849, 659));
    WindowSystem::setInstance(&windows);

    ParameterInfo *model = ParameterInfo::instance();
    model->setRecordType(RecordType_Game);
    model->setCaptureWindow(0x400001, stored(50, 60, 850, 660));
    QCOMPARE(model->getRecordRect(), windows.rcFrame);

    // The fake knows only 0x400001, so this handle fails isWindow() and yields a null rectangle,
    // not the whole display.
    model->setCaptureWindow(0x400002, ScRect()); // closed since
    QCOMPARE(model->getRecordRect(), QRect());

    // The QRect overload has to convert to exclusive edges: 849,659 is held as 850,660.
    model->setCaptureWindow(0x400001, QRect(QPoint(50, 60), QPoint(849, 659)));
    QCOMPARE(model->getVideoOption().windowRect, stored(50, 60, 850, 660));
    // With no window left, game mode answers with the full display and not with the 10 x 10 area
    // just set.
    model->setRecordRect(QRect(1, 1, 10, 10)); // lets the window go
    QCOMPARE(model->getRecordRect(), QRect(QPoint(0, 0), QPoint(1919, 1079)));
    // The fake is a local object, so the global pointer must be cleared before it goes out of
    // scope.
    WindowSystem::setInstance(nullptr);
}

void TstRecordingArea::keepRatioLocksTheCurrentArea()
{
    ParameterInfo *model = ParameterInfo::instance();
    model->setRecordRect(QRect(0, 0, 400, 300));
    // Changing the area does not touch the ratio; only setKeepRatio(true) samples it.
    QCOMPARE(model->getAreaRatio(), 1280.0 / 720.0); // the area read at start
    model->setKeepRatio(true);
    QCOMPARE(model->getAreaRatio(), 400.0 / 300.0);

    model->setRecordRect(QRect(0, 0, 0, 100)); // no width
    // Locking again while already locked takes a new sample, here 0 / 100 = 0.
    model->setKeepRatio(true);
    QCOMPARE(model->getAreaRatio(), 1.0); // a zero ratio reads as 1
}

// setRegionMode() returns the mode it replaces. Restoring swaps current and previous for both the
// mode and the fixed flag, so a second restore undoes the first: 2 and fixed, then 1 and not
// fixed, then 2 and fixed again.
void TstRecordingArea::regionModesSwapBack()
{
    ParameterInfo *model = ParameterInfo::instance();
    QCOMPARE(model->setRegionMode(1), 0);
    QCOMPARE(model->setRegionMode(2), 1);
    model->setFixedRegion(true);
    model->restoreRegionModes();
    QCOMPARE(model->getMouseOption().regionMode, 1);
    QVERIFY(!model->isFixedRegion());
    model->restoreRegionModes();
    QCOMPARE(model->getMouseOption().regionMode, 2);
    QVERIFY(model->isFixedRegion());
}

void TstRecordingArea::keystrokePosition_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    // As the Preferences list numbers them: column x 3 + row ("Bottom-left"
    // is 2, "Top-right" 6).
    const int rows[] = {-1, 0, 1, -1, 0, 1, -1, 0, 1};
    // The row changes fastest and the column every third position, each from -1 to 1. Position 6
    // is therefore row -1, column 1.
    const int columns[] = {-1, -1, -1, 0, 0, 0, 1, 1, 1};
    for (int position = 0; position < 9; ++position)
        QTest::newRow(qPrintable(QString::number(position)))
            << position << rows[position] << columns[position];
    // Positions outside 0 to 8 fall back to the centre, the same answer as position 4.
    QTest::newRow("9") << 9 << 0 << 0;
    QTest::newRow("-1") << -1 << 0 << 0;
}

void TstRecordingArea::keystrokePosition()
{
    QFETCH(int, position);
    QFETCH(int, row);
    QFETCH(int, column);
    store("InputStatus/MouseKeyPos", position);
    QCOMPARE(ParameterInfo::instance()->getKeystrokeRow(), row);
    QCOMPARE(ParameterInfo::instance()->getKeystrokeColumn(), column);
}

// setRecordType() returns the type it replaces, while restoreRecordType() brings back both the
// earlier type and its preset. Selecting a different preset before each of the first two restores
// makes sure the preset check can fail.
void TstRecordingArea::recordTypeRestoresThePreviousPreset()
{
    ParameterInfo *model = ParameterInfo::instance();
    PersetRecord *presets = PersetRecord::instance();
    const QUuid video = PersetRecord::presetUuid(RecordType_Video);
    const QUuid audio = PersetRecord::presetUuid(RecordType_Audio);
    const QUuid game = PersetRecord::presetUuid(RecordType_Game);

    // Right after start: current -1, previous 0.
    QVERIFY(presets->selectPreset(audio));
    model->restoreRecordType();
    QCOMPARE(model->getRecordType(), RecordType_Video);
    QCOMPARE(presets->getCurrentPreset(), video);

    QCOMPARE(model->setRecordType(RecordType_Audio), RecordType_Video);
    QVERIFY(presets->selectPreset(audio));
    QCOMPARE(model->setRecordType(RecordType_Game), RecordType_Audio);
    QVERIFY(presets->selectPreset(game));
    model->restoreRecordType();
    QCOMPARE(model->getRecordType(), RecordType_Audio);
    // Not a swap as with the region modes: Game is not remembered, and the previous type stays
    // Audio.
    QCOMPARE(model->getPreviousRecordType(), RecordType_Audio);
    QCOMPARE(presets->getCurrentPreset(), audio);

    // With -1 as the previous type the Video Recorder is selected.
    model->setRecordType(RecordType_None);
    model->setRecordType(RecordType_Game);
    // Created after the set-up so that it counts only what the restore emits.
    QSignalSpy selected(presets, &PersetRecord::sigSelectWhat);
    model->restoreRecordType();
    QCOMPARE(model->getRecordType(), RecordType_None);
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.at(0).at(0).toUuid(), video);
}

void TstRecordingArea::audioDevicesAreNamedFromStoredIds_data()
{
    QTest::addColumn<QString>("micId");
    QTest::addColumn<QString>("speakerId");
    QTest::addColumn<bool>("virtualSpeaker");
    QTest::addColumn<QString>("micName");
    QTest::addColumn<QString>("speakerName");
    QTest::newRow("defaults") << ""
                              << "" << false << "Default Device"
                              << "Default Device";
    // With no speaker id stored, an installed virtual device takes the place of the default; the
    // microphone is unaffected.
    QTest::newRow("virtual speaker") << ""
                                     << "" << true << "Default Device"
                                     << "Quellar Virtual Audio Device";
    // A stored speaker that still exists wins over the virtual device.
    QTest::newRow("stored devices") << "mic-2"
                                    << "spk-1" << true << "Headset"
                                    << "Speakers";
    // Ids missing from the device lists end up as the default name instead of failing.
    QTest::newRow("devices gone") << "mic-9"
                                  << "spk-9" << false << "Default Device"
                                  << "Default Device";
}

void TstRecordingArea::audioDevicesAreNamedFromStoredIds()
{
    QFETCH(QString, micId);
    QFETCH(QString, speakerId);
    QFETCH(bool, virtualSpeaker);
    QFETCH(QString, micName);
    QFETCH(QString, speakerName);
    // Ids and names are parallel lists matched by position: mic-2 is second, so its name is
    // Headset.
    g_devices.lstMicIds = QStringList{"mic-1", "mic-2"};
    g_devices.lstMicNames = QStringList{"Built-in", "Headset"};
    g_devices.lstSpeakerIds = QStringList{"spk-1"};
    g_devices.lstSpeakerNames = QStringList{"Speakers"};
    if (virtualSpeaker)
        FakeEngine::instance().setResult("scIsVirtualAudioDeviceInstalled", 1);
    store("AudioCaptureID", micId);
    store("AudioRenderID", speakerId);

    ParameterInfo::instance()->applyAudioDevices();
    QCOMPARE(g_devices.lstSelected.size(), 2);
    // The flag in each pair tells the microphone (true) from the speaker (false), and the
    // microphone is selected first.
    QCOMPARE(g_devices.lstSelected.at(0), qMakePair(true, micName));
    QCOMPARE(g_devices.lstSelected.at(1), qMakePair(false, speakerName));
    // Only names are passed on: the stored choice is left alone.
    QCOMPARE(stored("AudioCaptureID").toString(), micId);
}

// The application object is created before the test object and outlives it, so Qt GUI services are
// available to every test.
int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    TstRecordingArea test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_RecordingArea.moc"
