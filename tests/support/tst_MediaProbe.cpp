// The probe that tests of recorded output rely on: it must report what the
// file really holds and fail clearly on what is not media.

#include "MediaProbe.h"

#include <QColor>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QByteArray>
#include <QFileInfo>
#include <QIODevice>
#include <QLatin1String>
#include <QObject>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringLiteral>
#include <QVector>

// The tests share one clip with known contents, made once by the ffmpeg program, which must be on
// the path with its libx264 and aac encoders. Tests that need other contents write their own files
// beside it.
class TstMediaProbe : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void reportsContainerStreamsAndDuration();
    void countsPacketsOnRequest();
    void failsOnWhatIsNotMedia_data();
    void failsOnWhatIsNotMedia();
    void decodesPictures();
    void decodesPicturesOfEverySize_data();
    void decodesPicturesOfEverySize();
    void decodesNoPicturesOfWhatIsNotVideo();

private:
    // Removes the directory and all clips in it when the test object is destroyed.
    QTemporaryDir m_dir;
    QString m_strClip;
};

// Runs once before all tests. If a check here fails, Qt Test runs none of them, so they may take
// the clip for granted.
void TstMediaProbe::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_strClip = m_dir.filePath(QStringLiteral("clip.mp4"));
    // Two seconds of 320x240 video at 25 fps with a stereo 48 kHz tone.
    QProcess ffmpeg;
    // Both inputs are generated, so no sample file is needed. The sine source is mono, hence "-ac
    // 2" for the two channels checked later.
    ffmpeg.start(QStringLiteral("ffmpeg"),
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
            QStringLiteral("-i"), QStringLiteral("testsrc2=size=320x240:rate=25:duration=2"),
            QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral("sine=frequency=440:sample_rate=48000:duration=2"), QStringLiteral("-ac"),
            QStringLiteral("2"), QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
            QStringLiteral("ultrafast"), QStringLiteral("-c:a"), QStringLiteral("aac"), m_strClip});
    // Also false when ffmpeg could not be started; the exit code means something only after the
    // process has finished.
    QVERIFY(ffmpeg.waitForFinished(30000));
    QCOMPARE(ffmpeg.exitCode(), 0);
}

void TstMediaProbe::reportsContainerStreamsAndDuration()
{
    const MediaProbeResult r = MediaProbe::probe(m_strClip);
    QVERIFY2(r.ok, qPrintable(r.error));
    QVERIFY(r.formatName.contains(QLatin1String("mp4")));
    // The length is not exactly 2 s: AAC packs 1024 samples to a frame, so 96000 samples need 94
    // frames, about 2.005 s.
    QVERIFY(qAbs(r.durationSeconds() - 2.0) < 0.1);
    QCOMPARE(r.fileSize, QFileInfo(m_strClip).size());
    QCOMPARE(r.count(QStringLiteral("video")), 1);
    QCOMPARE(r.count(QStringLiteral("audio")), 1);
    // first() gives null when there is no such stream. The counts above end the test in that case,
    // before the pointer is used.
    const MediaStreamInfo *video = r.first(QStringLiteral("video"));
    QCOMPARE(video->codec, QStringLiteral("h264"));
    QCOMPARE(video->width, 320);
    QCOMPARE(video->height, 240);
    QVERIFY(qAbs(video->frameRate - 25.0) < 0.01);
    const MediaStreamInfo *audio = r.first(QStringLiteral("audio"));
    QCOMPARE(audio->codec, QStringLiteral("aac"));
    QCOMPARE(audio->sampleRate, 48000);
    QCOMPARE(audio->channels, 2);
    QVERIFY(!r.first(QStringLiteral("subtitle")));
}

// Packet figures are filled in only when the second argument asks for them; otherwise packets
// stays 0, which then means "not counted" and not "empty".
void TstMediaProbe::countsPacketsOnRequest()
{
    const MediaProbeResult quick = MediaProbe::probe(m_strClip);
    QCOMPARE(quick.first(QStringLiteral("video"))->packets, qint64(0));
    const MediaProbeResult r = MediaProbe::probe(m_strClip, true);
    QVERIFY(r.ok);
    const MediaStreamInfo *video = r.first(QStringLiteral("video"));
    // 2 s at 25 fps gives 50 pictures, one to a packet.
    QCOMPARE(video->packets, qint64(50));
    QVERIFY(video->keyFrames >= 1);
    // 49 times 40000 is 1960000 us, so the bound leaves 60000 us of slack.
    QVERIFY(video->lastPtsUs - video->firstPtsUs >= 1900000); // 49 frame intervals of 40 ms
}

// Each row is one run of the test below; content matters only where create is true.
void TstMediaProbe::failsOnWhatIsNotMedia_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("create");
    QTest::newRow("missing file") << QByteArray() << false;
    QTest::newRow("empty file") << QByteArray() << true;
    QTest::newRow("text") << QByteArray("this is not a video\n") << true;
}

void TstMediaProbe::failsOnWhatIsNotMedia()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, create);
    const QString path = m_dir.filePath(QStringLiteral("broken.mp4"));
    // All rows use the same path, so what an earlier row wrote must go first or the missing file
    // would exist.
    QFile::remove(path);
    if (create) {
        // The block closes the file at its end, which flushes the content before the probe reads
        // it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    const MediaProbeResult r = MediaProbe::probe(path);
    QVERIFY(!r.ok);
    QVERIFY(!r.error.isEmpty());
    QVERIFY(r.streams.isEmpty());
}

void TstMediaProbe::decodesPictures()
{
    // One second of a plain colour: every picture decodes to about it.
    const QString clip = m_dir.filePath(QStringLiteral("colour.mp4"));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
            QStringLiteral("-i"), QStringLiteral("color=c=0x3366cc:size=64x48:rate=10:duration=1"),
            QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-pix_fmt"),
            QStringLiteral("yuv420p"), clip});
    QVERIFY(ffmpeg.waitForFinished(30000));
    QCOMPARE(ffmpeg.exitCode(), 0);

    // 1 s at 10 fps gives 10 pictures.
    const QVector<MediaFrame> frames = MediaProbe::videoFrames(clip);
    QCOMPARE(frames.size(), 10);
    // Starts below zero so that a first picture at time 0 passes the strict comparison.
    qint64 last = -1;
    for (const MediaFrame &frame : frames) {
        QCOMPARE(frame.image.size(), QSize(64, 48));
        QVERIFY(frame.ptsUs > last);
        last = frame.ptsUs;
        const QColor c = frame.image.pixelColor(32, 24);
        // Going to YUV and back and the lossy coding shift the colour a little: red 0x33 is 51,
        // and 44 to 58 is accepted.
        QVERIFY2(qAbs(c.red() - 0x33) < 8 && qAbs(c.green() - 0x66) < 8 && qAbs(c.blue() - 0xcc) < 8,
            qPrintable(c.name()));
    }
    // The second argument limits the number of pictures; without it all are decoded, and the sound
    // in the shared clip adds none.
    QCOMPARE(MediaProbe::videoFrames(clip, 3).size(), 3);
    QCOMPARE(MediaProbe::videoFrames(m_strClip).size(), 50);
}

// Phone screens and windows have sizes that are not multiples of 16 or 32
// (a 360 wide picture's rows are 1440 bytes). Every one decodes whole into
// pictures of its own size, from a container and from a bare H.264 stream
// as a phone sends it, and nothing is written outside them.
void TstMediaProbe::decodesPicturesOfEverySize_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("suffix");
    // Four sizes in two forms give eight rows. All sides are even, as yuv420p halves the colour
    // planes both ways. The 202 wide picture has rows of 808 bytes, a multiple of neither 16 nor
    // 32.
    for (const QSize &size : {QSize(360, 640), QSize(640, 360), QSize(202, 118), QSize(1080, 2400)}) {
        for (const QString &suffix : {QStringLiteral("mp4"), QStringLiteral("h264")}) {
            const QByteArray name = QByteArray::number(size.width()) + "x" + QByteArray::number(size.height()) + "."
                + suffix.toLatin1();
            QTest::newRow(name.constData()) << size << suffix;
        }
    }
}

void TstMediaProbe::decodesPicturesOfEverySize()
{
    QFETCH(QSize, size);
    QFETCH(QString, suffix);
    const QString strSize = QString::number(size.width()) + "x" + QString::number(size.height());
    // ffmpeg picks the output format from the suffix: "mp4" gives a container, "h264" the bare
    // stream.
    const QString clip = m_dir.filePath("size-" + strSize + "." + suffix);
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
            QStringLiteral("lavfi"), QStringLiteral("-i"), "color=c=0x3366cc:size=" + strSize + ":rate=10:duration=1",
            QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
            QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), clip});
    QVERIFY(ffmpeg.waitForFinished(30000));
    QCOMPARE(ffmpeg.exitCode(), 0);

    const QVector<MediaFrame> frames = MediaProbe::videoFrames(clip);
    QCOMPARE(frames.size(), 10);
    for (const MediaFrame &frame : frames) {
        QCOMPARE(frame.image.size(), size);
        // The opposite corners show a wrong row length or a cut edge that the middle would hide;
        // for 360x640 they are (0,0) and (359,639).
        for (const QPoint &point : {QPoint(0, 0), QPoint(size.width() - 1, size.height() - 1)}) {
            const QColor c = frame.image.pixelColor(point);
            QVERIFY2(qAbs(c.red() - 0x33) < 8 && qAbs(c.green() - 0x66) < 8 && qAbs(c.blue() - 0xcc) < 8,
                qPrintable(c.name()));
        }
    }
}

// videoFrames() gives an empty list both for text in an .mp4 file and for a file that does not
// exist.
void TstMediaProbe::decodesNoPicturesOfWhatIsNotVideo()
{
    const QString path = m_dir.filePath(QStringLiteral("text.mp4"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("this is not a video\n");
    // Closed before decoding, since the text may still sit in QFile's buffer.
    file.close();
    QVERIFY(MediaProbe::videoFrames(path).isEmpty());
    QVERIFY(MediaProbe::videoFrames(m_dir.filePath(QStringLiteral("missing.mp4"))).isEmpty());
}

QTEST_GUILESS_MAIN(TstMediaProbe)
#include "tst_MediaProbe.moc"
