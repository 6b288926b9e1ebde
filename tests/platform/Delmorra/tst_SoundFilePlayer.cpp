// The engine's sound file player on the test sound server: what it reports
// for good, broken and unplayable files, and that the sound really reaches
// the output ("rec_sink", whose monitor the test listens to).

#include "support/MonitorListener.h"
#include "engine/EngineApi.h"
#include "engine/EngineString.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QTest>

#include <atomic>
#include <cstdlib>

namespace {

// The player's reports, counted as they come from the engine's thread.
class Reports : public CVLCPlayerCallback
{
public:
    void OnFileOpen(ScHResult hr) override
    {
        openResult = hr;
        opened = true;
    }
    void OnPlayerCompleted() override { completed = true; }
    void OnPlayerError(ScHResult) override { broken = true; }
    void OnReserved3() override {}

    std::atomic<ScHResult> openResult{1};
    std::atomic<bool> opened{false};
    std::atomic<bool> completed{false};
    std::atomic<bool> broken{false};
};


QString makeTone(const QString &folder, const QString &name, double seconds)
{
    const QString path = folder + "/" + name;
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-loglevel", "error", "-y", "-f", "lavfi", "-i",
                               QString("sine=frequency=440:duration=%1").arg(seconds), "-c:a", "aac", path});
    ffmpeg.waitForFinished(30000);
    return path;
}

// Chooses a new output, then removes it from the server: the choice stays
// with the engine until it learns of the removal.
bool chooseVanishedOutput(const QString &name)
{
    QProcess load;
    load.start("pactl", {"load-module", "module-null-sink", "sink_name=" + name});
    load.waitForFinished(10000);
    const QString module = QString::fromLatin1(load.readAllStandardOutput()).trimmed();
    const EngineString<kScNameLen> sink(name);
    bool bChosen = false;
    for (int i = 0; i < 50 && !bChosen; ++i) {
        bChosen = scSelectAudioRenderDevice(sink.data()) == 0;
        if (!bChosen)
            QTest::qWait(100);
    }
    QProcess::execute("pactl", {"unload-module", module});
    return bChosen;
}

} // namespace

class tst_SoundFilePlayer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void playsToTheChosenOutput();
    void pauseHoldsTheSound();
    void refusesWhatItCannotPlay_data();
    void refusesWhatItCannotPlay();
    void releaseWhilePlayingEndsAtOnce();

private:
    QTemporaryDir m_dir;
    QString m_strTone;
};

void tst_SoundFilePlayer::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_strTone = makeTone(m_dir.path(), "tone.m4a", 1.0);
    QVERIFY(QFile::exists(m_strTone));
    const EngineString<kScNameLen> sink(QStringLiteral("rec_sink"));
    QCOMPARE(scSelectAudioRenderDevice(sink.data()), 0);
}

void tst_SoundFilePlayer::playsToTheChosenOutput()
{
    MonitorListener monitor;
    Reports reports;
    const EngineString<kScMediaPathLen> path(m_strTone);
    EngineObjectPtr<CMediaPlayer> player = scCreatePlayer(0, {}, &reports, path.data(), false, MediaFormat_Mp4);
    QVERIFY(player);
    QTRY_VERIFY(reports.opened);
    QCOMPARE(int(reports.openResult), 0);
    QTest::qWait(200);
    QVERIFY2(monitor.peak() < 300, "nothing plays before Play");
    player->Play();
    QTRY_VERIFY_WITH_TIMEOUT(monitor.peak() > 1000, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(reports.completed, 10000);
    QVERIFY(!reports.broken);
    QCOMPARE(player->GetPosition(), 1u);
}

void tst_SoundFilePlayer::pauseHoldsTheSound()
{
    Reports reports;
    const EngineString<kScMediaPathLen> path(m_strTone);
    EngineObjectPtr<CMediaPlayer> player = scCreatePlayer(0, {}, &reports, path.data(), false, MediaFormat_Mp4);
    QTRY_VERIFY(reports.opened);
    player->Play();
    player->Pause();
    QTest::qWait(1500);
    QVERIFY(!reports.completed);
    player->Play();
    QTRY_VERIFY_WITH_TIMEOUT(reports.completed, 10000);
}

void tst_SoundFilePlayer::refusesWhatItCannotPlay_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("sink");
    QTest::addColumn<int>("expected");
    QTest::newRow("missing file") << QByteArray() << "rec_sink" << int(kHrPlayerOpenFailed);
    QTest::newRow("not a media file") << QByteArray(5000, 'x') << "rec_sink" << int(kHrPlayerOpenFailed);
    QTest::newRow("truncated header") << QByteArray("\0\0\0\x20" "ftypisom", 12) << "rec_sink"
                                      << int(kHrPlayerOpenFailed);
    QTest::newRow("output gone") << QByteArray("tone") << "player_gone_sink" << int(kHrAudioDeviceInvalidated);
}

void tst_SoundFilePlayer::refusesWhatItCannotPlay()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, sink);
    QFETCH(int, expected);
    QString file = m_dir.filePath("bad.m4a");
    QFile::remove(file);
    if (content == "tone") {
        file = m_strTone;
    } else if (!content.isEmpty()) {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content);
    }
    if (sink != "rec_sink")
        QVERIFY(chooseVanishedOutput(sink));
    Reports reports;
    const EngineString<kScMediaPathLen> path(file);
    EngineObjectPtr<CMediaPlayer> player = scCreatePlayer(0, {}, &reports, path.data(), false, MediaFormat_Mp4);
    QVERIFY(player);
    QTRY_VERIFY(reports.opened);
    const EngineString<kScNameLen> recSink(QStringLiteral("rec_sink"));
    scSelectAudioRenderDevice(recSink.data());
    QCOMPARE(unsigned(reports.openResult), unsigned(expected));
    player->Play();
    QTest::qWait(100);
    QVERIFY(!reports.completed);
}

void tst_SoundFilePlayer::releaseWhilePlayingEndsAtOnce()
{
    const QString longTone = makeTone(m_dir.path(), "long.m4a", 20.0);
    Reports reports;
    const EngineString<kScMediaPathLen> path(longTone);
    EngineObjectPtr<CMediaPlayer> player = scCreatePlayer(0, {}, &reports, path.data(), false, MediaFormat_Mp4);
    QTRY_VERIFY(reports.opened);
    player->Play();
    QTest::qWait(300);
    QElapsedTimer timer;
    timer.start();
    player.reset();
    qInfo("released in %lld ms", timer.elapsed());
    // The 20 s file would hold it for as long as it has been read ahead
    // (seconds) if the queue were not kept short. A release waits for at
    // most the one write in progress: tens of milliseconds, but up to two
    // seconds when the sound server is starved on two loaded processors
    // and takes that long to play out a few milliseconds.
    QVERIFY(timer.elapsed() < 3000);
    QVERIFY(!reports.completed);
}

QTEST_GUILESS_MAIN(tst_SoundFilePlayer)
#include "tst_SoundFilePlayer.moc"
