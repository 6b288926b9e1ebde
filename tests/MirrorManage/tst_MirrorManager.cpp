// The mirror manager over the fake engine: receiver creation and its
// failures, the receiver's name and address, the connection's events as the
// engine reports them from its threads, the ends of a connection, and the
// recording that follows a change of picture size.

#include "RecordTestFixture.h"

#include "Framework/YkProductInfo.h"
#include "Framework/YkResourceMgr.h"
#include "Framework/YkSettings.h"
#include "MirrorManage/AirPlayStream.h"
#include "MirrorManage/DlgMirrorStreamToolbar.h"
#include "MirrorManage/MirrorHost.h"
#include "MirrorManage/MirrorManager.h"
#include "MirrorManage/MirrorNetwork.h"
#include "MirrorTestNet.h"
#include "support/FakeEngine.h"
#include "support/FakeUxplay.h"

#include <QHostInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRegularExpression>
#include <QRegularExpressionMatch>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QWidget>

namespace {

// Writes the tray and prompt calls down as text. A bool prints as 1 or 0, so hiding the snapshot
// action reads "snapshot hidden 1".
class TestMirrorHost : public MirrorHost
{
public:
    QStringList calls;
    void traySetMirrorState(bool b) override { calls << QString("mirror state %1").arg(b); }
    void traySetNormalState(bool b) override { calls << QString("normal state %1").arg(b); }
    void traySetSnapshotHidden(bool b) override { calls << QString("snapshot hidden %1").arg(b); }
    void trayHideAllActions() override { calls << "hide all"; }
    // Keeps the parent's object name, which lets a test check the window the prompt was laid over.
    void showProtocolPrompt(QWidget *pParent) override
    {
        calls << QString("protocol prompt over %1").arg(pParent ? pParent->objectName() : "nothing");
    }
};

CMirrorRecorderCallback *engineCallback()
{
    return FakeEngine::instance().callbacks().mirror;
}

// As the engine does: from a thread of its own.
void fire(const std::function<void(CMirrorRecorderCallback *)> &call)
{
    CMirrorRecorderCallback *pCallback = engineCallback();
    // A failed check returns from this helper alone; the test that called it runs on, already
    // marked as failed.
    QVERIFY(pCallback);
    // The lambda refers to locals of this function, so the call must be over before fireOnThread
    // returns. What the manager does about it on the test's thread may come later, hence the QTRY
    // waits after most events.
    FakeEngine::fireOnThread([&] { call(pCallback); });
}

MirrorRules::NetInterface wifi()
{
    return testWifiInterface();
}

// Reads the kernel's short name for a process, which changes when the process executes another
// program. Empty if the process is gone.
QByteArray processName(qint64 nPid)
{
    QFile comm(QString("/proc/%1/comm").arg(nPid));
    return comm.open(QIODevice::ReadOnly) ? comm.readAll().trimmed() : QByteArray();
}

} // namespace

class tst_MirrorManager : public QObject, public RecordTestFixture
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void receiverNameByBrand_data();
    void receiverNameByBrand();
    void noAddressNoReceiver();
    void creationFailures_data();
    void creationFailures();
    void engineErrorClosesFirst();
    void receiverFailures_data();
    void receiverFailures();
    void soundOnlyPageAfterASecond();
    void androidBelowPreset();
    void presetsOutsideTheTable();
    void rotationWhileRecordingGoesOnInANewFile();
    void disconnectDuringCloseRestartsNothing();
    void earlyAndroidDisconnect_data();
    void earlyAndroidDisconnect();
    void protocolPromptOncePerProcess();
    void closeMirrorEndsEverything();
    void phoneGoneWhileRecording();

private:
    MirrorManager *startAndroid(int nType = MirrorManager::RecordTypeAndroidUSB);
    void loadProduct(const QString &strBrand);

    QTemporaryDir m_dir;
    // Installed by address in init() and taken out in cleanup(). One object serves all the tests,
    // so its list is emptied before each.
    TestMirrorHost m_host;
    // The iPhone's receiver: run, but no phone comes (the engine is fake).
    FakeUxplay m_uxplay{"silent"};
};

// Builds the same surroundings for each test and table row: a fresh record fixture, empty call
// lists and a made-up network, so that results do not hang on the machine's own interfaces or
// Wi-Fi name.
void tst_MirrorManager::init()
{
    startRecordTest();
    // The fake receiver is shared by the whole class; without this a test expecting one run would
    // count those of earlier tests too.
    m_uxplay.clearRuns();
    m_host.calls.clear();
    MirrorHost::setInstance(&m_host);
    MirrorNetwork::setInterfaceSource([] { return QList<MirrorRules::NetInterface>{wifi()}; });
    MirrorNetwork::setSsidSource([] { return QString("Home"); });
}

// Qt runs this after a failed test as well. The manager goes first, while the host and the network
// sources it may still ask are in place.
void tst_MirrorManager::cleanup()
{
    MirrorManager::release();
    MirrorNetwork::setInterfaceSource({});
    MirrorNetwork::setSsidSource({});
    MirrorHost::setInstance(nullptr);
    endRecordTest();
    // Checked last, once the manager and the fixture are down: an engine object still alive here
    // was not released by its owner.
    QCOMPARE(FakeEngine::instance().liveObjects(), 0);
}

// Writes a product description in which the brand alone varies, and loads it. The native name
// stays "Veruz", the name an unknown brand falls back to.
void tst_MirrorManager::loadProduct(const QString &strBrand)
{
    QFile file(m_dir.filePath("product.json"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QString(R"({"productName": {"": "Veruz Izururuv"}, "productNativeName": {"": "Veruz"},
        "brand": "%1"})").arg(strBrand).toUtf8());
    file.close();
    QVERIFY(YkProductInfo::instance()->load(file.fileName()));
}

// Brings an Android mirror as far as a created receiver and no further. With the fake engine
// nothing connects to the two addresses; a test moves on by firing OnConnected and
// OnVideoSizeChanged itself. The manager stays owned by its singleton.
MirrorManager *tst_MirrorManager::startAndroid(int nType)
{
    MirrorManager *pManager = MirrorManager::instance();
    pManager->setMirrorRecordType(nType);
    pManager->setAndroid(true);
    pManager->startAndroidMirror("127.0.0.1:27183", "127.0.0.1:27184");
    return pManager;
}

// Two brands share one base name: "Pyrne" is shown to phones as "Kosmi". A brand outside the table
// takes the product's native name.
void tst_MirrorManager::receiverNameByBrand_data()
{
    QTest::addColumn<QString>("brand");
    QTest::addColumn<QString>("base");
    QTest::newRow("Kosmi") << "Kosmi" << "Kosmi";
    QTest::newRow("Pyrne") << "Pyrne" << "Kosmi";
    QTest::newRow("unknown: native name") << "Someone" << "Veruz";
}

// Follows one name and one pair of ports through both ends of the iPhone's road: the engine's
// creation call and the command line of the child receiver must agree with each other.
void tst_MirrorManager::receiverNameByBrand()
{
    QFETCH(QString, brand);
    QFETCH(QString, base);
    loadProduct(brand);
    QSignalSpy netInfo(MirrorManager::instance(), &MirrorManager::netWorkInfo);
    MirrorManager::instance()->startIOSMirror();
    const QStringList created = FakeEngine::instance().callsStartingWith("scCreateMirrorRecorder");
    QCOMPARE(created.size(), 1);
    // Mode 1, the 1080p preset, the name and the chosen interface's address.
    QVERIFY2(created[0].contains(QString(", 1, %1, ").arg((quint64(1080) << 32) | 1920)), qPrintable(created[0]));
    // The engine reads the child receiver's pictures from two local ports.
    const QRegularExpression tail(QString(R"(\"%1\[%2\]\", aa:bb:cc:dd:ee:0f, \"127\.0\.0\.1:(\d+)\", )"
                                          R"(\"127\.0\.0\.1:(\d+)\"\)$)")
                                      .arg(QRegularExpression::escape(base),
                                          QRegularExpression::escape(QHostInfo::localHostName())));
    // The pattern is anchored at the end of the call and captures the two ports. Base and host
    // name are escaped, since either may hold characters that mean something in a pattern.
    const QRegularExpressionMatch match = tail.match(created[0]);
    QVERIFY2(match.hasMatch(), qPrintable(created[0]));
    AirPlayStream *pStream = MirrorManager::instance()->airPlayStream();
    QVERIFY(pStream);
    // The ports change from run to run, so they are compared with those of the stream object: the
    // engine has to read where the child's output arrives.
    QCOMPARE(match.captured(1).toInt(), int(pStream->videoPort()));
    QCOMPARE(match.captured(2).toInt(), int(pStream->audioPort()));
    // The child records its run once it has started, some time after startIOSMirror() returned, so
    // this waits.
    QTRY_COMPARE(m_uxplay.runs().size(), 1);
    // The name follows "-n" as one argument, for example "Kosmi[myhost]", the same text the engine
    // was given.
    QCOMPARE(m_uxplay.runs()[0].args.mid(0, 2), (QStringList{"-n", QString("%1[%2]").arg(base, QHostInfo::localHostName())}));
    QCOMPARE(netInfo.size(), 1);
    QCOMPARE(netInfo[0], (QVariantList{"Home", "192.168.2.7"}));
    // A second start while the receiver exists makes nothing.
    MirrorManager::instance()->startIOSMirror();
    QCOMPARE(FakeEngine::instance().callCount("scCreateMirrorRecorder"), 1);
    QCOMPARE(m_uxplay.runs().size(), 1);
    // The window object exists from the start but stays hidden until a phone connects.
    QVERIFY(MirrorManager::instance()->toolbar()->isHidden());
}

void tst_MirrorManager::noAddressNoReceiver()
{
    // Replaces the interface init() supplied with an empty list, so there is no address to offer a
    // phone.
    MirrorNetwork::setInterfaceSource([] { return QList<MirrorRules::NetInterface>{}; });
    QSignalSpy netError(MirrorManager::instance(), &MirrorManager::sgNetError);
    MirrorManager::instance()->startIOSMirror();
    // No events have run since the start, so a signal here would have come from inside the call.
    // It must come afterwards, when the caller has finished its own work.
    QCOMPARE(netError.size(), 0); // 1 ms later
    QVERIFY(netError.wait(1000));
    QCOMPARE(FakeEngine::instance().callCount("scCreateMirrorRecorder"), 0);
    QVERIFY(MirrorManager::instance()->toolbar()->isHidden());
}

void tst_MirrorManager::creationFailures_data()
{
    QTest::addColumn<bool>("android");
    QTest::addColumn<QString>("text");
    QTest::newRow("iOS") << false << "Failed to mirror service (error code: 5007).<br / >";
    QTest::newRow("Android") << true << "Failed to mirror the screen (error code: 5007).<br / >";
}

// The engine refuses to make a receiver, on either road. The user gets one message and nothing
// half made is left behind.
void tst_MirrorManager::creationFailures()
{
    QFETCH(bool, android);
    QFETCH(QString, text);
    FakeEngine::instance().setCreatorFails("scCreateMirrorRecorder");
    if (android)
        startAndroid();
    else
        MirrorManager::instance()->startIOSMirror();
    // Checked without waiting: the box is shown before the start call returns.
    QCOMPARE(m_pHost->boxes.size(), 1);
    QCOMPARE(m_pHost->boxes[0].kind, 5);
    QCOMPARE(m_pHost->boxes[0].text, text);
    QVERIFY(!MirrorManager::instance()->hasReceiver());
    QVERIFY(MirrorManager::instance()->toolbar()->isHidden());
}

// An engine error has to take the mirror down before the message appears, since a message box can
// hold up the code that shows it.
void tst_MirrorManager::engineErrorClosesFirst()
{
    MirrorManager *pManager = startAndroid();
    QSignalSpy closed(pManager, &MirrorManager::closeDlgMirrorRecorder);
    QStringList atBox;
    // The hook runs at the moment the box is shown and notes what had happened by then. Looking
    // after the box would not tell which came first.
    m_pHost->onBox = [&] {
        atBox = FakeEngine::instance().callsStartingWith("CMirrorRecorder::Release");
        atBox << QString("closed %1").arg(closed.size());
    };
    // The code comes back in the message as eight hex digits, unlike the decimal 5007 of a failed
    // creation.
    fire([](CMirrorRecorderCallback *c) { c->OnErrorOccurred(static_cast<ScHResult>(0x8007000Du)); });
    QTRY_COMPARE(m_pHost->boxes.size(), 1);
    QCOMPARE(m_pHost->boxes[0].text,
        QString("The phone's picture could not be read: its stream broke off or held data that is not a picture. "
                "Please connect the phone again (error code: 0x8007000D).<br / >"));
    // One release and one close signal, both already done when the box came up.
    QCOMPARE(atBox, (QStringList{"CMirrorRecorder::Release()", "closed 1"}));
    QCOMPARE(pManager->getMirrorRecordType(), 0);
}

// The texts show where the reason comes from: a missing program has a fixed explanation, while a
// receiver that ended is quoted with a line of its own output.
void tst_MirrorManager::receiverFailures_data()
{
    QTest::addColumn<QByteArray>("mode"); // "missing": no receiver on PATH
    QTest::addColumn<bool>("mirroring"); // the phone's picture was up
    QTest::addColumn<QString>("text");
    QTest::newRow("not installed") << QByteArray("missing") << false
                                   << "Failed to mirror service (error code: 5007).<br / >The AirPlay receiver (package "
                                      "uxplay) is not installed.";
    QTest::newRow("dies at once") << QByteArray("die") << false
                                  << "The iPhone could not be mirrored: The AirPlay receiver ended: *** ERROR: could not "
                                     "register the service (error code: 5007).<br / >";
    QTest::newRow("killed while mirroring") << QByteArray("silent") << true
                                            << "The iPhone could not be mirrored: The AirPlay receiver ended: "
                                               "Initialized server socket(s) (error code: 5007).<br / >";
}

// The receiver the phones see is gone: the user is told why, the engine's
// receiver goes with it, and a mirror window that showed the phone closes.
void tst_MirrorManager::receiverFailures()
{
    QFETCH(QByteArray, mode);
    QFETCH(bool, mirroring);
    QFETCH(QString, text);
    // Set before the start, because the child is launched by startIOSMirror().
    m_uxplay.setMode(mode);
    const QByteArray oldPath = qgetenv("PATH");
    QTemporaryDir empty;
    // An empty directory as the whole PATH hides both the fake receiver and a real one that may be
    // installed.
    if (mode == "missing")
        qputenv("PATH", QFile::encodeName(empty.path()));
    MirrorManager *pManager = MirrorManager::instance();
    QSignalSpy closed(pManager, &MirrorManager::closeDlgMirrorRecorder);
    pManager->startIOSMirror();
    // Put back right after the start, so the program has to be looked up within that call; later
    // steps and tests need the normal PATH.
    qputenv("PATH", oldPath);
    if (mirroring) {
        fire([](CMirrorRecorderCallback *c) { c->OnConnected(); });
        fire([](CMirrorRecorderCallback *c) { c->OnVideoSizeChanged(1170, 2532); });
        QTRY_VERIFY(pManager->isMirroring());
        QTRY_COMPARE(m_uxplay.runs().size(), 1);
        // Killed once it has spoken and waits (its shell became "sleep").
        const qint64 nPid = m_uxplay.runs()[0].nPid;
        // Killing it earlier could catch the script before it wrote the line that the expected
        // message quotes.
        QTRY_COMPARE(processName(nPid), QByteArray("sleep"));
        ::kill(pid_t(nPid), SIGKILL);
    }
    // The end of a child process is noticed through the event loop, so the message needs time even
    // when the receiver died at once.
    QTRY_COMPARE_WITH_TIMEOUT(m_pHost->boxes.size(), 1, 10000);
    QCOMPARE(m_pHost->boxes[0].kind, 5);
    QCOMPARE(m_pHost->boxes[0].text, text);
    QVERIFY(!pManager->hasReceiver());
    QVERIFY(!pManager->airPlayStream());
    // The close signal belongs to a mirror that was up. A receiver that failed before a phone came
    // has no such window to close.
    QCOMPARE(closed.size(), mirroring ? 1 : 0);
    // The "missing" row has no runs, so the loop has nothing to check there.
    for (const FakeUxplay::Run &run : m_uxplay.runs())
        QVERIFY(!FakeUxplay::alive(run.nPid));
    m_uxplay.setMode("silent");
}

// A phone that connects but sends no picture size may be playing sound alone. The manager holds
// back the connected signal for about a second, then opens the window without a picture.
void tst_MirrorManager::soundOnlyPageAfterASecond()
{
    MirrorManager *pManager = MirrorManager::instance();
    pManager->startIOSMirror();
    QSignalSpy connected(pManager, &MirrorManager::connected);
    fire([](CMirrorRecorderCallback *c) { c->OnConnected(); });
    QTRY_VERIFY(pManager->isConnected());
    QVERIFY(!pManager->isMirroring());
    // Together with the wait below, this pins the delay between 0.7 and roughly 2.7 seconds, loose
    // enough for a busy machine.
    QTest::qWait(700);
    QCOMPARE(connected.size(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(connected.size(), 1, 2000);
    QVERIFY(pManager->isMirroring());
    DlgMirrorStreamToolbar *pToolbar = pManager->toolbar();
    QVERIFY(pToolbar->isVisible());
    // Without a picture size there is no area to draw in, though the window is open and counts as
    // mirroring.
    QVERIFY(!pToolbar->isRenderReady());
    QVERIFY(m_host.calls.contains("snapshot hidden 1"));
    // The receiver no longer draws: the sound-only page has no render area.
    QCOMPARE(FakeEngine::instance().callsStartingWith("CMirrorRecorder::Enable").value(0),
        QString("CMirrorRecorder::Enable(false)"));
}

// The stored preset 3 is too large for a 480x800 phone, so the phone's own size is used for this
// connection.
void tst_MirrorManager::androidBelowPreset()
{
    YkSettings::instance()->setApplicationParam("AndroidMirrorShowRes", 3);
    MirrorManager *pManager = startAndroid();
    QSignalSpy usbSize(pManager, &MirrorManager::sgUSBResolutionChanged);
    QSignalSpy version(pManager, &MirrorManager::sgUSBAndroidProtocolVersion);
    fire([](CMirrorRecorderCallback *c) { c->OnConnected(); });
    fire([](CMirrorRecorderCallback *c) { c->OnVideoSizeChanged(480, 800); });
    QTRY_VERIFY(pManager->isMirroring());
    // Index 0 applies in the manager and in the toolbar's list alike; the two must not drift
    // apart.
    QCOMPARE(pManager->getResolutionIndex(), 0);
    QCOMPARE(pManager->toolbar()->selectedResolution(), 0);
    // The stored choice stays 3, so a larger phone connected later still gets it.
    QCOMPARE(YkSettings::instance()->applicationParam("AndroidMirrorShowRes").toInt(), 3);
    // The fall to index 0 is not announced as a change of resolution.
    QCOMPARE(usbSize.size(), 0);
    QCOMPARE(version.size(), 1);
    // No OnProtocolVersion was fired in this test, so 3 is the version the manager reports when
    // the phone has told none.
    QCOMPARE(version[0][0].toInt(), 3);
    QVERIFY(pManager->toolbar()->isRenderReady());
    QCOMPARE(pManager->toolbar()->outputListSize(), QSize(480, 800));
    // The render area went to the receiver.
    QVERIFY(!FakeEngine::instance().callsStartingWith("CMirrorRecorder::SetDisplayRect").isEmpty());
}

// Stored indexes can be out of range. iPhone and Android have a setting each: 9 reads as 3 for the
// first, -2 as 0 for the second.
void tst_MirrorManager::presetsOutsideTheTable()
{
    YkSettings::instance()->setApplicationParam("MirrorShowRes", 9);
    YkSettings::instance()->setApplicationParam("AndroidMirrorShowRes", -2);
    MirrorManager *pManager = MirrorManager::instance();
    QCOMPARE(pManager->getResolutionIndex(), 3);
    // The flag switches which of the two settings getResolutionIndex() reads.
    pManager->setAndroid(true);
    QCOMPARE(pManager->getResolutionIndex(), 0);
    pManager->setAndroid(false);
    pManager->startIOSMirror();
    // The size travels as one 64-bit number, 1080 in the upper half and 1920 in the lower: 1080 *
    // 4294967296 + 1920 = 4638564681600. The cast comes before the shift because shifting a 32-bit
    // value by 32 is undefined.
    QVERIFY(FakeEngine::instance()
                .callsStartingWith("scCreateMirrorRecorder")
                .value(0)
                .contains(QString(", %1, ").arg((quint64(1080) << 32) | 1920)));
}

// A video file has one picture size, so turning the phone while recording ends one file and begins
// another, and the recording state stays on.
void tst_MirrorManager::rotationWhileRecordingGoesOnInANewFile()
{
    MirrorManager *pManager = startAndroid();
    fire([](CMirrorRecorderCallback *c) { c->OnConnected(); });
    fire([](CMirrorRecorderCallback *c) { c->OnVideoSizeChanged(1080, 2340); });
    QTRY_VERIFY(pManager->isMirroring());
    pManager->startRecord();
    QVERIFY(RecordControl::instance()->isStarted());
    QCOMPARE(FakeEngine::instance().callCount("scCreateVideoRecorder"), 1);
    // The same two sides swapped, as a phone turned to landscape reports them.
    fire([](CMirrorRecorderCallback *c) { c->OnVideoSizeChanged(2340, 1080); });
    // The second recorder is made when the event reaches the manager's thread, hence the wait; the
    // count of 1 above makes sure it is a new one.
    QTRY_COMPARE(FakeEngine::instance().callCount("scCreateVideoRecorder"), 2);
    QVERIFY(RecordControl::instance()->isStarted());
    QCOMPARE(pManager->deviceWidth(), 2340); // the device size turned with it
    QCOMPARE(pManager->deviceHeight(), 1080);
    QCOMPARE(QSize(pManager->outputWidth(), pManager->outputHeight()), QSize(2340, 1080));
    const QStringList created = FakeEngine::instance().callsStartingWith("scCreateVideoRecorder");
    QVERIFY2(created[1].contains("Phone_"), qPrintable(created[1]));
}

// Wi-Fi is the type that asks for a rebuild after a lost phone, so it is the one where a close
// could wrongly start the mirror again.
void tst_MirrorManager::disconnectDuringCloseRestartsNothing()
{
    MirrorManager *pManager = startAndroid(MirrorManager::RecordTypeAndroidWifi);
    fire([](CMirrorRecorderCallback *c) { c->OnConnected(); });
    QTRY_VERIFY(pManager->isConnected());
    QSignalSpy wizard(pManager, &MirrorManager::showDlgMirrorRecorder);
    QSignalSpy rebuild(pManager, &MirrorManager::sgReStartAndroidMirrorServer);
    // The phone's disconnect arrives while the close is under way.
    connect(pManager, &MirrorManager::closeDlgMirrorRecorder, pManager, &MirrorManager::OnDisconnected);
    // The close signal runs OnDisconnected directly, on this thread, in the middle of
    // closeMirror().
    pManager->closeMirror();
    // Gives a restart that was merely queued the chance to show itself before the counts are
    // checked.
    QTest::qWait(50);
    QCOMPARE(wizard.size(), 0);
    QCOMPARE(rebuild.size(), 0);
    QCOMPARE(FakeEngine::instance().callCount("scCreateMirrorRecorder"), 1);
}

// The phone leaves before it ever connected. Over Wi-Fi the manager asks once for the link to be
// built again; over USB it does not.
void tst_MirrorManager::earlyAndroidDisconnect_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("rebuilds");
    QTest::newRow("Wi-Fi") << int(MirrorManager::RecordTypeAndroidWifi) << 1;
    QTest::newRow("USB") << int(MirrorManager::RecordTypeAndroidUSB) << 0;
}

void tst_MirrorManager::earlyAndroidDisconnect()
{
    QFETCH(int, type);
    QFETCH(int, rebuilds);
    MirrorManager *pManager = startAndroid(type);
    // Set by hand, as no real link is built here. Handling the disconnect puts the step back to 0,
    // which the wait below looks for.
    pManager->setConnectMirrorStep(MirrorManager::StepLinkUp);
    QSignalSpy rebuild(pManager, &MirrorManager::sgReStartAndroidMirrorServer);
    fire([](CMirrorRecorderCallback *c) { c->OnDisconnected(); });
    QTRY_COMPARE(pManager->getConnectMirrorStep(), 0);
    QVERIFY(!pManager->hasReceiver());
    // One release: the disconnect frees the receiver, and no second path frees it again.
    QCOMPARE(FakeEngine::instance().callCount("CMirrorRecorder::Release"), 1);
    QCOMPARE(rebuild.size(), rebuilds);
}

// Version 3 brings no prompt and version 4 does. No other test here fires OnProtocolVersion, which
// matters because the prompt can be used up once for the whole process.
void tst_MirrorManager::protocolPromptOncePerProcess()
{
    MirrorManager *pManager = startAndroid();
    fire([](CMirrorRecorderCallback *c) { c->OnConnected(); });
    fire([](CMirrorRecorderCallback *c) { c->OnVideoSizeChanged(1080, 2340); });
    fire([](CMirrorRecorderCallback *c) { c->OnProtocolVersion(3); });
    QTRY_VERIFY(pManager->isMirroring());
    // The prompt comes with a delay, so its absence means something only after waiting longer than
    // it would take.
    QTest::qWait(1200);
    QVERIFY(m_host.calls.filter("protocol").isEmpty());
    fire([](CMirrorRecorderCallback *c) { c->OnProtocolVersion(4); });
    QTRY_COMPARE_WITH_TIMEOUT(m_host.calls.filter("protocol").size(), 1, 3000);
    // The prompt has the mirror window as its parent, not nothing and not the main window.
    QCOMPARE(m_host.calls.filter("protocol")[0], QString("protocol prompt over DlgMirrorStreamToolbar"));
    // Not again, not even for a new manager in the same process.
    MirrorManager::release();
    pManager = startAndroid();
    fire([](CMirrorRecorderCallback *c) { c->OnConnected(); });
    fire([](CMirrorRecorderCallback *c) { c->OnVideoSizeChanged(1080, 2340); });
    fire([](CMirrorRecorderCallback *c) { c->OnProtocolVersion(5); });
    QTRY_VERIFY(pManager->isMirroring());
    QTest::qWait(1200);
    // The host's list was not cleared in between, so 1 is still the first prompt and version 5
    // added none.
    QCOMPARE(m_host.calls.filter("protocol").size(), 1);
}

// One close from the fullest state, with a window open and a recording running: the recording, the
// receiver, the window and the wizard all have to end, each of them once.
void tst_MirrorManager::closeMirrorEndsEverything()
{
    ParameterInfo::instance()->setRecordType(RecordType(0));
    // Leaves 4 as the current record type with 0 set before it; the close has to bring 0 back.
    ParameterInfo::instance()->setRecordType(RecordType(4));
    MirrorManager *pManager = startAndroid();
    fire([](CMirrorRecorderCallback *c) { c->OnConnected(); });
    fire([](CMirrorRecorderCallback *c) { c->OnVideoSizeChanged(1080, 2340); });
    QTRY_VERIFY(pManager->isMirroring());
    pManager->startRecord();
    QVERIFY(RecordControl::instance()->isStarted());
    // A second start while the receiver exists makes nothing.
    pManager->startAndroidMirror("127.0.0.1:5000", "127.0.0.1:5001");
    // The new addresses were ignored too: the running receiver was neither replaced nor joined by
    // another.
    QCOMPARE(FakeEngine::instance().callCount("scCreateMirrorRecorder"), 1);
    QVERIFY(pManager->toolbar()->isVisible());
    QSignalSpy home(pManager, &MirrorManager::showMainwindow);
    QSignalSpy closeWizard(pManager, &MirrorManager::closeDlgMirrorRecorder);
    QSignalSpy completed(RecordControl::instance(), &RecordControl::sigRecCompleted);
    // A QPointer turns null when the window is deleted, so the test can watch for that without
    // touching freed memory.
    QPointer<DlgMirrorStreamToolbar> pToolbar = pManager->toolbar();
    pManager->closeMirror();
    // Checked without waiting: the recording is over by the time closeMirror() returns.
    QVERIFY(!RecordControl::instance()->isStarted());
    QCOMPARE(completed.size(), 0); // quietly: RecordControl keeps and files it
    QCOMPARE(int(ParameterInfo::instance()->getRecordType()), 0);
    QCOMPARE(home.size(), 1);
    QCOMPARE(closeWizard.size(), 1);
    QCOMPARE(pManager->getMirrorRecordType(), 0);
    QVERIFY(!pManager->hasReceiver());
    // The window may outlive closeMirror() for a moment, as its deletion can wait for the event
    // loop.
    QTRY_VERIFY(!pToolbar);
    // A second close with nothing open only brings the home window back.
    pManager->closeMirror();
    QCOMPARE(home.size(), 2);
    // Still the release from the first close; the second found no receiver to free.
    QCOMPARE(FakeEngine::instance().callCount("CMirrorRecorder::Release"), 1);
}

// The phone is lost in the middle of a recording over Wi-Fi. The recording stops, the wizard comes
// back and a rebuild of the link is asked for, each once.
void tst_MirrorManager::phoneGoneWhileRecording()
{
    MirrorManager *pManager = startAndroid(MirrorManager::RecordTypeAndroidWifi);
    fire([](CMirrorRecorderCallback *c) { c->OnConnected(); });
    fire([](CMirrorRecorderCallback *c) { c->OnVideoSizeChanged(1080, 2340); });
    QTRY_VERIFY(pManager->isMirroring());
    pManager->startRecord();
    QSignalSpy wizard(pManager, &MirrorManager::showDlgMirrorRecorder);
    QSignalSpy rebuild(pManager, &MirrorManager::sgReStartAndroidMirrorServer);
    fire([](CMirrorRecorderCallback *c) { c->OnDisconnected(); });
    // The disconnect is handled on this thread after the event was fired, so the test waits for
    // the rebuild request and then reads the other results directly.
    QTRY_COMPARE(rebuild.size(), 1);
    QVERIFY(!RecordControl::instance()->isStarted());
    QCOMPARE(wizard.size(), 1);
    QVERIFY(!pManager->hasReceiver());
}

QTEST_MAIN(tst_MirrorManager)
#include "tst_MirrorManager.moc"
