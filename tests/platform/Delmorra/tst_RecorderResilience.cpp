// A recording killed mid-way still plays; a disk that fills ends the
// recording with the write error and leaves a playable file.

#include "MovingContent.h"
#include "RecordingFixture.h"

#include "MediaProbe.h"

#include <QApplication>
#include <QFileInfo>
#include <QTest>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace recording;

namespace {

// The child process: records an MP4 with 1 s key frames until it is killed.
int recordUntilKilled(const QString &file)
{
    RecorderSpy spy;
    scSetKeyFrameInterval(1);
    auto recorder = scCreateVideoRecorder(&spy, 0, MediaFormat_Mp4, path(file).get(),
        screenArea(0, 0, 320, 240), sound(true, false), withCursor(), 0, false);
    if (!recorder || startRecording(recorder) != 0)
        return 1;
    printf("recording\n");
    fflush(stdout);
    runFor(600000);
    return 0;
}

} // namespace

class tst_RecorderResilience : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void killedRecordingStillPlays();
    void fullDiskEndsWithWriteError();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<MovingContent> m_pContent;
};

void tst_RecorderResilience::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_pContent = showMovingContent(QRect(0, 0, 320, 240));
}

void tst_RecorderResilience::cleanupTestCase()
{
    m_pContent.reset();
}

void tst_RecorderResilience::killedRecordingStillPlays()
{
    const QString file = m_dir.filePath("killed.mp4");
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {"--record-until-killed", file});
    QVERIFY(child.waitForStarted(5000));
    QVERIFY(child.waitForReadyRead(10000));
    QVERIFY(child.readAll().contains("recording"));
    QElapsedTimer timer;
    timer.start();
    runFor(4000);
    ::kill(pid_t(child.processId()), SIGKILL);
    QVERIFY(child.waitForFinished(5000));
    const double recorded = timer.elapsed() / 1000.0;

    const MediaProbeResult probe = MediaProbe::probe(file);
    QVERIFY2(probe.ok, qPrintable(probe.error));
    QCOMPARE(probe.first("video")->codec, QString("h264"));
    const Decoded d = decode(file);
    QVERIFY(d.ok);
    qInfo("killed after %.2f s: the file plays to %.2f s", recorded, d.videoEnd);
    // Everything up to the last key-frame interval (1 s) decodes, and the
    // one-second fragments lose at most one more second.
    QVERIFY2(d.videoEnd >= recorded - 2.2, qPrintable(QString("%1 of %2").arg(d.videoEnd).arg(recorded)));
    QVERIFY2(d.videoFrames >= int((recorded - 2.2) * 15), qPrintable(QString::number(d.videoFrames)));
    QVERIFY(d.audioPeak > 0.0 || d.audioEnd > 0);
}

void tst_RecorderResilience::fullDiskEndsWithWriteError()
{
    // A file size limit stands in for a full disk: writes beyond it fail.
    const QString file = m_dir.filePath("full.mp4");
    RecorderSpy spy;
    VideoOption video = screenArea(0, 0, 640, 480);
    video.quality = 6;
    auto recorder = scCreateVideoRecorder(
        &spy, 0, MediaFormat_Mp4, path(file).get(), video, sound(true, false), withCursor(), 0, false);
    QVERIFY(recorder);
    rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old;
    limit.rlim_cur = 250 * 1024;
    setrlimit(RLIMIT_FSIZE, &limit);
    startRecording(recorder);
    const bool bFailed
        = waitUntil([&spy] { return spy.errors().contains(RecorderError_WriteFailed); }, 20000);
    // The controller stops on the error: Pause, GetInfo, Stop, Release.
    RecordResultInfo info;
    recorder->Pause();
    recorder->GetInfo(&info);
    recorder->Stop();
    const bool bQuit = waitUntil([&spy] { return spy.nQuit > 0; }, 20000);
    recorder.reset();
    setrlimit(RLIMIT_FSIZE, &old);
    QVERIFY(bFailed);
    QVERIFY(bQuit);
    QCOMPARE(spy.errors().count(RecorderError_WriteFailed), 1);
    QVERIFY(info.bytes > 0);

    const MediaProbeResult probe = MediaProbe::probe(file);
    QVERIFY2(probe.ok, qPrintable(probe.error));
    const Decoded d = decode(file);
    QVERIFY2(d.videoFrames >= 10, qPrintable(QString::number(d.videoFrames)));
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--record-until-killed")
        return recordUntilKilled(QString::fromLocal8Bit(argv[2]));
    tst_RecorderResilience test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_RecorderResilience.moc"
