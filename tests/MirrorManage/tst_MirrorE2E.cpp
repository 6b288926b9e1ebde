// The mirror manager over the real engine with the test phone, under a
// window manager: the phone's picture fills the mirror window's render area
// where the window really is (the manager places the window after it is
// shown, and the window manager may settle it later), follows a move of the
// window, and the phone leaving brings the wizard back. An iPhone chosen in
// the wizard by real X input, through the AirPlay receiver run as a child
// (the fake one, streaming what ffmpeg makes), shows in the window and
// records; the receiver ends with the window.

#include "RecordTestHost.h"

#include "FakePhone.h"
#include "MediaProbe.h"
#include "MirrorShots.h"
#include "MirrorTestNet.h"
#include "MirrorManage/AirPlayStream.h"
#include "MirrorManage/DlgMirrorRecorder.h"
#include "MirrorManage/DlgMirrorStreamToolbar.h"
#include "MirrorManage/MirrorManager.h"
#include "MirrorManage/MirrorNetwork.h"
#include "MirrorManage/RecordContentDlg.h"
#include "MirrorManage/ServiceController.h"
#include "Utility/Log.h"
#include "recording/ui/RecordControl.h"
#include "settings/ParameterInfo.h"
#include "support/FakeServiceBackend.h"
#include "support/FakeUxplay.h"
#include "support/ProgramLog.h"
#include "support/XdoWidget.h"

#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QWidget>
#include <QTest>
#include <QColor>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>
#include "os/WindowSystem.h"

namespace {

QImage grab(const QRect &rc)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, rc.x(), rc.y(), rc.width(), rc.height()).toImage();
}

bool isBlack(const QColor &color)
{
    return color.red() < 20 && color.green() < 20 && color.blue() < 20;
}

// The picture (a 1080x2340 phone, fitted and centred) covers the render
// area from top to bottom: rows near both edges carry the pattern.
bool pictureFills(const QRect &area)
{
    const QImage picture = grab(area);
    const int x = area.width() / 2;
    // Below the frame-number blocks at the very top.
    return !isBlack(picture.pixelColor(x, area.height() / 20 + 8))
        && !isBlack(picture.pixelColor(x, area.height() - 4));
}

} // namespace

class tst_MirrorE2E : public QObject
{
    Q_OBJECT
private slots:
    void pictureWhereTheWindowIs();
    void iPhoneMirrorsAndRecords();
};

void tst_MirrorE2E::pictureWhereTheWindowIs()
{
    RecordTestHost host;
    RecordHost::setInstance(&host);
    // A window in the middle, so that the window manager first puts the
    // mirror window elsewhere before the manager centres it.
    QWidget middle;
    middle.setGeometry(QGuiApplication::primaryScreen()->geometry().center().x() - 500, 200, 1000, 700);
    middle.show();
    QVERIFY(QTest::qWaitForWindowExposed(&middle));
    FakePhone phone(FakePhone::Normal, 1080, 2340, 30);
    MirrorManager *pManager = MirrorManager::instance();
    pManager->setMirrorRecordType(MirrorManager::RecordTypeAndroidUSB);
    pManager->setAndroid(true);
    QSignalSpy connected(pManager, &MirrorManager::connected);
    pManager->startAndroidMirror(QString::fromStdString(phone.videoEndpoint()),
        QString::fromStdString(phone.audioEndpoint()));
    QVERIFY(connected.wait(10000));
    DlgMirrorStreamToolbar *pToolbar = pManager->toolbar();
    QVERIFY(QTest::qWaitForWindowExposed(pToolbar));
    QVERIFY2(QTest::qWaitFor([&] { return pictureFills(pToolbar->getRenderRect()); }, 5000),
        qPrintable(QString("render area %1,%2 %3x%4; window %5,%6 %7x%8 visible %9")
                       .arg(pToolbar->getRenderRect().x()).arg(pToolbar->getRenderRect().y())
                       .arg(pToolbar->getRenderRect().width()).arg(pToolbar->getRenderRect().height())
                       .arg(pToolbar->frameGeometry().x()).arg(pToolbar->frameGeometry().y())
                       .arg(pToolbar->frameGeometry().width()).arg(pToolbar->frameGeometry().height())
                       .arg(pToolbar->isVisible()) + QString(" X %1,%2").arg(WindowSystem::instance()->frameGeometry(pToolbar->winId()).x()).arg(WindowSystem::instance()->frameGeometry(pToolbar->winId()).y())));

    // Moved by the program: the picture goes with it.
    pToolbar->move(pToolbar->pos() + QPoint(-200, -60));
    QVERIFY(QTest::qWaitFor([&] { return pictureFills(pToolbar->getRenderRect()); }, 5000));

    QSignalSpy wizard(pManager, &MirrorManager::showDlgMirrorRecorder);
    phone.close();
    QVERIFY(wizard.wait(10000));
    QVERIFY(!pManager->hasReceiver());
    QVERIFY(host.boxes.isEmpty());
    MirrorManager::release();
    RecordHost::setInstance(nullptr);
}

// The user's road for an iPhone: iOS chosen in the wizard (the discovery
// service running), the receiver started under the product's name, the
// phone's picture in the window with a word on the missing sound, a short
// recording as long as the wall clock says at the phone's size; closing
// the mirror ends the receiver.
void tst_MirrorE2E::iPhoneMirrorsAndRecords()
{
    QTemporaryDir logDir;
    SetLogfile(QFile::encodeName(logDir.filePath("log.txt")).constData());
    FakeUxplay uxplay;
    qputenv("FAKE_UXPLAY_SIZE", "480x1040");
    FakeServiceBackend service;
    ServiceController::setBackend(&service);
    MirrorNetwork::setInterfaceSource([] { return QList<MirrorRules::NetInterface>{testWifiInterface()}; });
    RecordTestHost host;
    RecordHost::setInstance(&host);
    TestMemoryInfo memory;
    MemoryInfo::setInstance(&memory);
    ParameterInfo::instance()->setAutoSave(true);
    MirrorManager *pManager = MirrorManager::instance();
    QSignalSpy connected(pManager, &MirrorManager::connected);

    QPointer<DlgMirrorRecorder> pWizard = new DlgMirrorRecorder(nullptr);
    pWizard->show();
    QVERIFY(QTest::qWaitForWindowExposed(pWizard.data()));
    auto *pStack = pWizard->findChild<QStackedWidget *>("stackedWifi");
    QVERIFY(clickHeard(pWizard->findChild<QToolButton *>("btniOSSelect")));
    QTRY_COMPARE_WITH_TIMEOUT(pStack->currentWidget()->objectName(), QString("pageConnect"), 10000);
    QCOMPARE(service.count("query avahi-daemon.service"), 1);
    QTRY_COMPARE_WITH_TIMEOUT(uxplay.runs().size(), 1, 10000);
    const FakeUxplay::Run run = uxplay.runs().first();
    QVERIFY2(run.args.value(1).startsWith(pWizard->findChild<QLabel *>("lblWifiGuidInfo3")->text().section('"', 1, 1)),
        qPrintable(run.args.join(' ')));
    QVERIFY(connected.wait(30000));
    QTRY_VERIFY_WITH_TIMEOUT(!pWizard->isVisible(), 10000);
    DlgMirrorStreamToolbar *pToolbar = pManager->toolbar();
    QVERIFY(QTest::qWaitForWindowExposed(pToolbar));
    QVERIFY(QTest::qWaitFor([&] { return showsPicture(pToolbar->getRenderRect()); }, 10000));
    int nWidth = 0;
    int nHeight = 0;
    QVERIFY(pManager->getVideoSize(&nWidth, &nHeight));
    QCOMPARE(QSize(nWidth, nHeight), QSize(480, 1040));
    QLabel *pNote = pToolbar->findChild<QLabel *>("lblPhoneSound");
    QVERIFY(pNote && pNote->isVisible());
    QCOMPARE(pNote->text(), QString("No phone sound: AirPlay gives the picture only."));
    {
        RecordContentDlg choices(true, pToolbar);
        QVERIFY(!choices.findChild<QRadioButton *>("rdPhoneSpeaker")->isEnabled());
        QVERIFY(!choices.findChild<QRadioButton *>("rdAllSpeaker")->isEnabled());
        QVERIFY(choices.findChild<QRadioButton *>("rdPCSpeaker")->isEnabled());
    }
    if (qEnvironmentVariableIsSet("RECORDER_SHOTS_DIR"))
        grabArea(pToolbar->frameGeometry()).save(qEnvironmentVariable("RECORDER_SHOTS_DIR") + "/iphone.png");

    QPushButton *pStart = pToolbar->findChild<QPushButton *>("btnStart");
    QVERIFY(pStart && pStart->isVisible());
    QVERIFY(clickHeard(pStart));
    QTRY_VERIFY_WITH_TIMEOUT(RecordControl::instance()->isStarted(), 5000);
    QPushButton *pStop = pToolbar->findChild<QPushButton *>("btnStop");
    QTRY_VERIFY_WITH_TIMEOUT(pStop->isVisible() && pStop->isEnabled(), 5000);
    // Two seconds of the phone by the window's own picture.
    QElapsedTimer recorded;
    recorded.start();
    QVERIFY(QTest::qWaitFor([&] { return recorded.elapsed() > 2000 && showsPicture(pToolbar->getRenderRect()); },
        10000));
    const QDateTime stopAsked = QDateTime::currentDateTime();
    QVERIFY(clickHeard(pStop));
    QTRY_VERIFY_WITH_TIMEOUT(!RecordControl::instance()->isStarted(), 10000);
    SetLogfile(nullptr);
    if (qEnvironmentVariableIsSet("RECORDER_KEEP_LOG"))
        QFile::copy(logDir.filePath("log.txt"), qEnvironmentVariable("RECORDER_KEEP_LOG"));

    const QStringList files = QDir(host.m_strVideo).entryList({"Phone_*.mp4"}, QDir::Files);
    QCOMPARE(files.size(), 1);
    const QString strPath = host.m_strVideo + "/" + files.first();
    const QDateTime started = logStamp(logDir.filePath("log.txt"), files.first() + " started");
    const QDateTime stopped = logStamp(logDir.filePath("log.txt"), "[MirrorManager] [1] stopRecord");
    QVERIFY(started.isValid() && stopped.isValid());
    QVERIFY(stopped >= stopAsked.addMSecs(-1));
    const double fWall = started.msecsTo(stopped) / 1000.0;
    const MediaProbeResult probe = MediaProbe::probe(strPath, true);
    QVERIFY2(probe.ok, qPrintable(probe.error));
    const MediaStreamInfo *pVideo = probe.first("video");
    QVERIFY(pVideo);
    QCOMPARE(QSize(pVideo->width, pVideo->height), QSize(480, 1040));
    const double fFrame = 1.0 / pVideo->frameRate;
    // The engine's own length: from its start to the moment the stop
    // reached it, a few hundredths after the window asked (up to half a
    // second on two loaded processors); the file is held to that length.
    const double fEngine = engineLength(logDir.filePath("log.txt"), files.first());
    qInfo("recorded %.3f s by the wall clock (%.3f s to the engine's stop), %.3f s in the file, %lld pictures at "
          "%.2f/s",
        fWall, fEngine, probe.durationSeconds(), pVideo->packets, pVideo->frameRate);
    // The log's stamps are whole milliseconds of another clock: the engine's
    // length may read a millisecond or two under the wall clock's.
    QVERIFY2(fEngine >= fWall - 0.002 && fEngine - fWall < 0.6, qPrintable(QString("engine %1 s, wall clock %2 s").arg(fEngine).arg(fWall)));
    QVERIFY2(qAbs(probe.durationSeconds() - fEngine) <= fFrame,
        qPrintable(QString("file %1 s, wall clock %2 s to the engine's stop").arg(probe.durationSeconds()).arg(fEngine)));
    const QVector<MediaFrame> frames = MediaProbe::videoFrames(strPath);
    QVERIFY(!frames.isEmpty());
    for (const MediaFrame &frame : frames)
        QVERIFY2(qGray(frame.image.pixel(frame.image.width() / 2, frame.image.height() / 2)) > 20,
            qPrintable(QString("black picture at %1 us").arg(frame.ptsUs)));
    QVERIFY(frames.first().image != frames.last().image);

    // The window closes: the receiver goes with it, nothing left running.
    QSignalSpy closeWizard(pManager, &MirrorManager::closeDlgMirrorRecorder);
    pManager->closeMirror();
    QCOMPARE(closeWizard.count(), 1);
    QVERIFY(!pManager->airPlayStream());
    QVERIFY2(!FakeUxplay::alive(run.nPid), "the receiver outlived its window");
    QVERIFY(host.boxes.isEmpty());
    delete pWizard.data();
    MirrorManager::release();
    ServiceController::setBackend(nullptr);
    MirrorNetwork::setInterfaceSource({});
    MemoryInfo::setInstance(nullptr);
    RecordHost::setInstance(nullptr);
    qunsetenv("FAKE_UXPLAY_SIZE");
}

QTEST_MAIN(tst_MirrorE2E)
#include "tst_MirrorE2E.moc"
