// The Screen Capture Mode chosen in Preferences on an X server that cannot
// serve every mode (no MIT-SHM and no Composite, as a remote or some virtual
// displays): the
// real program records a screen in each mode, the recording is a playable
// file, a mode the server cannot serve is fallen back from with a log line,
// and the setting keeps the user's choice.
#include "Framework/YkSettings.h"
#include "MediaProbe.h"
#include "support/ProgramInstall.h"
#include "support/ProgramLog.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

void xdotool(const QStringList &args)
{
    QProcess process;
    process.start("xdotool", args);
    process.waitForFinished(10000);
}

QByteArray serverExtensions()
{
    QProcess process;
    process.start("xdpyinfo", {"-queryExtensions"});
    process.waitForFinished(10000);
    return process.readAllStandardOutput();
}

QStringList recordings(const QString &strFolder)
{
    QStringList files;
    QDirIterator it(strFolder, {"*.mp4"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

} // namespace

class TestCaptureModeFallback : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dirInstall;
    std::unique_ptr<QProcess> m_pProgram;
    QString m_strVideoFolder;

private slots:
    void initTestCase()
    {
        const QByteArray extensions = serverExtensions();
        QVERIFY(extensions.contains("XFIXES"));
        QVERIFY2(!extensions.contains("MIT-SHM") && !extensions.contains("Composite"),
            "the test's X server has MIT-SHM or Composite (the test needs the bare server)");
        YkSettings *settings = YkSettings::instance();
        settings->setApplicationParam("Remind/DWMClose", false);
        settings->setApplicationParam("SkinChoose", true);
        settings->setApplicationParam("Countdown", false);
        m_strVideoFolder = QDir::homePath() + "/videos-capture-modes";
        settings->setApplicationParam("Path/VideoFolder", m_strVideoFolder);
        QVERIFY(installProgram(m_dirInstall.path(), REAL_MAIN_PATH));
    }

    void cleanup()
    {
        endProgramAfterTest(m_pProgram);
        xdotool({"keyup", "alt", "s"});
    }

    // What each mode needs of the server: Auto and Mode 3 take shared
    // memory where there is some, Mode 1 never does, Mode 2 always wants
    // it; Mode 3 reads a recorded window's own picture (Composite), a
    // screen as Auto does. Whatever the mode, windows left out of a
    // recording are covered from other windows' pictures (Composite), here
    // filled instead. Every one records here by image reads; only Mode 2
    // was asked for something the server lacks, and says so.
    void screenRecordingInEachMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("fallsBack");
        QTest::newRow("Auto") << 0 << false;
        QTest::newRow("Mode 1") << 1 << false;
        QTest::newRow("Mode 2") << 2 << true;
        QTest::newRow("Mode 3") << 3 << false;
    }

    void screenRecordingInEachMode()
    {
        QFETCH(int, mode);
        QFETCH(bool, fallsBack);
        QDir(m_strVideoFolder).removeRecursively();
        QDir().mkpath(m_strVideoFolder);
        YkSettings::instance()->setApplicationParam("CaptureMode", mode);
        YkSettings::instance()->flush();
        m_pProgram = std::make_unique<QProcess>();
        m_pProgram->setProcessChannelMode(QProcess::ForwardedChannels);
        m_pProgram->start(m_dirInstall.path() + "/loader", QStringList());
        QVERIFY(m_pProgram->waitForStarted(5000));
        QVERIFY(QTest::qWaitFor([] { return logCount("registered") > 0 && logCount("endTime") > 0; }, 30000));

        xdotool({"key", "alt+s"});
        QVERIFY(QTest::qWaitFor([] { return logCount("onStartRecord----") > 0; }, 20000));
        // Stopped once the file holds its first written pictures.
        const QString folder = m_strVideoFolder;
        QVERIFY2(QTest::qWaitFor(
                     [folder] {
                         const QStringList files = recordings(folder);
                         return !files.isEmpty() && QFileInfo(files.first()).size() > 4096;
                     },
                     20000),
            "no pictures were written");
        xdotool({"key", "alt+s"});
        QVERIFY2(QTest::qWaitFor([] { return logCount("EndRecord shown") > 0; }, 30000),
            "the recording did not end with a file");

        const QString fallback = "screen capture Mode 2 (shared memory) cannot be used: the X server has no "
                                 "MIT-SHM; this recording uses Mode 1 (image reads)";
        QCOMPARE(logCount(fallback), fallsBack ? 1 : 0);
        QCOMPARE(logCount("image reads"), fallsBack ? 2 : 1);
        const QStringList files = recordings(m_strVideoFolder);
        QCOMPARE(files.size(), 1);
        const MediaProbeResult probe = MediaProbe::probe(files.first(), true);
        QVERIFY2(probe.ok, qPrintable(probe.error));
        QVERIFY(probe.first("video"));
        QVERIFY(!MediaProbe::videoFrames(files.first(), 1).isEmpty());

        m_pProgram->terminate();
        QVERIFY(m_pProgram->waitForFinished(20000));
        m_pProgram.reset();
        QCOMPARE(YkSettings::instance()->applicationParam("CaptureMode").toInt(), mode);
    }
};

QTEST_MAIN(TestCaptureModeFallback)
#include "tst_CaptureModeFallback.moc"
