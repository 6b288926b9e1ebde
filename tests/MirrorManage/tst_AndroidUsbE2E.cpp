// A phone on USB from adb's device list to its picture in the mirror
// window: the mirror manager over the real engine, its USB link over the
// fake adb (whose "track-devices" run the test feeds) and the fake agent
// (the control channel on P + 2, picture and sound on P and P + 1); and a
// phone without the agent, mirrored and recorded through its own
// screenrecord (the fake adb streams what ffmpeg makes of a moving test
// picture, cut at two seconds as a phone cuts it at three minutes); a
// phone over wireless debugging, paired and connected through the wizard's
// PIN tab by typing what the phone shows; a phone unplugged while it is
// recorded, and one whose stream holds no picture.

#include "RecordTestHost.h"

#include "FakePhone.h"
#include "MirrorManage/AdbScreenStream.h"
#include "MirrorManage/DlgMirrorRecorder.h"
#include "MirrorManage/DlgMirrorStreamToolbar.h"
#include "MirrorManage/FrmAdbWifiPair.h"
#include "MirrorManage/FrmAdbWifiQr.h"
#include "MirrorManage/LinkTimer.h"
#include "MirrorManage/MirrorManager.h"
#include "MirrorManage/RecordContentDlg.h"
#include "support/FakeAdb.h"
#include "support/FakeAgent.h"
#include "support/ProgramLog.h"
#include "support/WindowLook.h"
#include "support/XdoWidget.h"
#include "JdManager/JdAdbWifi.h"
#include "Utility/Log.h"
#include "MediaProbe.h"
#include "MirrorShots.h"
#include "Framework/YkSettings.h"
#include "settings/ParameterInfo.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QToolButton>
#include <QStyle>
#include <QScopeGuard>
#include <QTest>
#include <QByteArray>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <QFile>
#include <QIODevice>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QRegularExpression>
#include <QRegularExpressionMatch>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <QVector>

#include <atomic>
#include <csignal>
#include <memory>

#include <sys/types.h>
#include <unistd.h>

namespace {

// One phone plugged in, of that screen size, whose screen recording the
// stand-in plays: what each recording test needs of adb.
void answerAsScreenRecordingPhone(FakeAdb &adb, const QByteArray &size)
{
    adb.on("track-devices", FakeAdb::Reply{FakeAdb::trackList({{"R58M", "device"}}), 0, true});
    adb.on("wm size", FakeAdb::Reply{"Physical size: " + size + "\n"});
    adb.on("getprop ro.build.version.sdk", FakeAdb::Reply{"30\n"});
    FakeAdb::Reply screen;
    screen.bScreen = true;
    adb.on("exec-out screenrecord", screen);
}

// The USB road from a plugged-in phone to its picture in the mirror
// window, which goes to *ppToolbar.
void mirrorOverUsb(MirrorManager *pManager, int nPictureMs, DlgMirrorStreamToolbar **ppToolbar)
{
    pManager->setMirrorRecordType(MirrorManager::RecordTypeAndroidUSB);
    pManager->setAndroid(true);
    QTRY_COMPARE_WITH_TIMEOUT(pManager->getAndroidDeviceCount(), 1, 20000);
    QSignalSpy connected(pManager, &MirrorManager::connected);
    emit pManager->sgUSBConnectAndroid();
    QVERIFY(connected.wait(30000));
    DlgMirrorStreamToolbar *pToolbar = pManager->toolbar();
    QVERIFY(QTest::qWaitForWindowExposed(pToolbar));
    QVERIFY(QTest::qWaitFor([&] { return showsPicture(pToolbar->getRenderRect()); }, nPictureMs));
    *ppToolbar = pToolbar;
}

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

// A recording's length: the engine's own (from its start to the moment the
// stop reached it) is the wall clock's from the start's log line to the
// window's stop, or a little more, as the stop crosses threads (up to half a
// second on two loaded processors); the file is held to the engine's length
// within a frame. The log's stamps are whole milliseconds of another clock.
bool lengthMatches(double fWall, double fEngine, double fFile, double fFrame)
{
    return fEngine >= fWall - 0.002 && fEngine - fWall < 0.6 && qAbs(fFile - fEngine) <= fFrame;
}

// The parent of a process; 0 when it is gone.
qint64 parentOf(qint64 nPid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(nPid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    return text.mid(text.lastIndexOf(')') + 2).split(' ').value(1).toLongLong();
}

// Ends the phone's screen runs this process started (the fake adb's
// ffmpeg), as a cable pulled ends adb's: how many were ended.
int breakScreenRuns()
{
    int nEnded = 0;
    for (const QString &strPid : QDir("/proc").entryList(QDir::Dirs)) {
        const qint64 nPid = strPid.toLongLong();
        QFile cmdline("/proc/" + strPid + "/cmdline");
        if (nPid <= 0 || !cmdline.open(QIODevice::ReadOnly) || !cmdline.readAll().contains("testsrc2"))
            continue;
        for (qint64 nUp = parentOf(nPid); nUp > 1; nUp = parentOf(nUp)) {
            if (nUp == ::getpid()) {
                nEnded += ::kill(pid_t(nPid), SIGKILL) == 0;
                break;
            }
        }
    }
    return nEnded;
}

} // namespace

class tst_AndroidUsbE2E : public QObject
{
    Q_OBJECT
private slots:
    void readyPhoneShows();
    void wizardLeadsToThePhone();
    void screenRecordMirrorsAndRecords();
    void picturesInPartsRecordWhole_data();
    void picturesInPartsRecordWhole();
    void unplugEndsTheRecording();
    void streamWithoutPictureShowsFailure();
    // Before the code way's test: that one leaves a smaller picture chosen,
    // and a size change at the start of a recording begins a new file.
    void wirelessQrCodeMirrorsAndRecords();
    void wirelessDebuggingMirrorsAndRecords();
};

// What the engine and libavcodec write to standard error (the engine's log
// when no log folder was given) while the object lives, into a file.
class ErrorsToFile
{
public:
    explicit ErrorsToFile(const QString &strPath)
    {
        std::fflush(stderr);
        m_nSaved = ::dup(STDERR_FILENO);
        const int nFile = ::open(QFile::encodeName(strPath).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (nFile >= 0) {
            ::dup2(nFile, STDERR_FILENO);
            ::close(nFile);
        }
    }
    ~ErrorsToFile() { restore(); }
    void restore()
    {
        if (m_nSaved < 0)
            return;
        std::fflush(stderr);
        ::dup2(m_nSaved, STDERR_FILENO);
        ::close(m_nSaved);
        m_nSaved = -1;
    }

private:
    int m_nSaved = -1;
};

// A picture's grey levels on a coarse grid, to compare pictures by.
QImage coarse(const QImage &image)
{
    return image.convertToFormat(QImage::Format_Grayscale8).scaled(72, 128);
}

// The mean difference (0-255) of two coarse pictures.
double pictureDifference(const QImage &sa, const QImage &sb)
{
    qint64 nSum = 0;
    for (int y = 0; y < sa.height(); ++y) {
        for (int x = 0; x < sa.width(); ++x)
            nSum += qAbs(int(sa.constScanLine(y)[x]) - int(sb.constScanLine(y)[x]));
    }
    return double(nSum) / (sa.width() * sa.height());
}

// Pictures that arrive in parts (a slow network pauses inside them; the
// last picture's tail is held back before the screen stands still) reach
// the decoder and the recording whole: the program's log has no decoding
// error, and every recorded picture is one the phone sent, not smeared.
void tst_AndroidUsbE2E::picturesInPartsRecordWhole_data()
{
    QTest::addColumn<int>("frames");
    QTest::addColumn<bool>("tailHeld");
    QTest::newRow("a 60 ms pause inside every tenth picture") << 120 << false;
    QTest::newRow("the last picture's tail held, then still") << 60 << true;
}

void tst_AndroidUsbE2E::picturesInPartsRecordWhole()
{
    QFETCH(int, frames);
    QFETCH(bool, tailHeld);
    QTemporaryDir workDir;
    SetLogfile(QFile::encodeName(workDir.filePath("log.txt")).constData());
    ErrorsToFile errors(workDir.filePath("errors.txt"));
    QTemporaryDir emptyDir;
    const QString strSource = workDir.filePath("source.h264");
    const QString strWritten = workDir.filePath("written");
    qputenv("RECORDER_TEST_AGENT_DIR", emptyDir.path().toLocal8Bit());
    qputenv("FAKE_ADB_SCREEN_PAUSE_MS", "60");
    qputenv("FAKE_PICTURES_SAVE", QFile::encodeName(strSource));
    qputenv("FAKE_PICTURES_LOG", QFile::encodeName(strWritten));
    // A small picture: every decoded picture is held in memory below.
    qputenv("FAKE_PICTURES_FRAMES", QByteArray::number(frames));
    if (tailHeld)
        qputenv("FAKE_PICTURES_LAST_PAUSE_MS", "600000"); // held for the test's length
    const auto unset = qScopeGuard([] {
        for (const char *szName : {"RECORDER_TEST_AGENT_DIR", "FAKE_ADB_SCREEN_PAUSE_MS", "FAKE_PICTURES_SAVE",
                 "FAKE_PICTURES_LOG", "FAKE_PICTURES_FRAMES", "FAKE_PICTURES_LAST_PAUSE_MS"})
            qunsetenv(szName);
    });
    const auto written = [&strWritten] {
        QFile log(strWritten);
        return log.open(QIODevice::ReadOnly) ? int(log.readAll().count('\n')) : 0;
    };
    FakeAdb adb;
    answerAsScreenRecordingPhone(adb, "360x640");
    adb.on("dumpsys input", FakeAdb::Reply{"    SurfaceOrientation: 0\n"});

    RecordTestHost host;
    RecordHost::setInstance(&host);
    TestMemoryInfo memory;
    MemoryInfo::setInstance(&memory);
    ParameterInfo::instance()->setAutoSave(true);
    MirrorManager *pManager = MirrorManager::instance();
    auto release = qScopeGuard([pManager] {
        if (RecordControl::instance()->isStarted())
            RecordControl::instance()->onStopRecord(false, true);
        pManager->closeMirror();
        MirrorManager::release();
        MemoryInfo::setInstance(nullptr);
        RecordHost::setInstance(nullptr);
        SetLogfile(nullptr);
    });
    DlgMirrorStreamToolbar *pToolbar = nullptr;
    mirrorOverUsb(pManager, 20000, &pToolbar);
    if (QTest::currentTestFailed())
        return;
    QPushButton *pStart = pToolbar->findChild<QPushButton *>("btnStart");
    QVERIFY(pStart && pStart->isVisible());
    QTest::mouseClick(pStart, Qt::LeftButton);
    QVERIFY(RecordControl::instance()->isStarted());
    // Every picture written (the last one's tail held back), then the
    // screen still a while.
    QTRY_COMPARE_WITH_TIMEOUT(written(), tailHeld ? frames - 1 : frames, 30000);
    QElapsedTimer still;
    still.start();
    QVERIFY(QTest::qWaitFor([&] { return still.elapsed() >= 1000; }, 5000)); // part of the recording, not a wait for it
    QPushButton *pStop = pToolbar->findChild<QPushButton *>("btnStop");
    QTRY_VERIFY_WITH_TIMEOUT(pStop->isEnabled(), 5000);
    QTest::mouseClick(pStop, Qt::LeftButton);
    QVERIFY(!RecordControl::instance()->isStarted());
    SetLogfile(nullptr);
    errors.restore();

    QByteArray text;
    for (const char *szName : {"log.txt", "errors.txt"}) {
        QFile log(workDir.filePath(szName));
        QVERIFY(log.open(QIODevice::ReadOnly));
        text += log.readAll().toLower();
    }
    QVERIFY(text.contains("mirror: picture 360x640"));
    for (const char *szError : {"error while decoding", "concealing", "corrupted macroblock", "decoder refused",
             "invalid level prefix", "stream refused"})
        QVERIFY2(!text.contains(szError), szError);
    const QStringList files = QDir(host.m_strVideo).entryList({"Phone_*.mp4"}, QDir::Files);
    QCOMPARE(files.size(), 1);
    const QVector<MediaFrame> recorded = MediaProbe::videoFrames(host.m_strVideo + "/" + files.first(), 600);
    const QVector<MediaFrame> source = MediaProbe::videoFrames(strSource, frames);
    QVERIFY(recorded.size() > 20 && source.size() > 20);
    QVector<QImage> sent;
    for (const MediaFrame &frame : source)
        sent << coarse(frame.image);
    // Each recorded picture is one of the phone's (the recording is coded
    // again: a small difference); a picture decoded from a cut one smears
    // the moving test picture far past that.
    int nLastMatch = 0;
    for (int i = 0; i < recorded.size(); ++i) {
        const QImage picture = coarse(recorded.at(i).image);
        double dBest = 1e9;
        for (int j = 0; j < sent.size() && dBest > 0; ++j) {
            const double d = pictureDifference(picture, sent.at(j));
            if (d < dBest) {
                dBest = d;
                nLastMatch = j;
            }
        }
        QVERIFY2(dBest < 4.0,
            qPrintable(QString("recorded picture %1 (%2 us) differs by %3 from every sent one")
                           .arg(i)
                           .arg(recorded.at(i).ptsUs)
                           .arg(dBest)));
    }
    if (tailHeld)
        QVERIFY2(nLastMatch < frames - 1, "the picture whose tail was held was recorded");
}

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

// A phone without the agent: no "Installing" page, its own screenrecord
// shows in the window, the window says why there is no phone sound, and a
// recording across the stream's restarts is one file as long as the wall
// clock says, with a picture in every frame; a turn of the display turns
// the picture.
void tst_AndroidUsbE2E::screenRecordMirrorsAndRecords()
{
    // A loaded machine may make the engine's frame clock skip slots (a
    // third of a second is seen here), never a second.
    constexpr qint64 kLongestStepUs = 1000000;
    // The log says when the recording really started (the engine's set-up
    // runs in the background after Record).
    QTemporaryDir logDir;
    SetLogfile(QFile::encodeName(logDir.filePath("log.txt")).constData());
    qunsetenv("RECORDER_TEST_AGENT_DIR");
    QTemporaryDir emptyDir;
    qputenv("RECORDER_TEST_AGENT_DIR", emptyDir.path().toLocal8Bit());
    qputenv("FAKE_ADB_SCREENRECORD_SECONDS", "2");
    std::atomic<int> nRotation{0};
    FakeAdb adb;
    answerAsScreenRecordingPhone(adb, "720x1280");
    adb.on("dumpsys input", [&](const QStringList &) {
        return FakeAdb::Reply{"    SurfaceOrientation: " + QByteArray::number(nRotation.load()) + "\n"};
    });

    RecordTestHost host;
    RecordHost::setInstance(&host);
    TestMemoryInfo memory;
    MemoryInfo::setInstance(&memory);
    ParameterInfo::instance()->setAutoSave(true);
    MirrorManager *pManager = MirrorManager::instance();
    // A failed check leaves nothing running on the host about to go.
    auto tidyAfterFailure = qScopeGuard([pManager] {
        if (!QTest::currentTestFailed())
            return;
        if (RecordControl::instance()->isStarted())
            RecordControl::instance()->onStopRecord(false, true);
        pManager->closeMirror();
        MirrorManager::release();
        MemoryInfo::setInstance(nullptr);
        RecordHost::setInstance(nullptr);
    });
    pManager->setMirrorRecordType(MirrorManager::RecordTypeAndroidUSB);
    pManager->setAndroid(true);
    QTRY_COMPARE_WITH_TIMEOUT(pManager->getAndroidDeviceCount(), 1, 20000);
    QSignalSpy events(pManager, &MirrorManager::sgCurAndroidUsbEvents);
    QSignalSpy connected(pManager, &MirrorManager::connected);
    emit pManager->sgUSBConnectAndroid();
    QVERIFY(connected.wait(30000));
    for (const QList<QVariant> &event : events)
        QVERIFY2(event.first().toInt() != 21, "the app-install page was shown");
    DlgMirrorStreamToolbar *pToolbar = pManager->toolbar();
    QVERIFY(QTest::qWaitForWindowExposed(pToolbar));
    QVERIFY(QTest::qWaitFor([&] { return showsPicture(pToolbar->getRenderRect()); }, 10000));
    QLabel *pNote = pToolbar->findChild<QLabel *>("lblPhoneSound");
    QVERIFY(pNote && pNote->isVisible());
    QCOMPARE(pNote->text(), QString("No phone sound: it needs an app on the phone."));
    QVERIFY(pNote->toolTip().contains("Android 11 or later with an app"));
    QVERIFY(pToolbar->rect().contains(QRect(pNote->mapTo(pToolbar, QPoint(0, 0)), pNote->size())));
    {
        // The sound choices offer no phone sound to ask the phone for.
        RecordContentDlg choices(true, pToolbar);
        QVERIFY(!choices.findChild<QRadioButton *>("rdPhoneMicrophone")->isEnabled());
        QVERIFY(!choices.findChild<QRadioButton *>("rdAllSpeaker")->isEnabled());
        QVERIFY(choices.findChild<QRadioButton *>("rdPCSpeaker")->isEnabled());
    }
    int nWidth = 0;
    int nHeight = 0;
    QVERIFY(pManager->getVideoSize(&nWidth, &nHeight));
    QCOMPARE(QSize(nWidth, nHeight), QSize(720, 1280));
    if (qEnvironmentVariableIsSet("RECORDER_SHOTS_DIR"))
        grabArea(pToolbar->frameGeometry()).save(qEnvironmentVariable("RECORDER_SHOTS_DIR") + "/phone_usb.png");

    // Recorded across at least two ends of the phone's stream.
    const int nRunsBefore = adb.callLines().filter("screenrecord").size();
    QPushButton *pStart = pToolbar->findChild<QPushButton *>("btnStart");
    QVERIFY(pStart && pStart->isVisible());
    QTest::mouseClick(pStart, Qt::LeftButton);
    QVERIFY(RecordControl::instance()->isStarted());
    // Once the window has taken its recording shape (the server has its new
    // size and a picture is drawn at that size, for a few looks in a row: on
    // a loaded machine the shape may come in more than one step, each
    // showing the background until drawn), it keeps a picture all along,
    // restarts included.
    QElapsedTimer shaped;
    QVERIFY(QTest::qWaitFor(
        [&] {
            const bool bShaped = WindowLook::serverSize(WindowLook::liveWindow(pToolbar)) == pToolbar->size()
                && showsPicture(pToolbar->getRenderRect());
            if (!bShaped)
                shaped.invalidate();
            else if (!shaped.isValid())
                shaped.start();
            return shaped.isValid() && shaped.elapsed() >= 300;
        },
        10000));
    QElapsedTimer limit;
    limit.start();
    int nLooks = 0;
    while (adb.callLines().filter("screenrecord").size() < nRunsBefore + 2 && limit.elapsed() < 20000) {
        if (!showsPicture(pToolbar->getRenderRect())) {
            const QString strDir = qEnvironmentVariable("RECORDER_SHOTS_DIR");
            if (!strDir.isEmpty())
                grabArea(pToolbar->getRenderRect()).save(strDir + "/phone_lost.png");
            QFAIL(qPrintable(QString("the window lost the phone's picture %1 ms into the recording, after %2 runs")
                                 .arg(limit.elapsed())
                                 .arg(adb.callLines().filter("screenrecord").size())));
        }
        ++nLooks;
        QTest::qWait(50);
    }
    QVERIFY(nLooks > 10);
    QTest::qWait(600);
    QPushButton *pStop = pToolbar->findChild<QPushButton *>("btnStop");
    QTRY_VERIFY_WITH_TIMEOUT(pStop->isEnabled(), 5000);
    const QDateTime stopAsked = QDateTime::currentDateTime();
    QTest::mouseClick(pStop, Qt::LeftButton);
    SetLogfile(nullptr);
    if (qEnvironmentVariableIsSet("RECORDER_KEEP_LOG"))
        QFile::copy(logDir.filePath("log.txt"), qEnvironmentVariable("RECORDER_KEEP_LOG"));
    QVERIFY(!RecordControl::instance()->isStarted());

    const QStringList files = QDir(host.m_strVideo).entryList({"Phone_*.mp4"}, QDir::Files);
    QCOMPARE(files.size(), 1);
    const QString strPath = host.m_strVideo + "/" + files.first();
    // From the engine's start to the stop the window asked for.
    const QDateTime started = logStamp(logDir.filePath("log.txt"), files.first() + " started");
    const QDateTime stopped = logStamp(logDir.filePath("log.txt"), "[MirrorManager] [1] stopRecord");
    QVERIFY(started.isValid() && stopped.isValid());
    QVERIFY(stopped >= stopAsked.addMSecs(-1));
    const double fWall = started.msecsTo(stopped) / 1000.0;
    const MediaProbeResult probe = MediaProbe::probe(strPath, true);
    QVERIFY2(probe.ok, qPrintable(probe.error));
    const MediaStreamInfo *pVideo = probe.first("video");
    QVERIFY(pVideo);
    QCOMPARE(QSize(pVideo->width, pVideo->height), QSize(720, 1280));
    const double fFrame = 1.0 / pVideo->frameRate;
    const double fEngine = engineLength(logDir.filePath("log.txt"), files.first());
    qInfo("recorded %.3f s by the wall clock (%.3f s to the engine's stop), %.3f s in the file (pictures from %.3f "
          "to %.3f s), %lld pictures at %.2f/s",
        fWall, fEngine, probe.durationSeconds(), pVideo->firstPtsUs / 1e6, pVideo->lastPtsUs / 1e6,
        pVideo->packets, pVideo->frameRate);
    QVERIFY2(lengthMatches(fWall, fEngine, probe.durationSeconds(), fFrame),
        qPrintable(QString("file %1 s, engine %2 s, wall clock %3 s")
                       .arg(probe.durationSeconds())
                       .arg(fEngine)
                       .arg(fWall)));
    // No gap: the pictures follow each other across the stream's restarts
    // (the window and the recording keep the last picture meanwhile), each
    // of them the phone's picture, never black.
    const QVector<MediaFrame> frames = MediaProbe::videoFrames(strPath);
    QCOMPARE(qint64(frames.size()), pVideo->packets);
    qint64 nLongestStepUs = 0;
    qint64 nLongestAtUs = 0;
    for (int i = 0; i < frames.size(); ++i) {
        const MediaFrame &frame = frames.at(i);
        QVERIFY2(qGray(frame.image.pixel(frame.image.width() / 2, frame.image.height() / 2)) > 20,
            qPrintable(QString("black picture at %1 us").arg(frame.ptsUs)));
        if (i > 0 && frame.ptsUs - frames.at(i - 1).ptsUs > nLongestStepUs) {
            nLongestStepUs = frame.ptsUs - frames.at(i - 1).ptsUs;
            nLongestAtUs = frame.ptsUs;
        }
    }
    qInfo("longest step between pictures: %lld ms, to %.3f s", nLongestStepUs / 1000, nLongestAtUs / 1e6);
    QVERIFY2(nLongestStepUs < kLongestStepUs, qPrintable(QString("%1 us without a picture").arg(nLongestStepUs)));
    // The last picture is a newer one than the first.
    QVERIFY(frames.first().image != frames.last().image);

    // The display turns: the picture follows.
    nRotation = 1;
    QTRY_VERIFY_WITH_TIMEOUT(pManager->getVideoSize(&nWidth, &nHeight) && QSize(nWidth, nHeight) == QSize(1280, 720),
        20000);
    QVERIFY(QTest::qWaitFor([&] { return showsPicture(pToolbar->getRenderRect()); }, 10000));
    if (qEnvironmentVariableIsSet("RECORDER_SHOTS_DIR")) {
        QTest::qWait(500);
        grabArea(pToolbar->frameGeometry()).save(qEnvironmentVariable("RECORDER_SHOTS_DIR") + "/phone_usb_turned.png");
    }

    pManager->closeMirror();
    MirrorManager::release();
    MemoryInfo::setInstance(nullptr);
    RecordHost::setInstance(nullptr);
    qunsetenv("FAKE_ADB_SCREENRECORD_SECONDS");
    qunsetenv("RECORDER_TEST_AGENT_DIR");
}

// A phone unplugged while it is recorded: its screen's run breaks off,
// adb's device list loses it and adb finds it no more. The recording ends
// by itself where the phone went (not after runs tried again on a phone
// that is gone), its file as long as the wall clock from the recording's
// start to the unplug.
void tst_AndroidUsbE2E::unplugEndsTheRecording()
{
    QTemporaryDir logDir;
    SetLogfile(QFile::encodeName(logDir.filePath("log.txt")).constData());
    QTemporaryDir emptyDir;
    qputenv("RECORDER_TEST_AGENT_DIR", emptyDir.path().toLocal8Bit());
    std::atomic<bool> bGone{false};
    std::atomic<int> nRunsAfter{0};
    FakeAdb adb;
    adb.on("track-devices", FakeAdb::Reply{FakeAdb::trackList({{"R58M", "device"}}), 0, true});
    adb.on("wm size", FakeAdb::Reply{"Physical size: 720x1280\n"});
    adb.on("exec-out screenrecord", [&](const QStringList &) {
        FakeAdb::Reply reply;
        reply.bScreen = !bGone;
        if (bGone) {
            ++nRunsAfter;
            reply.nExit = 1;
            reply.err = "adb: device 'R58M' not found\n";
        }
        return reply;
    });
    RecordTestHost host;
    RecordHost::setInstance(&host);
    TestMemoryInfo memory;
    MemoryInfo::setInstance(&memory);
    ParameterInfo::instance()->setAutoSave(true);
    MirrorManager *pManager = MirrorManager::instance();
    auto tidy = qScopeGuard([pManager] {
        SetLogfile(nullptr);
        if (RecordControl::instance()->isStarted())
            RecordControl::instance()->onStopRecord(false, true);
        pManager->closeMirror();
        MirrorManager::release();
        MemoryInfo::setInstance(nullptr);
        RecordHost::setInstance(nullptr);
        qunsetenv("RECORDER_TEST_AGENT_DIR");
    });
    DlgMirrorStreamToolbar *pToolbar = nullptr;
    mirrorOverUsb(pManager, 10000, &pToolbar);
    if (QTest::currentTestFailed())
        return;

    QTest::mouseClick(pToolbar->findChild<QPushButton *>("btnStart"), Qt::LeftButton);
    QVERIFY(RecordControl::instance()->isStarted());
    QString strFile;
    QDateTime started;
    QVERIFY(QTest::qWaitFor(
        [&] {
            const QStringList files = QDir(host.m_strVideo).entryList({"Phone_*.mp4"}, QDir::Files);
            if (!files.isEmpty() && !started.isValid()) {
                strFile = files.first();
                started = logStamp(logDir.filePath("log.txt"), strFile + " started");
            }
            return started.isValid() && started.msecsTo(QDateTime::currentDateTime()) >= 1500;
        },
        20000));

    bGone = true;
    const QDateTime unplugged = QDateTime::currentDateTime();
    QCOMPARE(breakScreenRuns(), 1);
    adb.push(FakeAdb::trackList({}));
    QTRY_VERIFY_WITH_TIMEOUT(!RecordControl::instance()->isStarted(), 20000);
    const double fToUnplug = started.msecsTo(unplugged) / 1000.0;
    const MediaProbeResult probe = MediaProbe::probe(host.m_strVideo + "/" + strFile, true);
    QVERIFY2(probe.ok, qPrintable(probe.error));
    const MediaStreamInfo *pVideo = probe.first("video");
    QVERIFY(pVideo);
    const double fFrame = 1.0 / pVideo->frameRate;
    qInfo("%.3f s recorded before the unplug, %.3f s in the file; %d runs after it", fToUnplug,
        probe.durationSeconds(), nRunsAfter.load());
    // The stop crosses threads (half a second on two loaded processors);
    // runs tried again would add two pauses of their own and more.
    QVERIFY2(probe.durationSeconds() >= fToUnplug - fFrame
            && probe.durationSeconds() - fToUnplug < 2 * AdbScreenStream::kRetryMs / 1000.0,
        qPrintable(QString("file %1 s, unplugged at %2 s").arg(probe.durationSeconds()).arg(fToUnplug)));
    // At most the run that raced the device list.
    QVERIFY(nRunsAfter <= 1);
}

// A phone whose stream holds no picture (what it writes is no H.264) and
// stays open: the wizard leaves "connecting" for the failure page after
// the stream's first seconds, as after runs that ended without a picture.
void tst_AndroidUsbE2E::streamWithoutPictureShowsFailure()
{
    QTemporaryDir emptyDir;
    qputenv("RECORDER_TEST_AGENT_DIR", emptyDir.path().toLocal8Bit());
    LinkClock::hold(true);
    FakeAdb adb;
    QByteArray noise;
    for (int i = 0; i < 2000; ++i)
        noise += "screen noise " + QByteArray::number(i * 7919 % 65521) + '\n';
    adb.on("track-devices", FakeAdb::Reply{FakeAdb::trackList({{"R58M", "device"}}), 0, true});
    adb.on("wm size", FakeAdb::Reply{"Physical size: 720x1280\n"});
    adb.on("exec-out screenrecord", FakeAdb::Reply{noise, 0, true});
    RecordTestHost host;
    RecordHost::setInstance(&host);
    MirrorManager *pManager = MirrorManager::instance();
    QPointer<DlgMirrorRecorder> pWizard = new DlgMirrorRecorder(nullptr);
    auto tidy = qScopeGuard([&] {
        delete pWizard.data();
        pManager->closeMirror();
        MirrorManager::release();
        RecordHost::setInstance(nullptr);
        LinkClock::hold(false);
        qunsetenv("RECORDER_TEST_AGENT_DIR");
    });
    pWizard->show();
    QVERIFY(QTest::qWaitForWindowExposed(pWizard.data()));
    auto *pStack = pWizard->findChild<QStackedWidget *>("stackedWifi");
    QStringList pages;
    connect(pStack, &QStackedWidget::currentChanged, this,
        [&](int) { pages << pStack->currentWidget()->objectName(); });
    QVERIFY(clickHeard(pWizard->findChild<QToolButton *>("btnAndroidSelect")));
    QTRY_VERIFY_WITH_TIMEOUT(pages.contains("pageUSBConnecting"), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(adb.callLines().filter("screenrecord").size(), 1, 20000);
    // The stream's wait for its first picture, on the link's stepped clock.
    QTRY_VERIFY_WITH_TIMEOUT(LinkClock::armedCount() > 0, 20000);
    LinkClock::advance(AdbScreenStream::kFirstPictureMs);
    QTRY_COMPARE_WITH_TIMEOUT(pStack->currentWidget()->objectName(), QString("pageCGAndroidFailed"), 20000);
    QVERIFY(pWizard->isVisible());
    QVERIFY(!pManager->isConnected());
    QCOMPARE(adb.callLines().filter("screenrecord").size(), 1);
}

namespace {

// Text typed by real keys into a field of the wizard, after a click on it.
bool typeInto(QLineEdit *pEdit, const QString &strText)
{
    if (!clickOn(pEdit) || !QTest::qWaitFor([&] { return pEdit->hasFocus(); }, 5000))
        return false;
    if (!xdoKeys({"ctrl+a", "BackSpace"}) || !QTest::qWaitFor([&] { return pEdit->text().isEmpty(); }, 5000))
        return false;
    return xdoType(strText) && QTest::qWaitFor([&] { return pEdit->text() == strText; }, 10000);
}

// A short recording from the mirror window: two seconds by the recording's
// own start, its length that of the engine within a frame, its picture size.
void recordTwoSeconds(const QString &strVideoDir, const QString &strLog, DlgMirrorStreamToolbar *pToolbar, QSize size)
{
    // Only this recording's file: an earlier one may share the folder.
    const QStringList earlier = QDir(strVideoDir).entryList({"Phone_*.mp4"}, QDir::Files);
    const auto newFiles = [&] {
        QStringList files = QDir(strVideoDir).entryList({"Phone_*.mp4"}, QDir::Files);
        for (const QString &strOld : earlier)
            files.removeAll(strOld);
        return files;
    };
    QPushButton *pStart = pToolbar->findChild<QPushButton *>("btnStart");
    QTest::mouseClick(pStart, Qt::LeftButton);
    QVERIFY(RecordControl::instance()->isStarted());
    QDateTime started;
    QVERIFY(QTest::qWaitFor(
        [&] {
            const QStringList files = newFiles();
            if (!files.isEmpty() && !started.isValid())
                started = logStamp(strLog, files.first() + " started");
            return started.isValid() && started.msecsTo(QDateTime::currentDateTime()) >= 2000;
        },
        20000));
    QVERIFY(showsPicture(pToolbar->getRenderRect()));
    QPushButton *pStop = pToolbar->findChild<QPushButton *>("btnStop");
    QTRY_VERIFY_WITH_TIMEOUT(pStop->isEnabled(), 5000);
    QTest::mouseClick(pStop, Qt::LeftButton);
    SetLogfile(nullptr);
    if (qEnvironmentVariableIsSet("RECORDER_KEEP_LOG")) {
        QFile::remove(qEnvironmentVariable("RECORDER_KEEP_LOG"));
        QFile::copy(strLog, qEnvironmentVariable("RECORDER_KEEP_LOG"));
    }
    QVERIFY(!RecordControl::instance()->isStarted());
    const QStringList files = newFiles();
    QVERIFY2(files.size() == 1, qPrintable(files.join(' ') + " / " + earlier.join(' ')));
    const QDateTime stopped = logStamp(strLog, "[MirrorManager] [1] stopRecord");
    QVERIFY(stopped.isValid());
    const double fWall = started.msecsTo(stopped) / 1000.0;
    const MediaProbeResult probe = MediaProbe::probe(strVideoDir + "/" + files.first(), true);
    QVERIFY2(probe.ok, qPrintable(probe.error));
    const MediaStreamInfo *pVideo = probe.first("video");
    QVERIFY(pVideo);
    QCOMPARE(QSize(pVideo->width, pVideo->height), size);
    const double fEngine = engineLength(strLog, files.first());
    qInfo("recorded %.3f s by the wall clock (%.3f s to the engine's stop), %.3f s in the file", fWall, fEngine,
        probe.durationSeconds());
    QVERIFY2(lengthMatches(fWall, fEngine, probe.durationSeconds(), 1.0 / pVideo->frameRate),
        qPrintable(QString("file %1 s, engine %2 s, wall clock %3 s")
                       .arg(probe.durationSeconds())
                       .arg(fEngine)
                       .arg(fWall)));
}

// A phone that offers wireless debugging at 192.168.1.20 (pairing code
// 482913), an adb that lists no phone on the cable, and the program's
// hosts: what both Wi-Fi ways start from.
struct WirelessPhoneSetUp
{
    WirelessPhoneSetUp()
    {
        SetLogfile(QFile::encodeName(logDir.filePath("log.txt")).constData());
        qputenv("RECORDER_TEST_AGENT_DIR", emptyDir.path().toLocal8Bit());
        adb.on("track-devices", FakeAdb::Reply{FakeAdb::trackList({}), 0, true});
        pPhone = adb.addWirelessPhone("192.168.1.20", 37099, "482913", 41234);
        RecordHost::setInstance(&host);
        MemoryInfo::setInstance(&memory);
        ParameterInfo::instance()->setAutoSave(true);
    }
    ~WirelessPhoneSetUp()
    {
        MemoryInfo::setInstance(nullptr);
        RecordHost::setInstance(nullptr);
        qunsetenv("RECORDER_TEST_AGENT_DIR");
    }
    QTemporaryDir logDir;
    QTemporaryDir emptyDir;
    FakeAdb adb;
    std::shared_ptr<FakeAdb::WirelessPhone> pPhone;
    RecordTestHost host;
    TestMemoryInfo memory;
};

} // namespace

// The user's road over Wi-Fi for a phone without the app: Android in the
// wizard, the PIN tab, the phone's pairing address, code and connection
// address typed; a wrong code is said on the page, the right one mirrors
// the phone (no switch to the USB way when adb lists it), a smaller size
// chosen in the mirror window is asked of the phone, and a recording is as
// long as the wall clock says, at that size.
void tst_AndroidUsbE2E::wirelessDebuggingMirrorsAndRecords()
{
    WirelessPhoneSetUp setUp;
    FakeAdb &adb = setUp.adb;
    const auto &pPhone = setUp.pPhone;
    RecordTestHost &host = setUp.host;
    MirrorManager *pManager = MirrorManager::instance();
    QPointer<DlgMirrorRecorder> pWizard = new DlgMirrorRecorder(nullptr);
    pWizard->show();
    QVERIFY(QTest::qWaitForWindowExposed(pWizard.data()));
    auto *pStack = pWizard->findChild<QStackedWidget *>("stackedWifi");
    QStringList pages;
    connect(pStack, &QStackedWidget::currentChanged, this,
        [&](int) { pages << pStack->currentWidget()->objectName(); });
    QVERIFY(clickHeard(pWizard->findChild<QToolButton *>("btnAndroidSelect")));
    QTRY_COMPARE_WITH_TIMEOUT(pManager->getMirrorRecordType(), int(MirrorManager::RecordTypeAndroidWifi), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(pStack->currentWidget()->objectName(), QString("pageConnectAndroid"), 10000);
    QVERIFY(clickHeard(pWizard->findChild<QToolButton *>("btnPINCode")));
    auto *pWays = pStack->currentWidget()->findChild<QStackedWidget *>("stackedWidget");
    QTRY_COMPARE_WITH_TIMEOUT(pWays->currentWidget()->objectName(), QString("pagePIN"), 10000);

    auto *pPairAddress = pWizard->findChild<QLineEdit *>("editAdbPairAddress");
    auto *pCode = pWizard->findChild<QLineEdit *>("editAdbPairCode");
    auto *pAddress = pWizard->findChild<QLineEdit *>("editAdbAddress");
    auto *pConnect = pWizard->findChild<QToolButton *>("btnAdbConnect");
    auto *pStatus = pWizard->findChild<QLabel *>("labAdbStatus");
    QVERIFY(pPairAddress && pCode && pAddress && pConnect && pStatus);
    QVERIFY(pPairAddress->isVisible() && pConnect->isVisible());
    // A mistyped code is said on the page; nothing is connected.
    QVERIFY(typeInto(pPairAddress, "192.168.1.20:37099"));
    QVERIFY(typeInto(pCode, "482914"));
    QVERIFY(typeInto(pAddress, "192.168.1.20:41234"));
    QVERIFY(clickHeard(pConnect));
    QTRY_COMPARE_WITH_TIMEOUT(pStatus->text(), FrmAdbWifiPair::outcomeText(JdAdbWifi::WrongCode), 20000);
    QVERIFY(pConnect->isEnabled());
    QVERIFY(!pPhone->bPaired && !pPhone->bConnected);
    QCOMPARE(pManager->getConnectMirrorStep(), int(MirrorManager::StepIdle));
    if (qEnvironmentVariableIsSet("RECORDER_SHOTS_DIR"))
        pWizard->grab().save(qEnvironmentVariable("RECORDER_SHOTS_DIR") + "/phone_wifi_wrong_code.png");

    // The code the phone shows: paired, connected, mirrored.
    QVERIFY(typeInto(pCode, "482913"));
    QVERIFY(clickHeard(pConnect));
    QTRY_VERIFY_WITH_TIMEOUT(pManager->isConnected(), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!pWizard->isVisible(), 20000);
    QVERIFY(pPhone->bPaired && pPhone->bConnected);
    QCOMPARE(pManager->getMirrorRecordType(), int(MirrorManager::RecordTypeAndroidWifi));
    QVERIFY2(!pages.contains("pageUSBRemind"), qPrintable(pages.join(' ')));
    const QStringList runs = adb.callLines();
    QVERIFY(runs.contains("pair 192.168.1.20:37099 482913"));
    QVERIFY(runs.contains("connect 192.168.1.20:41234"));
    QVERIFY(!runs.filter(QRegularExpression("^-s 192\\.168\\.1\\.20:41234 exec-out screenrecord ")).isEmpty());
    DlgMirrorStreamToolbar *pToolbar = pManager->toolbar();
    QVERIFY(QTest::qWaitForWindowExposed(pToolbar));
    QVERIFY(QTest::qWaitFor([&] { return showsPicture(pToolbar->getRenderRect()); }, 10000));
    QLabel *pNote = pToolbar->findChild<QLabel *>("lblPhoneSound");
    QVERIFY(pNote && pNote->isVisible());
    if (qEnvironmentVariableIsSet("RECORDER_SHOTS_DIR"))
        grabArea(pToolbar->frameGeometry()).save(qEnvironmentVariable("RECORDER_SHOTS_DIR") + "/phone_wifi.png");

    // A smaller picture chosen in the window: the phone's stream is asked
    // for it over Wi-Fi as over the cable.
    auto *pSizes = pToolbar->findChild<QComboBox *>("cmbStreamInfo");
    QVERIFY(pSizes && pSizes->isVisible());
    QVERIFY(clickOn(pSizes));
    QTRY_VERIFY_WITH_TIMEOUT(pSizes->view()->isVisible(), 5000);
    QVERIFY(xdoKeys({"End", "Return"}));
    QTRY_COMPARE_WITH_TIMEOUT(pSizes->currentText(), QString("360p"), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(
        !adb.callLines().filter("-s 192.168.1.20:41234 exec-out screenrecord --output-format=h264 --size 200x360 ").isEmpty(),
        20000);
    int nWidth = 0;
    int nHeight = 0;
    QTRY_VERIFY_WITH_TIMEOUT(pManager->getVideoSize(&nWidth, &nHeight) && QSize(nWidth, nHeight) == QSize(200, 360),
        20000);
    QVERIFY(QTest::qWaitFor([&] { return showsPicture(pToolbar->getRenderRect()); }, 10000));

    recordTwoSeconds(host.m_strVideo, setUp.logDir.filePath("log.txt"), pToolbar, QSize(200, 360));
    if (QTest::currentTestFailed())
        return;

    pManager->closeMirror();
    delete pWizard.data();
    MirrorManager::release();
}

// The QR tab without the app: the phone scans the wireless-debugging code
// the wizard shows (its text read as a screen reader would), offers pairing
// under the code's name on the network, and is paired with the code's
// password, connected at the address it offers, mirrored and recorded.
void tst_AndroidUsbE2E::wirelessQrCodeMirrorsAndRecords()
{
    WirelessPhoneSetUp setUp;
    FakeAdb &adb = setUp.adb;
    const auto &pPhone = setUp.pPhone;
    RecordTestHost &host = setUp.host;
    MirrorManager *pManager = MirrorManager::instance();
    QPointer<DlgMirrorRecorder> pWizard = new DlgMirrorRecorder(nullptr);
    pWizard->show();
    QVERIFY(QTest::qWaitForWindowExposed(pWizard.data()));
    auto *pStack = pWizard->findChild<QStackedWidget *>("stackedWifi");
    QVERIFY(clickHeard(pWizard->findChild<QToolButton *>("btnAndroidSelect")));
    QTRY_COMPARE_WITH_TIMEOUT(pStack->currentWidget()->objectName(), QString("pageConnectAndroid"), 10000);
    // Away from the QR tab no code waits; back on it a new one shows.
    QVERIFY(clickHeard(pWizard->findChild<QToolButton *>("btnPINCode")));
    QVERIFY(clickHeard(pWizard->findChild<QToolButton *>("btnQRCode")));
    auto *pWays = pStack->currentWidget()->findChild<QStackedWidget *>("stackedWidget");
    QTRY_COMPARE_WITH_TIMEOUT(pWays->currentWidget()->objectName(), QString("pageQRCode"), 10000);
    auto *pCode = pWizard->findChild<QLabel *>("labAdbQrCode");
    auto *pStatus = pWizard->findChild<QLabel *>("labAdbQrStatus");
    QVERIFY(pCode && pStatus);
    QTRY_VERIFY_WITH_TIMEOUT(pCode->isVisible() && !pCode->accessibleDescription().isEmpty(), 10000);
    const QString strText = pCode->accessibleDescription();
    QVERIFY2(QRegularExpression("^WIFI:T:ADB;S:tessaryn-[A-Za-z0-9]{10};P:[A-Za-z0-9]{10};;$").match(strText).hasMatch(),
        qPrintable(strText));
    // On the screen, pixel for pixel, is a QR code of that text (once the
    // wizard has grown to hold it).
    const QImage code = FrmAdbWifiQr::qrImage(strText);
    const auto codeOnScreen = [pCode, &code] {
        const QRect rcPicture = QStyle::alignedRect(
            pCode->layoutDirection(), pCode->alignment(), code.size(), pCode->contentsRect());
        return grabArea(QRect(pCode->mapToGlobal(rcPicture.topLeft()), code.size())).convertToFormat(QImage::Format_RGB32)
            == code;
    };
    QVERIFY(QTest::qWaitFor(codeOnScreen, 10000));
    if (qEnvironmentVariableIsSet("RECORDER_SHOTS_DIR"))
        grabArea(pWizard->frameGeometry()).save(qEnvironmentVariable("RECORDER_SHOTS_DIR") + "/phone_wifi_qr.png");

    // The phone scans it; adb finds its offer at the third look, listed as
    // adb's Bonjour back end writes it (the type with its final dot).
    pPhone->bTypesWithDot = true;
    QVERIFY(pPhone->scan(strText, 2));
    QTRY_VERIFY_WITH_TIMEOUT(pManager->isConnected(), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!pWizard->isVisible(), 20000);
    QVERIFY(pPhone->bPaired && pPhone->bConnected);
    const QStringList runs = adb.callLines();
    QVERIFY(runs.contains("pair 192.168.1.20:37099 " + pPhone->strScannedPassword));
    QVERIFY(runs.contains("connect 192.168.1.20:41234"));
    // Only the phone that scanned: the other phone's offers were left alone.
    QVERIFY(runs.filter("192.168.1.77").isEmpty());
    QVERIFY(runs.filter("mdns services").size() >= 3);
    QVERIFY(!runs.filter(QRegularExpression("^-s 192\\.168\\.1\\.20:41234 exec-out screenrecord ")).isEmpty());
    DlgMirrorStreamToolbar *pToolbar = pManager->toolbar();
    QVERIFY(QTest::qWaitForWindowExposed(pToolbar));
    QVERIFY(QTest::qWaitFor([&] { return showsPicture(pToolbar->getRenderRect()); }, 10000));
    // The window asks the phone for the size chosen last time (the
    // settings persist): record once the picture has that size.
    QSize size;
    QVERIFY(QTest::qWaitFor(
        [&] {
            const QStringList screenRuns = adb.callLines().filter("exec-out screenrecord");
            const QRegularExpressionMatch asked
                = QRegularExpression("--size (\\d+)x(\\d+)").match(screenRuns.value(screenRuns.size() - 1));
            int nWidth = 0;
            int nHeight = 0;
            size = QSize(asked.captured(1).toInt(), asked.captured(2).toInt());
            return asked.hasMatch() && pManager->getVideoSize(&nWidth, &nHeight) && QSize(nWidth, nHeight) == size
                && showsPicture(pToolbar->getRenderRect());
        },
        20000));
    recordTwoSeconds(host.m_strVideo, setUp.logDir.filePath("log.txt"), pToolbar, size);
    if (QTest::currentTestFailed())
        return;

    pManager->closeMirror();
    delete pWizard.data();
    MirrorManager::release();
}

QTEST_MAIN(tst_AndroidUsbE2E)
#include "tst_AndroidUsbE2E.moc"
