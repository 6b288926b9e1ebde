// What the user chose and asked for, through the real program on the X
// display: a stop pressed right after a segment cut ends the recording, the
// chosen microphone and the screen capture mode outlive a restart.
#include "Framework/YkSettings.h"
#include "MediaProbe.h"
#include "support/ProgramInstall.h"
#include "support/ProgramLog.h"
#include "../devices/ToneMicrophone.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Waits at most 10 s for the tool and passes no result back, so callers confirm that a key press
// arrived by watching the program's log.
void xdotool(const QStringList &args)
{
    QProcess process;
    process.start("xdotool", args);
    process.waitForFinished(10000);
}

QString pactl(const QStringList &args)
{
    QProcess process;
    process.start("pactl", args);
    process.waitForFinished(10000);
    return QString::fromLatin1(process.readAllStandardOutput());
}

// The names of the sources the sound server's recording streams read.
QStringList recordedSources()
{
    // The stream listing names its source only by index, in the second column, so the
    // index-to-name map is built first. An index missing from the map, such as a source that came
    // between the two calls, is returned as the bare index.
    QMap<QString, QString> names;
    for (const QString &line : pactl({"list", "short", "sources"}).split('\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split('\t');
        if (fields.size() > 1)
            names.insert(fields.at(0), fields.at(1));
    }
    QStringList sources;
    for (const QString &line : pactl({"list", "short", "source-outputs"}).split('\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split('\t');
        if (fields.size() > 1)
            sources << names.value(fields.at(1), fields.at(1));
    }
    return sources;
}

// The time stamp of the last log line holding the text, ms since the epoch.
qint64 lastStamp(const QString &text)
{
    // Later matches overwrite earlier ones, so the last line wins, and -1 means that no line holds
    // the text. The stamp is the line's first 23 characters: 10 for the day, a space and 12 for
    // the time with milliseconds.
    qint64 nTime = -1;
    for (const QString &line : mainLog())
        if (line.contains(text))
            nTime = QDateTime::fromString(line.left(23), "yyyy-MM-dd hh:mm:ss.zzz").toMSecsSinceEpoch();
    return nTime;
}

QVariant storedSetting(const QString &key)
{
    return YkSettings::instance()->applicationParam(key);
}

} // namespace

// Each test writes settings, starts the installed program as a separate process, drives it with
// the alt+s hotkey and follows it through its log. Results are then read from the recorded files,
// the sound server or the stored settings. The tests share one installation and one video folder,
// while the program is started afresh inside each test.
class TestKeptChoices : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dirInstall;
    std::unique_ptr<QProcess> m_pProgram;
    QString m_strVideoFolder;

    void startProgram()
    {
        // The program is another process, so the settings must be written out before it starts.
        YkSettings::instance()->flush();
        // Counted before the start, because a test may start the program twice and the first
        // start's line must not satisfy the second wait.
        const int nStartedBefore = logCount("endTime");
        m_pProgram = std::make_unique<QProcess>();
        m_pProgram->setProcessChannelMode(QProcess::ForwardedChannels);
        m_pProgram->start(m_dirInstall.path() + "/loader", QStringList());
        QVERIFY(m_pProgram->waitForStarted(5000));
        QVERIFY(QTest::qWaitFor(
            [nStartedBefore] { return logCount("registered") > 0 && logCount("endTime") > nStartedBefore; }, 30000));
    }

    // The ordinary end (what the desktop's log-out sends).
    void endProgram()
    {
        m_pProgram->terminate();
        QVERIFY(m_pProgram->waitForFinished(20000));
        // With the pointer empty again, cleanup() has no process left from a test that ended
        // normally.
        m_pProgram.reset();
    }

    // The same alt+s also stops a recording, so this must be called only while none runs. It
    // returns once a new start line is logged, beyond those of earlier recordings.
    void startByHotkey()
    {
        const int nBefore = logCount("onStartRecord----");
        xdotool({"key", "alt+s"});
        QVERIFY(QTest::qWaitFor([&] { return logCount("onStartRecord----") > nBefore; }, 20000));
    }

private slots:
    void initTestCase()
    {
        YkSettings *settings = YkSettings::instance();
        settings->setApplicationParam("Remind/DWMClose", false);
        settings->setApplicationParam("SkinChoose", true);
        settings->setApplicationParam("Countdown", false);
        m_strVideoFolder = QDir::homePath() + "/videos-kept-choices";
        QDir().mkpath(m_strVideoFolder);
        settings->setApplicationParam("Path/VideoFolder", m_strVideoFolder);
        QVERIFY(installProgram(m_dirInstall.path(), REAL_MAIN_PATH));
    }

    // Runs after every data row, also a failed one, so a program still running or a key still held
    // down does not reach the next row. CaptureMode is not reset here: its own test sets or
    // removes it in each row.
    void cleanup()
    {
        endProgramAfterTest(m_pProgram);
        xdotool({"keyup", "alt", "s"});
        YkSettings *settings = YkSettings::instance();
        settings->setApplicationParam("Segment/UseAutoStop", false);
        settings->setApplicationParam("Segment/UseSegments", false);
        settings->setApplicationParam("MicEnable", false);
        settings->setApplicationParam("AudioCaptureID", QString());
    }

    // Pieces of 6 s: the stop hotkey pressed shortly after a cut ends the
    // recording at once, the last piece as long as the press came after
    // the cut.
    void stopRightAfterASegmentCut_data()
    {
        QTest::addColumn<int>("afterMs");
        QTest::newRow("0.5 s after the cut") << 500;
        QTest::newRow("1 s after the cut") << 1000;
        QTest::newRow("1.5 s after the cut") << 1500;
    }

    void stopRightAfterASegmentCut()
    {
        QFETCH(int, afterMs);
        // Exactly two pieces are expected at the end, so those of an earlier row have to go first.
        QDir(m_strVideoFolder).removeRecursively();
        QDir().mkpath(m_strVideoFolder);
        YkSettings *settings = YkSettings::instance();
        settings->setApplicationParam("Segment/UseAutoStop", true);
        settings->setApplicationParam("Segment/CellStop", 0);
        settings->setApplicationParam("Segment/SliceLength", 6);
        settings->setApplicationParam("Segment/UseSegments", true);
        settings->setApplicationParam("Segment/SegmentsStop", 0);
        settings->setApplicationParam("Segment/SliceCount", 100);
        startProgram();
        startByHotkey();
        QVERIFY(QTest::qWaitFor([] { return logCount("EncNextSegment] [1] result code 0") > 0; }, 20000));
        // The cut's own log stamp is the zero point for the press. With a cut stamped 10.000 s and
        // a row of 500 ms, the key is sent no earlier than 10.500 s.
        const qint64 nCut = lastStamp("EncNextSegment] [1] result code 0");
        // The wall clock of the program's log: the press goes at the cut's
        // time plus the row's delay.
        QVERIFY(QTest::qWaitFor([&] { return QDateTime::currentMSecsSinceEpoch() >= nCut + afterMs; }, 10000));
        const int nPressesBefore = logCount("onStopClicked");
        xdotool({"key", "alt+s"});
        QVERIFY(QTest::qWaitFor([&] { return logCount("onStopClicked") > nPressesBefore; }, 10000));
        // Taken from the program's log rather than from the moment of sending, so the time xdotool
        // needs does not count against the limits below.
        const qint64 nPressed = lastStamp("onStopClicked");
        // Pieces last 6 s and the latest row presses 1.5 s after the cut, which leaves about 4.5 s
        // of slack. After a second cut nCut would no longer mark the start of the last piece.
        QVERIFY2(logCount("EncNextSegment] [1] result code 0") == 1, "a second cut came before the press");
        // The wait is longer than the 1000 ms allowed below, so an end that is somewhat late fails
        // with its measured delay instead of a plain timeout.
        QVERIFY2(QTest::qWaitFor([] { return logCount("CurFilePath:") > 0; }, 5000),
            "the stop pressed after the cut did not end the recording");
        const qint64 nEnded = lastStamp("CurFilePath:");
        QVERIFY2(nEnded - nPressed <= 1000, qPrintable(QString("ended %1 ms after the press").arg(nEnded - nPressed)));
        QVERIFY(QTest::qWaitFor([] { return logCount("EndRecord shown") > 0; }, 20000));

        const QStringList pieces
            = QDir(m_strVideoFolder).entryList({"*.mp4"}, QDir::Files, QDir::Name);
        // One piece from before the cut and one from after it; the last by name is taken as the
        // later one.
        QCOMPARE(pieces.size(), 2);
        const MediaProbeResult last = MediaProbe::probe(m_strVideoFolder + "/" + pieces.last());
        QVERIFY2(last.ok, qPrintable(last.error));
        // A cut at 10.000 s and a press logged at 11.020 s give 1.02 s, so a last piece between
        // 0.42 s and 1.62 s passes.
        const double dExpected = (nPressed - nCut) / 1000.0;
        QVERIFY2(qAbs(last.durationSeconds() - dExpected) <= 0.6,
            qPrintable(QString("last piece %1 s, stop pressed %2 s after the cut")
                           .arg(last.durationSeconds())
                           .arg(dExpected)));
    }

    // The microphone chosen stays chosen across restarts, connected at the
    // start or plugged in while the program runs, and the next recording
    // reads it.
    void chosenMicrophoneOutlivesARestart_data()
    {
        QTest::addColumn<bool>("connectedAtStart");
        QTest::newRow("connected") << true;
        QTest::newRow("plugged in later") << false;
    }

    // The first start and quit only check that the stored choice survives, with or without the
    // device. The second start makes the recording, with the microphone present from the beginning
    // or loaded while the program runs.
    void chosenMicrophoneOutlivesARestart()
    {
        QFETCH(bool, connectedAtStart);
        YkSettings *settings = YkSettings::instance();
        settings->setApplicationParam("AudioCaptureID", QString(ToneMicrophone::kId));
        settings->setApplicationParam("MicEnable", true);
        std::unique_ptr<ToneMicrophone> pMic;
        if (connectedAtStart) {
            pMic = std::make_unique<ToneMicrophone>();
            QVERIFY(pMic->isLoaded());
        }
        startProgram();
        endProgram();
        QCOMPARE(storedSetting("AudioCaptureID").toString(), QString(ToneMicrophone::kId));
        if (!connectedAtStart)
            QVERIFY(logCount(QString("the chosen microphone \"%1\" is not connected").arg(ToneMicrophone::kId)) > 0);

        startProgram();
        if (!pMic) {
            pMic = std::make_unique<ToneMicrophone>();
            QVERIFY(pMic->isLoaded());
            // The recording may start only after the program has noticed the device, otherwise it
            // could begin without the chosen microphone.
            QVERIFY(QTest::qWaitFor([] { return logCount("is back") > 0; }, 10000));
        }
        QCOMPARE(storedSetting("AudioCaptureID").toString(), QString(ToneMicrophone::kId));
        startByHotkey();
        QStringList sources;
        // The recording stream can appear some time after the start line, so the sound server is
        // polled. The match is on the source's full name.
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         sources = recordedSources();
                         return sources.contains(ToneMicrophone::kId);
                     },
                     10000),
            qPrintable(sources.join(", ")));
        QVERIFY(QTest::qWaitFor([] { return lastStamp("onStartRecord----") > 0; }, 5000));
        xdotool({"key", "alt+s"});
        QVERIFY(QTest::qWaitFor([] { return logCount("EndRecord shown") > 0; }, 20000));
        endProgram();
        QCOMPARE(storedSetting("AudioCaptureID").toString(), QString(ToneMicrophone::kId));
    }

    // No compositing manager runs here (openbox): the mode chosen stays,
    // and a first start leaves "Auto".
    void captureModeOutlivesARestart_data()
    {
        // An invalid QVariant stands for a key that is not stored at all, which the test brings
        // about by removing it.
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("expected");
        QTest::newRow("first start") << QVariant() << 0;
        QTest::newRow("Mode 1") << QVariant(1) << 1;
        QTest::newRow("Mode 2") << QVariant(2) << 2;
    }

    void captureModeOutlivesARestart()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, expected);
        YkSettings *settings = YkSettings::instance();
        if (stored.isValid())
            settings->setApplicationParam("CaptureMode", stored);
        else
            settings->removeApplicationParam("CaptureMode");
        startProgram();
        endProgram();
        // A missing key counts as 0, so the first-start row passes whether the program leaves the
        // key out or writes 0.
        QCOMPARE(storedSetting("CaptureMode").isValid() ? storedSetting("CaptureMode").toInt() : 0, expected);
    }
};

QTEST_MAIN(TestKeptChoices)
#include "tst_KeptChoices.moc"
