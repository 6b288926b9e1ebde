/*
 * Checks a single-instance guard with real processes: the test process takes the guard, then
 * starts its own executable again with an option that makes main() report through its exit code
 * whether the copy could run. runSecondInstance() keeps the first process handling events while it
 * waits, so the guard's reaction to the newcomer can be observed. The guard is one shared object
 * for the process, so cleanup() releases it after each test and the next starts without an owner.
 * The tests cover refusal, raising the window, release, a crashed owner, and the folder that holds
 * the lock.
 */
#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QLabel>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIODevice>
#include <QObject>
#include <QString>
#include <QStringList>
#include <csignal>
#include <cstdio>

#include "Framework/ui/YkSingleInstance.h"

// Exit codes of the helper modes of this program.
enum { kRunnable = 10, kRefused = 11 };

// The guard as two real processes see it: this test program is the first
// instance, and starts itself again as the second.
class TstYkSingleInstance : public QObject
{
    Q_OBJECT
private slots:
    // QTest calls this after each test function and data row, also after a failed one, so a guard
    // left held cannot make the next test's start look refused.
    void cleanup();
    void secondInstanceIsRefusedAndRaisesTheFirst();
    void minimizedFirstWindowIsRestoredAndActivated();
    void releasedGuardLetsTheNextInstanceRun();
    void crashedOwnerDoesNotBlockTheNextStart();
    void lockLivesInAPrivateFolder_data();
    void lockLivesInAPrivateFolder();

private:
    // Returns the helper's exit code, or a negative number when there is none: -1 if it did not
    // start within 5 s, -2 if it was killed after 10 s, -3 if it ended by a crash.
    int runSecondInstance(const QString &mode);
};

void TstYkSingleInstance::cleanup()
{
    YkSingleInstance::release();
}

// Runs the second instance while this one keeps serving its socket.
int TstYkSingleInstance::runSecondInstance(const QString &mode)
{
    QProcess second;
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.start(QCoreApplication::applicationFilePath(), {mode});
    if (!second.waitForStarted(5000))
        return -1;
    QElapsedTimer timer;
    timer.start();
    // Waiting and event handling alternate in slices of about 20 ms. One long blocking wait would
    // stop this process from answering while the helper is still asking.
    while (second.state() != QProcess::NotRunning && timer.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        second.waitForFinished(20);
    }
    if (second.state() != QProcess::NotRunning) {
        second.kill();
        second.waitForFinished();
        return -2;
    }
    return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -3;
}

void TstYkSingleInstance::secondInstanceIsRefusedAndRaisesTheFirst()
{
    QLabel window("first instance");
    window.resize(300, 200);
    YkSingleInstance *guard = YkSingleInstance::instance();
    QVERIFY(guard->isAppRunnabled());
    guard->setTopLevelWidget(&window);
    QSignalSpy spy(guard, &YkSingleInstance::sgBroughtToFront);
    QVERIFY(!window.isVisible());

    QCOMPARE(runSecondInstance("--second-instance"), int(kRefused));
    // The helper may be gone before the signal has been delivered here, hence the retrying
    // comparison. The window was never shown before, so being raised must also make it visible.
    QTRY_COMPARE(spy.count(), 1);
    QVERIFY(window.isVisible());
    QVERIFY(guard->isAppRunnabled()); // asking again changes nothing for the owner
}

void TstYkSingleInstance::minimizedFirstWindowIsRestoredAndActivated()
{
    if (QGuiApplication::platformName() != "xcb")
        QSKIP("needs a window manager");
    QLabel window("first instance");
    window.resize(300, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.showMinimized();
    QTRY_VERIFY(window.isMinimized());

    YkSingleInstance *guard = YkSingleInstance::instance();
    QVERIFY(guard->isAppRunnabled());
    guard->setTopLevelWidget(&window);
    QCOMPARE(runSecondInstance("--second-instance"), int(kRefused));
    QTRY_VERIFY(!window.isMinimized());
    QTRY_VERIFY(window.isActiveWindow());
}

void TstYkSingleInstance::releasedGuardLetsTheNextInstanceRun()
{
    QVERIFY(YkSingleInstance::instance()->isAppRunnabled());
    QCOMPARE(runSecondInstance("--second-instance"), int(kRefused));
    YkSingleInstance::release();
    QVERIFY(!YkSingleInstance::exists());
    QCOMPARE(runSecondInstance("--second-instance"), int(kRunnable));
}

// The lock file outlives the crash, as the second check shows, so its mere presence must not count
// as a running owner. The new owner must then refuse others as usual.
void TstYkSingleInstance::crashedOwnerDoesNotBlockTheNextStart()
{
    // The helper takes the guard and dies without releasing it.
    QCOMPARE(runSecondInstance("--take-and-crash"), -3);
    QVERIFY(QFile::exists(YkSingleInstance::lockFilePath()));
    QVERIFY(YkSingleInstance::instance()->isAppRunnabled());
    QCOMPARE(runSecondInstance("--second-instance"), int(kRefused));
}

// Files another local user could have made in shared places beforehand: the
// lock file itself (here a folder, so it cannot be taken) and the fallback
// runtime folder (here a file, so it cannot be made).
static void squat(const QString &folder)
{
    // With uid 1000 this makes a folder named Tessaryn-1000.lock.
    QDir().mkpath(folder + QString("/Tessaryn-%1.lock").arg(getuid()));
    QFile blocker(QDir::tempPath() + "/runtime-" + QString::fromLocal8Bit(getpwuid(getuid())->pw_name));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
}

void TstYkSingleInstance::lockLivesInAPrivateFolder_data()
{
    QTest::addColumn<QString>("runtime"); // "-": unset
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("inRuntime");
    QTest::newRow("no runtime folder, /tmp squatted") << "-" << 0 << false;
    QTest::newRow("shared runtime folder") << "shared" << 0777 << false;
    QTest::newRow("private runtime folder") << "private" << 0700 << true;
}

void TstYkSingleInstance::lockLivesInAPrivateFolder()
{
    QFETCH(QString, runtime);
    QFETCH(int, mode);
    QFETCH(bool, inRuntime);
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QString folder = QDir::tempPath() + "/" + runtime;
    if (runtime == "-") {
        qunsetenv("XDG_RUNTIME_DIR");
        squat(QDir::tempPath());
    } else {
        QDir().mkpath(folder);
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), mode_t(mode)) == 0);
        // In the private case the squatted files go to the temp folder, away from the lock. In the
        // shared case the lock's name is taken inside the runtime folder itself, so the guard has
        // to go elsewhere.
        squat(inRuntime ? QDir::tempPath() : folder);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));
    }
    const bool runnable = YkSingleInstance::instance()->isAppRunnabled();
    const QString lockFolder = QFileInfo(YkSingleInstance::lockFilePath()).absolutePath();
    // The helper inherits XDG_RUNTIME_DIR, so it has to run before the variable is put back. The
    // results are kept in variables and checked afterwards, because a failing check returns at
    // once and would skip the release and the restoring.
    const int second = runSecondInstance("--second-instance");
    YkSingleInstance::release();
    qputenv("XDG_RUNTIME_DIR", savedRuntime);

    QVERIFY(runnable);
    QCOMPARE(second, int(kRefused));
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/Tessaryn";
    QCOMPARE(lockFolder, inRuntime ? folder : cache);
    // The mask 0x0077 covers the group and other bits of QFileDevice::Permissions: a 0700 folder
    // leaves 0, while 0777 would leave 0x0077.
    QCOMPARE(QFileInfo(lockFolder).permissions() & 0x0077, QFileDevice::Permissions());
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The helper modes are handled before qExec(), which would otherwise get these options as its
    // own.
    if (args.contains("--second-instance"))
        return YkSingleInstance::instance()->isAppRunnabled() ? kRunnable : kRefused;
    if (args.contains("--take-and-crash")) {
        if (!YkSingleInstance::instance()->isAppRunnabled())
            return kRefused;
        // The default action is put back so that abort() ends the process by the signal, which the
        // parent sees as a crash exit and turns into -3. Output is flushed first because abort()
        // need not do it.
        std::signal(SIGABRT, SIG_DFL);
        std::fflush(nullptr);
        std::abort();
    }
    TstYkSingleInstance test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_YkSingleInstance.moc"
