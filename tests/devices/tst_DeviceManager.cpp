// The device manager over the fake engine: notifications gathered per kind
// or passed on at once, the device lists and the display geometry.

#include "devices/DebounceTimer.h"
#include "devices/DeviceManager.h"
#include "devices/DeviceNotifies.h"

#include "DevicesTestHelp.h"
#include "FakeEngine.h"
#include "PostedEvents.h"

#include <QSignalSpy>
#include <QTest>
#include <QHash>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

namespace {

// One kind of engine notification: its letter in a test's script, what the
// manager announces for it and whether that waits for a quiet second.
struct NotificationKind
{
    // Key for kindOf(). Case matters: 'r' is the display rectangle and 'R' the default speaker.
    char cLetter;
    // Must equal the text recordAnnouncements() adds for the same signal, as the two are matched
    // by it. The state kinds carry their number in it: fire passes 1, so the text is "speaker
    // state 1".
    const char *pszAnnounced;
    // True when the announcement is due 1000 ms after the kind's last notification, false when it
    // is due at the moment of sending.
    bool bGathered;
    // Calls the one notification method of this kind, with its argument where it takes one.
    std::function<void(CDeviceNotifies *)> fire;
};

// The table is built on the first call and stays unchanged until the program ends, so the pointers
// kindOf() hands out into it remain valid, also inside the lambdas that carry them away.
const QVector<NotificationKind> &notificationKinds()
{
    static const QVector<NotificationKind> kinds = {
        {'s', "speakers", true, [](CDeviceNotifies *n) { n->OnAudioDevicesChanged(); }},
        {'m', "microphones", true, [](CDeviceNotifies *n) { n->OnMicDevicesChanged(); }},
        {'c', "cameras", true, [](CDeviceNotifies *n) { n->OnCameraDeviceChanged(); }},
        {'d', "displays", true, [](CDeviceNotifies *n) { n->OnDisplayChanged(); }},
        {'r', "display rectangle", false, [](CDeviceNotifies *n) { n->OnCurDisplayRectChanged(); }},
        {'R', "default speaker", false, [](CDeviceNotifies *n) { n->OnAudioRenderDefaultDeviceChanged(); }},
        {'C', "default microphone", false, [](CDeviceNotifies *n) { n->OnAudioCaptureDefaultDeviceChanged(); }},
        {'u', "speaker state 1", false, [](CDeviceNotifies *n) { n->OnDefaultAudioRenderStateChanged(1); }},
        {'v', "microphone state 2", false, [](CDeviceNotifies *n) { n->OnDefaultAudioCaptureStateChanged(2); }},
    };
    return kinds;
}

// Looks a script letter up in the table. An unknown letter gives nullptr, which the caller has to
// check before use.
const NotificationKind *kindOf(char cLetter)
{
    for (const NotificationKind &kind : notificationKinds())
        if (kind.cLetter == cLetter)
            return &kind;
    return nullptr;
}

// Serves both for what the manager announced and for what a script leads one to expect, so the two
// can be compared field by field.
struct Announcement
{
    QString strWhat;
    // Stepped time as DebounceTimer::steppedNowMs() gives it, not the time of day.
    qint64 nAtMs;
};

} // namespace

// The tests share one manager through DeviceManager::instance(), fetch its CDeviceNotifies and
// fire engine notifications at it, then look at its signals and getters. Only
// notificationsAreGatheredPerKind() runs on stepped time. The others use the real clock and wait
// with QTRY macros where something arrives later.
class TestDeviceManager : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void notificationsAreGatheredPerKind_data();
    void notificationsAreGatheredPerKind();
    void cameraListIsCurrentWhenAnnounced();
    void coreTerminationIsKept();
    void integratedGraphicsWarning();

    void deviceLists();
    void hasDevices_data();
    void hasDevices();

    void defaultArea_data();
    void defaultArea();
    void displayNames_data();
    void displayNames();
    void useDisplay_data();
    void useDisplay();
    void secondDisplayGeometry();
    void noDisplayRecord();

private:
    void recordAnnouncements(QVector<Announcement> &list);
};

void TestDeviceManager::init()
{
    FakeEngine::instance().reset();
}

// Runs after a failed test as well, where a QVERIFY has left the function early. Stepped time is
// therefore switched off here and not at the end of the test that switched it on, or later tests
// would wait on a clock that stands still.
void TestDeviceManager::cleanup()
{
    DeviceManager::releaseInstance();
    DebounceTimer::setSteppedTime(false);
}

// Connects the manager's signals to one list, each entry stamped with the stepped time of its
// arrival. The list is held by reference, so it must live for as long as the manager may still
// emit.
void TestDeviceManager::recordAnnouncements(QVector<Announcement> &list)
{
    DeviceManager *dm = DeviceManager::instance();
    auto add = [&list](const QString &what) { list.append({what, DebounceTimer::steppedNowMs()}); };
    // Speakers and microphones share this signal and differ only in its argument, yet they must be
    // gathered apart. They get separate texts so that a mix-up shows.
    connect(dm, &DeviceManager::audioDeviceChanged, this,
        [add](bool bRender) { add(bRender ? "speakers" : "microphones"); });
    connect(dm, &DeviceManager::cameraDeviceChanged, this, [add] { add("cameras"); });
    connect(dm, &DeviceManager::displayChanged, this, [add] { add("displays"); });
    connect(dm, &DeviceManager::curDisplayRectChanged, this, [add] { add("display rectangle"); });
    connect(dm, &DeviceManager::audioRenderDefultDeviceChanged, this, [add] { add("default speaker"); });
    connect(dm, &DeviceManager::audioCaptureSelectDeviceChanged, this, [add] { add("default microphone"); });
    connect(dm, &DeviceManager::defultAudioRenderStateChanged, this,
        [add](int state) { add(QString("speaker state %1").arg(state)); });
    connect(dm, &DeviceManager::defultAudioCaptureStateChanged, this,
        [add](int state) { add(QString("microphone state %1").arg(state)); });
}

void TestDeviceManager::notificationsAreGatheredPerKind_data()
{
    // Letters of notificationKinds(), sent 300 ms apart.
    QTest::addColumn<QString>("script");
    // Sent at 0, 300, 600, 900 and 1200 ms counted from the first. Every change starts the second
    // anew, so one announcement is due at 1200 + 1000 = 2200 ms.
    QTest::newRow("five speaker-list changes") << "sssss";
    // The microphone change goes out at 600 ms and is due at 1600 ms; the last speaker change at
    // 1200 ms makes the speakers due at 2200 ms. Neither kind may delay the other.
    QTest::newRow("a microphone change amid speaker changes") << "ssmss";
    // The rectangle, sent at 300 ms, is announced right then and so comes before the display
    // change, which waits until 1000 ms.
    QTest::newRow("a display change, then its rectangle") << "dr";
    // Sent at 0 and 300 ms, announced once at 1300 ms.
    QTest::newRow("cameras") << "cc";
    // Announced at 0, 300, 600 and 900 ms, each at the moment it was sent.
    QTest::newRow("defaults and states pass at once") << "RCuv";
}

// A gathered kind is announced once, a second after its last notification;
// the others at once, each time. The gathering runs on stepped time: each
// notification has reached the manager before time moves on.
void TestDeviceManager::notificationsAreGatheredPerKind()
{
    QFETCH(QString, script);
    // Comes before the manager is fetched and anything is fired, so that no gathering begins on
    // the real clock.
    DebounceTimer::setSteppedTime(true);
    DeviceManager *dm = DeviceManager::instance();
    CDeviceNotifies *notifies = dm->getDeviceNotifies();
    QVector<Announcement> announced;
    recordAnnouncements(announced);

    QVector<Announcement> expected;
    // Keyed by the announced text, so each further notification of a gathered kind overwrites the
    // due time of the one before and only the last remains.
    QHash<QString, qint64> lastGathered;
    for (int i = 0; i < script.size(); ++i) {
        // The gap lies between letters. The first is sent without one, which puts letter i at i *
        // 300 ms.
        if (i > 0)
            DebounceTimer::step(300);
        const NotificationKind *kind = kindOf(script.at(i).toLatin1());
        QVERIFY(kind);
        // Read before firing, as the due time counts from the sending.
        const qint64 nSentMs = DebounceTimer::steppedNowMs();
        FakeEngine::fireOnThread([kind, notifies] { kind->fire(notifies); });
        QVERIFY(waitForPostedEvents());
        if (kind->bGathered)
            lastGathered[kind->pszAnnounced] = nSentMs + 1000;
        else
            expected.append({kind->pszAnnounced, nSentMs});
    }
    // A hash has no fixed order, and gathered kinds are added after those passed at once. The
    // expected list is thus not in time order, which is why the comparison below searches by text.
    for (auto it = lastGathered.cbegin(); it != lastGathered.cend(); ++it)
        expected.append({it.key(), it.value()});

    // Long past every second of gathering: a timer that fired early, late,
    // twice or again and again shows.
    DebounceTimer::step(10000);
    // Equal sizes, together with finding every expected text, rule out repeated and additional
    // announcements. This works because no text is expected twice: the search stops at the first
    // match, so a script should use a letter that passes at once only one time.
    QCOMPARE(announced.size(), expected.size());
    for (const Announcement &want : expected) {
        auto found = std::find_if(announced.cbegin(), announced.cend(),
            [&want](const Announcement &a) { return a.strWhat == want.strWhat; });
        QVERIFY2(found != announced.cend(), qPrintable(want.strWhat));
        QVERIFY2(found->nAtMs == want.nAtMs,
            qPrintable(QString("%1 at %2 ms, not %3").arg(want.strWhat).arg(found->nAtMs).arg(want.nAtMs)));
    }
}

void TestDeviceManager::cameraListIsCurrentWhenAnnounced()
{
    FakeEngine &fake = FakeEngine::instance();
    fake.setCameras({FakeEngine::makeCamera("Old", "cam-old")});
    DeviceManager *dm = DeviceManager::instance();
    // Reading the list before the change makes sure the manager has already handed out the old
    // one. A list it kept from then would show up below.
    QCOMPARE(dm->getCameraIdList(), QStringList{"cam-old"});
    fake.setCameras({FakeEngine::makeCamera("A", "cam-a"), FakeEngine::makeCamera("B", "cam-b")});
    QStringList idsAtSignal;
    // Reads the list inside the slot, since what counts is what a listener gets at the moment of
    // the signal.
    connect(dm, &DeviceManager::cameraDeviceChanged, this, [&] { idsAtSignal = dm->getCameraIdList(); });
    CDeviceNotifies *notifies = dm->getDeviceNotifies();
    FakeEngine::fireOnThread([notifies] { notifies->OnCameraDeviceChanged(); });
    // The list itself may be current before the announcement, so it is waited for on its own
    // first.
    QTRY_COMPARE(dm->getCameraIdList(), QStringList({"cam-a", "cam-b"}));
    // This test runs on the real clock and the announcement waits for its quiet second, so the
    // limit of 3000 ms leaves room for that and for a slow machine.
    QTRY_COMPARE_WITH_TIMEOUT(idsAtSignal, QStringList({"cam-a", "cam-b"}), 3000);
}

void TestDeviceManager::coreTerminationIsKept()
{
    DeviceManager *dm = DeviceManager::instance();
    QSignalSpy spy(dm, &DeviceManager::sgCoreTerminated);
    QVERIFY(!dm->isCoreTerminated());
    CDeviceNotifies *notifies = dm->getDeviceNotifies();
    FakeEngine::fireOnThread([notifies] { notifies->OnCoreTerminated(7); });
    QTRY_COMPARE(spy.count(), 1);
    // The code given to OnCoreTerminated arrives unchanged as the signal's argument.
    QCOMPARE(spy.at(0).at(0).value<unsigned long>(), 7ul);
    // The state outlasts the signal, so code that was not connected in time can still ask for it.
    QVERIFY(dm->isCoreTerminated());
}

void TestDeviceManager::integratedGraphicsWarning()
{
    // Has to be there before the notification is fired, because the message box comes up while the
    // test waits below.
    BoxAnswerer answerer;
    CDeviceNotifies *notifies = DeviceManager::instance()->getDeviceNotifies();
    FakeEngine::fireOnThread([notifies] { notifies->OnIntegratedGpuNotPrimary(); });
    QTRY_COMPARE(answerer.lstTexts.size(), 1);
    QVERIFY(answerer.lstTexts.at(0).startsWith("Detected that the integrated graphics card isn't the default"));
}

void TestDeviceManager::deviceLists()
{
    FakeEngine &fake = FakeEngine::instance();
    fake.setRenderDevices({FakeEngine::makeAudioDevice("Speakers", "sink-1"),
        FakeEngine::makeAudioDevice("Headphones", "sink-2")});
    fake.setCaptureDevices({FakeEngine::makeAudioDevice("Headset microphone", "source-1")});
    // The lists start with an entry to show that getSpeakerDevices() appends to what the caller
    // passes and does not clear it. Ids and names stay in step, one of each per device.
    QStringList ids{"kept"}, names{"Kept"};
    DeviceManager::instance()->getSpeakerDevices(ids, names);
    QCOMPARE(ids, QStringList({"kept", "sink-1", "sink-2"}));
    QCOMPARE(names, QStringList({"Kept", "Speakers", "Headphones"}));
    QStringList micIds, micNames;
    DeviceManager::instance()->getMicDevices(micIds, micNames);
    QCOMPARE(micIds, QStringList{"source-1"});
    QCOMPARE(micNames, QStringList{"Headset microphone"});
}

void TestDeviceManager::hasDevices_data()
{
    QTest::addColumn<int>("speakers");
    QTest::addColumn<int>("virtualSpeaker");
    QTest::addColumn<int>("microphones");
    QTest::addColumn<bool>("hasSpeaker");
    QTest::addColumn<bool>("hasMic");
    QTest::newRow("nothing") << 0 << 0 << 0 << false << false;
    // With no render device listed, the 2 returned for the built-in speaker is enough for
    // hasSpeakerDevice(). It does not count as a microphone.
    QTest::newRow("only the built-in speaker") << 0 << 2 << 0 << true << false;
    QTest::newRow("a speaker and a microphone") << 1 << 0 << 1 << true << true;
}

void TestDeviceManager::hasDevices()
{
    QFETCH(int, speakers);
    QFETCH(int, virtualSpeaker);
    QFETCH(int, microphones);
    FakeEngine &fake = FakeEngine::instance();
    // The count comes first: a QVector of 0 copies is an empty device list, one of 1 holds a
    // single device.
    QVector<AudioDeviceInfo> render(speakers, FakeEngine::makeAudioDevice("Out", "out"));
    QVector<AudioDeviceInfo> capture(microphones, FakeEngine::makeAudioDevice("In", "in"));
    fake.setRenderDevices(render);
    fake.setCaptureDevices(capture);
    fake.setResult("scIsVirtualAudioDeviceInstalled", virtualSpeaker);
    QTEST(DeviceManager::instance()->hasSpeakerDevice(), "hasSpeaker");
    QTEST(DeviceManager::instance()->hasMicDevice(), "hasMic");
}

void TestDeviceManager::defaultArea_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QRect>("area");
    // An area of 1280 x 720 is centred on the display: (1920 - 1280) / 2 = 320 and (1080 - 720) /
    // 2 = 180.
    QTest::newRow("1920 x 1080") << 1920 << 1080 << QRect(320, 180, 1280, 720);
    // The display is just as large as the area, so both margins are 0.
    QTest::newRow("1280 x 720") << 1280 << 720 << QRect(0, 0, 1280, 720);
    QTest::newRow("no display record") << 0 << 0 << QRect(0, 0, 1280, 720);
}

void TestDeviceManager::defaultArea()
{
    QFETCH(int, width);
    QFETCH(int, height);
    FakeEngine &fake = FakeEngine::instance();
    // A width of 0 stands for an empty display list, not for a display without size.
    if (width)
        fake.setDisplays({FakeEngine::makeDisplay("DISPLAY1", ScRect{0, 0, width, height}, ScRect{})});
    else
        fake.setDisplays({});
    QTEST(DeviceManager::instance()->getDefaultAreaRect(), "area");
}

void TestDeviceManager::displayNames_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    // Indexes outside 0 to 1 fall back to the first display, below the range as well as at its
    // end.
    QTest::newRow("-1 means the first") << -1 << "DISPLAY1";
    QTest::newRow("the count means the first") << 2 << "DISPLAY1";
    QTest::newRow("the second, without its prefix") << 1 << "DISPLAY2";
}

void TestDeviceManager::displayNames()
{
    QFETCH(int, index);
    FakeEngine::instance().setDisplays({FakeEngine::makeDisplay("DISPLAY1", ScRect{0, 0, 1920, 1080}, ScRect{}),
        FakeEngine::makeDisplay("DISPLAY2", ScRect{1920, 0, 3200, 1024}, ScRect{})});
    QTEST(DeviceManager::instance()->getDisplayName(index), "name");
}

void TestDeviceManager::useDisplay_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("call");
    // With two displays, 2 is the first index past the end and becomes 0.
    QTest::newRow("the count selects the first") << 2 << "scSetCaptureDisplay(0)";
    // Differs from getDisplayName(), where -1 means the first display: here the engine receives
    // the negative index itself.
    QTest::newRow("a negative index passes unchanged") << -1 << "scSetCaptureDisplay(-1)";
    QTest::newRow("the second") << 1 << "scSetCaptureDisplay(1)";
}

void TestDeviceManager::useDisplay()
{
    QFETCH(int, index);
    FakeEngine &fake = FakeEngine::instance();
    fake.setDisplays({FakeEngine::makeDisplay("DISPLAY1", ScRect{0, 0, 1920, 1080}, ScRect{}),
        FakeEngine::makeDisplay("DISPLAY2", ScRect{1920, 0, 3200, 1024}, ScRect{})});
    DeviceManager::instance()->setUseDisplay(index);
    // value(0) is an empty string when no call was made, so a missing call fails the comparison
    // instead of asserting.
    QTEST(fake.callsStartingWith("scSetCaptureDisplay").value(0), "call");
}

void TestDeviceManager::secondDisplayGeometry()
{
    FakeEngine &fake = FakeEngine::instance();
    // An ScRect holds edges, a QRect a position and a size. The second display, 1920 to 3200
    // across and 0 to 1024 down, must come out as 1280 x 1024 at (1920, 0). Its work area ends at
    // 984, which makes it 40 lower.
    fake.setDisplays({FakeEngine::makeDisplay("DISPLAY1", ScRect{0, 0, 1920, 1080}, ScRect{0, 0, 1920, 1040}),
        FakeEngine::makeDisplay("DISPLAY2", ScRect{1920, 0, 3200, 1024}, ScRect{1920, 0, 3200, 984})});
    fake.setCaptureDisplayIndex(1);
    DeviceManager *dm = DeviceManager::instance();
    QCOMPARE(dm->getCurDisplayRect(), QRect(1920, 0, 1280, 1024));
    QRect rcOut;
    dm->getCurDisplayRect(rcOut);
    QCOMPARE(rcOut, QRect(1920, 0, 1280, 1024));
    QCOMPARE(dm->getCurDisplayWorkRect(), QRect(1920, 0, 1280, 984));
    // The size rectangle keeps the measures but starts at the origin, whatever the display's place
    // on the desktop.
    QCOMPARE(dm->getCurDisplaySizeRect(), QRect(0, 0, 1280, 1024));
    // The native rectangle keeps the engine's edges, without any conversion to width and height.
    QCOMPARE(dm->getCurDisplayNativeRect(), (ScRect{1920, 0, 3200, 1024}));
    QCOMPARE(dm->getDisplayTopLeft(1), QPoint(1920, 0));
    // Asks for display 0 while display 1 is the current one, so the index has to decide and not
    // the selection.
    QCOMPARE(dm->getDisplaySizeRect(0), QRect(0, 0, 1920, 1080));
}

// With an empty display list the rectangles fall back to 1280 x 720 at the origin, whichever index
// is asked for. The native rectangle, the corner and the name have no such fallback and come back
// as default values.
void TestDeviceManager::noDisplayRecord()
{
    FakeEngine::instance().setDisplays({});
    DeviceManager *dm = DeviceManager::instance();
    const QRect fallback(0, 0, 1280, 720);
    QCOMPARE(dm->getCurDisplayRect(), fallback);
    QCOMPARE(dm->getCurDisplayWorkRect(), fallback);
    QCOMPARE(dm->getCurDisplaySizeRect(), fallback);
    QCOMPARE(dm->getDisplaySizeRect(3), fallback);
    QCOMPARE(dm->getCurDisplayNativeRect(), ScRect());
    QCOMPARE(dm->getDisplayTopLeft(0), QPoint(0, 0));
    QCOMPARE(dm->getDisplayName(0), QString());
}

QTEST_MAIN(TestDeviceManager)
#include "tst_DeviceManager.moc"
