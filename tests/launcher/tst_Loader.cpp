// The launcher as a user's system sees it: a copy of it in a folder of its
// own, with or without a main library and the statistics library beside it.
#include "Framework/YkSettings.h"
#include "launcher/LoaderMain.h"
#include "launcher/LoaderStatistics.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QMap>
#include <QObject>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace {

// One line of the events log. readEvents fills it by position from the tab-separated fields f[1]
// to f[5], so the members must stay in the order of the columns; the first field, f[0], is not
// kept.
struct LoaderEvent
{
    QString pid;
    QString category;
    QString action;
    QString label;
    QString value;
};

// A file that is missing or cannot be opened reads like an empty one, so a test that must know the
// file is absent asks QFile::exists. Skipping empty parts keeps the final newline from counting as
// a line.
QStringList readLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

QList<LoaderEvent> readEvents(const QString &path)
{
    QList<LoaderEvent> events;
    for (const QString &line : readLines(path)) {
        const QStringList f = line.split('\t');
        // The split keeps empty fields, so an event with an empty label still has six. A line with
        // another count, such as one still being written while a test polls, is passed over.
        if (f.size() == 6)
            events.append({f[1], f[2], f[3], f[4], f[5]});
    }
    return events;
}

// The actions of one process, in the order they were written.
QStringList actionsOf(const QList<LoaderEvent> &events, const QString &pid)
{
    QStringList actions;
    for (const LoaderEvent &e : events) {
        if (e.pid == pid)
            actions << e.action;
    }
    return actions;
}

// Process ids in the order of their first event, so with a restart pids[0] is the first launcher
// and pids[1] the one it started.
QStringList pidsOf(const QList<LoaderEvent> &events)
{
    QStringList pids;
    for (const LoaderEvent &e : events) {
        if (!pids.contains(e.pid))
            pids << e.pid;
    }
    return pids;
}

// The results the launchers noted, by process id.
QMap<qint64, QString> resultsByPid(const QString &path)
{
    // A line "4711 10000" becomes key 4711 with value "10000". A second line with the same id
    // would replace the first, and the map is sorted by id, not by time.
    QMap<qint64, QString> results;
    for (const QString &line : readLines(path))
        results.insert(line.section(' ', 0, 0).toLongLong(), line.section(' ', 1));
    return results;
}

// Keeps file order and repeats, unlike resultsByPid, so comparing with a one-entry list also
// proves that no second launcher noted a result.
QStringList resultValues(const QString &path)
{
    QStringList values;
    for (const QString &line : readLines(path))
        values << line.section(' ', 1);
    return values;
}

// A restarted launcher is no QProcess of this test and cannot be waited for directly, so its end
// is seen by polling the file it writes. More lines than asked also pass here; callers check the
// exact content afterwards.
bool waitForLines(const QString &path, int count, int timeoutMs)
{
    return QTest::qWaitFor([&] { return readLines(path).size() >= count; }, timeoutMs);
}

qint64 pidOf(const QProcess &process)
{
    return process.property("pid").toLongLong();
}

} // namespace

// The launcher runs as a process of its own, so it is judged from outside: by its exit code and by
// results.txt, calls.txt and events.log in its installation folder. The last two tests call the
// credential functions directly instead.
class TestLoader : public QObject
{
    Q_OBJECT

private:
    enum MainLib { NoMainLib, EntryLib, NoEntryLib };

    // One installation: the launcher, optionally the main library and the
    // statistics library.
    struct Install
    {
        // The folder is deleted together with this object, so an Install must outlive the
        // launchers that run from it.
        QTemporaryDir dir;
        QString path(const QString &name) const { return dir.path() + "/" + name; }
    };

    // Returns null when a copy fails, so callers check the pointer before using it. Both fixture
    // libraries are installed under the same name, libmain.so; they differ in whether they export
    // main_entry.
    std::unique_ptr<Install> makeInstall(MainLib mainLib, bool withStatistics)
    {
        auto install = std::make_unique<Install>();
        bool ok = QFile::copy(HARNESS_PATH, install->path("loader"));
        if (mainLib == EntryLib)
            ok = ok && QFile::copy(FIXTURE_ENTRY_PATH, install->path("libmain.so"));
        if (mainLib == NoEntryLib)
            ok = ok && QFile::copy(FIXTURE_NOENTRY_PATH, install->path("libmain.so"));
        if (withStatistics)
            ok = ok && QFile::copy(QUENBY_PATH, install->path("libQuenby.so"));
        return ok ? std::move(install) : nullptr;
    }

    // Starts the launcher with the given main-library result and arguments.
    std::unique_ptr<QProcess> startLoader(const Install &install, const QByteArray &mainResult,
        const QStringList &args = {}, const QProcessEnvironment &extra = QProcessEnvironment())
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("FIXTURE_MAIN_RESULT", mainResult);
        // The output files lie inside the installation, so launchers running side by side from
        // different folders do not mix their lines.
        env.insert("LOADER_HARNESS_RESULTS", install.path("results.txt"));
        env.insert("QUENBY_EVENTS_FILE", install.path("events.log"));
        // Inserted last, so a test's own variables win over the ones above. The default argument
        // is empty and adds nothing.
        env.insert(extra);
        // What the test wrote to the settings store is there when it starts.
        YkSettings::instance()->flush();
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(env);
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        process->start(install.path("loader"), args);
        // The process id exists only once the process has started, so this wait has to come before
        // the property is set.
        process->waitForStarted(5000);
        // Kept for after the end, when processId() no longer answers.
        process->setProperty("pid", process->processId());
        return process;
    }

    // The same, waiting until the launcher has ended.
    std::unique_ptr<QProcess> runLoader(const Install &install, const QByteArray &mainResult,
        const QStringList &args = {}, const QProcessEnvironment &extra = QProcessEnvironment())
    {
        auto process = startLoader(install, mainResult, args, extra);
        process->waitForFinished(20000);
        return process;
    }

private slots:
    // "741once" makes the main library ask for a restart on its first call; the second call finds
    // calls.txt already there and returns 0, which ends the chain.
    void restartRequestStartsOneNewLauncherWithoutArguments()
    {
        auto install = makeInstall(EntryLib, true);
        QVERIFY(install);
        auto process = runLoader(*install, "741once", {"-autoRun", "-Task", "{x}", "D", "7"});
        QCOMPARE(process->exitStatus(), QProcess::NormalExit);
        // 10000 is 39 * 256 + 16, so the exit code seen here is 16. The full number can be read
        // only from results.txt.
        QCOMPARE(process->exitCode(), 10000 & 0xff); // the system keeps only the low 8 bits
        // Looked up by process id, because the new launcher may already have added its own line.
        QCOMPARE(resultsByPid(install->path("results.txt")).value(pidOf(*process)), QString("10000"));

        // The new launcher runs the main library once more, then ends by itself.
        QVERIFY(waitForLines(install->path("results.txt"), 2, 20000));
        // The second run has ended, so no third one follows.
        QVERIFY(QTest::qWaitFor(
            [&] {
                const QList<LoaderEvent> events = readEvents(install->path("events.log"));
                const QStringList pids = pidsOf(events);
                // value(5) is an empty string while fewer than six actions are logged, so this
                // stays false until the second run has written its sixth and last one.
                return pids.size() == 2 && actionsOf(events, pids[1]).value(5) == "end";
            },
            20000));
        const QMap<qint64, QString> results = resultsByPid(install->path("results.txt"));
        QCOMPARE(results.size(), 2);
        QCOMPARE(results.value(pidOf(*process)), QString("10000"));
        QCOMPARE(QStringList(results.values()).count("0"), 1);
        // argc=6 is the program name plus the five arguments; argc=1 in the second call shows that
        // none of them were handed on.
        QCOMPARE(readLines(install->path("calls.txt")),
            QStringList({"app=1 argc=6 -autoRun -Task {x} D 7", "app=1 argc=1"}));

        const QList<LoaderEvent> events = readEvents(install->path("events.log"));
        const QStringList pids = pidsOf(events);
        QCOMPARE(pids.size(), 2);
        const QStringList oneRun
            = {"start", "load", "load_success", "main_entry_start", "main_entry_end", "end"};
        QCOMPARE(actionsOf(events, pids[0]), oneRun);
        QCOMPARE(actionsOf(events, pids[1]), oneRun);
        for (const LoaderEvent &e : events) {
            QCOMPARE(e.category, QString("main_application_loader"));
            QCOMPARE(e.label, QString());
            QCOMPARE(e.value, QString("0"));
        }
    }

    void failedRestartIsNotReportedAsDone()
    {
        auto install = makeInstall(EntryLib, true);
        QVERIFY(install);
        // Started without waiting for the end: "741late" holds the main library until "proceed"
        // exists, which leaves time to change the installation under the running launcher.
        auto process = startLoader(*install, "741late");
        // The launcher file can no longer be started once the first copy runs.
        QVERIFY(QFile::setPermissions(install->path("loader"), QFile::ReadOwner | QFile::WriteOwner));
        // This file releases the main library, so it must be created after the permissions are
        // taken away; otherwise the restart could still succeed.
        QFile proceed(install->path("proceed"));
        QVERIFY(proceed.open(QIODevice::WriteOnly));
        proceed.close();
        QVERIFY(process->waitForFinished(20000));
        // The launcher's result stays 741 instead of becoming 10000 when the new launcher cannot
        // be started, and the single call below confirms that none ran.
        QCOMPARE(resultValues(install->path("results.txt")), QStringList({"741"}));
        QCOMPARE(readLines(install->path("calls.txt")).size(), 1);
    }

    void otherResultsPassUnchanged()
    {
        // The cases run side by side.
        const QList<QByteArray> results = {"0", "3", "-5", "742", "-1"};
        std::vector<std::unique_ptr<Install>> installs;
        // Declared after the installations, so the processes are destroyed before their folders
        // are removed.
        std::vector<std::unique_ptr<QProcess>> processes;
        for (const QByteArray &result : results) {
            installs.push_back(makeInstall(EntryLib, true));
            QVERIFY(installs.back());
            processes.push_back(startLoader(*installs.back(), result));
        }
        for (size_t i = 0; i < processes.size(); ++i) {
            const QByteArray &result = results[int(i)];
            QVERIFY(processes[i]->waitForFinished(20000));
            // The exit code keeps the low 8 bits: 742 arrives as 230, -5 as 251 and -1 as 255. The
            // comparison with results.txt below checks the uncut value.
            QCOMPARE(processes[i]->exitCode(), result.toInt() & 0xff);
            QCOMPARE(resultValues(installs[i]->path("results.txt")), QStringList({QString(result)}));
            QCOMPARE(readLines(installs[i]->path("calls.txt")), QStringList({"app=1 argc=1"}));
        }
    }

    void missingEntryOrLibraryGivesMinusOne_data()
    {
        QTest::addColumn<int>("mainLib");
        QTest::addColumn<QStringList>("actions");
        // A library without the entry function still loads, so its run gets as far as
        // main_entry_null; without a library the run goes from load_fail straight to end.
        QTest::newRow("no entry") << int(NoEntryLib)
                                  << QStringList({"start", "load", "load_success", "main_entry_null", "end"});
        QTest::newRow("no library") << int(NoMainLib) << QStringList({"start", "load", "load_fail", "end"});
    }

    void missingEntryOrLibraryGivesMinusOne()
    {
        QFETCH(int, mainLib);
        QFETCH(QStringList, actions);
        auto install = makeInstall(MainLib(mainLib), true);
        QVERIFY(install);
        auto process = runLoader(*install, "0");
        QCOMPARE(process->exitCode(), 255);
        QCOMPARE(resultValues(install->path("results.txt")), QStringList({"-1"}));
        // main_entry creates calls.txt, so its absence shows that the function was not reached.
        QVERIFY(!QFile::exists(install->path("calls.txt")));
        const QList<LoaderEvent> events = readEvents(install->path("events.log"));
        QCOMPARE(pidsOf(events).size(), 1);
        QCOMPARE(actionsOf(events, pidsOf(events).value(0)), actions);
    }

    void worksWithoutStatisticsLibrary()
    {
        auto install = makeInstall(EntryLib, false);
        QVERIFY(install);
        auto process = runLoader(*install, "741once", {"-autoRun"});
        QCOMPARE(resultsByPid(install->path("results.txt")).value(pidOf(*process)), QString("10000"));
        // The main library notes its call before the launcher notes its result, so two result
        // lines mean that calls.txt is complete as well.
        QVERIFY(waitForLines(install->path("results.txt"), 2, 20000));
        QCOMPARE(
            readLines(install->path("calls.txt")), QStringList({"app=1 argc=2 -autoRun", "app=1 argc=1"}));
        QVERIFY(!QFile::exists(install->path("events.log")));
    }

    void debugLogHoldsOneLineAndNoSecret()
    {
        const QString secret = "G-7Q2WX9LKD0P##s3cr3t-Valu3_abcdefghijk";
        // Both settings hold the same value, so the search at the end finds it whichever of the
        // two the launcher picks.
        YkSettings::instance()->setApplicationParam("Statistics/Credential", secret);
        YkSettings::instance()->setApplicationParam("Statistics/TestCredential", secret);
        auto install = makeInstall(EntryLib, true);
        QVERIFY(install);
        QDir(install->dir.path()).mkdir("mainlog");
        {
            QFile old(install->path("mainlog/log.txt"));
            QVERIFY(old.open(QIODevice::WriteOnly));
            // Two old lines, so that a count of one afterwards proves the log was started anew and
            // not appended to.
            old.write("[00:00:00], [an earlier run]\n[00:00:01], [and more]\n");
        }
        QProcessEnvironment env;
        env.insert("TESSARYN_MAINLOG", install->path("mainlog"));
        auto process = runLoader(*install, "0", {}, env);
        QCOMPARE(process->exitCode(), 0);

        const QStringList lines = readLines(install->path("mainlog/log.txt"));
        QCOMPARE(lines.size(), 1);
        const QString expected
            = QStandardPaths::writableLocation(QStandardPaths::TempLocation) + "/gac_use_testid";
        // The path is escaped because characters such as a dot would otherwise act as pattern
        // signs.
        QVERIFY2(QRegularExpression("^\\[\\d\\d:\\d\\d:\\d\\d\\], \\[use qsDefDir = "
                     + QRegularExpression::escape(expected) + "\\]$")
                     .match(lines[0])
                     .hasMatch(),
            qPrintable(lines[0]));
        for (const char *file : {"mainlog/log.txt", "events.log"}) {
            QFile f(install->path(file));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY(!f.readAll().contains(secret.toUtf8()));
        }
    }

    void testMarkerChoosesTestCredential()
    {
        YkSettings::instance()->setApplicationParam("Statistics/Credential", "release-credential");
        YkSettings::instance()->setApplicationParam("Statistics/TestCredential", "test-credential");
        const QString marker
            = QStandardPaths::writableLocation(QStandardPaths::TempLocation) + "/gac_use_testid";
        // A marker left by an earlier run would turn test mode on, so it is removed before the
        // first check. It is removed again at the end, since the folder is shared with whatever
        // runs later.
        QDir(marker).removeRecursively();
        QVERIFY(!isStatisticsTestMode());
        QCOMPARE(statisticsCredential(isStatisticsTestMode()), QByteArray("release-credential"));
        QVERIFY(QDir().mkpath(marker));
        // The same process saw false a moment ago, so the marker is looked up on each call and not
        // remembered.
        QVERIFY(isStatisticsTestMode());
        QCOMPARE(statisticsCredential(isStatisticsTestMode()), QByteArray("test-credential"));
        QDir(marker).removeRecursively();
    }

    void credentialIsEmptyUntilConfigured()
    {
        // Earlier tests write this key to the same settings store, so it has to be removed before
        // the unset case can be checked.
        YkSettings::instance()->removeApplicationParam("Statistics/Credential");
        QCOMPARE(statisticsCredential(false), QByteArray());
    }
};

QTEST_MAIN(TestLoader)
#include "tst_Loader.moc"
