// Screen recordings through the engine's recorder objects, checked by
// decoding what they wrote.

#include "MovingContent.h"
#include "RecordingFixture.h"

#include "MediaProbe.h"
#include "support/TimeBounds.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>

using namespace recording;

// The folder, the moving window and the tone are made once and serve all the tests, while the spy
// that receives the engine's callbacks is new for each one. Most tests create a recorder, run it
// for a set time, end it through stop() or by releasing it, and then probe or decode the file. The
// recorder is a local of its test, so it is gone before init() replaces the spy it was given.
class tst_VideoRecorder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void recordsPictureAndSound();
    void creationLeavesTheSlowSetUpToTheBackground();
    void pauseIsNotCounted();
    void segmentsAddUpToTheWhole();
    void stopThenReleaseKeepsTheEnd();
    void stopAfterPauseIsQuick_data();
    void stopAfterPauseIsQuick();
    void lengthOfAFinishedFileIsKnownWithoutReadingIt();
    void releaseWithoutStopFinishesTheFile();
    void snapshotWritesTheArea_data();
    void snapshotWritesTheArea();
    void audioMeterReportsTheSystemSound();
    void followsAWindowAndReportsItsState();
    void constantFrameRateFillsGaps_data();
    void constantFrameRateFillsGaps();
    void refusesWhatCannotBeRecorded_data();
    void refusesWhatCannotBeRecorded();

private:
    EngineObjectPtr<CVideoRecorder> create(
        const QString &file, const VideoOption &video, const AudioOption &audio);
    // Pause, GetInfo, Stop, wait for OnQuitRecorder, Release: the
    // controller's stopping order.
    RecordResultInfo stop(EngineObjectPtr<CVideoRecorder> &recorder);

    QTemporaryDir m_dir;
    std::unique_ptr<MovingContent> m_pContent;
    std::unique_ptr<Tone> m_pTone;
    std::unique_ptr<RecorderSpy> m_pSpy;
};

void tst_VideoRecorder::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The window covers the top left 640 x 480 of the screen, so the small areas the tests record
    // from 0, 0 lie wholly inside it and have something moving in them.
    m_pContent = showMovingContent(QRect(0, 0, 640, 480));
    m_pTone = std::make_unique<Tone>(m_dir.path(), 60);
}

void tst_VideoRecorder::cleanupTestCase()
{
    m_pTone.reset();
    m_pContent.reset();
}

void tst_VideoRecorder::init()
{
    // Fresh counters for each test: checks such as nQuit == 1 or an empty error list would
    // otherwise see the callbacks of earlier tests.
    m_pSpy = std::make_unique<RecorderSpy>();
}

EngineObjectPtr<CVideoRecorder> tst_VideoRecorder::create(
    const QString &file, const VideoOption &video, const AudioOption &audio)
{
    // The engine gets a plain pointer to the spy, which therefore has to outlive the recorder. The
    // format is fixed to MP4 here; the test of refused formats calls the engine's function
    // directly.
    return scCreateVideoRecorder(
        m_pSpy.get(), 0, MediaFormat_Mp4, path(file).get(), video, audio, withCursor(), 0, false);
}

RecordResultInfo tst_VideoRecorder::stop(EngineObjectPtr<CVideoRecorder> &recorder)
{
    RecordResultInfo info;
    // Pausing first holds the counters still, so the length read by GetInfo is the one the file
    // should end up with.
    recorder->Pause();
    recorder->GetInfo(&info);
    recorder->Stop();
    // A timeout is not reported from here; the recorder is released all the same, and tests that
    // care compare nQuit afterwards.
    waitUntil([this] { return m_pSpy->nQuit > 0; }, 20000);
    recorder.reset();
    return info;
}

void tst_VideoRecorder::recordsPictureAndSound()
{
    // 641 x 481: the engine records the even size below.
    const QString file = m_dir.filePath("three.mp4");
    auto recorder = create(file, screenArea(0, 0, 641, 481), sound(true, false));
    QVERIFY(recorder);
    QCOMPARE(startRecording(recorder), 0);
    runFor(3000);
    const RecordResultInfo info = stop(recorder);
    QCOMPARE(m_pSpy->nQuit.load(), 1);
    QVERIFY(m_pSpy->errors().isEmpty());
    QCOMPARE(info.seconds, 3);
    QVERIFY(info.bytes > 0);

    const MediaProbeResult probe = MediaProbe::probe(file);
    QVERIFY2(probe.ok, qPrintable(probe.error));
    QVERIFY(probe.formatName.contains("mp4"));
    // The file's length is compared as a fraction with some slack, whereas GetInfo and
    // scGetMediaFileInfo give whole seconds, so 3.1 s still counts as 3 there.
    QVERIFY2(
        qAbs(probe.durationSeconds() - 3.0) <= 0.2, qPrintable(QString::number(probe.durationSeconds())));
    const MediaStreamInfo *video = probe.first("video");
    QVERIFY(video);
    QCOMPARE(video->codec, QString("h264"));
    QCOMPARE(video->width, 640);
    QCOMPARE(video->height, 480);
    QVERIFY(probe.first("audio"));
    QCOMPARE(probe.first("audio")->codec, QString("aac"));

    const Decoded d = decode(file);
    QVERIFY(d.ok);
    // 90 slots; a starved machine may drop some (they are counted, not
    // repeated), never add any.
    QVERIFY2(d.videoFrames >= 45 && d.videoFrames <= 92, qPrintable(QString::number(d.videoFrames)));
    // Both streams have to begin together, within 50 ms, or the sound would be off against the
    // picture for the whole file.
    QVERIFY2(qAbs(d.audioStart - d.videoStart) <= 0.05,
        qPrintable(QString("audio %1 video %2").arg(d.audioStart).arg(d.videoStart)));
    // The sound lasts as long as the picture, within a frame (the sound
    // encoder's last frame may run a little over).
    QVERIFY2(qAbs(d.audioEnd - d.videoEnd) <= 1.0 / 30 + 0.022,
        qPrintable(QString("audio ends at %1, video at %2").arg(d.audioEnd).arg(d.videoEnd)));
    QVERIFY2(d.audioPeak > 0.05, qPrintable(QString::number(d.audioPeak))); // the tone, not silence
    QCOMPARE(scGetMediaFileInfo(path(file, kScNameLen).get(), nullptr), std::int64_t(3));
}

void tst_VideoRecorder::creationLeavesTheSlowSetUpToTheBackground()
{
    // A full-HD recording with sound: the encoder, the screen buffers and
    // the sound stream are made ready after the creator has returned.
    const QString file = m_dir.filePath("quick.mp4");
    QElapsedTimer timer;
    timer.start();
    auto recorder = create(file, screenArea(0, 0, 1920, 1080), sound(true, false));
    // Read before anything else is done, in microseconds: 2500 is printed as 2.5 ms below. The
    // check on Start gets the same figure.
    const qint64 nCreateUs = timer.nsecsElapsed() / 1000;
    QVERIFY(recorder);
    qInfo("scCreateVideoRecorder: %.1f ms", nCreateUs / 1000.0);
    // Start, right after, does not wait for the rest of the set-up either:
    // the set-up starts the recording when it is done, and its length counts
    // from there.
    VERIFY_START_LEAVES_SET_UP_TO_BACKGROUND(recorder, nCreateUs);
    runFor(2000);
    const RecordResultInfo info = stop(recorder);
    // The two seconds run from the real start, so a slow set-up must not shorten or lengthen the
    // count.
    QCOMPARE(info.seconds, 2);
    QVERIFY(m_pSpy->errors().isEmpty());
    const Decoded d = decode(file);
    // Only asks that both streams hold something; how many pictures a full-HD recording manages
    // depends on the machine.
    QVERIFY(d.ok && d.videoFrames > 0 && d.audioEnd > 0);
    QCOMPARE(scGetMediaFileInfo(path(file, kScNameLen).get(), nullptr), std::int64_t(2));
}

// Runs one second recording, one second paused and one second recording again: the length has to
// be 2, not 3.
void tst_VideoRecorder::pauseIsNotCounted()
{
    const QString file = m_dir.filePath("paused.mp4");
    auto recorder = create(file, screenArea(0, 0, 320, 240), sound(true, false));
    QVERIFY(recorder);
    startRecording(recorder);
    runFor(1000);
    recorder->Pause();
    RecordResultInfo atPause;
    recorder->GetInfo(&atPause);
    runFor(1000);
    RecordResultInfo later;
    recorder->GetInfo(&later);
    // The same reading before and after a second of pause shows that the count stands still, and
    // the next check that it stands at the right value.
    QCOMPARE(later.seconds, atPause.seconds);
    QCOMPARE(later.seconds, 1);
    recorder->Resume();
    runFor(1000);
    const RecordResultInfo info = stop(recorder);
    QCOMPARE(info.seconds, 2);

    const MediaProbeResult probe = MediaProbe::probe(file);
    QVERIFY2(probe.ok, qPrintable(probe.error));
    QVERIFY2(
        qAbs(probe.durationSeconds() - 2.0) <= 0.2, qPrintable(QString::number(probe.durationSeconds())));
    // The pause leaves no hole: picture and sound both run on.
    const Decoded d = decode(file);
    QVERIFY2(
        qAbs(d.audioEnd - d.videoEnd) <= 0.1, qPrintable(QString("%1 %2").arg(d.audioEnd).arg(d.videoEnd)));
    // Two seconds are 60 slots; 40 leaves room for a loaded machine to drop a third of them.
    QVERIFY2(d.videoFrames >= 40, qPrintable(QString::number(d.videoFrames)));
}

void tst_VideoRecorder::segmentsAddUpToTheWhole()
{
    const QString first = m_dir.filePath("whole.mp4");
    auto recorder = create(first, screenArea(0, 0, 320, 240), sound(true, false));
    QVERIFY(recorder);
    SegmentSpy segments;
    // Holds the files in the order they are recorded. The last entry is the one being written, so
    // after three cuts there are four files.
    QStringList files{first};
    QElapsedTimer clock;
    startRecording(recorder);
    // Started once the recording runs and read right after Pause, so that neither the creation nor
    // the finishing of the last file counts as recorded time.
    clock.start();
    for (int i = 1; i <= 3; ++i) {
        runFor(1000);
        files << m_dir.filePath(QString("whole_Segment(%1).mp4").arg(i));
        // The call names the file to go on with, while the report it leads to is about the file
        // just closed: the first cut passs files[1] and reports files[0].
        QCOMPARE(recorder->NextSegment(&segments, path(files.last()).get()), 0);
        // The counters start again with the new file.
        RecordResultInfo info;
        recorder->GetInfo(&info);
        QCOMPARE(info.seconds, 0);
    }
    runFor(1000);
    recorder->Pause();
    const double whole = clock.elapsed() / 1000.0;
    stop(recorder);

    // Read only after stop(), when the files are finished; a report need not have arrived by the
    // time NextSegment returns.
    const QList<SegmentReport> reports = segments.reports();
    // One report for each cut. The fourth file is ended by Stop and has none, which is why the
    // loop below checks i against reports.size().
    QCOMPARE(reports.size(), 3);
    double sum = 0;
    for (int i = 0; i < files.size(); ++i) {
        const MediaProbeResult probe = MediaProbe::probe(files[i]);
        QVERIFY2(probe.ok, qPrintable(files[i] + ": " + probe.error));
        const Decoded d = decode(files[i]);
        QVERIFY(d.videoFrames > 0);
        QVERIFY2(d.videoStart < 0.001, qPrintable(QString::number(d.videoStart))); // each file starts at 0
        // Uses the times of the decoded pictures rather than the container's length, so that a gap
        // at a cut shows up in the sum.
        sum += d.videoEnd - d.videoStart;
        if (i < reports.size()) {
            QCOMPARE(reports[i].file, files[i]);
            QCOMPARE(reports[i].error, 0);
            // The size reported must be that of the finished file, so it cannot be taken before
            // the file's last bytes are written.
            QCOMPARE(reports[i].size, QFileInfo(files[i]).size());
            QCOMPARE(reports[i].duration, qint64(1));
        }
    }
    // Three cuts, at most one frame each; the wall clock around the calls
    // adds a little.
    QVERIFY2(
        qAbs(sum - whole) <= 3.0 / 30 + 0.06, qPrintable(QString("sum %1 whole %2").arg(sum).arg(whole)));
}

void tst_VideoRecorder::stopThenReleaseKeepsTheEnd()
{
    const QString file = m_dir.filePath("stop-then-release.mp4");
    auto recorder = create(file, screenArea(0, 0, 320, 240), sound(true, false));
    QVERIFY(recorder);
    startRecording(recorder);
    runFor(2000);
    recorder->Stop();
    recorder.reset(); // Release right away, while the file is being finished
    // Compared without waiting: by the time Release returns, the file must be finished and the
    // callback made, exactly once.
    QCOMPARE(m_pSpy->nQuit.load(), 1);
    const MediaProbeResult probe = MediaProbe::probe(file);
    QVERIFY2(probe.ok, qPrintable(probe.error));
    // A Release that broke off the finishing would leave a file that cannot be read or one that
    // lacks its last part.
    QVERIFY2(
        qAbs(probe.durationSeconds() - 2.0) <= 0.2, qPrintable(QString::number(probe.durationSeconds())));
    QCOMPARE(probe.count("audio"), 1);
}

void tst_VideoRecorder::stopAfterPauseIsQuick_data()
{
    QTest::addColumn<bool>("video");
    QTest::newRow("picture and sound") << true;
    QTest::newRow("sound only") << false;
}

// The controller pauses before it stops. By the stop the sound heard up to
// the pause has long arrived: the stop must not wait for more (it used to
// wait 700 ms for sound that a pause never brings).
void tst_VideoRecorder::stopAfterPauseIsQuick()
{
    QFETCH(bool, video);
    // The row's name is part of the file name, so the two rows write to different files, such as
    // "paused-stop-sound only.mp3".
    const QString file = m_dir.filePath(QString("paused-stop-%1.%2").arg(QTest::currentDataTag()).arg(video ? "mp4" : "mp3"));
    // Only one of the two is filled, depending on the row; the other stays empty throughout.
    EngineObjectPtr<CVideoRecorder> videoRecorder;
    EngineObjectPtr<CAudioRecorder> soundRecorder;
    if (video)
        videoRecorder = create(file, screenArea(0, 0, 320, 240), sound(true, false));
    else
        soundRecorder = scCreateAudioRecorder(m_pSpy.get(), MediaFormat_Mp3, path(file).get(), sound(true, false));
    QVERIFY(videoRecorder || soundRecorder);
    QCOMPARE(video ? startRecording(videoRecorder) : startRecording(soundRecorder), 0);
    runFor(3000);
    video ? videoRecorder->Pause() : soundRecorder->Pause();
    // Gives sound that was still on its way at the pause time to arrive, so that what is timed
    // below is the stop alone.
    runFor(200);
    QElapsedTimer timer;
    timer.start();
    if (video) {
        videoRecorder->Stop();
        // A picture recording is timed until its quit callback, a sound recording until Release
        // returns: for each, the moment its file is done.
        QVERIFY(waitUntil([this] { return m_pSpy->nQuit > 0; }, 20000));
    } else {
        soundRecorder.reset(); // a sound recording ends in Release
    }
    const qint64 nMs = timer.elapsed();
    // After the time is read, so that releasing the picture recorder is not part of the
    // measurement.
    videoRecorder.reset();
    qInfo("stop after a pause: %lld ms", static_cast<long long>(nMs));
    // Well below the 700 ms of the former wait, so that wait coming back would fail here even if
    // the rest of the stop took no time.
    VERIFY_TIME_BOUND(nMs < 450, qPrintable(QString("%1 ms").arg(nMs)));
    QVERIFY(m_pSpy->errors().isEmpty());
    // The sound still reaches the pause.
    const Decoded d = decode(file);
    QVERIFY(d.ok);
    // Three seconds were recorded before the pause. The lower limit catches a quick stop that cuts
    // off the last sound, the upper one a pause recorded as sound.
    QVERIFY2(d.audioEnd >= 2.9 && d.audioEnd <= 3.5, qPrintable(QString::number(d.audioEnd)));
    QVERIFY2(d.audioPeak > 0.05, qPrintable(QString::number(d.audioPeak)));
}

// The program asks for the length of each file as it ends: the engine
// knows it from writing the file and does not open a long recording again.
// A file changed since is read again.
void tst_VideoRecorder::lengthOfAFinishedFileIsKnownWithoutReadingIt()
{
    const QString file = m_dir.filePath("known-length.m4a");
    auto recorder = scCreateAudioRecorder(m_pSpy.get(), MediaFormat_M4a, path(file).get(), sound(true, false));
    QVERIFY(recorder);
    QCOMPARE(startRecording(recorder), 0);
    runFor(2000);
    recorder->Pause();
    recorder.reset();
    // The first question comes after a normal end, with the file as the engine left it.
    QCOMPARE(scGetMediaFileInfo(path(file, kScNameLen).get(), nullptr), std::int64_t(2));

    // The start of the file spoilt where nothing looks (the modification
    // time put back): read again, the file would give no length.
    const QByteArray name = QFile::encodeName(file);
    // Taken before the file is touched, since both of its times are put back from here.
    struct stat before;
    QCOMPARE(::stat(name.constData(), &before), 0);
    {
        // ReadWrite keeps the contents, where WriteOnly would empty the file. The write replaces
        // the first 64 bytes, so the size stays as it was. The block closes the file, and so
        // writes it out, before the times are restored; a later write would move the modification
        // time again.
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.write(QByteArray(64, '\0'));
    }
    // The order is fixed by utimensat: access time first, then modification time.
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    QCOMPARE(::utimensat(AT_FDCWD, name.constData(), times, 0), 0);
    // Size and modification time are the same as before, so the remembered length still has to be
    // given, although the file's start is now zeros.
    QCOMPARE(scGetMediaFileInfo(path(file, kScNameLen).get(), nullptr), std::int64_t(2));

    // Changed in the open: read again.
    {
        QFile f(file);
        // Adds four bytes, which changes both size and modification time, and the times are not
        // put back.
        QVERIFY(f.open(QIODevice::Append));
        f.write("more");
    }
    // 0 is the proof that the file was really read: its start is spoilt, so no length can be
    // found, while a remembered one would still be 2.
    QCOMPARE(scGetMediaFileInfo(path(file, kScNameLen).get(), nullptr), std::int64_t(0));
}

void tst_VideoRecorder::releaseWithoutStopFinishesTheFile()
{
    const QString file = m_dir.filePath("released.mp4");
    auto recorder = create(file, screenArea(0, 0, 320, 240), sound(false, false));
    QVERIFY(recorder);
    startRecording(recorder);
    runFor(1000);
    recorder.reset();
    // Without Stop there is no quit callback, although the file is completed just the same.
    QCOMPARE(m_pSpy->nQuit.load(), 0);
    const MediaProbeResult probe = MediaProbe::probe(file);
    QVERIFY2(probe.ok, qPrintable(probe.error));
    QCOMPARE(probe.count("audio"), 0);
    // One second is 30 slots; half of them is enough to show that the recording was kept.
    QVERIFY(decode(file).videoFrames >= 15);

    // Released before it ever started: no file at all.
    const QString never = m_dir.filePath("never.mp4");
    auto unused = create(never, screenArea(0, 0, 320, 240), sound(false, false));
    QVERIFY(unused);
    unused.reset();
    // The recorder was created but not started, so creation alone must not leave an empty file
    // behind.
    QVERIFY(!QFileInfo::exists(never));
}

void tst_VideoRecorder::snapshotWritesTheArea_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("codec");
    QTest::newRow("png") << int(ImageFormat_Png) << "png"
                         << "png";
    // The format and the codec differ in name here: libav calls the coding of a JPEG picture
    // mjpeg.
    QTest::newRow("jpg") << int(ImageFormat_Jpg) << "jpg"
                         << "mjpeg";
    QTest::newRow("bmp") << int(ImageFormat_Bmp) << "bmp"
                         << "bmp";
    QTest::newRow("gif") << int(ImageFormat_Gif) << "gif"
                         << "gif";
    QTest::newRow("tiff") << int(ImageFormat_Tiff) << "tiff"
                          << "tiff";
}

void tst_VideoRecorder::snapshotWritesTheArea()
{
    QFETCH(int, format);
    QFETCH(QString, suffix);
    QFETCH(QString, codec);
    // The area is given by its edges, left, top, right and bottom: 330 - 10 = 320 wide and 260 -
    // 20 = 240 high, the size the picture must have. Starting away from 0, 0 tells edges from
    // sizes.
    auto recorder = create(
        m_dir.filePath("snap_" + suffix + ".mp4"), screenArea(10, 20, 330, 260), sound(false, false));
    QVERIFY(recorder);
    startRecording(recorder);
    runFor(300);
    const QString picture = m_dir.filePath("Snapshot." + suffix);
    QCOMPARE(recorder->Snapshot(format, path(picture, kScFilePathLen).get()), 0);
    recorder.reset();
    const MediaProbeResult probe = MediaProbe::probe(picture);
    QVERIFY2(probe.ok, qPrintable(probe.error));
    // A still picture is probed like a film: it shows up as a video stream.
    const MediaStreamInfo *image = probe.first("video");
    QVERIFY(image);
    QCOMPARE(image->codec, codec);
    QCOMPARE(image->width, 320);
    QCOMPARE(image->height, 240);
}

// The recording is not started at all: the meter has to work on a recorder that has only been
// created.
void tst_VideoRecorder::audioMeterReportsTheSystemSound()
{
    auto recorder = create(m_dir.filePath("meter.mp4"), screenArea(0, 0, 320, 240), sound(true, false));
    QVERIFY(recorder);
    recorder->StartAudioMeter();
    // Waits for several reports, not just one, so that the level has had time to show the tone.
    QVERIFY(waitUntil([this] { return m_pSpy->nMeterSystem >= 5; }, 3000));
    QVERIFY2(m_pSpy->fMaxSystemLevel > 0.05f, qPrintable(QString::number(m_pSpy->fMaxSystemLevel)));
    recorder->StopAudioMeter();
    // Reports already on their way when the meter was stopped may still arrive; the count is taken
    // after them and must then stay the same for half a second.
    runFor(300);
    const int count = m_pSpy->nMeterSystem;
    runFor(500);
    QCOMPARE(m_pSpy->nMeterSystem.load(), count);
}

void tst_VideoRecorder::followsAWindowAndReportsItsState()
{
    auto window = std::make_unique<MovingContent>();
    window->setWindowTitle("recorded window");
    window->setGeometry(700, 100, 320, 240);
    window->show();
    // The window has to be on the screen before the engine is asked to record it.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    runFor(300);

    // The zero area is only a starting point: the source, the window and its rectangle are filled
    // in below.
    VideoOption video = screenArea(0, 0, 0, 0);
    video.source = CaptureSource_Window;
    video.window = window->winId();
    // Edges again, matching the geometry set above: 700 + 320 = 1020 and 100 + 240 = 340.
    video.windowRect = ScRect{700, 100, 1020, 340};
    const QString file = m_dir.filePath("window.mp4");
    auto recorder = create(file, video, sound(false, false));
    QVERIFY(recorder);
    startRecording(recorder);
    runFor(500);
    // Moved but not resized, so the picture must keep its 320 x 240 to the end.
    window->move(900, 300);
    runFor(500);
    window->showMinimized();
    // Waits for exactly one report, so a state reported twice in a row would fail here too.
    QVERIFY(waitUntil([this] { return m_pSpy->nMinimized == 1; }, 3000));
    window->showNormal();
    QVERIFY(waitUntil([this] { return m_pSpy->nRestored == 1; }, 3000));
    runFor(300);
    window.reset(); // closes and destroys the window
    // The loss of the window arrives as an error through the spy; it does not end the recording by
    // itself, which is left to stop() below.
    QVERIFY(waitUntil([this] { return m_pSpy->errors().contains(RecorderError_WindowLost); }, 3000));
    // After the error the usual stopping order still works.
    stop(recorder);
    // The error must neither suppress the quit callback nor add a second one.
    QCOMPARE(m_pSpy->nQuit.load(), 1);
    const MediaProbeResult probe = MediaProbe::probe(file);
    QVERIFY2(probe.ok, qPrintable(probe.error));
    QCOMPARE(probe.first("video")->width, 320);
    QCOMPARE(probe.first("video")->height, 240);
}

void tst_VideoRecorder::constantFrameRateFillsGaps_data()
{
    QTest::addColumn<bool>("cfr");
    QTest::newRow("variable") << false;
    QTest::newRow("constant") << true;
}

void tst_VideoRecorder::constantFrameRateFillsGaps()
{
    // A minimised window gives no pictures for a while.
    QFETCH(bool, cfr);
    auto window = std::make_unique<MovingContent>();
    window->setGeometry(700, 100, 320, 240);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    runFor(300);
    VideoOption video = screenArea(0, 0, 0, 0);
    video.source = CaptureSource_Window;
    video.window = window->winId();
    video.windowRect = ScRect{700, 100, 1020, 340};
    video.cfr = cfr ? 1 : 0;
    // The flag becomes 0 or 1 in the name, so each row has its own file.
    const QString file = m_dir.filePath(QString("gap_%1.mp4").arg(cfr));
    auto recorder = create(file, video, sound(false, false));
    QVERIFY(recorder);
    startRecording(recorder);
    // Minimised only once pictures reach the file: on a loaded machine the
    // frame clock's first wake-up can come a second late, and a window
    // minimised before its first picture leaves no gap to see.
    RecordResultInfo info;
    recorder->GetInfo(&info);
    // Growth is measured from here and not from zero, since the file may already hold some bytes
    // before the first picture.
    const std::int64_t nAtStart = info.bytes;
    QVERIFY(waitUntil([&] { return recorder->GetInfo(&info) == 0 && info.bytes > nAtStart; }, 10000));
    runFor(300);
    window->showMinimized();
    QVERIFY(waitUntil([this] { return m_pSpy->nMinimized == 1; }, 3000));
    // 800 ms are 24 slots at 30 a second, the gap the two modes must treat differently.
    runFor(800);
    window->showNormal();
    QVERIFY(waitUntil([this] { return m_pSpy->nRestored == 1; }, 3000));
    runFor(600);
    stop(recorder);
    const Decoded d = decode(file);
    // The slots the pictures span, rounded to the nearest: 1.7 s gives 51.5, cut to 51.
    const int nSlots = int((d.videoEnd - d.videoStart) * 30 + 0.5);
    // With 51 slots the constant rate must give at least 50 pictures, the gap filled. The variable
    // rate may give at most 36: of the 24 slots in the gap at least 15 have to be missing, which
    // leaves room for the time minimising and restoring take.
    if (cfr)
        QVERIFY2(d.videoFrames >= nSlots - 1, qPrintable(QString("%1 of %2").arg(d.videoFrames).arg(nSlots)));
    else
        QVERIFY2(
            d.videoFrames <= nSlots - 15, qPrintable(QString("%1 of %2").arg(d.videoFrames).arg(nSlots)));
}

// Each row spoils one thing in a request that would otherwise be fine, MP4 with H.264 and an area
// from 0 to 320, so a refusal can only come from that one thing.
void tst_VideoRecorder::refusesWhatCannotBeRecorded_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("codec");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    QTest::newRow("sound-only format") << int(MediaFormat_Mp3) << int(VideoCodec_H264) << 0 << 320;
    QTest::newRow("codec the format does not take")
        << int(MediaFormat_Mp4) << int(VideoCodec_Wmv) << 0 << 320;
    QTest::newRow("unknown format") << 99 << int(VideoCodec_H264) << 0 << 320;
    // Left and right are equal, so the width is 0.
    QTest::newRow("empty area") << int(MediaFormat_Mp4) << int(VideoCodec_H264) << 100 << 100;
    QTest::newRow("area beyond the screen") << int(MediaFormat_Mp4) << int(VideoCodec_H264) << 0 << 9000;
}

void tst_VideoRecorder::refusesWhatCannotBeRecorded()
{
    QFETCH(int, format);
    QFETCH(int, codec);
    QFETCH(int, left);
    QFETCH(int, right);
    const QString file = m_dir.filePath("refused.mp4");
    // Calls the engine directly, because create() has no way to pass another format.
    auto recorder = scCreateVideoRecorder(m_pSpy.get(), 0, format, path(file).get(),
        screenArea(left, 0, right, 240, codec), sound(false, false), withCursor(), 0, false);
    QVERIFY(!recorder);
    // A refusal must come before the file is made. The rows share one name, so a file left by one
    // of them would also fail those after it.
    QVERIFY(!QFileInfo::exists(file));
}

// The tests show real windows, so they need the full application object and a display.
QTEST_MAIN(tst_VideoRecorder)
#include "tst_VideoRecorder.moc"
