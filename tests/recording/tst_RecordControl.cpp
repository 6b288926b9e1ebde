// The recording controller over the fake engine: preparing, the tick and its
// limits, engine errors, segments, snapshots, sound-device hints, the
// history record and the hidden test series.
#include "RecordTestFixture.h"

#include "Framework/YkSettings.h"
#include "devices/VolumeControl.h"
#include "history/HistoryFileUtils.h"
#include "recording/ui/CountDown.h"
#include "recording/ui/RecordControl.h"
#include "recording/core/RecordRules.h"
#include "recording/ui/SegmentRecordManage.h"
#include "settings/ParameterInfo.h"
#include "engine/EngineString.h"
#include "support/FakeEngine.h"
#include "uikit/TopMostHintDlg.h"

#include <QApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QByteArray>
#include <QChar>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QRegularExpressionMatch>
#include <QSet>
#include <QSignalSpy>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <unistd.h>

namespace {
// The area starts at 0,0, so its right and bottom edges equal the width and height passed in.
// Tests vary size and codec through the arguments and share the frame rate and quality.
VideoOption screenSetup(int width = 1280, int height = 720, int codec = VideoCodec_H264)
{
    VideoOption setup;
    setup.source = CaptureSource_Screen;
    setup.area = ScRect{0, 0, width, height};
    setup.codecType = codec;
    setup.frameRate = 30;
    setup.quality = 3;
    return setup;
}

// Both sources are switched on so that a test can tell when the controller drops sound by itself,
// as it must for GIF.
AudioOption bothSources()
{
    AudioOption audio;
    audio.systemSound = 1;
    audio.microphone = 1;
    return audio;
}

// Runs the timer slot by name, directly on this thread, so a test moves the recording on without
// waiting for real time. invokeMethod returns false if the slot is renamed or no longer invokable,
// and QVERIFY then reports it.
void tick()
{
    QVERIFY(QMetaObject::invokeMethod(RecordControl::instance(), "onUpdateTimer"));
}

// Sets what the engine will report as recorded so far. Nothing happens in the controller until the
// next tick reads it, so call this before tick().
void setProgress(int seconds, qint64 bytes)
{
    RecordResultInfo info;
    info.seconds = seconds;
    info.bytes = bytes;
    FakeEngine::instance().setRecordResult(info);
}

// A folder whose path is exactly nLength characters long, below base, made
// of levels the file system takes.
QString folderOfLength(const QString &strBase, int nLength)
{
    QString strPath = strBase;
    // Counts the characters still to add, slashes included. If the base is already as long as
    // asked or longer, the loop is skipped and the base comes back unchanged.
    int nLeft = nLength - strBase.size();
    while (nLeft > 0) {
        // A chunk is one slash plus up to 200 letters, which stays below the usual limit of 255
        // bytes for one folder name.
        int nChunk = qMin(nLeft, 201);
        // A remainder of 1 would leave room for a slash without a name. With 202 characters left,
        // the chunk shrinks from 201 to 200, and the last level becomes "/d" with exactly 2.
        if (nLeft - nChunk == 1)
            --nChunk;
        strPath += "/" + QString(nChunk - 1, QChar('d'));
        nLeft -= nChunk;
    }
    QDir().mkpath(strPath);
    return strPath;
}

// Links, as someone who may write the folder could plant them, under the
// names that files made in the next seconds would take ("%1" is the time
// stamp), each leading to a file of the user's that does not exist yet.
QStringList plantLinks(const QString &strFolder, const QString &strPattern, const QString &strVictims)
{
    QStringList lstVictims;
    const QDateTime now = QDateTime::currentDateTime();
    // Six stamps, from now to five seconds ahead, keep the test valid if the clock moves on before
    // the controller picks its name.
    for (int n = 0; n < 6; ++n) {
        const QString strVictim = strVictims + QString("/victim-%1").arg(n);
        // QFile::link takes the target first and the link's own name second. The target is not
        // created, so the link dangles, and a write through it would bring the victim file into
        // being.
        QFile::link(strVictim, strFolder + "/" + strPattern.arg(now.addSecs(n).toString("yyMMddhhmmss")));
        lstVictims << strVictim;
    }
    return lstVictims;
}

// The path the last recorder was created with.
bool writeFile(const QString &strPath, const QByteArray &bytes)
{
    QFile file(strPath);
    // Comparing the written count with the array's size makes a short write count as a failure.
    // WriteOnly truncates a file that is already there.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Takes the first quoted argument of the last logged call whose name starts with scCreate, so it
// serves video and sound recorders alike. With no such call, value(-1) gives an empty string,
// nothing matches, and the result is empty.
QString createdPath()
{
    const QStringList calls = FakeEngine::instance().callsStartingWith("scCreate");
    const QRegularExpression quoted("\"([^\"]*)\"");
    const QRegularExpressionMatch match = quoted.match(calls.value(calls.size() - 1));
    return match.captured(1);
}
} // namespace

// Drives the one RecordControl instance through prepare, start, tick and stop, and checks the
// outcome in the fake engine's call log, the fixture's host (boxes, events, reports, tray) and the
// history. QObject has to stay the first base class, because moc requires it with multiple
// inheritance.
class tst_RecordControl : public QObject, public RecordTestFixture
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void preparedVideoIsNamedByTheClock();
    void oddAreaIsRecordedEven();
    void gifRecordsNoSound();
    void compatibilityModeRefusesOver4K_data();
    void compatibilityModeRefusesOver4K();
    void autoStopNamesTheFirstFileAsSegmentOne();
    void creationFailureReportsOnceAndRetriesAsWmv();

    void tickTexts_data();
    void tickTexts();
    void tickLimits_data();
    void tickLimits();
    void historyRecordAtTwoSecondsAndAtStop();
    void shortRecordingLeavesNoHistory();
    void secondStopDoesNothing();

    void engineErrorsShowTheirCodeAndStop_data();
    void engineErrorsShowTheirCodeAndStop();
    void failedNextSegmentStopsWithError();
    void segmentSavedUpdatesItsRecord();
    void segmentFailureOpensNoBoxWhileTicking();

    void twoSnapshotsInOneSecond();
    void snapshotDuringSoundOnlyDoesNothing();
    void unpluggedDeviceGivesOneHint();

    void takenRecordingNamesArePassedOver();
    void takenSnapshotNamesArePassedOver();
    void tooLongRecordingPathsAreRefused_data();
    void tooLongRecordingPathsAreRefused();
    void tooLongSnapshotPathsAreRefused_data();
    void tooLongSnapshotPathsAreRefused();
    void killedAtASegmentSwitch_data();
    void killedAtASegmentSwitch();
    void snapshotIntoUnwritableFolder_data();
    void snapshotIntoUnwritableFolder();
    void longSegmentPathsAreListedWhole();
    void recordingEndedInItsFirstSeconds_data();
    void recordingEndedInItsFirstSeconds();

    void testSeriesRunsAndCanBeStopped();

    void keystrokePlaceReachesTheEngine_data();
    void keystrokePlaceReachesTheEngine();
    void clickSoundsReachTheEngineBeforeEachRecording_data();
    void clickSoundsReachTheEngineBeforeEachRecording();

private:
    void prepareAndStart(const VideoOption &setup = screenSetup());
};

// Qt Test runs this before each test function and again before each data row. The segment settings
// live in a singleton, so releasing it keeps one test's auto-stop setting from renaming the files
// of the next.
void tst_RecordControl::init()
{
    startRecordTest();
    SegmentRecordManage::release();
}

void tst_RecordControl::cleanup()
{
    endRecordTest();
    // Whatever the test did, the engine objects it created must be gone once the fixture has
    // ended, so a leaked recorder shows up in the test that leaked it.
    QCOMPARE(FakeEngine::instance().liveObjects(), 0);
}

// Leaves the controller recording with both sound sources on. A failed QVERIFY here returns from
// this helper alone; the calling test is marked as failed but still runs on.
void tst_RecordControl::prepareAndStart(const VideoOption &setup)
{
    QVERIFY(RecordControl::instance()->initVideoRecord(nullptr, "Video", setup, bothSources()));
    RecordControl::instance()->onStartRecord(true);
    QVERIFY(RecordControl::instance()->isRecording());
}

void tst_RecordControl::preparedVideoIsNamedByTheClock()
{
    // The clock is read before and after preparing, and either stamp is accepted, because the
    // second may change in between.
    const QString before = QDateTime::currentDateTime().toString("yyMMddhhmmss");
    QVERIFY(RecordControl::instance()->initVideoRecord(nullptr, "Video", screenSetup(), bothSources()));
    const QString after = QDateTime::currentDateTime().toString("yyMMddhhmmss");
    const QString path = createdPath();
    const QString name = QFileInfo(path).fileName();
    QCOMPARE(QFileInfo(path).absolutePath(), m_pHost->m_strVideo);
    QVERIFY2(name == "Video_" + before + ".mp4" || name == "Video_" + after + ".mp4", qPrintable(name));
    QVERIFY(RecordControl::instance()->hasVideoRecorder());
    // Preparing creates the recorder and names the file but must not start it; starting is the
    // separate onStartRecord step.
    QVERIFY(!RecordControl::instance()->isStarted());
    QVERIFY(m_pHost->events.contains("start_recorder"));
    QVERIFY(m_pHost->events.contains("record_source:Screen"));
}

void tst_RecordControl::keystrokePlaceReachesTheEngine_data()
{
    QTest::addColumn<int>("position"); // the Preferences list's value
    QTest::addColumn<int>("vertical");
    QTest::addColumn<int>("horizontal");

    // The rows fit a numbering that runs down each column: position / 3 gives the column and
    // position % 3 the row, each less 1 for the engine. For 5: 5 / 3 - 1 = 0 is horizontal middle
    // and 5 % 3 - 1 = 1 is the bottom.
    QTest::newRow("Top-left") << 0 << -1 << -1;
    QTest::newRow("Bottom-left") << 2 << 1 << -1;
    QTest::newRow("Bottom-middle") << 5 << 1 << 0;
    QTest::newRow("Top-right") << 6 << -1 << 1;
    QTest::newRow("Middle-right") << 7 << 0 << 1;
}

// The place picked in Preferences is where the engine is told to show the
// keystrokes.
void tst_RecordControl::keystrokePlaceReachesTheEngine()
{
    QFETCH(int, position);
    QFETCH(int, vertical);
    QFETCH(int, horizontal);
    ParameterInfo *pInfo = ParameterInfo::instance();
    pInfo->setKeystrokeOptions(true, false, true, 1, position);
    QVERIFY(RecordControl::instance()->initVideoRecord(nullptr, "Video", screenSetup(), bothSources()));
    // The settings are put back before the comparisons, because a failing QCOMPARE returns at once
    // and would leave the changed place to later tests. The engine calls are already logged by
    // now.
    pInfo->setKeystrokeOptions(false, false, true, 1, 2);
    // value(0) yields an empty string when the call was not made, so a missing call fails as a
    // plain mismatch and not as an index out of range.
    QCOMPARE(FakeEngine::instance().callsStartingWith("scSetKeystrokeVerticalPosition").value(0),
        QString("scSetKeystrokeVerticalPosition(%1)").arg(vertical));
    QCOMPARE(FakeEngine::instance().callsStartingWith("scSetKeystrokeHorizontalPosition").value(0),
        QString("scSetKeystrokeHorizontalPosition(%1)").arg(horizontal));
    QCOMPARE(FakeEngine::instance().callsStartingWith("scShowKeystrokes").value(0), QString("scShowKeystrokes(true)"));
}

void tst_RecordControl::clickSoundsReachTheEngineBeforeEachRecording_data()
{
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::addColumn<QString>("leftCall");
    QTest::addColumn<QString>("rightCall");

    QTest::newRow("on") << true << "/snd/Ding.wav"
                        << "/snd/Pop.wav"
                        << "scSetLeftClickSound(\"/snd/Ding.wav\")"
                        << "scSetRightClickSound(\"/snd/Pop.wav\")";
    // An empty path must reach the engine as null and not as an empty string, while the other
    // button keeps its sound.
    QTest::newRow("on, no right sound") << true << "/snd/Ding.wav"
                                        << ""
                                        << "scSetLeftClickSound(\"/snd/Ding.wav\")"
                                        << "scSetRightClickSound(null)";
    // Switching the feature off has to clear both sounds in the engine although the two paths stay
    // stored.
    QTest::newRow("off") << false << "/snd/Ding.wav"
                         << "/snd/Pop.wav"
                         << "scSetLeftClickSound(null)"
                         << "scSetRightClickSound(null)";
    // The path is 301 characters long. A cut path would name a different file, so the controller
    // must pass null for this button and still set the other one.
    QTest::newRow("a path too long for the engine is not cut")
        << true << "/" + QString(300, 'a') << "/snd/Pop.wav"
        << "scSetLeftClickSound(null)"
        << "scSetRightClickSound(\"/snd/Pop.wav\")";
}

// The click sounds stored from an earlier session reach the engine before
// the recording is created, not only when Preferences are saved.
void tst_RecordControl::clickSoundsReachTheEngineBeforeEachRecording()
{
    QFETCH(bool, on);
    QFETCH(QString, left);
    QFETCH(QString, right);
    QFETCH(QString, leftCall);
    QFETCH(QString, rightCall);
    ParameterInfo *pInfo = ParameterInfo::instance();
    pInfo->setClickSound(on);
    pInfo->setLeftClickSound(left);
    pInfo->setRightClickSound(right);
    QVERIFY(RecordControl::instance()->initVideoRecord(nullptr, "Video", screenSetup(), bothSources()));
    pInfo->setClickSound(false);
    const QStringList calls = FakeEngine::instance().calls();
    // indexOf with a regular expression needs the whole entry to match, so the trailing ".*" has
    // to cover the call's arguments.
    const int created = calls.indexOf(QRegularExpression("^scCreateVideoRecorder.*"));
    // -1 would mean that no recorder was created and 0 that nothing was logged before it; in both
    // cases there would be no sound calls to look at.
    QVERIFY(created > 0);
    const QStringList sounds = calls.mid(0, created).filter("ClickSound");
    // The last two sound calls before the creation are the ones in force when recording begins, so
    // earlier ones do not matter. The comparison also fixes their order, left before right.
    QCOMPARE(sounds.mid(sounds.size() - 2), QStringList({leftCall, rightCall}));
}

void tst_RecordControl::oddAreaIsRecordedEven()
{
    // Both sides are odd and must be rounded down, 1281 to 1280 and 721 to 720. Rounding up would
    // reach beyond the chosen area.
    QVERIFY(RecordControl::instance()->initVideoRecord(nullptr, "Video", screenSetup(1281, 721), bothSources()));
    const QString call = FakeEngine::instance().callsStartingWith("scCreateVideoRecorder").value(0);
    QVERIFY2(call.contains("(0,0,1280,720)"), qPrintable(call));
    // Preparing alone must not fill in the finished file's record; after a stop the same getter
    // returns the recorded path.
    QCOMPARE(RecordControl::instance()->getHistoryFileInfo().filePath, QString());
}

void tst_RecordControl::gifRecordsNoSound()
{
    QVERIFY(RecordControl::instance()->initVideoRecord(
        nullptr, "Video", screenSetup(640, 480, VideoCodec_Gif), bothSources()));
    // Both sources are on in the options, but GIF carries no sound, so the controller must not
    // even ask whether a sound device is active.
    QVERIFY(FakeEngine::instance().callCount("scCheckAudioCaptureDeviceActive") == 0);
    // The audio block is logged after the video block: its third and fourth
    // fields are the two sources.
    const QString call = FakeEngine::instance().callsStartingWith("scCreateVideoRecorder").value(0);
    QVERIFY2(!call.contains("{0, 0, 1, 1") && !call.contains("1,1,"), qPrintable(call));
}

void tst_RecordControl::compatibilityModeRefusesOver4K_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("3840 x 2160") << 3840 << true;
    // The smallest even width above the limit; an odd one such as 3841 would mix this check with
    // the rounding to even sizes.
    QTest::newRow("3842 x 2160") << 3842 << false;
}

void tst_RecordControl::compatibilityModeRefusesOver4K()
{
    QFETCH(int, width);
    QFETCH(bool, accepted);
    // A result of 0 puts the engine in compatibility mode, where the size limit applies.
    FakeEngine::instance().setResult("scIsHighPerformanceMode", 0);
    QCOMPARE(RecordControl::instance()->initVideoRecord(nullptr, "Video", screenSetup(width, 2160), bothSources()),
        accepted);
    // A refusal shows exactly one box, and an accepted size shows none.
    QCOMPARE(m_pHost->boxes.size(), accepted ? 0 : 1);
    if (!accepted)
        QVERIFY(m_pHost->boxes[0].text.contains("3840x2160"));
}

void tst_RecordControl::autoStopNamesTheFirstFileAsSegmentOne()
{
    SegmentSetting setting;
    setting.UseAutoStop = true;
    SegmentRecordManage::instance()->setSegmentSetting(setting);
    QVERIFY(RecordControl::instance()->initVideoRecord(nullptr, "Video", screenSetup(), bothSources()));
    // With auto-stop on, the recording is a series from the outset, so the first file already
    // carries a number. Without it, the first file has a plain name and "_Segment(1)" goes to the
    // second one.
    QVERIFY2(createdPath().endsWith("_Segment(1).mp4"), qPrintable(createdPath()));
    QCOMPARE(RecordControl::instance()->getCurrentPath(), createdPath());
}

void tst_RecordControl::creationFailureReportsOnceAndRetriesAsWmv()
{
    FakeEngine::instance().setCreatorFails("scCreateVideoRecorder");
    m_pHost->audioClass = 0;
    int attempts = 0;
    // The hook runs when the box is shown, before the controller acts on the answer. Clearing the
    // failure here lets the retry succeed; otherwise it would fail as well and bring up another
    // box.
    m_pHost->onBox = [&attempts] {
        // "Retry" as WMV, which the engine then creates.
        ++attempts;
        FakeEngine::instance().setCreatorFails("scCreateVideoRecorder", false);
    };
    // The answer 4 makes the controller try again as WMV; the answer 2, used further down, ends
    // the attempt without a recorder.
    m_pHost->reportResult = 4;
    QVERIFY(RecordControl::instance()->initVideoRecord(nullptr, "Video", screenSetup(), bothSources()));
    QCOMPARE(attempts, 1);
    QCOMPARE(m_pHost->boxes[0].kind, 6);
    QVERIFY(m_pHost->boxes[0].text.contains("3001"));
    QCOMPARE(m_pHost->reports, QStringList{"None"});
    // The retry also changes the stored video format, so later recordings start out as WMV too.
    QCOMPARE(ParameterInfo::instance()->getVideoFormat(), int(MediaFormat_Wmv));
    QVERIFY2(createdPath().endsWith(".wmv"), qPrintable(createdPath()));
    // Drops the controller so that the second half begins with a fresh instance. The report count
    // is checked again below, so the limit of one report has to outlive the instance.
    RecordControl::release();

    // Later failures send no second report.
    FakeEngine::instance().setCreatorFails("scCreateVideoRecorder");
    m_pHost->onBox = nullptr;
    m_pHost->reportResult = 2;
    QVERIFY(!RecordControl::instance()->initVideoRecord(nullptr, "Video", screenSetup(), bothSources()));
    QCOMPARE(m_pHost->reports.size(), 1);
    QVERIFY(!RecordControl::instance()->hasVideoRecorder());
}

void tst_RecordControl::tickTexts_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("size");
    // 3601 s is 1 hour, 0 minutes and 1 second, and 1,572,864 / 1,048,576 = 1.5 gives "1.50 MB".
    QTest::newRow("3601 s") << 3601 << qint64(1572864) << "01:00:01" << "1.50 MB/100.00 GB";
    QTest::newRow("start") << 0 << qint64(0) << "00:00:00" << "0.00 KB/100.00 GB";
}

void tst_RecordControl::tickTexts()
{
    QFETCH(int, seconds);
    QFETCH(qint64, bytes);
    QFETCH(QString, time);
    QFETCH(QString, size);
    prepareAndStart();
    QSignalSpy info(RecordControl::instance(), &RecordControl::sigUpdateInfo);
    QSignalSpy check(RecordControl::instance(), &RecordControl::sigCheckStop);
    setProgress(seconds, bytes);
    tick();
    QCOMPARE(info.size(), 1);
    QCOMPARE(info[0][0].toString(), time);
    QCOMPARE(info[0][1].toString(), size);
    QCOMPARE(check[0][0].toLongLong(), qlonglong(seconds));
    // sigCheckStop carries whole megabytes: 1,572,864 bytes arrive as 1, although the text shown
    // to the user says 1.50 MB.
    QCOMPARE(check[0][1].toLongLong(), qlonglong(bytes / 1048576));
    // The recording has to be stopped before the test returns, since cleanup() counts the engine
    // objects still alive.
    RecordControl::instance()->onStopRecord(true, true);
}

void tst_RecordControl::tickLimits_data()
{
    QTest::addColumn<int>("codec");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<bool>("freeKnown");
    QTest::addColumn<quint64>("free");
    QTest::addColumn<bool>("stops");
    QTest::addColumn<QString>("message");
    const quint64 twoGB = 0x80000000ULL;
    // The limit is exclusive: exactly 2,147,483,648 free bytes are enough, and one byte less is
    // too little.
    QTest::newRow("exactly 2 GB free goes on") << 1 << 5 << qint64(1000) << true << twoGB << false << "";
    QTest::newRow("below 2 GB at 5 s stops")
        << 1 << 5 << qint64(1000) << true << twoGB - 1 << true << "insufficient recording buffer space";
    // Same shortage as the row above but one second later: free space is not looked at on every
    // tick, so at 6 s the recording goes on.
    QTest::newRow("below 2 GB at 6 s waits") << 1 << 6 << qint64(1000) << true << twoGB - 1 << false << "";
    // An unknown amount of free space comes with a count of 0. It must not be taken for a full
    // disk, or recording would stop wherever the space cannot be read.
    QTest::newRow("unknown free space never stops") << 1 << 10 << qint64(1000) << false << quint64(0) << false
                                                    << "";
    // 400 * 1,048,576 = 419,430,400, so the limit counts binary megabytes and reaching it exactly
    // is enough to stop. Free space is set to 8 GB so that the disk check cannot be the cause.
    QTest::newRow("GIF at 400 MiB stops") << 6 << 7 << qint64(419430400) << true << twoGB * 4 << true
                                          << "limited to 400 MB";
    QTest::newRow("GIF at 400,000,000 goes on") << 6 << 7 << qint64(400000000) << true << twoGB * 4 << false
                                                << "";
}

void tst_RecordControl::tickLimits()
{
    QFETCH(int, codec);
    QFETCH(int, seconds);
    QFETCH(qint64, bytes);
    QFETCH(bool, freeKnown);
    QFETCH(quint64, free);
    QFETCH(bool, stops);
    QFETCH(QString, message);
    prepareAndStart(screenSetup(640, 480, codec));
    // Set after the start, so that the preparation still sees the fixture's own disk figures and
    // it is the tick that meets the new ones.
    m_disk.known = freeKnown;
    m_disk.bytes = free;
    QSignalSpy completed(RecordControl::instance(), &RecordControl::sigRecCompleted);
    setProgress(seconds, bytes);
    tick();
    QCOMPARE(RecordControl::instance()->isStarted(), !stops);
    QCOMPARE(completed.size(), stops ? 1 : 0);
    // A stop at a limit must end the recording first and open its box afterwards. A box runs its
    // own event loop, and a timer still running would tick again underneath it.
    if (stops) {
        QCOMPARE(m_pHost->boxes.size(), 1);
        QVERIFY2(m_pHost->boxes[0].text.contains(message), qPrintable(m_pHost->boxes[0].text));
        QVERIFY2(!m_pHost->boxes[0].tickRunning, "a box opened while the tick still ran");
    } else {
        QVERIFY(m_pHost->boxes.isEmpty());
        RecordControl::instance()->onStopRecord(true, true);
    }
}

void tst_RecordControl::historyRecordAtTwoSecondsAndAtStop()
{
    prepareAndStart();
    const QString path = RecordControl::instance()->getCurrentPath();
    // The history takes a recording from 2 s on: at 1 s it is not listed, and the tick at 2 s adds
    // it with its duration in microseconds.
    setProgress(1, 1000);
    tick();
    QVERIFY(!HistoryFileUtils::contains(path));
    setProgress(2, 2 * 1048576);
    tick();
    QVERIFY(HistoryFileUtils::contains(path));
    QCOMPARE(HistoryFileUtils::find(path).duration, QString("2000000"));
    QCOMPARE(HistoryFileUtils::find(path).type, 1);
    // A second tick at the same 2 s must find the existing record and not add another.
    tick();
    QCOMPARE(HistoryFileUtils::loadAll().size(), 1);

    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // 3 MB plus 10 bytes shows that the recorded size is cut to whole megabytes, "3MB".
    file.write(QByteArray(3 * 1048576 + 10, 'x'));
    file.close();
    // The last tick said 2 s and the finished file says 3 s. The final record must take the file's
    // length, 3,000,000, over the one from the tick.
    FakeEngine::instance().setMediaDuration(3);
    QSignalSpy completed(RecordControl::instance(), &RecordControl::sigRecCompleted);
    RecordControl::instance()->onStopRecord(false, true);
    QCOMPARE(completed.size(), 1);
    const HistoryFileUtils::HistoryFileInfo record = HistoryFileUtils::find(path);
    QCOMPARE(record.duration, QString("3000000"));
    QCOMPARE(record.size, QString("3MB"));
    QCOMPARE(record.resolution, QString("1280*720"));
    QCOMPARE(record.origin, QString("3"));
    QCOMPARE(RecordControl::instance()->getHistoryFileInfo().filePath, path);
    const QStringList order = FakeEngine::instance().callsStartingWith("CVideoRecorder::");
    const int pause = order.indexOf("CVideoRecorder::Pause()");
    QVERIFY(pause >= 0);
    // The order matters: the result is read while the recorder is paused and still exists, then it
    // is stopped, and it is released last. Asking for the info after Release() would use a dead
    // object.
    QCOMPARE(order.mid(pause, 4),
        QStringList({"CVideoRecorder::Pause()", "CVideoRecorder::GetInfo()", "CVideoRecorder::Stop()",
            "CVideoRecorder::Release()"}));
    QVERIFY(m_pHost->tray.endsWith("stopped"));
}

void tst_RecordControl::shortRecordingLeavesNoHistory()
{
    prepareAndStart();
    setProgress(1, 1000);
    tick();
    // The finished file is 1 s long as well, so neither the tick nor the stop has a reason to list
    // it.
    FakeEngine::instance().setMediaDuration(1);
    RecordControl::instance()->onStopRecord(false, true);
    QVERIFY(HistoryFileUtils::loadAll().isEmpty());
}

void tst_RecordControl::secondStopDoesNothing()
{
    prepareAndStart();
    QSignalSpy completed(RecordControl::instance(), &RecordControl::sigRecCompleted);
    RecordControl::instance()->onStopRecord(false, true);
    // The engine's call count after the first stop is the baseline. A second stop and a late
    // engine error must both find the recorder gone and make no further call, emit no signal and
    // open no box.
    const int calls = FakeEngine::instance().calls().size();
    RecordControl::instance()->onStopRecord(false, true);
    RecordControl::instance()->OnRecorderErr(2);
    QCOMPARE(completed.size(), 1);
    QCOMPARE(FakeEngine::instance().calls().size(), calls);
    QVERIFY(m_pHost->boxes.isEmpty());
}

void tst_RecordControl::engineErrorsShowTheirCodeAndStop_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("shown");
    // Engine errors 0 and 1 share the shown code 2001, so the numbers seen by users do not map one
    // to one to the engine's.
    QTest::newRow("0") << 0 << 5 << "(error code: 2001)";
    QTest::newRow("1") << 1 << 5 << "(error code: 2001)";
    QTest::newRow("2") << 2 << 5 << "(error code: 2002)";
    QTest::newRow("3") << 3 << 5 << "(error code: 2003)";
    // The lost locked window is the exception: it gets another kind of box and a plain explanation
    // with no error code.
    QTest::newRow("4") << 4 << -1 << "locked recording window";
    QTest::newRow("5") << 5 << 5 << "(error code: 2004)";
    QTest::newRow("6") << 6 << 5 << "(error code: 2007)";
}

void tst_RecordControl::engineErrorsShowTheirCodeAndStop()
{
    QFETCH(int, code);
    QFETCH(int, kind);
    QFETCH(QString, shown);
    prepareAndStart();
    QSignalSpy failed(RecordControl::instance(), &RecordControl::sigErrorOccur);
    // The fake keeps the callback objects it was given at creation, so the error takes the real
    // path: engine thread, adapter, queued signal, controller.
    CRecoderCallback *callback = FakeEngine::instance().callbacks().recoder;
    FakeEngine::fireOnThread([callback, code] { callback->OnError(code); });
    // wait() runs the event loop, without which the queued error would not reach the controller.
    // It returns as soon as sigErrorOccur is emitted, or fails after 2 s.
    QVERIFY(failed.wait(2000));
    QCOMPARE(m_pHost->boxes.size(), 1);
    QCOMPARE(m_pHost->boxes[0].kind, kind);
    QVERIFY2(m_pHost->boxes[0].text.contains(shown), qPrintable(m_pHost->boxes[0].text));
    QVERIFY(!m_pHost->boxes[0].tickRunning);
    QVERIFY(!RecordControl::instance()->isStarted());
    // By the time the error is shown the recorder must already be released and the tick stopped,
    // so nothing touches the failed engine object while the box is open.
    QVERIFY(!RecordControl::instance()->hasVideoRecorder());
    QVERIFY(m_pHost->events.contains("failed_recording:" + RecordRules::engineErrorLabel(code)));
    QCOMPARE(m_pHost->reports.size(), 1);
}

void tst_RecordControl::failedNextSegmentStopsWithError()
{
    prepareAndStart();
    FakeEngine::instance().setResult("CVideoRecorder::NextSegment", 0x80004005);
    QSignalSpy failed(RecordControl::instance(), &RecordControl::sigErrorOccur);
    // The switch is asked for on this thread and fails in the engine's return value, not through a
    // callback, so the signal has come by the time the call returns and no waiting is needed.
    RecordControl::instance()->EncNextSegment();
    QCOMPARE(failed.size(), 1);
    QVERIFY(!RecordControl::instance()->isStarted());
    QVERIFY(m_pHost->events.contains("failed_Seg_recorder"));
}

void tst_RecordControl::segmentSavedUpdatesItsRecord()
{
    prepareAndStart();
    const QString first = RecordControl::instance()->getCurrentPath();
    // 3 s is past the listing limit, so this tick puts the first file into the history. The
    // segment report further down then has a record to update.
    setProgress(3, 1048576 * 2);
    tick();
    QSignalSpy started(RecordControl::instance(), &RecordControl::sigStarted);
    RecordControl::instance()->EncNextSegment();
    QCOMPARE(started.size(), 1);
    // The first file was named without a number, since auto-stop is off; counting begins with the
    // file after the first switch.
    QVERIFY(RecordControl::instance()->getCurrentPath().endsWith("_Segment(1).mp4"));
    FakeEngine::instance().setMediaDuration(90);
    NextSegmentInfo info;
    toEngineString(first, info.fileName);
    info.fileSize = 5 * 1048576;
    info.duration = 90;
    CNextSegmentCallback *callback = FakeEngine::instance().callbacks().nextSegment;
    FakeEngine::fireOnThread([callback, &info] { callback->OnPreSegmentCompleted(&info); });
    // The report crosses threads, so the record changes once the event loop has run. 90 s replaces
    // the 3 s known at the tick, and 5 * 1,048,576 bytes become "5MB".
    QTRY_COMPARE(HistoryFileUtils::find(first).duration, QString("90000000"));
    QCOMPARE(HistoryFileUtils::find(first).size, QString("5MB"));
    // A finished segment updates the history but must not disturb the segment now being recorded.
    QVERIFY(RecordControl::instance()->isRecording());
    RecordControl::instance()->onStopRecord(true, true);
}

void tst_RecordControl::segmentFailureOpensNoBoxWhileTicking()
{
    prepareAndStart();
    RecordControl::instance()->EncNextSegment();
    QSignalSpy failed(RecordControl::instance(), &RecordControl::sigErrorOccur);
    NextSegmentInfo info;
    // A nonzero error code means the finished segment could not be saved. The controller then
    // stops with code 2005, and the tick has to be off before the box opens.
    info.errorCode = 1;
    CNextSegmentCallback *callback = FakeEngine::instance().callbacks().nextSegment;
    FakeEngine::fireOnThread([callback, &info] { callback->OnPreSegmentCompleted(&info); });
    QVERIFY(failed.wait(2000));
    QCOMPARE(m_pHost->boxes.size(), 1);
    QVERIFY(m_pHost->boxes[0].text.contains("2005"));
    QVERIFY(!m_pHost->boxes[0].tickRunning);
}

void tst_RecordControl::twoSnapshotsInOneSecond()
{
    prepareAndStart();
    // Tells the fake to really write the picture file, so that the controller finds a file where
    // it asked for one.
    FakeEngine::instance().setResult("CVideoRecorder::Snapshot.write", 1);
    QSignalSpy done(RecordControl::instance(), &RecordControl::sigSnapCompleted);
    // Twelve in a row all land within a few seconds at most; none overwrites another.
    for (int i = 0; i < 12; ++i)
        RecordControl::instance()->onSnapshot();
    QCOMPARE(done.size(), 12);
    QSet<QString> paths;
    for (const QList<QVariant> &args : done)
        paths << args[0].toString();
    // The set drops duplicates, so twelve entries out of twelve signals prove that no path was
    // used twice.
    QCOMPARE(paths.size(), 12);
    const QString first = done[0][0].toString();
    const QString second = done[1][0].toString();
    const QRegularExpression name("^Snapshot_(\\d{12})(\\(\\d+\\))?\\.png$");
    const QRegularExpressionMatch firstName = name.match(QFileInfo(first).fileName());
    const QRegularExpressionMatch secondName = name.match(QFileInfo(second).fileName());
    QVERIFY2(firstName.hasMatch() && secondName.hasMatch(), qPrintable(first + " " + second));
    QVERIFY(firstName.captured(2).isEmpty());
    // The number is required just when both pictures fall in the same second. If the clock moved
    // on between them, the second has a fresh stamp and needs none.
    if (firstName.captured(1) == secondName.captured(1))
        QCOMPARE(secondName.captured(2), QString("(1)"));
    QVERIFY(HistoryFileUtils::contains(first));
    QVERIFY(HistoryFileUtils::contains(second));
    // Snapshots are listed as type 0, while recordings have type 1.
    QCOMPARE(HistoryFileUtils::find(first).type, 0);
    RecordControl::instance()->onStopRecord(true, true);
}

void tst_RecordControl::snapshotDuringSoundOnlyDoesNothing()
{
    // A sound recording has no picture to take, so the request must end without a signal even
    // though a recording is running.
    QVERIFY(RecordControl::instance()->initAudioRecord("Audio", bothSources()));
    RecordControl::instance()->onStartRecord(false);
    QSignalSpy done(RecordControl::instance(), &RecordControl::sigSnapCompleted);
    RecordControl::instance()->onSnapshot();
    QCOMPARE(done.size(), 0);
    QVERIFY(createdPath().endsWith(".mp3"));
    RecordControl::instance()->onStopRecord(true, true);
}

void tst_RecordControl::unpluggedDeviceGivesOneHint()
{
    prepareAndStart();
    QSignalSpy meter(RecordControl::instance(), &RecordControl::sigAudioMeter);
    CRecoderCallback *callback = FakeEngine::instance().callbacks().recoder;
    FakeEngine::fireOnThread([callback] {
        callback->OnAudioDisconnected(AudioDevice_SystemSound);
        callback->OnAudioDisconnected(AudioDevice_Microphone);
    });
    // Each lost device sends its own meter signal, false for system sound and true for the
    // microphone, in the order the engine reported them.
    QTRY_COMPARE(meter.size(), 2);
    QCOMPARE(meter[0][0].toBool(), false);
    QCOMPARE(meter[1][0].toBool(), true);
    auto hints = [] {
        int visible = 0;
        // Counts the visible hint windows among the top-level widgets, so a hidden hint that has
        // not been deleted yet is not counted.
        for (QWidget *widget : QApplication::topLevelWidgets())
            visible += qobject_cast<TopMostHintDlg *>(widget) && widget->isVisible() ? 1 : 0;
        return visible;
    };
    // Two devices are gone but the user sees one hint, and the recording goes on without them.
    QCOMPARE(hints(), 1);
    QVERIFY(RecordControl::instance()->isRecording());
    // One of the two devices coming back is enough to take the hint away, though the microphone is
    // still missing.
    FakeEngine::fireOnThread([callback] { callback->OnAudioReconnected(AudioDevice_SystemSound); });
    QTRY_COMPARE(hints(), 0);
    QVERIFY(m_pHost->events.contains("audio_disconnected"));
    QVERIFY(m_pHost->events.contains("audio_reconnected"));
    RecordControl::instance()->onStopRecord(true, true);
}

void tst_RecordControl::testSeriesRunsAndCanBeStopped()
{
    ParameterInfo::instance()->setVideoStream(true);
    RecordControl::instance()->startTestSeries(0);
    QVERIFY(RecordControl::instance()->isTestSeriesActive());
    QVERIFY2(QFileInfo(createdPath()).fileName().startsWith("T20fps1q_"), qPrintable(createdPath()));
    // The series starts its run by a scheduled call and not inside startTestSeries, so the event
    // loop has to run before recording is seen.
    QTRY_VERIFY(RecordControl::instance()->isRecording());
    // A test run counts as recording but not as started, so code that must tell it from a user's
    // recording can use the two states together.
    QVERIFY(!RecordControl::instance()->isStarted());

    // Past 300 s the run is closed and the next one prepared.
    // The first tick reads 301 s, the next one closes the run.
    setProgress(301, 1048576);
    tick();
    tick();
    QVERIFY2(QFileInfo(createdPath()).fileName().startsWith("T24fps1q_"), qPrintable(createdPath()));
    // The closed run must be listed once; the run just prepared has recorded nothing and is not
    // listed.
    QCOMPARE(HistoryFileUtils::loadAll().size(), 1);

    QSignalSpy completed(RecordControl::instance(), &RecordControl::sigRecCompleted);
    // Stopping ends the whole series and not just the current run: the prepared recorder goes too,
    // and no further run follows.
    RecordControl::instance()->onStopRecord(false, true);
    QCOMPARE(completed.size(), 1);
    QVERIFY(!RecordControl::instance()->isTestSeriesActive());
    QVERIFY(!RecordControl::instance()->isRecording());
    QVERIFY(!RecordControl::instance()->hasVideoRecorder());
    // The start that the last run scheduled finds the series ended.
    RecordControl::instance()->fastStart();
    QVERIFY(!RecordControl::instance()->isRecording());
}

// A link planted under the coming name is passed over: the recording takes
// the next free name and the link's target is never created.
void tst_RecordControl::takenRecordingNamesArePassedOver()
{
    // The targets lie in a folder of their own, so a file appearing there can have come from
    // nothing but writing through a link.
    QTemporaryDir victims;
    const QStringList lstVictims = plantLinks(m_pHost->m_strVideo, "Video_%1.mp4", victims.path());
    QVERIFY(RecordControl::instance()->initVideoRecord(nullptr, "Video", screenSetup(), bothSources()));
    const QString path = createdPath();
    QVERIFY2(QRegularExpression("^Video_\\d{12}\\(1\\)\\.mp4$").match(QFileInfo(path).fileName()).hasMatch(),
        qPrintable(path));
    // The chosen name must be a new one and not one of the links. Together with the check that no
    // victim exists, this shows that the links were passed over and not followed.
    QVERIFY(!QFileInfo(path).isSymLink());
    for (const QString &victim : lstVictims)
        QVERIFY(!QFileInfo::exists(victim));
}

void tst_RecordControl::takenSnapshotNamesArePassedOver()
{
    prepareAndStart();
    QTemporaryDir victims;
    const QStringList lstVictims = plantLinks(m_pHost->m_strShots, "Snapshot_%1.png", victims.path());
    FakeEngine::instance().setResult("CVideoRecorder::Snapshot.write", 1);
    QSignalSpy done(RecordControl::instance(), &RecordControl::sigSnapCompleted);
    RecordControl::instance()->onSnapshot();
    QCOMPARE(done.size(), 1);
    const QString path = done[0][0].toString();
    QVERIFY2(path.endsWith("(1).png"), qPrintable(path));
    // The fake really writes the picture here, so the test can see that a regular file was made
    // under the numbered name while the link's target stays absent.
    QVERIFY(QFileInfo(path).isFile() && !QFileInfo(path).isSymLink());
    QVERIFY(HistoryFileUtils::contains(path));
    for (const QString &victim : lstVictims)
        QVERIFY(!QFileInfo::exists(victim));
    RecordControl::instance()->onStopRecord(true, true);
}

// The engine takes 1,023 characters of a recording's path: a longer one is
// refused with the creation failure's code before anything is created.
void tst_RecordControl::tooLongRecordingPathsAreRefused_data()
{
    QTest::addColumn<QString>("kind"); // "video", "sound", "segments"
    QTest::addColumn<int>("length"); // of the path the engine would be given
    QTest::addColumn<bool>("accepted");
    QTest::newRow("video, 1023 characters") << "video" << 1023 << true;
    QTest::newRow("video, 1024 characters") << "video" << 1024 << false;
    QTest::newRow("video, 1500 characters") << "video" << 1500 << false;
    QTest::newRow("sound, 1023 characters") << "sound" << 1023 << true;
    QTest::newRow("sound, 1024 characters") << "sound" << 1024 << false;
    QTest::newRow("first segment, 1023 characters") << "segments" << 1023 << true;
    QTest::newRow("first segment, 1024 characters") << "segments" << 1024 << false;
}

void tst_RecordControl::tooLongRecordingPathsAreRefused()
{
    QFETCH(QString, kind);
    QFETCH(int, length);
    QFETCH(bool, accepted);
    if (kind == "segments") {
        SegmentSetting setting;
        setting.UseAutoStop = true;
        SegmentRecordManage::instance()->setSegmentSetting(setting);
    }
    // "/Video_yyMMddhhmmss.mp4", "/Audio_yyMMddhhmmss.mp3", and "_Segment(1)".
    const int nName = 23 + (kind == "segments" ? 11 : 0);
    m_pHost->m_strVideo = folderOfLength(m_pHost->m_dir.path(), length - nName);
    const bool bCreated = kind == "sound"
        ? RecordControl::instance()->initAudioRecord("Audio", bothSources())
        : RecordControl::instance()->initVideoRecord(nullptr, "Video", screenSetup(), bothSources());
    QCOMPARE(bCreated, accepted);
    if (accepted) {
        QCOMPARE(createdPath().size(), length);
        QVERIFY(m_pHost->boxes.isEmpty());
        return;
    }
    // The refusal has to come before the engine is asked, so not even a failed creation may be
    // logged.
    QVERIFY(FakeEngine::instance().callsStartingWith("scCreate").isEmpty());
    QCOMPARE(m_pHost->boxes.size(), 1);
    QCOMPARE(m_pHost->boxes[0].kind, 5);
    QVERIFY(m_pHost->boxes[0].text.contains("3001"));
    QVERIFY(m_pHost->boxes[0].text.contains("1023"));
    QVERIFY(!RecordControl::instance()->hasVideoRecorder());
    QVERIFY(HistoryFileUtils::loadAll().isEmpty());
    // QDir::System makes the listing include dangling links and other special entries too, so the
    // folder is proved empty of anything left under the refused name.
    QCOMPARE(QDir(m_pHost->m_strVideo).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
        QStringList());
}

// A snapshot's path reaches the engine in 260 characters: a longer one is
// refused (cut, two snapshots became one file without an extension).
void tst_RecordControl::tooLongSnapshotPathsAreRefused_data()
{
    QTest::addColumn<int>("length"); // of the first snapshot's path
    QTest::addColumn<int>("accepted"); // of two in the same second (the second adds "(1)")
    // 260 characters include the terminating zero, so 259 can be used. The second name adds the
    // three characters of "(1)": 256 + 3 = 259 still fits, whereas 259 + 3 = 262 does not.
    QTest::newRow("256 characters") << 256 << 2;
    QTest::newRow("259 characters") << 259 << 1;
    QTest::newRow("260 characters") << 260 << 0;
    QTest::newRow("300 characters") << 300 << 0;
}

void tst_RecordControl::tooLongSnapshotPathsAreRefused()
{
    QFETCH(int, length);
    QFETCH(int, accepted);
    prepareAndStart();
    // "/Snapshot_yyMMddhhmmss.png"; both snapshots are taken in one second.
    const QString stamp = QDateTime::currentDateTime().toString("yyMMddhhmmss");
    // Waits for a new second to begin, so that both snapshots get the same stamp and the second
    // one needs "(1)". Started late in a second, they could get different stamps and equal
    // lengths.
    QTRY_VERIFY(QDateTime::currentDateTime().toString("yyMMddhhmmss") != stamp);
    // "/Snapshot_" is 10 characters, the stamp 12 and ".png" 4, 26 in all, so the folder takes the
    // rest of the wanted length.
    m_pHost->m_strShots = folderOfLength(m_pHost->m_dir.path(), length - 26);
    FakeEngine::instance().setResult("CVideoRecorder::Snapshot.write", 1);
    QSignalSpy done(RecordControl::instance(), &RecordControl::sigSnapCompleted);
    for (int i = 0; i < 2; ++i)
        RecordControl::instance()->onSnapshot();
    // The engine's call count, the signals, the files and the history records must all agree: a
    // refused snapshot reaches none of them and opens one box instead.
    QCOMPARE(FakeEngine::instance().callsStartingWith("CVideoRecorder::Snapshot").size(), accepted);
    QCOMPARE(done.size(), accepted);
    QCOMPARE(QDir(m_pHost->m_strShots).entryList(QDir::Files).size(), accepted);
    QCOMPARE(HistoryFileUtils::loadAll().size(), accepted);
    if (accepted > 0)
        QCOMPARE(done[0][0].toString().size(), length);
    QCOMPARE(m_pHost->boxes.size(), 2 - accepted);
    for (const RecordTestHost::Box &box : m_pHost->boxes) {
        QCOMPARE(box.kind, -1);
        QVERIFY(box.text.contains("259"));
    }
    RecordControl::instance()->onStopRecord(true, true);
}

// The program ended (SIGTERM) right at a segment switch, before the engine
// reported the finished segment: that one is listed with the length its
// file has (never the 2 s it had when first listed), and the new one is
// kept and listed when it holds a picture, removed at the next start when
// it holds none.
void tst_RecordControl::killedAtASegmentSwitch_data()
{
    QTest::addColumn<bool>("lastHasPicture");
    QTest::newRow("last segment with a picture") << true;
    QTest::newRow("last segment without") << false;
}

void tst_RecordControl::killedAtASegmentSwitch()
{
    QFETCH(bool, lastHasPicture);
    prepareAndStart();
    const QString first = RecordControl::instance()->getCurrentPath();
    // 3 << 20 is 3 MB, the size expected later in the corrected record; the tick reports 4096
    // bytes, so the two sources can be told apart.
    QVERIFY(writeFile(first, QByteArray(3 << 20, 'v')));
    setProgress(2, 4096);
    tick();
    QCOMPARE(HistoryFileUtils::find(first).duration, QString("2000000"));
    RecordControl::instance()->EncNextSegment();
    const QString last = RecordControl::instance()->getCurrentPath();
    QVERIFY(last != first);
    QVERIFY(writeFile(last, QByteArray(1 << 20, 'w')));
    // Durations are set for each path. The 5 s differ from the 2 s in the history, so a corrected
    // record can come from nothing but the file. 0 for the last segment means it holds no picture.
    FakeEngine::instance().setMediaDuration(first, 5);
    FakeEngine::instance().setMediaDuration(last, lastHasPicture ? 1 : 0);
    // The program ends here; the next one starts.
    RecordControl::release();
    RecordControl::removeUnfinishedRecording();
    QCOMPARE(HistoryFileUtils::find(first).duration, QString("5000000"));
    QCOMPARE(HistoryFileUtils::find(first).size, QString("3MB"));
    QCOMPARE(QFileInfo::exists(last), lastHasPicture);
    // File and record must go together: the last segment is either kept and listed, or removed and
    // absent from the history.
    QCOMPARE(HistoryFileUtils::contains(last), lastHasPicture);
    if (lastHasPicture)
        QCOMPARE(HistoryFileUtils::find(last).duration, QString("1000000"));
    // A later start changes nothing.
    RecordControl::removeUnfinishedRecording();
    QCOMPARE(QFileInfo::exists(last), lastHasPicture);
}

// A snapshot that cannot be written during a recording is not lost
// silently: the user is told, and nothing is listed.
void tst_RecordControl::snapshotIntoUnwritableFolder_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("read-only folder") << "read-only";
    QTest::newRow("a file in its place") << "file";
}

void tst_RecordControl::snapshotIntoUnwritableFolder()
{
    QFETCH(QString, kind);
    prepareAndStart();
    const QString strShots = m_pHost->m_dir.filePath("shots-" + kind);
    // File permissions do not hold back an administrator, so that case needs another way to lock
    // the folder, the immutable flag.
    const bool bRoot = ::geteuid() == 0;
    if (kind == "file") {
        QFile file(strShots);
        // Opening creates an empty file where the folder should be; it closes at the end of this
        // block and stays on disk, so the snapshot path cannot be made below it.
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else {
        QVERIFY(QDir().mkpath(strShots));
        // An administrator writes anywhere: the folder is then made immutable.
        const bool bLocked = bRoot ? QProcess::execute("chattr", {"+i", strShots}) == 0
                                   : QFile::setPermissions(strShots, QFile::ReadOwner | QFile::ExeOwner);
        // Not every file system supports the immutable flag, and chattr may be absent. The row is
        // then skipped, since the snapshot would succeed and prove nothing.
        if (!bLocked)
            QSKIP("a folder cannot be made unwritable here");
    }
    m_pHost->m_strShots = strShots;
    FakeEngine::instance().setResult("CVideoRecorder::Snapshot.write", 1);
    QSignalSpy done(RecordControl::instance(), &RecordControl::sigSnapCompleted);
    RecordControl::instance()->onSnapshot();
    // The flag is removed before the checks, because a failing check returns at once and an
    // immutable folder could not be deleted with the temporary directory.
    if (kind != "file" && bRoot)
        QProcess::execute("chattr", {"-i", strShots});
    QCOMPARE(done.size(), 0);
    QCOMPARE(HistoryFileUtils::loadAll().size(), 0);
    QCOMPARE(m_pHost->boxes.size(), 1);
    QVERIFY2(m_pHost->boxes.first().text.contains("cannot be written"), qPrintable(m_pHost->boxes.first().text));
    // The message must name the folder, so the user knows which place to change.
    QVERIFY(m_pHost->boxes.first().text.contains(strShots));
    RecordControl::instance()->onStopRecord(true, true);
}

// A segment's name comes back from the engine in 260 characters: a longer
// path arrives cut, and the history still lists the whole one (never a cut
// name that no file has), with the length the engine counted.
void tst_RecordControl::longSegmentPathsAreListedWhole()
{
    // A folder of 400 characters plus 23 for the name gives 423: short enough to record, but too
    // long for the name field of the segment report.
    m_pHost->m_strVideo = folderOfLength(m_pHost->m_dir.path(), 400);
    prepareAndStart();
    const QString first = RecordControl::instance()->getCurrentPath();
    QCOMPARE(first.size(), 423);
    setProgress(3, 1048576 * 2);
    tick();
    RecordControl::instance()->EncNextSegment();
    QVERIFY(RecordControl::instance()->getCurrentPath().endsWith("_Segment(1).mp4"));
    NextSegmentInfo info;
    toEngineString(first, info.fileName);
    // Makes sure the case is real: the report holds 259 of the 423 characters, so the controller
    // cannot look up the record by the engine's name and has to use the path it knows itself.
    QCOMPARE(fromEngineString(info.fileName).size(), 259);
    info.fileSize = 5 * 1048576;
    info.duration = 90;
    CNextSegmentCallback *callback = FakeEngine::instance().callbacks().nextSegment;
    FakeEngine::fireOnThread([callback, &info] { callback->OnPreSegmentCompleted(&info); });
    QTRY_COMPARE(HistoryFileUtils::find(first).duration, QString("90000000"));
    // A record added under the cut name would be 259 characters long, so this finds a stray second
    // record beside the right one.
    for (const HistoryFileUtils::HistoryFileInfo &record : HistoryFileUtils::loadAll())
        QVERIFY2(record.filePath.size() > 259, qPrintable(record.filePath));
    RecordControl::instance()->onStopRecord(true, true);
}

// The program ended (killed) before the history listed the recording, in its
// first two seconds: its file holds no playable picture and nothing lists
// it, so the next start removes it. Once listed, or stopped in order, the
// file stays.
void tst_RecordControl::recordingEndedInItsFirstSeconds_data()
{
    QTest::addColumn<int>("seconds"); // reached before the end
    QTest::addColumn<bool>("stoppedInOrder");
    QTest::addColumn<bool>("kept");
    // The limit is the 2 s at which a recording enters the history. The third row shows that a
    // short recording stopped in order keeps its file although it is not listed.
    QTest::newRow("killed after 1 s: removed") << 1 << false << false;
    QTest::newRow("killed after 2 s: listed, kept") << 2 << false << true;
    QTest::newRow("stopped after 1 s: kept") << 1 << true << true;
}

void tst_RecordControl::recordingEndedInItsFirstSeconds()
{
    QFETCH(int, seconds);
    QFETCH(bool, stoppedInOrder);
    QFETCH(bool, kept);
    prepareAndStart();
    const QString path = createdPath();
    {
        // What the engine writes first: the file's header.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The fake engine does not create the recording's file here, so the test puts one in place
        // for the next start to find or remove.
        file.write(QByteArray(1262, 'h'));
    }
    setProgress(seconds, 1262);
    tick();
    // An orderly stop has to withdraw the mark that a recording is unfinished, or the next start
    // would delete a file the user meant to keep.
    if (stoppedInOrder)
        RecordControl::instance()->onStopRecord(true, true);
    // The program ends here; the next one starts.
    RecordControl::release();
    RecordControl::removeUnfinishedRecording();
    QCOMPARE(QFileInfo::exists(path), kept);
    // Being listed depends on the time reached and not on the file being kept: the recording
    // stopped after 1 s stays on disk without a record.
    QCOMPARE(HistoryFileUtils::contains(path), seconds >= 2);
    // A later start does not touch it again.
    RecordControl::removeUnfinishedRecording();
    QCOMPARE(QFileInfo::exists(path), kept);
}

// QTEST_MAIN sets up the application object that the hint windows, timers and queued signals need.
// The moc output follows because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(tst_RecordControl)
#include "tst_RecordControl.moc"
