// The recording control panel over the real engine: a screen recording
// prepared, started and stopped through the panel, as long as the user let
// it run, with the panel itself never in the picture.
#include "RecordTestHost.h"
#include "RecordingFixture.h"

#include "Framework/YkSettings.h"
#include "Utility/Log.h"
#include "devices/VolumeControl.h"
#include "recording/panel/DlgVideoRecordContorl.h"
#include "recording/ui/RecordControl.h"
#include "recording/ui/SegmentRecordManage.h"
#include "settings/ParameterInfo.h"
#include "support/MediaProbe.h"
#include "support/ProgramLog.h"
#include "support/TestWindows.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QSignalSpy>
#include <QToolButton>
#include <QTest>
#include <QDateTime>
#include <QFile>
#include <QObject>
#include <QRect>
#include <QRgb>
#include <QString>
#include <QTemporaryDir>
#include <QVector>

namespace {
bool isMagenta(QRgb rgb)
{
    return qRed(rgb) > 200 && qGreen(rgb) < 60 && qBlue(rgb) > 200;
}
} // namespace

class tst_DlgVideoRecordContorlE2E : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void threeSecondsThroughThePanel();

private:
    QTemporaryDir m_logDir;
};

void tst_DlgVideoRecordContorlE2E::initTestCase()
{
    QVERIFY(m_logDir.isValid());
    SetLogfile(QFile::encodeName(m_logDir.filePath("log.txt")).constData());
    qputenv("RECORDER_RESOURCE_DIR", qgetenv("RECORDER_SOURCE_DIR") + "/Resource");
    YkSettings *settings = YkSettings::instance();
    for (const QString &key : settings->allKeys())
        settings->removeApplicationParam(key);
    settings->setApplicationParam("Remind/RecTray", false);
}

void tst_DlgVideoRecordContorlE2E::cleanupTestCase()
{
    RecordControl::release();
    SegmentRecordManage::release();
    ParameterInfo::releaseInstance();
    VolumeControl::releaseInstance();
}

void tst_DlgVideoRecordContorlE2E::threeSecondsThroughThePanel()
{
    RecordTestHost host;
    RecordHost::setInstance(&host);
    // A plain magenta window of another program over the whole display,
    // under the panel: where the panel stands, the recording must show it.
    TestWindows backdrop;
    TestWindows::Plan plan;
    plan.title = "Backdrop";
    plan.windowClass = "backdrop";
    plan.rgb = 0xFF00FF;
    plan.width = 1920;
    plan.height = 1080;
    QVERIFY(backdrop.start({plan}));

    // The whole display, without sound; the program's own windows left out
    // of the picture as the start path asks the engine to.
    ParameterInfo *pParams = ParameterInfo::instance();
    pParams->setAudioEnable(false);
    pParams->setMicEnable(false);
    pParams->setRecordRect(QRect(0, 0, 1920, 1080));
    scExcludeOwnWindows(1);

    QPointer<DlgVideoRecordContorl> pPanel = new DlgVideoRecordContorl(nullptr);
    QVERIFY(pPanel->createVideoRecord());
    const QString strPath = RecordControl::instance()->getCurrentPath();
    pPanel->showWindow();
    QVERIFY(QTest::qWaitForWindowExposed(pPanel));
    QVERIFY(pPanel->startRecord());
    QToolButton *pStop = pPanel->findChild<QToolButton *>("btnStop");
    QVERIFY(QTest::qWaitFor([&] { return pStop->isEnabled(); }, 4000));
    const QRect rcPanel = pPanel->frameGeometry();
    QVERIFY(QRect(0, 0, 1920, 1080).contains(rcPanel));
    // Three seconds by the recording's own clock: it starts once the
    // set-up in the background is done, a while after the click on a busy
    // machine.
    QDateTime started;
    QVERIFY(QTest::qWaitFor(
        [&] {
            if (!started.isValid())
                started = logStamp(m_logDir.filePath("log.txt"), strPath + " started");
            return started.isValid() && started.msecsTo(QDateTime::currentDateTime()) >= 3000;
        },
        20000));
    QSignalSpy done(pPanel.data(), &DlgVideoRecordContorl::recordDone);
    pStop->click();
    QCOMPARE(done.count(), 1);
    QVERIFY(pPanel->isUserStopped());
    pPanel->onRelease();
    QTRY_VERIFY(pPanel.isNull());
    scExcludeOwnWindows(0);

    const MediaProbeResult probe = MediaProbe::probe(strPath);
    QVERIFY2(probe.ok, qPrintable(probe.error));
    QVERIFY2(qAbs(probe.durationSeconds() - 3.0) <= 0.2, qPrintable(QString::number(probe.durationSeconds())));

    // Where the panel stood, every frame shows the backdrop.
    const QVector<MediaFrame> frames = MediaProbe::videoFrames(strPath, 200);
    QVERIFY(frames.size() > 30);
    int nChecked = 0;
    for (const MediaFrame &frame : frames) {
        const QRect rcInside = rcPanel.adjusted(4, 4, -4, -4).intersected(frame.image.rect());
        for (int y = rcInside.top(); y <= rcInside.bottom(); y += 6) {
            for (int x = rcInside.left(); x <= rcInside.right(); x += 6) {
                QVERIFY2(isMagenta(frame.image.pixel(x, y)),
                    qPrintable(QString("the panel shows at (%1,%2) at %3 us").arg(x).arg(y).arg(frame.ptsUs)));
                ++nChecked;
            }
        }
    }
    QVERIFY(nChecked > 1000);
    RecordHost::setInstance(nullptr);
}

QTEST_MAIN(tst_DlgVideoRecordContorlE2E)
#include "tst_DlgVideoRecordContorlE2E.moc"
