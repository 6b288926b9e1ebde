// A phone on USB from adb's device list to its picture in the mirror
// window: the mirror manager over the real engine, its USB link over the
// fake adb (whose "track-devices" run the test feeds) and the fake agent
// (the control channel on P + 2, picture and sound on P and P + 1).

#include "RecordTestHost.h"

#include "FakePhone.h"
#include "MirrorManage/DlgMirrorRecorder.h"
#include "MirrorManage/DlgMirrorStreamToolbar.h"
#include "MirrorManage/LinkTimer.h"
#include "MirrorManage/MirrorManager.h"
#include "support/FakeAdb.h"
#include "support/FakeAgent.h"
#include "support/XdoWidget.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// The agent's files beside the program are the packager's; the test makes
// its own where the program looks.
bool writeAgentFiles(const QTemporaryDir &dir)
{
    qputenv("RECORDER_TEST_AGENT_DIR", dir.path().toLocal8Bit());
    QFile json(dir.filePath("adagent.json"));
    if (!json.open(QIODevice::WriteOnly))
        return false;
    json.write(R"({"version":"2.1.0","appId":"com.example.agent"})");
    json.close();
    QFile apk(dir.filePath("adagent.apk"));
    return apk.open(QIODevice::WriteOnly);
}

// The phone and its agent start when the agent is told its ports.
FakeAdb::Reply startPhone(const QStringList &args, std::unique_ptr<FakePhone> &pPhone, std::unique_ptr<FakeAgent> &pAgent)
{
    const int nAt = args.indexOf("video");
    if (nAt > 0) {
        const int nPort = args.value(nAt + 1).toInt();
        pPhone = std::make_unique<FakePhone>(FakePhone::Normal, 1080, 2340, 30, true, nPort);
        pAgent = std::make_unique<FakeAgent>(quint16(nPort + 2));
    }
    return FakeAdb::Reply{"Broadcast completed: result=0\n"};
}

} // namespace

class tst_AndroidUsbE2E : public QObject
{
    Q_OBJECT
private slots:
    void readyPhoneShows();
    void wizardLeadsToThePhone();
};

void tst_AndroidUsbE2E::readyPhoneShows()
{
    QTemporaryDir agentDir;
    QVERIFY(writeAgentFiles(agentDir));

    LinkClock::hold(true);
    FakeAdb adb;
    std::unique_ptr<FakePhone> pPhone;
    std::unique_ptr<FakeAgent> pAgent;
    QElapsedTimer clock;
    qint64 nWaitStartMs = -1;
    adb.on("track-devices", FakeAdb::Reply{FakeAdb::trackList({}), 0, true});
    adb.on("dumpsys package", FakeAdb::Reply{"  Package [com.example.agent] (1):\n    versionName=2.1.0\n"});
    adb.on("pidof", FakeAdb::Reply{"", 1});
    adb.on("am start", [&](const QStringList &) {
        nWaitStartMs = clock.elapsed();
        return FakeAdb::Reply{"Starting: Intent\n"};
    });
    adb.on("broadcast", [&](const QStringList &args) { return startPhone(args, pPhone, pAgent); });

    RecordTestHost host;
    RecordHost::setInstance(&host);
    MirrorManager *pManager = MirrorManager::instance();
    pManager->setMirrorRecordType(MirrorManager::RecordTypeAndroidUSB);
    pManager->setAndroid(true);
    QSignalSpy adbOk(pManager, &MirrorManager::sgUSBAndroidADBOK);
    QSignalSpy events(pManager, &MirrorManager::sgCurAndroidUsbEvents);
    QSignalSpy connected(pManager, &MirrorManager::connected);

    // The phone appears in adb's list, first waiting for the user's consent.
    QTRY_VERIFY_WITH_TIMEOUT(adb.callLines().contains("track-devices"), 20000);
    adb.push(FakeAdb::trackList({{"R58M", "unauthorized"}}));
    QTRY_COMPARE_WITH_TIMEOUT(events.count(), 1, 20000);
    QCOMPARE(events.first().first().toInt(), 4);
    QCOMPARE(pManager->getAndroidDeviceCount(), 1);
    adb.push(FakeAdb::trackList({{"R58M", "device"}}));
    QTRY_COMPARE_WITH_TIMEOUT(adbOk.count(), 1, 20000);

    // The wizard asks for the connection.
    clock.start();
    emit pManager->sgUSBConnectAndroid();
    QTRY_VERIFY_WITH_TIMEOUT(nWaitStartMs >= 0 && LinkClock::armedCount() > 0, 20000);
    const qint64 nBeforeWait = clock.elapsed();
    LinkClock::advance(5000);
    QElapsedTimer after;
    after.start();
    QVERIFY(connected.wait(20000));
    qInfo("ready device to its picture: %lld ms before the agent's 5 s start wait, %lld ms after it", nBeforeWait,
        after.elapsed());
    QCOMPARE(pManager->getConnectMirrorStep(), int(MirrorManager::StepLinkUp));
    QVERIFY(pAgent->received().contains("\"ProductName\""));
    QVERIFY(pAgent->received().contains("ACK"));
    QStringList forwards = adb.callLines().filter(" forward ");
    QCOMPARE(forwards.size(), 3);

    DlgMirrorStreamToolbar *pToolbar = pManager->toolbar();
    QVERIFY(QTest::qWaitForWindowExposed(pToolbar));
    QTRY_VERIFY_WITH_TIMEOUT(pPhone->picturesSent() > 3, 10000);

    // The phone goes from adb's list: the wizard is told.
    QSignalSpy devOff(pManager, &MirrorManager::sgCurAndroidUsbDevOff);
    adb.push(FakeAdb::trackList({}));
    QTRY_COMPARE_WITH_TIMEOUT(devOff.count(), 1, 20000);
    pPhone->close();
    MirrorManager::release();
    RecordHost::setInstance(nullptr);
    LinkClock::hold(false);
}

// The user's road: Android chosen in the wizard goes to the USB tab, where
// adb starts and finds the phone, through the connecting page to the
// phone's picture; the wizard hides, and closing the mirror ends the
// connection.
void tst_AndroidUsbE2E::wizardLeadsToThePhone()
{
    QTemporaryDir agentDir;
    QVERIFY(writeAgentFiles(agentDir));

    LinkClock::hold(true);
    FakeAdb adb;
    std::unique_ptr<FakePhone> pPhone;
    std::unique_ptr<FakeAgent> pAgent;
    adb.on("track-devices", FakeAdb::Reply{FakeAdb::trackList({{"R58M", "device"}}), 0, true});
    adb.on("dumpsys package", FakeAdb::Reply{"  Package [com.example.agent] (1):\n    versionName=2.1.0\n"});
    adb.on("pidof", FakeAdb::Reply{"", 1});
    adb.on("am start", FakeAdb::Reply{"Starting: Intent\n"});
    adb.on("broadcast", [&](const QStringList &args) { return startPhone(args, pPhone, pAgent); });
    RecordTestHost host;
    RecordHost::setInstance(&host);
    MirrorManager *pManager = MirrorManager::instance();
    // adb is not run before a phone over USB is asked for.
    QTest::qWait(500);
    QVERIFY(adb.calls().isEmpty());

    QElapsedTimer shown;
    shown.start();
    QPointer<DlgMirrorRecorder> pWizard = new DlgMirrorRecorder(nullptr);
    pWizard->show();
    QVERIFY(QTest::qWaitForWindowExposed(pWizard.data()));
    qInfo("wizard shown %lld ms after it was asked for", shown.elapsed());
    auto *pStack = pWizard->findChild<QStackedWidget *>("stackedWifi");
    QStringList pages;
    connect(pStack, &QStackedWidget::currentChanged, this,
        [&](int) { pages << pStack->currentWidget()->objectName(); });
    QVERIFY(clickHeard(pWizard->findChild<QToolButton *>("btnAndroidSelect")));
    QTRY_COMPARE_WITH_TIMEOUT(pManager->getAndroidDeviceCount(), 1, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(pManager->getMirrorRecordType(), 3, 10000);
    QVERIFY(pages.contains("pageUSBRemind"));
    QVERIFY(pWizard->findChild<QToolButton *>("btnUSB")->isChecked());
    QTRY_VERIFY_WITH_TIMEOUT(LinkClock::armedCount() > 0, 20000);
    LinkClock::advance(5000);
    QTRY_VERIFY_WITH_TIMEOUT(pManager->isConnected(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!pWizard->isVisible(), 20000);
    QVERIFY2(pages.indexOf("pageUSBConnecting") > pages.indexOf("pageUSBRemind"), qPrintable(pages.join(' ')));
    QVERIFY2(pages.indexOf("pageMirrorAndroid") > pages.indexOf("pageUSBConnecting"), qPrintable(pages.join(' ')));
    DlgMirrorStreamToolbar *pToolbar = pManager->toolbar();
    QVERIFY(QTest::qWaitForWindowExposed(pToolbar));

    // The mirror closed: the home window would delete the wizard now.
    QSignalSpy closeWizard(pManager, &MirrorManager::closeDlgMirrorRecorder);
    pManager->closeMirror();
    QCOMPARE(closeWizard.count(), 1);
    delete pWizard.data();
    QCOMPARE(pManager->getMirrorRecordType(), 0);
    if (pPhone)
        pPhone->close();
    MirrorManager::release();
    RecordHost::setInstance(nullptr);
    LinkClock::hold(false);
}

QTEST_MAIN(tst_AndroidUsbE2E)
#include "tst_AndroidUsbE2E.moc"
