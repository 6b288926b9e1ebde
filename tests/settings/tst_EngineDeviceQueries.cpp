/*
 * Checks the engine-backed DeviceQueries against a fake engine and the settings store: display
 * geometry, display choice, audio device lists, levels and pitch. Requests go in through
 * queries(), and results are read from return values, out parameters, stored settings and the text
 * of the calls that FakeEngine recorded. The tests share process-wide state in the FakeEngine
 * singleton, ParameterInfo and the store. For that reason init() calls reset() and installs two
 * displays before each test function and each data row, and a test sets up whatever else it needs.
 */
#include "SettingsFixture.h"

#include "settings/EngineDeviceQueries.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariant>

using namespace SettingsFixture;

// The settings model's device questions answered from the engine and the
// store, as long as no device manager has taken over.
class TstEngineDeviceQueries : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanupTestCase();

    void displaysComeFromTheCaptureDisplay();
    void withoutDisplayInformation();
    void unknownDisplayFallsBackToTheFirst_data();
    void unknownDisplayFallsBackToTheFirst();
    void audioDevicesInEngineOrder();
    void recordingLevels();
};

namespace {

DeviceQueries *queries()
{
    return DeviceQueries::instance();
}

} // namespace

void TstEngineDeviceQueries::init()
{
    reset();
    // The rectangles are given as left, top, right and bottom edges, not as width and height:
    // "Two" runs from x 1920 to 3200 and is therefore 1280 x 1024. The second rectangle of each
    // display is 40 or 24 pixels shorter, so a query that used it by mistake would give a
    // different height.
    FakeEngine::instance().setDisplays(
        {FakeEngine::makeDisplay("One", {0, 0, 1920, 1080}, {0, 0, 1920, 1040}),
            FakeEngine::makeDisplay("Two", {1920, 0, 3200, 1024}, {1920, 0, 3200, 1000})});
}

void TstEngineDeviceQueries::cleanupTestCase()
{
    // init() resets only before a test, so this clears what the last one left behind.
    reset();
}

void TstEngineDeviceQueries::displaysComeFromTheCaptureDisplay()
{
    QVERIFY(dynamic_cast<EngineDeviceQueries *>(queries()));
    QCOMPARE(queries()->getCurDisplaySizeRect(), QRect(0, 0, 1920, 1080));
    // The default area is 1280 x 720 centred in the display: (1920 - 1280) / 2 = 320 and (1080 -
    // 720) / 2 = 180. QRect's bottom right corner is inclusive, hence 1599 and 899.
    QCOMPARE(queries()->getDefaultAreaRect(), QRect(QPoint(320, 180), QPoint(1599, 899)));
    QCOMPARE(queries()->getDisplayTopLeft(1), QPoint(1920, 0));
    // Only indexes 0 and 1 exist; an index past the end gives the origin.
    QCOMPARE(queries()->getDisplayTopLeft(5), QPoint(0, 0));

    queries()->setUseDisplay(1);
    QCOMPARE(FakeEngine::instance().callsStartingWith("scSetCaptureDisplay"),
        QStringList("scSetCaptureDisplay(1)"));
    // The size rectangle starts at 0,0 although the display itself starts at x = 1920.
    QCOMPARE(queries()->getCurDisplaySizeRect(), QRect(0, 0, 1280, 1024));
    // The area is exactly as wide as this display, so x is 0, and y is (1024 - 720) / 2 = 152.
    QCOMPARE(queries()->getDefaultAreaRect(), QRect(QPoint(0, 152), QPoint(1279, 871)));
}

void TstEngineDeviceQueries::withoutDisplayInformation()
{
    FakeEngine::instance().setDisplays({});
    // With an empty display list both rectangles become 1280 x 720 at the origin.
    QCOMPARE(queries()->getCurDisplaySizeRect(), QRect(QPoint(0, 0), QPoint(1279, 719)));
    QCOMPARE(queries()->getDefaultAreaRect(), QRect(QPoint(0, 0), QPoint(1279, 719)));
    QCOMPARE(queries()->getDisplayTopLeft(0), QPoint(0, 0));
}

void TstEngineDeviceQueries::unknownDisplayFallsBackToTheFirst_data()
{
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("used");
    QTest::newRow("first") << 0 << 0;
    QTest::newRow("second") << 1 << 1;
    QTest::newRow("gone") << 2 << 0;
    QTest::newRow("far beyond") << 9 << 0;
    // Only indexes past the end are replaced by 0; a negative one reaches the engine unchanged.
    QTest::newRow("negative is passed on") << -1 << -1;
}

void TstEngineDeviceQueries::unknownDisplayFallsBackToTheFirst()
{
    QFETCH(int, asked);
    QFETCH(int, used);
    queries()->setUseDisplay(asked);
    // Comparing the whole list also proves that the engine was called exactly once.
    QCOMPARE(FakeEngine::instance().callsStartingWith("scSetCaptureDisplay"),
        QStringList(QString("scSetCaptureDisplay(%1)").arg(used)));
}

void TstEngineDeviceQueries::audioDevicesInEngineOrder()
{
    FakeEngine &engine = FakeEngine::instance();
    QVERIFY(!queries()->hasSpeakerDevice());
    QVERIFY(!queries()->hasMicDevice());
    engine.setRenderDevices(
        {FakeEngine::makeAudioDevice("Speakers", "spk-1"), FakeEngine::makeAudioDevice("HDMI", "spk-2")});
    engine.setCaptureDevices({FakeEngine::makeAudioDevice("Headset", "mic-1")});
    QVERIFY(queries()->hasSpeakerDevice());
    QVERIFY(queries()->hasMicDevice());

    // The lists start with an entry to show that the getter appends and leaves clearing to the
    // caller.
    QStringList ids{"kept"};
    QStringList names{"kept"};
    queries()->getSpeakerDevices(ids, names);
    QCOMPARE(ids, QStringList({"kept", "spk-1", "spk-2"}));
    QCOMPARE(names, QStringList({"kept", "Speakers", "HDMI"}));
    ids.clear();
    names.clear();
    queries()->getMicDevices(ids, names);
    QCOMPARE(ids, QStringList("mic-1"));
    QCOMPARE(names, QStringList("Headset"));

    auto *engineQueries = dynamic_cast<EngineDeviceQueries *>(queries());
    // The spy needs the concrete QObject type that declares the signal, hence the cast from the
    // DeviceQueries pointer.
    QSignalSpy selected(engineQueries, &EngineDeviceQueries::sgAudioSelectDeviceChanged);
    queries()->audioSelectDeviceChanged(true, "Headset");
    QCOMPARE(selected.count(), 1);
}

void TstEngineDeviceQueries::recordingLevels()
{
    // Starts at a value that is no valid level, so the 100 below must have been written by the
    // getter.
    float level = -1;
    queries()->getRecordVolume(0, &level);
    QCOMPARE(level, 100.0f);
    queries()->getRecordVolume(7, &level); // other types leave it alone
    QCOMPARE(level, 100.0f);

    queries()->setRecordVolume(0, 42.7f);
    QCOMPARE(stored("CodecVolumeRender").toFloat(), 42.7f);
    // Setting a level also stores the mute flag as false.
    QCOMPARE(stored("CodecVolumeRenderMute"), QVariant(false));
    queries()->getRecordVolume(0, &level);
    QCOMPARE(level, 42.7f);
    // Mute is stored apart from the level: the getter reports 0 while it is set, although 42.7 was
    // stored.
    store("CodecVolumeRenderMute", true);
    queries()->getRecordVolume(0, &level);
    QCOMPARE(level, 0.0f);

    ParameterInfo::instance()->setMicEnhance(true);
    FakeEngine::instance().clearCalls();
    // With microphone enhancement on, the engine gets twice the level (30 becomes 60), while the
    // store keeps the 30 that was asked for.
    queries()->setRecordVolume(1, 30.0f);
    QCOMPARE(FakeEngine::instance().callsStartingWith("scSetMicrophoneVolume"),
        QStringList("scSetMicrophoneVolume(60)"));
    QCOMPARE(stored("CodecVolumeMic").toFloat(), 30.0f);

    // 99 shows that the getter writes the default pitch of 0 itself.
    int pitch = 99;
    queries()->getMicPitch(&pitch);
    QCOMPARE(pitch, 0);
    queries()->setMicPitch(-2);
    queries()->getMicPitch(&pitch);
    QCOMPARE(pitch, -2);
    QCOMPARE(FakeEngine::instance().callsStartingWith("scSetMicrophonePitch"),
        QStringList("scSetMicrophonePitch(-2)"));
}

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    TstEngineDeviceQueries test;
    // The result is 0 only if everything passed, so it serves as the exit code.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_EngineDeviceQueries.moc"
