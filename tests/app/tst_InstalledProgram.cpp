// The program as a user installs it: tools/install.sh into a prefix of the
// test's own, the desktop entry checked by desktop-file-validate, the
// installed command started on a fresh home, a short recording made with the
// start/stop hotkey and probed, the quit; the terminal stays quiet all the
// while. Started as the command, the program keeps its data in the same
// folder as when the desktop entry starts it, and takes over what an earlier
// start left in a folder of the command's name. tools/uninstall.sh then
// leaves nothing behind. Into a prefix that holds files of the user's where
// the program's go, installed twice: the user's are kept aside (and said
// so), and the uninstall leaves the prefix exactly as it was.
#include "Framework/YkSettings.h"
#include "MediaProbe.h"
#include "support/ProgramLog.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QIODevice>
#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>

namespace {

struct Run
{
    int nExit = -1;
    QString strOut;
};

Run runTool(const QString &strProgram, const QStringList &args, int nTimeoutMs = 120000)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(strProgram, args);
    Run run;
    if (!process.waitForFinished(nTimeoutMs)) {
        process.kill();
        process.waitForFinished(5000);
    } else if (process.exitStatus() == QProcess::NormalExit) {
        run.nExit = process.exitCode();
    }
    run.strOut = QString::fromUtf8(process.readAll());
    return run;
}

void xdotool(const QStringList &args)
{
    runTool("xdotool", args, 10000);
}

QString sourceDir()
{
    return qEnvironmentVariable("RECORDER_SOURCE_DIR");
}

// The desktop entry's value of a key ("" when absent).
QString entryValue(const QString &strText, const QString &strKey)
{
    const QRegularExpression line("^" + QRegularExpression::escape(strKey) + "=(.*)$",
        QRegularExpression::MultilineOption);
    return line.match(strText).captured(1);
}

// Every entry under the folder with what it is: a link's target, a file's
// bytes, or a folder.
QStringList describeTree(const QString &strFolder)
{
    QStringList lstTree;
    QDirIterator it(strFolder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QString strName = info.filePath().mid(strFolder.size());
        if (info.isSymLink()) {
            lstTree << strName + " -> " + info.symLinkTarget();
        } else if (info.isDir()) {
            lstTree << strName + "/";
        } else {
            QFile file(info.filePath());
            file.open(QIODevice::ReadOnly);
            lstTree << strName + ": " + QString::fromUtf8(file.readAll().left(200));
        }
    }
    lstTree.sort();
    return lstTree;
}

bool writeText(const QString &strPath, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(strPath).absolutePath());
    QFile file(strPath);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

bool writeFile(const QString &strPath, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(strPath).absolutePath());
    QFile file(strPath);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

QByteArray fileBytes(const QString &strPath)
{
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int countIn(const QString &strPath, const QString &strText)
{
    return QString::fromUtf8(fileBytes(strPath)).count(strText);
}

QStringList filesUnder(const QString &strFolder)
{
    QStringList files;
    QDirIterator it(strFolder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

} // namespace

class TestInstalledProgram : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dirPrefix;
    QString m_strVideoFolder;

    QString prefix() const { return m_dirPrefix.path(); }

    QString newestRecording() const
    {
        const QStringList files = QDir(m_strVideoFolder).entryList({"*.mp4"}, QDir::Files, QDir::Time);
        return files.isEmpty() ? QString() : m_strVideoFolder + "/" + files.first();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dirPrefix.isValid());
        YkSettings *pSettings = YkSettings::instance();
        // A first start's skin chooser and countdown would only add steps.
        pSettings->setApplicationParam("SkinChoose", true);
        pSettings->setApplicationParam("Remind/DWMClose", false);
        pSettings->setApplicationParam("Countdown", false);
        pSettings->setApplicationParam("RecToolBar", false);
        m_strVideoFolder = QDir::homePath() + "/videos-under-test";
        QVERIFY(QDir().mkpath(m_strVideoFolder));
        pSettings->setApplicationParam("Path/VideoFolder", m_strVideoFolder);
        pSettings->flush();
    }

    void installsAsADesktopProgram()
    {
        qputenv("BUILD_DIR", QFileInfo(qEnvironmentVariable("RECORDER_BIN_DIR")).absolutePath().toUtf8());
        const Run install = runTool(sourceDir() + "/tools/install.sh", {prefix()}, 600000);
        QVERIFY2(install.nExit == 0, qPrintable(install.strOut));

        const QString strEntry = prefix() + "/share/applications/tessaryn.desktop";
        QVERIFY(QFileInfo(strEntry).isFile());
        const Run validate = runTool("desktop-file-validate", {strEntry});
        QVERIFY2(validate.nExit == 0 && validate.strOut.trimmed().isEmpty(), qPrintable(validate.strOut));

        QFile entry(strEntry);
        QVERIFY(entry.open(QIODevice::ReadOnly));
        const QString strText = QString::fromUtf8(entry.readAll());
        QCOMPARE(entryValue(strText, "Categories"), QString("AudioVideo;Video;Recorder;"));
        QCOMPARE(entryValue(strText, "Icon"), QString("tessaryn"));
        const QString strLauncher = prefix() + "/lib/tessaryn/loader";
        QCOMPARE(entryValue(strText, "TryExec"), strLauncher);
        QVERIFY(entryValue(strText, "Exec").contains(strLauncher));
        QVERIFY(QFileInfo(strLauncher).isExecutable());
        QCOMPARE(QFileInfo(prefix() + "/bin/tessaryn").canonicalFilePath(), QFileInfo(strLauncher).canonicalFilePath());

        for (const char *pszSize : {"16x16", "32x32", "48x48", "128x128", "256x256"}) {
            const QImage icon(prefix() + "/share/icons/hicolor/" + pszSize + "/apps/tessaryn.png");
            QVERIFY2(!icon.isNull(), pszSize);
            QCOMPARE(QString("%1x%2").arg(icon.width()).arg(icon.height()), QString(pszSize));
        }
        QVERIFY(QFileInfo(prefix() + "/share/icons/hicolor/scalable/apps/tessaryn.svg").isFile());
        // Everything the program needs is beside the launcher, not in the build.
        for (const char *pszFile : {"libmain.so", "libQuenby.so", "Lumvey", "Resource/product.json"})
            QVERIFY2(QFileInfo(prefix() + "/lib/tessaryn/" + pszFile).exists(), pszFile);
    }

    void installedProgramRecordsQuietly()
    {
        QVERIFY(QFileInfo(prefix() + "/bin/tessaryn").exists());
        QTemporaryDir terminal;
        QProcess program;
        program.setStandardOutputFile(terminal.filePath("stdout.txt"));
        program.setStandardErrorFile(terminal.filePath("stderr.txt"));
        // Started as the desktop would, away from the build and source folders.
        program.setWorkingDirectory(QDir::homePath());
        YkSettings::instance()->flush();
        program.start(prefix() + "/bin/tessaryn", QStringList());
        QVERIFY(program.waitForStarted(5000));
        QVERIFY(QTest::qWaitFor([] { return logCount("registered") > 0 && logCount("endTime") > 0; }, 30000));

        xdotool({"key", "alt+s"});
        QVERIFY(QTest::qWaitFor([] { return logCount("add file----") > 0; }, 20000));
        // The stop hotkey is ignored in a recording's first two seconds: it is
        // pressed until the window after the recording shows.
        QElapsedTimer clock;
        clock.start();
        while (logCount("EndRecord shown") == 0 && clock.elapsed() < 30000) {
            xdotool({"key", "alt+s"});
            QTest::qWaitFor([] { return logCount("EndRecord shown") > 0; }, 1000);
        }
        QVERIFY(logCount("EndRecord shown") > 0);

        const QString strFile = newestRecording();
        QVERIFY(!strFile.isEmpty());
        const MediaProbeResult probe = MediaProbe::probe(strFile);
        QVERIFY2(probe.ok, qPrintable(probe.error));
        QVERIFY(probe.first("video"));
        QCOMPARE(probe.first("video")->codec, QString("h264"));
        QVERIFY2(probe.durationSeconds() > 1.5, qPrintable(QString::number(probe.durationSeconds())));

        program.terminate();
        QVERIFY(program.waitForFinished(20000));
        QFile errors(terminal.filePath("stderr.txt"));
        QVERIFY(errors.open(QIODevice::ReadOnly));
        const QString strErrors = QString::fromUtf8(errors.readAll());
        QVERIFY2(strErrors.isEmpty(), qPrintable("on the terminal:\n" + strErrors));
        // What the program said before it knew its log file is in the log.
        QVERIFY(logCount("Framework init") > 0);
    }

    void commandAndDesktopEntryShareOneDataFolder()
    {
        const QString strData = qEnvironmentVariable("XDG_DATA_HOME");
        const QString strOne = strData + "/Tessaryn";
        const QString strOld = strData + "/tessaryn";
        // An earlier start as the command wrote to a folder of its own name.
        QVERIFY(writeFile(strOld + "/WaterMark/Mine.png", "my picture"));
        QVERIFY(writeFile(strOld + "/logs/Earlier.log", "an earlier recording"));
        QVERIFY(writeFile(strOld + "/logs/mg_log.log", "an earlier start's line\n"));
        const QString strLog = strOne + "/logs/mg_log.log";
        const int nStartsBefore = countIn(strLog, "registered");
        QVERIFY(nStartsBefore > 0); // the desktop-like start before wrote here

        QProcess program;
        program.setWorkingDirectory(QDir::homePath());
        program.setStandardOutputFile(QProcess::nullDevice());
        program.setStandardErrorFile(QProcess::nullDevice());
        program.start(prefix() + "/bin/tessaryn", QStringList());
        QVERIFY(program.waitForStarted(5000));
        const bool bStarted
            = QTest::qWaitFor([&] { return countIn(strLog, "registered") > nStartsBefore; }, 30000);
        program.terminate();
        QVERIFY(program.waitForFinished(20000));
        QVERIFY2(bStarted, "the command's start did not log in the product's folder");

        QCOMPARE(fileBytes(strOne + "/WaterMark/Mine.png"), QByteArray("my picture"));
        QCOMPARE(fileBytes(strOne + "/logs/Earlier.log"), QByteArray("an earlier recording"));
        QVERIFY(!QFileInfo::exists(strOld + "/WaterMark"));
        QVERIFY(countIn(strLog, "moved WaterMark/Mine.png") == 1);
        // Nothing in the product's folder is replaced: the earlier log of the
        // same name stays where it was, and the start says so.
        QCOMPARE(fileBytes(strOld + "/logs/mg_log.log"), QByteArray("an earlier start's line\n"));
        QCOMPARE(countIn(strLog, "an earlier start's line"), 0);
        QVERIFY(countIn(strLog, "left logs/mg_log.log") == 1);
        QCOMPARE(QDir(strOld).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
            QStringList({"logs"}));
        QCOMPARE(QDir(strOld + "/logs").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList({"mg_log.log"}));
    }

    void uninstallLeavesNothing()
    {
        const Run uninstall = runTool(sourceDir() + "/tools/uninstall.sh", {prefix()});
        QVERIFY2(uninstall.nExit == 0, qPrintable(uninstall.strOut));
        const QStringList left = filesUnder(prefix());
        QVERIFY2(left.isEmpty(), qPrintable(left.join('\n')));
        // A second uninstall finds nothing to remove and says so.
        QVERIFY(runTool(sourceDir() + "/tools/uninstall.sh", {prefix()}).nExit != 0);
    }

    void reinstallKeepsTheUsersFiles()
    {
        QTemporaryDir dirUser;
        const QString strPrefix = dirUser.path();
        // The user's own command of that name, a desktop entry of that name
        // that links to the user's own, a folder the install also uses, and
        // files beside them.
        QVERIFY(writeText(strPrefix + "/bin/tessaryn", "#!/bin/sh\necho mine\n"));
        QVERIFY(writeText(strPrefix + "/bin/other-tool", "other"));
        QVERIFY(writeText(strPrefix + "/share/my-entries/tessaryn.desktop", "[Desktop Entry]\n"));
        QVERIFY(QDir().mkpath(strPrefix + "/share/applications"));
        QVERIFY(QFile::link(strPrefix + "/share/my-entries/tessaryn.desktop",
            strPrefix + "/share/applications/tessaryn.desktop"));
        QVERIFY(QDir().mkpath(strPrefix + "/share/icons"));
        const QStringList lstBefore = describeTree(strPrefix);

        for (int nInstall = 1; nInstall <= 2; ++nInstall) {
            const Run install = runTool(sourceDir() + "/tools/install.sh", {strPrefix}, 600000);
            QVERIFY2(install.nExit == 0, qPrintable(install.strOut));
            QCOMPARE(QFileInfo(strPrefix + "/bin/tessaryn").canonicalFilePath(),
                QFileInfo(strPrefix + "/lib/tessaryn/loader").canonicalFilePath());
            QVERIFY(QFileInfo(strPrefix + "/share/applications/tessaryn.desktop").isFile());
            QVERIFY(!QFileInfo(strPrefix + "/share/applications/tessaryn.desktop").isSymLink());
            // The user's are kept aside, and the first install says so.
            QCOMPARE(QFileInfo(strPrefix + "/bin/tessaryn.before-tessaryn").size(), qint64(20));
            QCOMPARE(QFileInfo(strPrefix + "/share/applications/tessaryn.desktop.before-tessaryn").symLinkTarget(),
                strPrefix + "/share/my-entries/tessaryn.desktop");
            if (nInstall == 1) {
                QVERIFY2(install.strOut.contains(strPrefix + "/bin/tessaryn was not installed by this program"),
                    qPrintable(install.strOut));
            }
        }

        const Run uninstall = runTool(sourceDir() + "/tools/uninstall.sh", {strPrefix});
        QVERIFY2(uninstall.nExit == 0, qPrintable(uninstall.strOut));
        QCOMPARE(describeTree(strPrefix), lstBefore);
    }
};

QTEST_MAIN(TestInstalledProgram)
#include "tst_InstalledProgram.moc"
