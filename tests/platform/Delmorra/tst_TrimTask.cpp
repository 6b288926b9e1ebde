// The engine's quick trim and thumbnails on real files: what the trimmed
// file holds (probed), the reports the program gets, and what broken or
// missing files make of them.
#include "engine/EngineApi.h"
#include "engine/EngineString.h"

#include "FrameCode.h"
#include "FrameMatch.h"
#include "MediaProbe.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QByteArray>
#include <QFileInfo>
#include <QHash>
#include <QIODevice>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <mutex>

namespace {

// What a task reported, in order, from the engine's threads.
struct TrimReports : CTrimCallback
{
    std::mutex mutex;
    QVector<int> progress;
    QVector<ScHResult> completions;

    void OnProgress(int percent) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        progress << percent;
    }
    void OnComplete(ScHResult hr) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        completions << hr;
    }
    int completionCount()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return completions.size();
    }
};

bool makeClip(const QString &path, const QString &video, const QString &audio)
{
    QStringList args{"-v", "error", "-y"};
    if (!video.isEmpty())
        args << "-f" << "lavfi" << "-i" << video;
    if (!audio.isEmpty())
        args << "-f" << "lavfi" << "-i" << audio;
    if (!video.isEmpty())
        args << "-c:v" << "libx264" << "-preset" << "ultrafast" << "-g" << "25";
    args << path;
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", args);
    return ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0;
}

EngineObjectPtr<CTrimTask> startTrim(TrimReports *reports, const QString &source, const QString &output,
    qint64 start, qint64 end)
{
    const EngineString<kScMediaPathLen> src(source), out(output);
    return scCreateTrimTask(reports, src.data(), out.data(), MediaFormat_Mp4, start, end, false, 2, 0);
}

} // namespace

class TstTrimTask : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void trimsToTheFrame_data();
    void trimsToTheFrame();
    void keepsEveryPictureOfThePart_data();
    void keepsEveryPictureOfThePart();
    void brokenSourcesFailAndLeaveNothing_data();
    void brokenSourcesFailAndLeaveNothing();
    void releasedEarlyReportsInterruptedOnce();
    void takenOutputIsLeftAlone();
    void thumbnails_data();
    void thumbnails();
    void benchmarkAgainstCopy();

private:
    QTemporaryDir m_dir;
    QString m_strClip; // 3 s, 320x240 at 25 fps, a key picture every second, with sound
    QString m_strSound; // 3 s of sound only
    QString m_strCoded; // 4 s, 320x240 at 25 fps, each picture showing its number, B-frames, with sound
    QHash<QString, QString> m_clips; // numbered clips by their row's kind, made when first needed
};

void TstTrimTask::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_strClip = m_dir.filePath("clip.mp4");
    m_strSound = m_dir.filePath("sound.m4a");
    QVERIFY(makeClip(m_strClip, "testsrc2=size=320x240:rate=25:duration=3", "sine=frequency=440:duration=3"));
    QVERIFY(makeClip(m_strSound, QString(), "sine=frequency=440:duration=3"));
    m_strCoded = m_dir.filePath("coded.mp4");
    QVERIFY(framecode::makeClip(m_strCoded, 320, 240, 25, 4));
}

// The new file starts with the picture at the mark and ends with the last
// one before the end mark, wherever the key pictures are.
void TstTrimTask::trimsToTheFrame_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<qint64>("end");
    QTest::addColumn<int>("firstFrame"); // -1: sound only
    QTest::addColumn<int>("lastFrame");
    QTest::newRow("frame 26 to the end") << "coded" << qint64(1040000) << qint64(0) << 26 << 99;
    QTest::newRow("frames 13 to 49") << "coded" << qint64(520000) << qint64(2000000) << 13 << 49;
    QTest::newRow("frames 51 to 87, past a key picture") << "coded" << qint64(2040000) << qint64(3520000) << 51 << 87;
    QTest::newRow("1 s to 2 s of a plain clip") << "clip" << qint64(1000000) << qint64(2000000) << 25 << 49;
    QTest::newRow("sound only, 1.5 s to the end") << "sound" << qint64(1500000) << qint64(0) << -1 << -1;
}

void TstTrimTask::trimsToTheFrame()
{
    QFETCH(QString, source);
    QFETCH(qint64, start);
    QFETCH(qint64, end);
    QFETCH(int, firstFrame);
    QFETCH(int, lastFrame);
    const QString sourcePath = source == "clip" ? m_strClip : source == "coded" ? m_strCoded : m_strSound;
    const QString output = m_dir.filePath(QString("%1_%2_%3.%4").arg(source).arg(start).arg(end)
                                              .arg(QFileInfo(sourcePath).suffix()));
    TrimReports reports;
    EngineObjectPtr<CTrimTask> task = startTrim(&reports, sourcePath, output, start, end);
    QVERIFY(task);
    QTRY_COMPARE_WITH_TIMEOUT(reports.completionCount(), 1, 60000);
    task.reset();
    QCOMPARE(reports.completions, QVector<ScHResult>{0});
    QVERIFY(!reports.progress.isEmpty());
    QCOMPARE(reports.progress.last(), 100);
    QVERIFY(std::is_sorted(reports.progress.begin(), reports.progress.end()));

    const MediaProbeResult in = MediaProbe::probe(sourcePath);
    const MediaProbeResult out = MediaProbe::probe(output, true);
    QVERIFY2(out.ok, qPrintable(out.error));
    const double seconds = ((end > 0 ? end : in.durationUs) - start) / 1e6;
    QVERIFY2(qAbs(out.durationSeconds() - seconds) <= 0.05,
        qPrintable(QString("%1 s, not %2 s").arg(out.durationSeconds()).arg(seconds)));
    QCOMPARE(out.count("video"), firstFrame < 0 ? 0 : 1);
    QCOMPARE(out.count("audio"), 1);
    QCOMPARE(out.first("audio")->codec, in.first("audio")->codec);
    if (firstFrame < 0)
        return;
    QCOMPARE(out.first("video")->codec, in.first("video")->codec);
    QCOMPARE(out.first("video")->width, 320);
    QVERIFY(out.first("video")->firstPtsUs < 40000);
    const QVector<MediaFrame> frames = MediaProbe::videoFrames(output);
    QCOMPARE(frames.size(), lastFrame - firstFrame + 1);
    if (source == "coded") {
        QCOMPARE(framecode::read(frames.first().image), firstFrame);
        QCOMPARE(framecode::read(frames.last().image), lastFrame);
    }
}

// Every picture from the one on screen at the start mark to the last one
// before the end mark, each once and at its own time, in the source's bit
// depth: at steady and uneven rates, in 8 and 10 bits, and where the
// pictures start after the sound (times count from the first picture, as
// the preview shows them).
void TstTrimTask::keepsEveryPictureOfThePart_data()
{
    QTest::addColumn<QString>("codec");
    QTest::addColumn<bool>("uneven");
    QTest::addColumn<bool>("tenBit");
    QTest::addColumn<bool>("late");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<qint64>("end");
    QTest::newRow("steady H.264, marks between pictures")
        << "libx264" << false << false << false << qint64(1010000) << qint64(2990000);
    QTest::newRow("uneven H.264, marks between pictures")
        << "libx264" << true << false << false << qint64(1010000) << qint64(2990000);
    QTest::newRow("uneven H.264, marks on pictures 25 and 75")
        << "libx264" << true << false << false << qint64(1000000) << qint64(3000000);
    QTest::newRow("uneven 10-bit H.265, 1.1 s to the end")
        << "libx265" << true << true << false << qint64(1100000) << qint64(0);
    QTest::newRow("steady 10-bit H.264")
        << "libx264" << false << true << false << qint64(530000) << qint64(2000000);
    QTest::newRow("pictures 80 ms after the sound")
        << "libx264" << false << false << true << qint64(1000000) << qint64(2500000);
}

void TstTrimTask::keepsEveryPictureOfThePart()
{
    QFETCH(QString, codec);
    QFETCH(bool, uneven);
    QFETCH(bool, tenBit);
    QFETCH(bool, late);
    QFETCH(qint64, start);
    QFETCH(qint64, end);
    const QString kind = QString("%1_%2_%3_%4").arg(codec).arg(uneven).arg(tenBit).arg(late);
    if (!m_clips.contains(kind)) {
        framematch::Clip clip;
        clip.strCodec = codec;
        clip.bUneven = uneven;
        clip.bTenBit = tenBit;
        clip.bLatePictures = late;
        QVERIFY(framematch::makeClip(m_dir.filePath(kind + ".mp4"), clip));
        m_clips[kind] = m_dir.filePath(kind + ".mp4");
    }
    const QString source = m_clips[kind];
    const QString output = m_dir.filePath(QString("%1_%2_%3_Slice.mp4").arg(kind).arg(start).arg(end));
    TrimReports reports;
    EngineObjectPtr<CTrimTask> task = startTrim(&reports, source, output, start, end);
    QVERIFY(task);
    QTRY_COMPARE_WITH_TIMEOUT(reports.completionCount(), 1, 60000);
    task.reset();
    QCOMPARE(reports.completions, QVector<ScHResult>{0});

    const QVector<framematch::Picture> expected
        = framematch::cut(framematch::pictures(source, true), start, end);
    const QString differences = framematch::differences(expected, framematch::pictures(output, false), 1000);
    QVERIFY2(differences.isEmpty(), qPrintable(differences));
    const MediaProbeResult in = MediaProbe::probe(source);
    const MediaProbeResult out = MediaProbe::probe(output);
    QCOMPARE(out.first("video")->codec, in.first("video")->codec);
    QCOMPARE(out.first("video")->pixelFormat, in.first("video")->pixelFormat);
    QCOMPARE(out.first("video")->profile, in.first("video")->profile);
}

void TstTrimTask::brokenSourcesFailAndLeaveNothing_data()
{
    QTest::addColumn<QByteArray>("content"); // "missing": no file
    QTest::addColumn<int>("keep"); // bytes of the clip kept, -1 for content
    QTest::newRow("missing") << QByteArray("missing") << -1;
    QTest::newRow("empty") << QByteArray() << -1;
    QTest::newRow("text") << QByteArray("not a media file\n") << -1;
    QTest::newRow("the first 4,000 bytes of a clip") << QByteArray() << 4000;
    QTest::newRow("half of a clip") << QByteArray() << -2;
    // Its sound alone would be no trim of it.
    QTest::newRow("a clip whose pictures cannot be decoded") << QByteArray("corrupt") << -1;
}

void TstTrimTask::brokenSourcesFailAndLeaveNothing()
{
    QFETCH(QByteArray, content);
    QFETCH(int, keep);
    const QString source = m_dir.filePath("broken.mp4");
    const QString output = m_dir.filePath("broken_out.mp4");
    QFile::remove(source);
    if (content == "corrupt") {
        QCOMPARE(QProcess::execute("ffmpeg", {"-v", "quiet", "-i", m_strClip, "-c", "copy", "-bsf:v", "noise=amount=1",
                                                 source}),
            0);
    } else if (content != "missing") {
        QByteArray bytes = content;
        if (keep != -1) {
            QFile clip(m_strClip);
            QVERIFY(clip.open(QIODevice::ReadOnly));
            bytes = clip.readAll();
            bytes.truncate(keep > 0 ? keep : bytes.size() / 2);
        }
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    TrimReports reports;
    EngineObjectPtr<CTrimTask> task = startTrim(&reports, source, output, 1000000, 0);
    QVERIFY(task);
    QTRY_COMPARE_WITH_TIMEOUT(reports.completionCount(), 1, 30000);
    task.reset();
    QCOMPARE(reports.completions.size(), 1);
    if (reports.completions.first() == 0) {
        // A clip cut in half still holds whole seconds to code.
        QCOMPARE(keep, -2);
        QVERIFY(MediaProbe::probe(output).ok);
        QFile::remove(output);
    } else {
        QVERIFY(reports.completions.first() != kHrAbort);
        QVERIFY(!QFile::exists(output));
    }
    // Nor any half-written part beside it.
    QCOMPARE(QDir(m_dir.path()).entryList({".*.part"}, QDir::Files | QDir::Hidden), QStringList());
}

void TstTrimTask::releasedEarlyReportsInterruptedOnce()
{
    const QString output = m_dir.filePath("released.mp4");
    TrimReports reports;
    EngineObjectPtr<CTrimTask> task = startTrim(&reports, m_strClip, output, 1000000, 0);
    QVERIFY(task);
    task.reset();
    // Released before or after the copy ended: exactly one completion,
    // interrupted or done, and an interrupted one leaves no file.
    QCOMPARE(reports.completionCount(), 1);
    if (reports.completions.first() == kHrAbort)
        QVERIFY(!QFile::exists(output));
    else
        QCOMPARE(reports.completions.first(), ScHResult(0));
}

// A file already at the output path (as a planted link might be) is never
// written or removed.
void TstTrimTask::takenOutputIsLeftAlone()
{
    const QString output = m_dir.filePath("taken.mp4");
    QFile taken(output);
    QVERIFY(taken.open(QIODevice::WriteOnly));
    taken.write("mine");
    taken.close();
    TrimReports reports;
    EngineObjectPtr<CTrimTask> task = startTrim(&reports, m_strClip, output, 1000000, 0);
    QTRY_COMPARE_WITH_TIMEOUT(reports.completionCount(), 1, 30000);
    task.reset();
    QVERIFY(reports.completions.first() != 0);
    QVERIFY(taken.open(QIODevice::ReadOnly));
    QCOMPARE(taken.readAll(), QByteArray("mine"));
}

void TstTrimTask::thumbnails_data()
{
    QTest::addColumn<QString>("media");
    QTest::addColumn<bool>("picture");
    QTest::addColumn<QSize>("size");
    QTest::newRow("a video") << "clip" << true << QSize(320, 240);
    // Kept at its size, at a width the scaler's vector code does not fill
    // whole: it used to write past the end of the picture.
    QTest::newRow("a narrow video") << "narrow" << true << QSize(202, 118);
    QTest::newRow("sound only") << "sound" << false << QSize();
    QTest::newRow("missing") << "missing" << false << QSize();
    QTest::newRow("truncated") << "truncated" << false << QSize();
}

void TstTrimTask::thumbnails()
{
    QFETCH(QString, media);
    QFETCH(bool, picture);
    QFETCH(QSize, size);
    QString path = media == "clip" ? m_strClip : media == "sound" ? m_strSound : m_dir.filePath(media + ".mp4");
    if (media == "narrow")
        QVERIFY(makeClip(path, "testsrc2=size=202x118:rate=25:duration=1", QString()));
    if (media == "truncated") {
        QFile clip(m_strClip);
        QVERIFY(clip.open(QIODevice::ReadOnly));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(clip.read(3000));
    }
    const QString png = m_dir.filePath("thumb.png");
    QFile::remove(png);
    const EngineString<kScFilePathLen> mediaText(path), pngText(png);
    const int result = scCreateThumbnail(mediaText.data(), MediaFormat_Mp4, 0, pngText.data());
    QCOMPARE(result >= 0, picture);
    QCOMPARE(QFile::exists(png), picture);
    if (picture) {
        const QImage image(png);
        QCOMPARE(image.size(), size);
        // testsrc2 is colourful: not one flat colour.
        QVERIFY(image.pixel(10, 10) != image.pixel(160, 200));
    }
}

// With TRIM_BENCH_FILE set to a large recording: the time of a trim of
// [1 s, end] beside that of cp of the same file (printed).
void TstTrimTask::benchmarkAgainstCopy()
{
    const QString source = qEnvironmentVariable("TRIM_BENCH_FILE");
    if (source.isEmpty())
        QSKIP("TRIM_BENCH_FILE is not set");
    const QString output = m_dir.filePath("bench_trim." + QFileInfo(source).suffix());
    QElapsedTimer timer;
    timer.start();
    TrimReports reports;
    EngineObjectPtr<CTrimTask> task = startTrim(&reports, source, output, 1000000, 0);
    QTRY_COMPARE_WITH_TIMEOUT(reports.completionCount(), 1, 600000);
    const qint64 nTrimMs = timer.elapsed();
    task.reset();
    QCOMPARE(reports.completions.first(), ScHResult(0));
    QFile::remove(output);
    timer.restart();
    QCOMPARE(QProcess::execute("cp", {source, m_dir.filePath("bench_copy")}), 0);
    const qint64 nCopyMs = timer.elapsed();
    QFile::remove(m_dir.filePath("bench_copy"));
    qInfo("trim of %lld bytes: %lld ms; cp: %lld ms", QFileInfo(source).size(), nTrimMs, nCopyMs);
}

QTEST_GUILESS_MAIN(TstTrimTask)
#include "tst_TrimTask.moc"
