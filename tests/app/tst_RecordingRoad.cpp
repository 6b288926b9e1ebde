// A recording made the way a user makes one: the real program on the X
// display with the system sound playing a tone, driven by its global
// hotkeys. The file is probed, the history checked, and the program is also
// ended the hard and the ordinary way in the middle of a recording.
#include "Framework/YkSettings.h"
#include "MediaProbe.h"
#include "RecordingFixture.h"
#include "support/ProgramInstall.h"
#include "support/ProgramLog.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <memory>
#include <unistd.h>

namespace {

QString findFile(const QString &name)
{
    QDirIterator it(qEnvironmentVariable("XDG_DATA_HOME"), {name}, QDir::Files, QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
}

QString findUnder(const QString &folder, const QString &pattern)
{
    QDirIterator it(folder, {pattern}, QDir::Files, QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
}

// The millisecond stamp the program writes into some of its lines.
qint64 logStamp(const QString &text)
{
    static const QRegularExpression at(" at (\\d+) ms");
    for (const QString &line : mainLog()) {
        if (line.contains(text)) {
            const QRegularExpressionMatch m = at.match(line);
            if (m.hasMatch())
                return m.captured(1).toLongLong();
        }
    }
    return -1;
}

void xdotool(const QStringList &args)
{
    QProcess process;
    process.start("xdotool", args);
    process.waitForFinished(10000);
}

QList<QStringList> history()
{
    QList<QStringList> records;
    for (const QVariant &item : YkSettings::instance()->applicationParam("Path/SavefilesHistroy").toList())
        records << item.toStringList();
    return records;
}

} // namespace

class TestRecordingRoad : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_pDirInstall;
    std::unique_ptr<QProcess> m_pProgram;
    QString m_strVideoFolder;

    bool install()
    {
        m_pDirInstall = std::make_unique<QTemporaryDir>();
        return installProgram(m_pDirInstall->path(), REAL_MAIN_PATH);
    }

    void startProgram()
    {
        m_pProgram = std::make_unique<QProcess>();
        m_pProgram->setProcessChannelMode(QProcess::ForwardedChannels);
        m_pProgram->start(m_pDirInstall->path() + "/loader", QStringList());
        QVERIFY(m_pProgram->waitForStarted(5000));
        QVERIFY(QTest::qWaitFor([] { return logCount("registered") > 0 && logCount("endTime") > 0; }, 30000));
    }

    // Start/stop hotkey; recording runs once the controller has started.
    void startByHotkey(int nStartsBefore)
    {
        xdotool({"key", "alt+s"});
        QVERIFY(QTest::qWaitFor([&] { return logCount("onStartRecord----") > nStartsBefore; }, 20000));
    }

    QString newestRecording() const
    {
        const QStringList files = QDir(m_strVideoFolder).entryList({"Video_*.mp4"}, QDir::Files, QDir::Time);
        return files.isEmpty() ? QString() : m_strVideoFolder + "/" + files.first();
    }

private slots:
    void initTestCase()
    {
        YkSettings *settings = YkSettings::instance();
        settings->setApplicationParam("Remind/DWMClose", false);
        settings->setApplicationParam("SkinChoose", true);
        m_strVideoFolder = QDir::homePath() + "/videos-under-test";
        QDir().mkpath(m_strVideoFolder);
        settings->setApplicationParam("Path/VideoFolder", m_strVideoFolder);
        QVERIFY(install());
    }

    void cleanup()
    {
        if (m_pProgram && m_pProgram->state() != QProcess::NotRunning) {
            m_pProgram->kill();
            m_pProgram->waitForFinished(5000);
        }
        m_pProgram.reset();
        xdotool({"keyup", "alt", "s"});
        // Each test reads the log of its own programs only.
        const QString log = findFile("mg_log.log");
        if (!log.isEmpty())
            QFile::remove(log);
    }

    // The main road with NumLock lit: start, a stop too early that is
    // ignored, the real stop after 3 s, the file, the window after it and
    // the history, also after a restart.
    void hotkeyRecordingWithNumLock()
    {
        QTemporaryDir toneFolder;
        recording::Tone tone(toneFolder.path());
        YkSettings::instance()->setApplicationParam("Countdown", true);
        startProgram();
        xdotool({"key", "Num_Lock"});
        QElapsedTimer clock;
        clock.start();
        startByHotkey(0);
        const qint64 startedAfterMs = clock.elapsed();
        xdotool({"key", "alt+s"}); // within the first 2 s: ignored
        xdotool({"key", "alt+c"}); // a picture of the recording
        QVERIFY(QTest::qWaitFor([&] { return clock.elapsed() > startedAfterMs + 3000; }, 5000));
        xdotool({"key", "alt+s"});
        xdotool({"key", "Num_Lock"});
        QVERIFY(QTest::qWaitFor([] { return logCount("EndRecord shown") > 0; }, 20000));

        const QString strFile = newestRecording();
        QVERIFY(!strFile.isEmpty());
        const MediaProbeResult probe = MediaProbe::probe(strFile);
        QVERIFY2(probe.ok, qPrintable(probe.error));
        QVERIFY2(
            qAbs(probe.durationSeconds() - 3.0) <= 0.3, qPrintable(QString::number(probe.durationSeconds())));
        QVERIFY(probe.first("video"));
        QCOMPARE(probe.first("video")->codec, QString("h264"));
        const recording::Decoded decoded = recording::decode(strFile);
        QVERIFY(decoded.ok);
        QVERIFY2(decoded.audioPeak > 0.05, qPrintable(QString::number(decoded.audioPeak)));
        QVERIFY(qAbs(decoded.audioStart - decoded.videoStart) <= 0.05);

        QVERIFY(!history().isEmpty());
        QCOMPARE(history().first().value(1), strFile);
        // The snapshot hotkey during the recording saved a picture of it.
        const QString strShot = findUnder(QDir::homePath(), "Snapshot_*.png");
        QVERIFY(!strShot.isEmpty());
        QVERIFY(!QImage(strShot).isNull());
        bool bShotInHistory = false;
        for (const QStringList &record : history())
            bShotInHistory = bShotInHistory || (record.value(1) == strShot && record.value(2) == "0");
        QVERIFY(bShotInHistory);

        // The figures of the road, for the notes.
        const qint64 requested = logStamp("start requested");
        const qint64 countdown = logStamp("countdown begins");
        const qint64 counted = logStamp("countdown ended");
        const qint64 started = logStamp("panel started");
        qInfo("request to countdown %lld ms, countdown end to start %lld ms", countdown - requested,
            started - counted);

        m_pProgram->terminate();
        QVERIFY(m_pProgram->waitForFinished(20000));
        startProgram();
        QCOMPARE(history().first().value(1), strFile);
    }

    // The Record button of the home window, then the stop hotkey.
    void recordButton()
    {
        YkSettings::instance()->setApplicationParam("Countdown", false);
        // Only the home window and the engine's box around the recording
        // area come up: not the recording toolbar, which bears the same
        // title as the home window.
        YkSettings::instance()->setApplicationParam("RecToolBar", false);
        startProgram();
        QString shell;
        QVERIFY(QTest::qWaitFor(
            [&] {
                QProcess search;
                search.start("xdotool",
                    {"search", "--onlyvisible", "--pid", QString::number(m_pProgram->processId())});
                search.waitForFinished(5000);
                for (const QString &window :
                    QString::fromLatin1(search.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
                    QProcess name;
                    name.start("xdotool", {"getwindowname", window});
                    name.waitForFinished(5000);
                    if (QString::fromUtf8(name.readAllStandardOutput()).trimmed() != "Recording area")
                        shell = window;
                }
                return !shell.isEmpty();
            },
            10000));
        QProcess geometry;
        geometry.start("xdotool", {"getwindowgeometry", "--shell", shell});
        geometry.waitForFinished(5000);
        const QString strGeometry = QString::fromLatin1(geometry.readAllStandardOutput());
        const int nWidth = QRegularExpression("WIDTH=(\\d+)").match(strGeometry).captured(1).toInt();
        QVERIFY(nWidth > 200);
        // The round button sits 88 px from the right edge, 120 px down.
        xdotool({"mousemove", "--window", shell, QString::number(nWidth - 88), "120", "click", "1"});
        QVERIFY(QTest::qWaitFor([] { return logCount("onStartRecord----") > 0; }, 10000));
        QVERIFY(QTest::qWaitFor([] { return logCount("add file----") > 0; }, 10000));
        xdotool({"key", "alt+s"});
        QVERIFY(QTest::qWaitFor([] { return logCount("EndRecord shown") > 0; }, 20000));
        QCOMPARE(history().first().value(1), newestRecording());
    }

    // Killed while recording: the next start finds the file in the history
    // and it plays up to its last seconds.
    void killedWhileRecording()
    {
        YkSettings::instance()->setApplicationParam("Countdown", false);
        startProgram();
        startByHotkey(0);
        QVERIFY(QTest::qWaitFor([] { return logCount("add file----") > 0; }, 10000));
        // The file holds whole one-second fragments, each written once the
        // sound beside it has come in: killed once more than two seconds are
        // on disk, it keeps them.
        const QString strFile = newestRecording();
        QVERIFY(QTest::qWaitFor(
            [&strFile] {
                const MediaProbeResult partial = MediaProbe::probe(strFile, true);
                const MediaStreamInfo *video = partial.ok ? partial.first("video") : nullptr;
                return video && video->lastPtsUs > 2000000;
            },
            20000));
        ::kill(pid_t(m_pProgram->processId()), SIGKILL);
        QVERIFY(m_pProgram->waitForFinished(5000));
        startProgram();
        QVERIFY(!history().isEmpty());
        QCOMPARE(history().first().value(1), strFile);
        const MediaProbeResult probe = MediaProbe::probe(strFile, true);
        QVERIFY2(probe.ok, qPrintable(probe.error));
        const MediaStreamInfo *video = probe.first("video");
        QVERIFY(video);
        QVERIFY2(video->lastPtsUs > 2000000, qPrintable(QString::number(video->lastPtsUs)));
    }

    // Ended by the session while recording: the recording stops in order,
    // the file is complete and its record has its length.
    void terminatedWhileRecording()
    {
        YkSettings::instance()->setApplicationParam("Countdown", false);
        startProgram();
        startByHotkey(0);
        QVERIFY(QTest::qWaitFor([] { return logCount("add file----") > 0; }, 10000));
        const QString strFile = newestRecording();
        m_pProgram->terminate();
        QVERIFY(m_pProgram->waitForFinished(20000));
        QCOMPARE(m_pProgram->exitStatus(), QProcess::NormalExit);
        const MediaProbeResult probe = MediaProbe::probe(strFile);
        QVERIFY2(probe.ok, qPrintable(probe.error));
        QVERIFY(probe.durationSeconds() >= 2.0);
        const QList<QStringList> records = history();
        QVERIFY(!records.isEmpty());
        QCOMPARE(records.first().value(1), strFile);
        QVERIFY(records.first().value(4).toLongLong() >= 2000000);
    }

    // The video folder's volume fills up during a recording: the recording
    // stops, the user is told why (the free-space check of the running
    // recording, or the engine's code 3 when a write fails first), and the
    // file plays up to that point.
    void fullVolume()
    {
        if (::geteuid() != 0)
            QSKIP("mounting a small volume needs root");
        QTemporaryDir volume;
        // Just over the 2 GB a recording needs free at its start.
        QProcess mount;
        mount.start("mount", {"-t", "tmpfs", "-o", "size=2060m", "tmpfs", volume.path()});
        mount.waitForFinished(10000);
        if (mount.exitCode() != 0)
            QSKIP("no tmpfs can be mounted here");
        auto unmount = qScopeGuard([&] {
            cleanup();
            QProcess::execute("umount", {volume.path()});
        });
        YkSettings::instance()->setApplicationParam("Countdown", false);
        YkSettings::instance()->setApplicationParam("Path/VideoFolder", volume.path());
        auto restoreFolder = qScopeGuard(
            [&] { YkSettings::instance()->setApplicationParam("Path/VideoFolder", m_strVideoFolder); });
        startProgram();
        startByHotkey(0);
        QVERIFY(QTest::qWaitFor([] { return logCount("add file----") > 0; }, 10000));
        const QStringList files = QDir(volume.path()).entryList({"Video_*.mp4"}, QDir::Files);
        QCOMPARE(files.size(), 1);
        // Another program takes the rest of the volume.
        {
            QFile filler(volume.filePath("filler.bin"));
            QVERIFY(filler.open(QIODevice::WriteOnly));
            const QByteArray chunk(8 << 20, 'f');
            while (filler.write(chunk) == chunk.size() && filler.flush()) { }
        }
        const auto told = [] {
            return logCount("insufficient recording buffer space") > 0 || logCount("ZRErrorCode: 3") > 0;
        };
        QVERIFY(QTest::qWaitFor(told, 15000));
        // The message box waits for the user; the recording ends once it is confirmed.
        QVERIFY(QTest::qWaitFor(
            [] {
                if (logCount("CurFilePath:") > 0)
                    return true;
                xdotool({"key", "Return"});
                return false;
            },
            15000));
        if (logCount("ZRErrorCode: 3") > 0)
            QVERIFY(mainLog().filter("onStopClicked err").value(0).contains("(error code: 2003)"));
        const MediaProbeResult probe = MediaProbe::probe(volume.filePath(files.first()), true);
        QVERIFY2(probe.ok, qPrintable(probe.error));
        QVERIFY(probe.first("video"));
        QVERIFY2(probe.first("video")->lastPtsUs > 1500000,
            qPrintable(QString::number(probe.first("video")->lastPtsUs)));
    }
};

QTEST_MAIN(TestRecordingRoad)
#include "tst_RecordingRoad.moc"
