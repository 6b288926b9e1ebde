// The recording controller over the real engine, under the test X server and
// sound server: the road of one recording from the countdown to the
// history, segments cut by size, a sound device unplugged while recording,
// and snapshots taken while recording.
#include "MovingContent.h"
#include "RecordTestHost.h"
#include "RecordingFixture.h"

#include "Framework/YkSettings.h"
#include "devices/DeviceManager.h"
#include "history/HistoryFileUtils.h"
#include "recording/ui/CountDown.h"
#include "recording/ui/RecordControl.h"
#include "recording/ui/SegmentRecordManage.h"
#include "settings/ParameterInfo.h"
#include "support/MediaProbe.h"
#include "uikit/TopMostHintDlg.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <QTest>
#include <QObject>
#include <QRect>
#include <QSignalSpy>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace {
// Runs pactl and blocks for up to 5 s, then returns its standard output without surrounding white
// space. Neither the exit code nor the error output is looked at, so a command that prints nothing
// and one that could not start both give an empty string.
QString pactl(const QStringList &args)
{
    QProcess p;
    p.start("pactl", args);
    p.waitForFinished(5000);
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

// Only visible windows count, so a hint that is hidden but not yet deleted does not add to the
// number.
int visibleHints()
{
    int count = 0;
    for (QWidget *widget : QApplication::topLevelWidgets())
        count += qobject_cast<TopMostHintDlg *>(widget) && widget->isVisible() ? 1 : 0;
    return count;
}

// Returns null when no window of that name is visible; the countdown test relies on this both to
// find the overlay and to show that it has gone.
QWidget *overlayWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->objectName() == "EngineOverlayImage" && widget->isVisible())
            return widget;
    return nullptr;
}

VideoOption area640()
{
    return recording::screenArea(0, 0, 640, 480, VideoCodec_H264, 30);
}

// Records for about ms after the start, keeping the event loop running.
void recordFor(int ms)
{
    recording::runFor(ms);
}
} // namespace

class tst_RecordControlE2E : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void countdownRecordStopAndHistory();
    void threeSegmentsOfOneMegabyte();
    void unpluggedSoundDeviceGivesOneHint();

private:
    // Created anew in init() and deleted in cleanup() for each test, whereas the moving content
    // below lives from initTestCase() to cleanupTestCase().
    RecordTestHost *m_pHost = nullptr;
    std::unique_ptr<MovingContent> m_pContent;
};

void tst_RecordControlE2E::initTestCase()
{
    qputenv("RECORDER_RESOURCE_DIR", qgetenv("RECORDER_SOURCE_DIR") + "/Resource");
    m_pContent = recording::showMovingContent(QRect(0, 0, 640, 480));
}

void tst_RecordControlE2E::init()
{
    // Stored application settings are emptied first, so that what one test leaves behind cannot
    // steer the next.
    YkSettings *settings = YkSettings::instance();
    for (const QString &key : settings->allKeys())
        settings->removeApplicationParam(key);
    m_pHost = new RecordTestHost;
    // The host has to be in place before a test body asks for RecordControl::instance().
    RecordHost::setInstance(m_pHost);
}

void tst_RecordControlE2E::cleanup()
{
    // The order matters: the controllers go while the host is still registered, then the
    // registration is cleared, and only then is the host deleted, so RecordHost is never left with
    // a dangling pointer. Qt Test calls this after a failed check too.
    RecordControl::release();
    SegmentRecordManage::release();
    ParameterInfo::releaseInstance();
    RecordHost::setInstance(nullptr);
    delete m_pHost;
    m_pHost = nullptr;
}

void tst_RecordControlE2E::cleanupTestCase()
{
    m_pContent.reset();
    CountDown::release();
}

void tst_RecordControlE2E::countdownRecordStopAndHistory()
{
    RecordControl *control = RecordControl::instance();
    QVERIFY(control->initVideoRecord(nullptr, "Video", area640(), recording::sound(true, false)));
    // The path is settled by initVideoRecord(), before anything is recorded; the probe and the
    // history lookup below use it as their key.
    const QString path = control->getCurrentPath();
    QVERIFY2(QRegularExpression("/Video_\\d{12}\\.mp4$").match(path).hasMatch(), qPrintable(path));

    // The countdown: a picture centred on the recorded display for 3 s, the
    // hotkey tips under it gone before the end.
    QRect overlayAt;
    bool tipsSeen = false;
    // start() below returns only after the countdown, so this look at the windows has to run from
    // the event loop meanwhile. Had it not fired, tipsSeen would stay false and overlayAt empty,
    // and the checks after the countdown would fail.
    QTimer::singleShot(500, [&] {
        if (QWidget *overlay = overlayWindow())
            overlayAt = overlay->geometry();
        for (QWidget *widget : QApplication::topLevelWidgets())
            tipsSeen |= widget->objectName() == "DlgCountdownHotkeysTips" && widget->isVisible();
    });
    QElapsedTimer countdownClock;
    countdownClock.start();
    CountDown::instance()->setHotkeyTips({0, 1});
    CountDown::instance()->start();
    // A countdown of 2700 ms is 300 ms off and passes; one of 3400 ms fails, as the difference
    // must stay below 400.
    QVERIFY2(qAbs(countdownClock.elapsed() - 3000) < 400, qPrintable(QString::number(countdownClock.elapsed())));
    QVERIFY(tipsSeen);
    QVERIFY(!overlayAt.isEmpty());
    const QRect screen = DeviceManager::instance()->getCurDisplayRect();
    // Only the horizontal centre is compared; two pixels leave room for the whole-number rounding
    // of QRect::center().
    QVERIFY2(qAbs(overlayAt.center().x() - screen.center().x()) <= 2,
        qPrintable(QString("%1 vs %2").arg(overlayAt.center().x()).arg(screen.center().x())));
    QVERIFY(!overlayWindow());

    recording::Tone tone(m_pHost->m_strVideo, 10);
    // Both spies are attached before the start so that no signal is missed.
    QSignalSpy completed(control, &RecordControl::sigRecCompleted);
    QSignalSpy snapshots(control, &RecordControl::sigSnapCompleted);
    QElapsedTimer clock;
    control->onStartRecord(true);
    clock.start();
    recordFor(1000);
    control->onSnapshot();
    control->onSnapshot();
    // Waits only for what is left of the 3 s: if the first second and the snapshots took 1200 ms,
    // 1800 ms remain, so the snapshots do not lengthen the recording.
    recordFor(int(3000 - clock.elapsed()));
    control->onStopRecord(false, true);
    // There is no wait here: the completion signal must have arrived, exactly once, by the time
    // onStopRecord() returns.
    QCOMPARE(completed.size(), 1);

    const MediaProbeResult probe = MediaProbe::probe(path);
    QVERIFY2(probe.ok, qPrintable(probe.error));
    QVERIFY2(qAbs(probe.durationSeconds() - 3.0) <= 0.2, qPrintable(QString::number(probe.durationSeconds())));
    QVERIFY(probe.first("video"));
    QVERIFY(probe.first("audio"));

    const HistoryFileUtils::HistoryFileInfo record = HistoryFileUtils::find(path);
    QCOMPARE(record.type, 1);
    // The history keeps the duration as text in microseconds, and 2000000 to 4000000 is accepted.
    // Text that is not a number converts to 0 and fails.
    QVERIFY2(qAbs(record.duration.toLongLong() - 3000000) <= 1000000, qPrintable(record.duration));
    QVERIFY2(QRegularExpression("^\\d+(KB|MB)$").match(record.size).hasMatch(), qPrintable(record.size));
    QCOMPARE(record.resolution, QString("640*480"));

    // Two snapshots in the same second: the plain name and "(1)".
    QCOMPARE(snapshots.size(), 2);
    const QString first = snapshots[0][0].toString();
    const QString second = snapshots[1][0].toString();
    QVERIFY(QFileInfo::exists(first));
    QVERIFY(QFileInfo::exists(second));
    QVERIFY(first != second);
    // If the second changes between the two snapshots, the names differ without a suffix, so "(1)"
    // is demanded only when the second name begins with the first.
    if (QFileInfo(second).completeBaseName().startsWith(QFileInfo(first).completeBaseName()))
        QCOMPARE(QFileInfo(second).completeBaseName(), QFileInfo(first).completeBaseName() + "(1)");
    QVERIFY(HistoryFileUtils::contains(first));
    QVERIFY(HistoryFileUtils::contains(second));
}

void tst_RecordControlE2E::threeSegmentsOfOneMegabyte()
{
    SegmentSetting setting;
    setting.UseAutoStop = true;
    setting.CellStop = 1;
    setting.SliceSize = 1;
    setting.UseSegments = true;
    setting.SegmentsStop = 2;
    setting.SliceCount = 3;
    // Set before initVideoRecord(), because the first path, read before the start, must already
    // end in "_Segment(1).mp4".
    SegmentRecordManage::instance()->setSegmentSetting(setting);
    RecordControl *control = RecordControl::instance();
    VideoOption setup = area640();
    setup.cbr = 1;
    // At 1500000 bits per second the video alone fills 1 MB in about 5.6 s, so three pieces need
    // roughly 17 s, well inside the 40 s wait below.
    setup.bitRate = 1500000;
    QVERIFY(control->initVideoRecord(nullptr, "Video", setup, recording::sound(true, false)));

    // The segment panel's decision, as the panel makes it: the next segment
    // once the size the controller reports reaches 1 MB, the user's stop
    // after the third.
    QStringList written{control->getCurrentPath()};
    QSignalSpy completed(control, &RecordControl::sigRecCompleted);
    connect(control, &RecordControl::sigCheckStop, this, [&](qlonglong, qlonglong megabytes) {
        if (megabytes < 1)
            return;
        // With one path in the list, the first report of 1 MB opens segment 2 and the next opens
        // segment 3; with three listed, the following one stops. The path is read after
        // EncNextSegment() so that it names the new piece.
        if (written.size() < 3) {
            control->EncNextSegment();
            written << control->getCurrentPath();
        } else {
            control->onStopRecord(false, true);
        }
    });
    control->onStartRecord(true);
    QVERIFY(QTest::qWaitFor([&] { return completed.size() == 1; }, 40000));
    // With this as its context the connection would last beyond this function, while the lambda
    // refers to the locals written and control.
    disconnect(control, &RecordControl::sigCheckStop, this, nullptr);
    QCOMPARE(written.size(), 3);
    for (int n = 1; n <= 3; ++n) {
        QVERIFY2(written[n - 1].endsWith(QString("_Segment(%1).mp4").arg(n)), qPrintable(written[n - 1]));
        const MediaProbeResult probe = MediaProbe::probe(written[n - 1]);
        QVERIFY2(probe.ok, qPrintable(written[n - 1] + ": " + probe.error));
        QVERIFY(probe.first("video"));
        // A size limit is a limit: each piece ends below 1 MB, by no more
        // than what the recording writes in a key-frame interval (2 s) and
        // a tick (0.5 s) at its own rate.
        const double dRate = probe.fileSize / qMax(0.1, probe.durationSeconds());
        const QString strSize = QString("%1 bytes in %2 s").arg(probe.fileSize).arg(probe.durationSeconds());
        QVERIFY2(probe.fileSize <= 1048576, qPrintable(strSize));
        QVERIFY2(probe.fileSize >= 1048576 - dRate * 2.5, qPrintable(strSize));
    }
    QVERIFY(!SegmentRecordManage::instance()->isUseAutoStop()); // "only for this time"
}

void tst_RecordControlE2E::unpluggedSoundDeviceGivesOneHint()
{
    // Remembered so that the default sink can be put back at the end of the test.
    const QString defaultSink = pactl({"get-default-sink"});
    // On success pactl prints the index of the loaded module, which is needed later to unload it;
    // an empty answer means there is no sink to test with.
    const QString module
        = pactl({"load-module", "module-null-sink", "sink_name=ctl_sink", "rate=48000", "channels=2"});
    QVERIFY(!module.isEmpty());
    EngineString<kScNameLen> id(QString("ctl_sink"));
    QCOMPARE(scSelectAudioRenderDevice(id.data()), 0);

    RecordControl *control = RecordControl::instance();
    QVERIFY(control->initVideoRecord(nullptr, "Video", area640(), recording::sound(true, false)));
    const QString path = control->getCurrentPath();
    QElapsedTimer clock;
    control->onStartRecord(true);
    // The recording begins once the engine's set-up is done (here no
    // countdown hides it): its file appears then.
    QVERIFY(QTest::qWaitFor([&path] { return QFileInfo(path).size() > 0; }, 20000));
    clock.start();
    recordFor(1000);
    pactl({"unload-module", module});
    QVERIFY(QTest::qWaitFor([] { return visibleHints() == 1; }, 5000));
    // The extra 1.5 s gives a repeated hint time to appear; a second one would make the count 2.
    recordFor(1500);
    QCOMPARE(visibleHints(), 1);
    QVERIFY(control->isRecording());
    // Taken before the stop, so the time needed to finish the file is not counted as recorded
    // time.
    const double total = clock.elapsed() / 1000.0;
    control->onStopRecord(false, true);
    QCOMPARE(visibleHints(), 0);
    scSelectAudioRenderDevice(nullptr);
    pactl({"set-default-sink", defaultSink});

    const MediaProbeResult probe = MediaProbe::probe(path);
    QVERIFY2(probe.ok, qPrintable(probe.error));
    // The recording must go on after the device has vanished: with a total of 2.8 s the file must
    // last 2.5 to 3.1 s, so one that broke off at the unplugging, after about 1 s, would fail.
    QVERIFY2(qAbs(probe.durationSeconds() - total) <= 0.3,
        qPrintable(QString("%1 s of %2 s").arg(probe.durationSeconds()).arg(total)));
    QVERIFY(m_pHost->boxes.isEmpty());
}

QTEST_MAIN(tst_RecordControlE2E)
#include "tst_RecordControlE2E.moc"
