// The service controller: the state read from systemd's answer (crafted
// and truncated answers included), the unit and package behind the
// iPhone's service, the previous state kept when no answer comes, and the
// real backend's command lines against a stand-in "systemctl" on PATH.

#include "MirrorManage/ServiceController.h"
#include "MirrorManage/SystemdServiceBackend.h"
#include "support/FakeServiceBackend.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QObject>
#include <QString>
#include <QStringList>

// Checks the service code at three depths: the parser alone on crafted bytes, the controller over
// a fake backend, and the real backend running shell scripts that pose as systemctl. Throughout, 1
// is running, 2 stopped, 0 missing and -1 an answer that gives no state. The script tests write an
// executable into a temporary directory, put that directory first on PATH, call the backend, and
// put PATH back before comparing anything. Both PATH and the controller's backend outlive a test
// function, so each test has to undo its own change.
class tst_ServiceController : public QObject
{
    Q_OBJECT
private slots:
    void stateFromShow_data();
    void stateFromShow();
    void keepsThePreviousState();
    void realBackendCommandLines_data();
    void realBackendCommandLines();
    void hangingSystemctlEndsInTime();
    void withoutSystemd();
};

void tst_ServiceController::stateFromShow_data()
{
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<int>("state");
    QTest::newRow("running") << QByteArray("LoadState=loaded\nActiveState=active\n") << 1;
    QTest::newRow("stopped") << QByteArray("LoadState=loaded\nActiveState=inactive\n") << 2;
    // The two properties also come in the opposite order here, so the parser may not rely on
    // LoadState being first.
    QTest::newRow("failed counts as stopped") << QByteArray("ActiveState=failed\nLoadState=loaded\n") << 2;
    QTest::newRow("not installed") << QByteArray("LoadState=not-found\nActiveState=inactive\n") << 0;
    QTest::newRow("masked") << QByteArray("LoadState=masked\nActiveState=inactive\n") << 0;
    QTest::newRow("empty") << QByteArray() << -1;
    // A cut-off value must give -1, not 0: an unfinished answer is no evidence that the unit is
    // missing.
    QTest::newRow("truncated") << QByteArray("LoadState=loa") << -1;
    QTest::newRow("garbage") << QByteArray("\x01\x02RUNNING\xff") << -1;
    QTest::newRow("Windows words mean nothing here") << QByteArray("STATE : 4 RUNNING") << -1;
    QTest::newRow("duplicates: the last wins")
        << QByteArray("LoadState=not-found\nLoadState=loaded\nActiveState=active\n") << 1;
    // The tail names a loaded, active unit, yet -1 is expected: after 1 MiB of filler it must not
    // be read as running.
    QTest::newRow("huge") << QByteArray(1 << 20, 'x') + "\nLoadState=loaded\nActiveState=active" << -1;
}

void tst_ServiceController::stateFromShow()
{
    QFETCH(QByteArray, output);
    QFETCH(int, state);
    QCOMPARE(SystemdServiceBackend::stateFromShow(output), state);
}

void tst_ServiceController::keepsThePreviousState()
{
    FakeServiceBackend fake;
    ServiceController::setBackend(&fake);
    // The controller is given the Windows service name; the calls checked below show it turned
    // into the systemd unit and the package name.
    ServiceController service("Bonjour Service");
    fake.answers = {-1};
    QCOMPARE(service.query(), 0);  // nothing read yet: missing
    fake.answers = {2};
    QCOMPARE(service.query(), 2);
    fake.answers = {-1};
    // The -1 leaves the 2 of the query before it standing.
    QCOMPARE(service.query(), 2);
    service.installBonjour();
    QVERIFY(service.start());
    // The whole log is compared, so an extra, absent or reordered call fails too. Install takes
    // the bare package name, while query and start take the unit name with its suffix.
    QCOMPARE(fake.calls, (QStringList{"query avahi-daemon.service", "query avahi-daemon.service",
                             "query avahi-daemon.service", "install avahi-daemon", "start avahi-daemon.service"}));
    // The fake lives on this function's stack, so the controller must let go of it before the
    // return.
    ServiceController::setBackend(nullptr);
}

void tst_ServiceController::realBackendCommandLines_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("started");
    // The doubled backslash leaves a literal \n in the script, which the shell's printf turns into
    // the line break between the properties.
    QTest::newRow("running") << "LoadState=loaded\\nActiveState=active" << 0 << 1 << true;
    // The exit code reaches only start, because the script's show branch exits 0: the query still
    // reads 2 while start reports false.
    QTest::newRow("start refused by the user") << "LoadState=loaded\\nActiveState=inactive" << 4 << 2 << false;
}

// A "systemctl" of the test's own first on PATH writes down its arguments,
// one a line, and answers from the row.
void tst_ServiceController::realBackendCommandLines()
{
    QFETCH(QString, reply);
    QFETCH(int, exitCode);
    QFETCH(int, state);
    QFETCH(bool, started);
    QTemporaryDir dir;
    const QString strLog = dir.filePath("args.log");
    QFile script(dir.filePath("systemctl"));
    QVERIFY(script.open(QIODevice::WriteOnly));
    // Each call's arguments end with a '--' line, so the log shows where one call stops and the
    // next begins.
    script.write(QString("#!/bin/sh\nfor a in \"$@\"; do echo \"$a\" >> '%1'; done\necho '--' >> '%1'\n"
                         "if [ \"$1\" = show ]; then printf '%2\\n'; exit 0; fi\nexit %3\n")
                     .arg(strLog, reply)
                     .arg(exitCode)
                     .toUtf8());
    // Closing flushes the text, and Linux refuses to execute a file that is still open for
    // writing.
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", dir.path().toLocal8Bit() + ":" + oldPath);
    SystemdServiceBackend backend;
    const int nState = backend.query("avahi-daemon.service", 10000);
    const bool bStarted = backend.start("avahi-daemon.service", 10000);
    qputenv("PATH", oldPath);
    QCOMPARE(nState, state);
    QCOMPARE(bStarted, started);
    QFile log(strLog);
    QVERIFY(log.open(QIODevice::ReadOnly));
    // In each call the first "--" is the backend's own argument ahead of the unit name, and the
    // second is the script's end mark.
    QCOMPARE(QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts),
        (QStringList{"show", "--property=LoadState,ActiveState", "--", "avahi-daemon.service", "--", "start", "--",
            "avahi-daemon.service", "--"}));
}

void tst_ServiceController::hangingSystemctlEndsInTime()
{
    QTemporaryDir dir;
    QFile script(dir.filePath("systemctl"));
    QVERIFY(script.open(QIODevice::WriteOnly));
    // With exec the sleep takes over the shell's process, so no separate child can outlive it and
    // hold its output open.
    script.write("#!/bin/sh\nexec sleep 60\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", dir.path().toLocal8Bit() + ":" + oldPath);
    SystemdServiceBackend backend;
    QElapsedTimer clock;
    clock.start();
    const int nState = backend.query("avahi-daemon.service", 1500);
    qputenv("PATH", oldPath);
    QCOMPARE(nState, -1);
    // The bound is loose enough for a loaded machine, 20 s against a 1.5 s limit, yet well under
    // the script's 60 s, so waiting for the sleep to finish would fail.
    QVERIFY2(clock.elapsed() < 20000, qPrintable(QString::number(clock.elapsed())));
}

// systemctl where systemd does not run (a container): the discovery
// daemon is asked itself; it is not running in the test, so it is stopped
// when installed and missing when not; a start cannot be carried out.
void tst_ServiceController::withoutSystemd()
{
    QTemporaryDir dir;
    QFile script(dir.filePath("systemctl"));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\necho 'System has not been booted with systemd as init system (PID 1).' >&2\nexit 1\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", dir.path().toLocal8Bit() + ":" + oldPath);
    SystemdServiceBackend backend;
    const int nState = backend.query("avahi-daemon.service", 10000);
    // The same reply for another unit gives -1: only the discovery daemon has a second way to be
    // asked.
    const int nOther = backend.query("cups.service", 10000);
    const bool bStarted = backend.start("avahi-daemon.service", 10000);
    qputenv("PATH", oldPath);
    const bool bInstalled = QFileInfo::exists("/usr/sbin/avahi-daemon") || QFileInfo::exists("/sbin/avahi-daemon");
    // The expected value depends on the machine: 2 where either path has the daemon, otherwise 0.
    QCOMPARE(nState, bInstalled ? 2 : 0);
    QCOMPARE(nOther, -1);
    QVERIFY(!bStarted);
}

QTEST_MAIN(tst_ServiceController)
#include "tst_ServiceController.moc"
