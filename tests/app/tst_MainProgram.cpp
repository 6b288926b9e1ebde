// The whole program on the X display: the launcher, the main library and the
// splash program in a folder of their own, as a user starts them. Every
// program a test starts is ended by it.
#include "Framework/YkSettings.h"
#include "support/TimeBounds.h"

#include <QDir>
#include <functional>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QVariantList>
#include <QByteArray>
#include <QFileInfo>
#include <QIODevice>
#include <QList>
#include <QMap>
#include <QObject>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <csignal>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char *const kProgramTitle = "Tessaryn Screen Recorder";

QString dataHome()
{
    return qEnvironmentVariable("XDG_DATA_HOME");
}

QString findFile(const QString &name)
{
    QDirIterator it(dataHome(), {name}, QDir::Files, QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
}

QStringList fileLines(const QString &path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

QStringList mainLog()
{
    return fileLines(findFile("mg_log.log"));
}

bool logHas(const QString &text)
{
    for (const QString &line : mainLog()) {
        if (line.contains(text))
            return true;
    }
    return false;
}

QString windowName(const QString &window)
{
    QProcess name;
    name.start("xdotool", {"getwindowname", window});
    name.waitForFinished(5000);
    return QString::fromUtf8(name.readAllStandardOutput()).trimmed();
}

QStringList windowsOf(qint64 pid, bool onlyVisible)
{
    QStringList args = {"search"};
    if (onlyVisible)
        args << "--onlyvisible";
    args << "--pid" << QString::number(pid);
    QProcess search;
    search.start("xdotool", args);
    search.waitForFinished(5000);
    QStringList windows = QString::fromLatin1(search.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // The engine's box around the recording area is no window of the
    // program's own in these checks.
    windows.erase(std::remove_if(windows.begin(), windows.end(),
                      [](const QString &window) { return windowName(window) == "Recording area"; }),
        windows.end());
    return windows;
}

// Children of a process with the given program name.
QList<qint64> childrenNamed(qint64 parent, const QString &name)
{
    QList<qint64> children;
    for (const QString &entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat("/proc/" + entry + "/stat");
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromLatin1(stat.readAll());
        const int open = text.indexOf('(');
        const int close = text.lastIndexOf(')');
        if (open < 0 || close < 0)
            continue;
        const QString comm = text.mid(open + 1, close - open - 1);
        const QStringList rest = text.mid(close + 2).split(' ');
        // Exited children that wait to be reaped do not count.
        if (rest.size() > 1 && rest[1].toLongLong() == parent && comm == name && rest[0] != "Z")
            children << entry.toLongLong();
    }
    return children;
}

// Running processes started from a program file, with their arguments.
QMap<qint64, QStringList> processesOf(const QString &program)
{
    QMap<qint64, QStringList> found;
    for (const QString &entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (QFileInfo("/proc/" + entry + "/exe").symLinkTarget() != program)
            continue;
        QFile cmdline("/proc/" + entry + "/cmdline");
        if (!cmdline.open(QIODevice::ReadOnly))
            continue;
        QStringList args;
        for (const QByteArray &arg : cmdline.readAll().split('\0'))
            args << QString::fromUtf8(arg);
        if (!args.isEmpty() && args.last().isEmpty())
            args.removeLast();
        found.insert(entry.toLongLong(), args.mid(1));
    }
    return found;
}

template <typename Condition> bool waitFor(Condition condition, int timeoutMs)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

} // namespace

class TestMainProgram : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_pDirInstall;
    std::vector<std::unique_ptr<QProcess>> m_vecProcesses;

    // loader, libmain.so (the real one or the one on the fake engine), the
    // statistics library, the splash program and the resources.
    bool install(const QString &mainLibrary)
    {
        m_pDirInstall = std::make_unique<QTemporaryDir>();
        QDir dir(m_pDirInstall->path());
        bool ok = QFile::copy(LOADER_PATH, dir.filePath("loader"));
        ok = ok && QFile::copy(QUENBY_PATH, dir.filePath("libQuenby.so"));
        ok = ok && QFile::copy(LUMVEY_PATH, dir.filePath("Lumvey"));
        ok = ok && QFile::copy(mainLibrary, dir.filePath("libmain.so"));
        ok = ok
            && QFile::link(
                qEnvironmentVariable("RECORDER_SOURCE_DIR") + "/Resource", dir.filePath("Resource"));
        return ok;
    }

    // Installed on the fake engine with a product file of its own: the
    // shipped one as fnChange leaves it (the other resources linked).
    bool installWithProduct(const std::function<void(QJsonObject &)> &fnChange)
    {
        if (!install(FAKE_MAIN_PATH))
            return false;
        const QString resource = m_pDirInstall->path() + "/Resource";
        const QString source = qEnvironmentVariable("RECORDER_SOURCE_DIR") + "/Resource";
        if (!QFile::remove(resource) || !QDir().mkpath(resource))
            return false;
        for (const QString &entry : QDir(source).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (!QFile::link(source + "/" + entry, resource + "/" + entry))
                return false;
        }
        QFile shipped(source + "/product.json");
        if (!shipped.open(QIODevice::ReadOnly))
            return false;
        QJsonObject product = QJsonDocument::fromJson(shipped.readAll()).object();
        fnChange(product);
        QFile changed(resource + "/product.json");
        return changed.open(QIODevice::WriteOnly) && changed.write(QJsonDocument(product).toJson()) > 0;
    }

    QString realMain() const
    {
        const QString real = REAL_MAIN_PATH;
        return real.isEmpty() ? QString(FAKE_MAIN_PATH) : real;
    }

    QProcess *start(const QStringList &args, const QProcessEnvironment &extra = QProcessEnvironment())
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QUENBY_EVENTS_FILE", m_pDirInstall->path() + "/events.log");
        env.insert(extra);
        // What the test wrote to the settings store is there when it starts.
        YkSettings::instance()->flush();
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(env);
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        process->start(m_pDirInstall->path() + "/loader", args);
        process->waitForStarted(5000);
        m_vecProcesses.push_back(std::move(process));
        return m_vecProcesses.back().get();
    }

    // Asks the program to end as the session does, and waits for its teardown.
    bool end(QProcess *process)
    {
        if (process->state() == QProcess::NotRunning)
            return true;
        process->terminate();
        return process->waitForFinished(20000);
    }

    static void presetSettings()
    {
        // The test display has no compositing manager and two skins; neither
        // question may hold up the start.
        YkSettings::instance()->setApplicationParam("Remind/DWMClose", false);
        YkSettings::instance()->setApplicationParam("SkinChoose", true);
        // The recording toolbar bears the program's title too.
        YkSettings::instance()->setApplicationParam("RecToolBar", false);
    }

private slots:
    void initTestCase() { presetSettings(); }

    void cleanup()
    {
        for (auto &process : m_vecProcesses) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
        m_vecProcesses.clear();
        // Launchers the program started itself are ended too.
        if (m_pDirInstall) {
            const QMap<qint64, QStringList> left = processesOf(m_pDirInstall->path() + "/loader");
            for (qint64 pid : left.keys())
                ::kill(pid_t(pid), SIGKILL);
        }
        const QString log = findFile("mg_log.log");
        if (!log.isEmpty())
            QFile::remove(log);
    }

    void autoRunStartsHiddenAndSecondStartIsRefused()
    {
        QVERIFY(install(realMain()));
        QProcess *first = start({"-autoRun"});
        bool splashSeen = false;
        QVERIFY(waitFor(
            [&] {
                splashSeen = splashSeen || !childrenNamed(first->processId(), "Lumvey").isEmpty();
                return logHas("mainregister") && logHas("endTime");
            },
            20000));
        QVERIFY(!splashSeen);
        // Start-up has ended (logged above) and made its windows, none shown.
        QVERIFY(waitFor([&] { return !windowsOf(first->processId(), false).isEmpty(); }, 5000));
        QCOMPARE(windowsOf(first->processId(), true), QStringList());

        // A second start ends by itself and brings the first one forward.
        QProcess *second = start({});
        QVERIFY(second->waitForFinished(20000));
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);
        QVERIFY(waitFor([&] { return !windowsOf(first->processId(), true).isEmpty(); }, 5000));
        QCOMPARE(first->state(), QProcess::Running);

        QVERIFY(end(first));
        QCOMPARE(first->exitStatus(), QProcess::NormalExit);
        QCOMPARE(first->exitCode(), 0);
    }

    void startShowsSplashThenWindowAndTearsDownInOrder()
    {
        QVERIFY(install(realMain()));
        QProcess *program = start({"D", "from-test"});
        QVERIFY(waitFor([&] { return !childrenNamed(program->processId(), "Lumvey").isEmpty(); }, 10000));
        QVERIFY(waitFor([&] { return logHas("endTime"); }, 20000));
        QVERIFY(childrenNamed(program->processId(), "Lumvey").isEmpty());
        QVERIFY(waitFor([&] { return !windowsOf(program->processId(), true).isEmpty(); }, 5000));
        const QString shell = windowsOf(program->processId(), true).value(0);
        QCOMPARE(windowName(shell), QString("Tessaryn"));
        // The windows paint without OpenGL: no driver is loaded for them,
        // which would cost start-up a third of its work.
        QFile maps(QString("/proc/%1/maps").arg(program->processId()));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QByteArray mapped = maps.readAll();
        QVERIFY2(!mapped.contains("_dri.so") && !mapped.contains("libGLX_mesa"), "an OpenGL driver is loaded");
        // Nor the device inputs' and the filters' libraries, which the first
        // camera opened or filter made loads: with their own libraries they
        // lengthened every launch and held memory in every recording.
        QVERIFY2(!mapped.contains("libavdevice"), "libavdevice is loaded at the start");
        QVERIFY2(!mapped.contains("libavfilter"), "libavfilter is loaded at the start");
        QVERIFY(end(program));
        QCOMPARE(program->exitCode(), 0);

        // The program log follows the start-up and teardown steps in order.
        const QStringList expected = {"[g_pCEIPWrapper] [1] from-test", "[MAIN] [1] scInit: 0", "[brand] [1]",
            "[productVersion] [1]", "[MAIN] [1] shell window shown",
            "[mainregister] [1] startTime:", "[mainregister] [1] endTime:", "[MAIN] [1] event loop ended: 0",
            "[Close] [1] Uninit Core", "[Close] [1] Uninited Core", "[Close] [1] Uninited editwrapper",
            "[Close] [1] Uninited Framework"};
        const QStringList log = mainLog();
        int at = 0;
        for (const QString &step : expected) {
            while (at < log.size() && !log[at].contains(step))
                ++at;
            QVERIFY2(at < log.size(), qPrintable("missing or out of order: " + step + "\n" + log.join('\n')));
            ++at;
        }
    }

    // A quit ends the process with its windows: the statistics it keeps are
    // written by then, and a start right after it opens the program (it is
    // not taken for a second copy of the one on its way out).
    void quitEndsWithItsWindowsAndAStartRightAfterOpens()
    {
        QVERIFY(install(realMain()));
        QProcess *first = start({"D", "quit-test"});
        QVERIFY(waitFor([&] { return logHas("endTime"); }, 30000));
        QVERIFY(waitFor([&] { return !windowsOf(first->processId(), true).isEmpty(); }, 5000));
        const qint64 pid = first->processId();
        first->terminate();
        QElapsedTimer timer;
        timer.start();
        QVERIFY(waitFor([&] { return windowsOf(pid, true).isEmpty(); }, 20000));
        const qint64 nGoneMs = timer.elapsed();
        QProcess *second = start({});
        QVERIFY(first->waitForFinished(20000));
        const qint64 nEndedMs = timer.elapsed();
        qInfo("windows gone %lld ms after the quit, the process %lld ms after them", nGoneMs,
            nEndedMs - nGoneMs);
        QCOMPARE(first->exitCode(), 0);
        VERIFY_TIME_BOUND(nEndedMs - nGoneMs <= 300, qPrintable(QString("%1 ms").arg(nEndedMs - nGoneMs)));
        // The launcher's own last event is in the statistics file.
        bool bEndWritten = false;
        for (const QString &line : fileLines(m_pDirInstall->path() + "/events.log")) {
            const QStringList fields = line.split('\t');
            bEndWritten |= fields.value(1) == QString::number(pid) && fields.value(3) == "end";
        }
        QVERIFY(bEndWritten);

        QVERIFY(waitFor([&] { return !windowsOf(second->processId(), true).isEmpty(); }, 30000));
        QCOMPARE(second->state(), QProcess::Running);
        QVERIFY(end(second));
        QCOMPARE(second->exitCode(), 0);
    }

    void taskRunsInARelaunchedProgram()
    {
        QVERIFY(install(realMain()));
        const QString loader = m_pDirInstall->path() + "/loader";
        QProcess *first = start({"-Task", "{5d1c-task}", "D", "x y"});
        QVERIFY(first->waitForFinished(20000));
        QCOMPARE(first->exitCode(), 0);
        QMap<qint64, QStringList> relaunched;
        QVERIFY(waitFor(
            [&] {
                relaunched = processesOf(loader);
                return !relaunched.isEmpty();
            },
            5000));
        QCOMPARE(relaunched.size(), 1);
        QCOMPARE(relaunched.first(), QStringList({"-Task", "{5d1c-task}", "D", "x y", "-Restart"}));
        QVERIFY(waitFor([&] { return logHas("runTaskByName {5d1c-task}"); }, 20000));

        const qint64 pid = relaunched.firstKey();
        ::kill(pid_t(pid), SIGTERM);
        QVERIFY(waitFor([&] { return processesOf(loader).isEmpty(); }, 20000));
        QVERIFY(logHas("Uninited Framework"));
    }

    void taskRunsHereWhenRelaunchFails()
    {
        QVERIFY(install(realMain()));
        const QString loader = m_pDirInstall->path() + "/loader";
        QProcess *program = start({"-Task", "{77-task}"});
        // The running launcher keeps going; a new one can no longer be started.
        QVERIFY(QFile::setPermissions(loader, QFile::ReadOwner | QFile::WriteOwner));
        QVERIFY(waitFor([&] { return logHas("runTaskByName {77-task}"); }, 20000));
        QVERIFY(logHas("relaunch for the task failed"));
        QCOMPARE(program->state(), QProcess::Running);
        QCOMPARE(processesOf(loader).keys(), QList<qint64>({program->processId()}));
        QVERIFY(end(program));
        QCOMPARE(program->exitCode(), 0);
    }

    void engineFailureWarnsOnceAndStillOpens()
    {
        QVERIFY(install(FAKE_MAIN_PATH));
        QProcessEnvironment env;
        env.insert("FAKE_ENGINE_SCINIT", "-2147467259");
        QProcess *program = start({}, env);
        QVERIFY(waitFor([&] { return !windowsOf(program->processId(), true).isEmpty(); }, 20000));
        QStringList windows = windowsOf(program->processId(), true);
        QCOMPARE(windows.size(), 1);
        QCOMPARE(windowName(windows[0]), QString(kProgramTitle));
        QVERIFY(!logHas("shell window shown"));

        QProcess::execute(
            "xdotool", {"windowactivate", "--sync", windows[0], "key", "--clearmodifiers", "Escape"});
        QVERIFY(waitFor([&] { return logHas("endTime"); }, 20000));
        QVERIFY(waitFor(
            [&] {
                const QStringList now = windowsOf(program->processId(), true);
                return now.size() == 1 && now[0] != windows[0];
            },
            5000));
        QVERIFY(end(program));
        QCOMPARE(program->exitCode(), 0);

        int failures = 0;
        for (const QString &line : fileLines(findFile("statistics.log")))
            failures += line.contains("\tscinit_failed\t") ? 1 : 0;
        QCOMPARE(failures, 1);
    }

    // Without a product identity the program would keep the user's presets
    // in another folder: it says so and stops instead.
    void productWithoutIdentityStopsTheStart()
    {
        QVERIFY(installWithProduct([](QJsonObject &product) { product.remove("GUID"); }));

        QProcess *program = start({});
        QVERIFY(waitFor([&] { return !windowsOf(program->processId(), true).isEmpty(); }, 20000));
        const QStringList windows = windowsOf(program->processId(), true);
        QCOMPARE(windows.size(), 1);
        QVERIFY(windowName(windows[0]) != kProgramTitle);
        QProcess::execute(
            "xdotool", {"windowactivate", "--sync", windows[0], "key", "--clearmodifiers", "Return"});
        QVERIFY(program->waitForFinished(20000));
        QCOMPARE(program->exitCode(), 2);
    }

    // What an editing tool or a quick trim of a killed program left half
    // written goes at the next start: in the video folder and beside the
    // history's files; a part another running program writes stays.
    void startRemovesUnfinishedEdits()
    {
        QVERIFY(install(realMain()));
        QTemporaryDir folders;
        const QString videos = folders.filePath("videos");
        const QString elsewhere = folders.filePath("elsewhere");
        QVERIFY(QDir().mkpath(videos) && QDir().mkpath(elsewhere));
        // The number of a process that has ended, as a killed program's is.
        QProcess finished;
        finished.start("sh", {"-c", "echo $$"});
        QVERIFY(finished.waitForFinished(10000));
        const qint64 pid = finished.readAllStandardOutput().trimmed().toLongLong();
        QVERIFY(pid > 0);
        const QString toolPart = QString("%1/.long_Compress.mp4.%2.edit.part").arg(videos).arg(pid);
        const QString trimPart = QString("%1/.rec_Slice.mp4.%2.edit.part").arg(elsewhere).arg(pid);
        const QString running = QString("%1/.rec_Slice(1).mp4.%2.edit.part").arg(elsewhere).arg(getpid());
        for (const QString &path : {toolPart, trimPart, running}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("half");
        }
        YkSettings::instance()->setApplicationParam("Path/VideoFolder", videos);
        YkSettings::instance()->setApplicationParam("Path/SavefilesHistroy",
            QVariantList{QStringList{"rec.mp4", elsewhere + "/rec.mp4", "1", "640*360", "40000000", "1 MB", ""}});
        QProcess *program = start({});
        QVERIFY(waitFor([&] { return logHas("endTime"); }, 20000));
        QVERIFY(waitFor([&] { return !QFileInfo::exists(toolPart) && !QFileInfo::exists(trimPart); }, 5000));
        QVERIFY(QFileInfo::exists(running));
        QVERIFY(end(program));
        YkSettings::instance()->removeApplicationParam("Path/VideoFolder");
        YkSettings::instance()->removeApplicationParam("Path/SavefilesHistroy");
    }

    // A link the program opens when the desktop has no program for it (no
    // xdg-open, no browser): the user is told, in a message that names the
    // address, rather than nothing happening. The product file's preview
    // page is such a link, opened at the start.
    void linkWithoutAProgramIsReported()
    {
        QVERIFY(installWithProduct([](QJsonObject &product) {
            QJsonObject params = product.value("extendParams").toObject();
            params.insert("previewPostUrl", "https://example.org/preview");
            product.insert("extendParams", params);
        }));

        QTemporaryDir noPrograms;
        QProcessEnvironment desktop;
        desktop.insert("PATH", noPrograms.path());
        for (const char *pszName : {"BROWSER", "DEFAULT_BROWSER", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION"})
            desktop.insert(pszName, "");
        QProcess *program = start({}, desktop);
        QVERIFY(waitFor([] { return logHas("no program opened https://example.org/preview; the user is told"); },
            30000));
        // The message stands over the home window.
        QVERIFY(waitFor([&] { return windowsOf(program->processId(), true).size() >= 2; }, 10000));
    }

    void startsPastHostileFiles_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("logText");
        const QString config = qEnvironmentVariable("XDG_CONFIG_HOME") + "/Tessaryn";
        QFile shipped(qEnvironmentVariable("RECORDER_SOURCE_DIR") + "/Resource/product.json");
        shipped.open(QIODevice::ReadOnly);
        const QString guid = QJsonDocument::fromJson(shipped.readAll()).object().value("GUID").toString();
        const QString presets = dataHome() + "/Tessaryn/" + guid + "/Preset";
        QTest::newRow("named pipe as the watermark library")
            << dataHome() + "/Tessaryn/WaterMark/WaterMark.json" << "fifo" << "error: not a regular file";
        // Read before the log file is chosen: the pipe is found set aside.
        QTest::newRow("named pipe as the settings store") << config + "/Tessaryn.conf" << "fifo" << "";
        QTest::newRow("named pipe as the registry store") << config + "/registry.conf" << "fifo" << "not used";
        QTest::newRow("nested preset after an undeclared prefix")
            << presets + "/{44444444-4444-4444-4444-444444444444}.xml" << "nested" << "skipped: Namespace prefix";
        QTest::newRow("nested preset in XML 1.1")
            << presets + "/{44444444-4444-4444-4444-444444444444}.xml" << "nested-1.1" << "skipped: ";
    }

    // What stands in place of a file the program reads at its start never
    // holds the start up or ends it: the program opens, says what it
    // skipped, and ends in order.
    void startsPastHostileFiles()
    {
        QFETCH(QString, where);
        QFETCH(QString, what);
        QFETCH(QString, logText);
        QVERIFY(install(FAKE_MAIN_PATH));
        YkSettings::instance()->flush();
        QDir().mkpath(QFileInfo(where).absolutePath());
        QFile::remove(where);
        if (what == "fifo") {
            QCOMPARE(::mkfifo(QFile::encodeName(where).constData(), 0600), 0);
        } else {
            const QByteArray nested = QByteArray(40000 * 3, 'x').replace("xxx", "<a>")
                + QByteArray(40000 * 4, 'x').replace("xxxx", "</a>");
            QFile preset(where);
            QVERIFY(preset.open(QIODevice::WriteOnly));
            preset.write((what == "nested" ? QByteArray("<group><p:x/>") : "<?xml version=\"1.1\"?><group>") + nested
                + "</group>");
        }
        auto restore = qScopeGuard([&] {
            QFile::remove(where);
            const QDir folder = QFileInfo(where).absoluteDir();
            for (const QString &aside : folder.entryList({"*.set-aside-*"}, QDir::System | QDir::Files))
                QFile::remove(folder.filePath(aside));
            presetSettings();
            YkSettings::instance()->flush();
        });
        QProcess *program = start({});
        QVERIFY(waitFor([&] { return logHas("endTime"); }, 30000));
        QCOMPARE(program->state(), QProcess::Running);
        if (logText.isEmpty())
            QCOMPARE(QDir(QFileInfo(where).absolutePath())
                         .entryList({QFileInfo(where).fileName() + ".set-aside-*"}, QDir::System | QDir::Files)
                         .size(),
                1);
        else
            QVERIFY2(logHas(logText), qPrintable(mainLog().join('\n')));
        QVERIFY(end(program));
        QCOMPARE(program->exitStatus(), QProcess::NormalExit);
        QCOMPARE(program->exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(TestMainProgram)
#include "tst_MainProgram.moc"
