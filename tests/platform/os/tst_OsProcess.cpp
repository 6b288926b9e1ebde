/*
 * Checks that programs start with exactly the arguments and folder they were given, that failures
 * and exit codes come back to the caller, and that an elevated start goes through the ordinary
 * starter. A shell one-liner plays the started program and writes what it received to a file,
 * which is then read back and compared with what was sent. The elevation test installs a fake
 * starter instead, and cleanup() takes it out after each test so that it does not serve the next
 * one.
 */
#include "os/Elevation.h"
#include "os/ProcessStarter.h"
#include "platform/os/FakeProcessStarter.h"

#include <QTemporaryDir>
#include <QTest>
#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <unistd.h>

namespace {

// A program that writes its working folder and each argument, NUL-separated.
const QString kRecorder = "/bin/sh";
// After "-c" and the script, sh takes the next argument as $0 and the rest as "$@", so strOut
// names the record and lstArgs is what gets recorded.
QStringList recorderArgs(const QString &strOut, const QStringList &lstArgs)
{
    // The record is written under another name and then renamed, so once strOut exists it is
    // complete. printf repeats its format for each argument, and an empty list still writes one
    // NUL.
    return QStringList{"-c", "{ pwd; printf '%s\\0' \"$@\"; } > \"$0.part\" && mv \"$0.part\" \"$0\"", strOut}
    + lstArgs;
}

// Undoes the recorder's format. If the file cannot be opened, the list is empty and *pWorkingDir
// keeps its old value.
QStringList readRecord(const QString &strOut, QString *pWorkingDir)
{
    QFile file(strOut);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray baAll = file.readAll();
    // Only the first newline ends the folder; later ones belong to the arguments.
    const int nEol = baAll.indexOf('\n');
    *pWorkingDir = QString::fromUtf8(baAll.left(nEol));
    QStringList lstArgs;
    // "a\0b\0" splits into "a", "b" and an empty piece, so the last piece is no argument and has
    // to go.
    for (const QByteArray &arg : baAll.mid(nEol + 1).split('\0'))
        lstArgs << QString::fromUtf8(arg);
    lstArgs.removeLast(); // after the last NUL
    return lstArgs;
}

} // namespace

class TstOsProcess : public QObject
{
    Q_OBJECT
private slots:
    void argumentsArriveUnchanged_data();
    void argumentsArriveUnchanged();
    void startFailureIsReported();
    void runAndWaitReportsHowItEnded_data();
    void runAndWaitReportsHowItEnded();
    void elevatedMeansRoot();
    void elevatedStartIsAPlainStart_data();
    void elevatedStartIsAPlainStart();
    void cleanup() { ProcessStarter::setInstance(nullptr); }
};

void TstOsProcess::argumentsArriveUnchanged_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("task switch") << QStringList{"-Task", "Evening news"};
    QTest::newRow("quotes") << QStringList{"say \"hi\"", "it's"};
    // Each of these would be expanded or cut apart if the list were ever joined into a shell
    // command line.
    QTest::newRow("shell words") << QStringList{"$(echo pwned)", "a;b", "`id`", "*"};
    QTest::newRow("empty argument") << QStringList{"", "-Restart"};
    QTest::newRow("long list") << QStringList(QVector<QString>(300, QString(40, 'x')).toList());
}

void TstOsProcess::argumentsArriveUnchanged()
{
    QFETCH(QStringList, arguments);
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString strOut = tmp.path() + "/args";
    qint64 nPid = 0;
    QVERIFY(ProcessStarter::instance()->startDetached(
        kRecorder, recorderArgs(strOut, arguments), tmp.path(), &nPid));
    QVERIFY(nPid > 0);
    // A detached program runs on its own time, so its record is polled for rather than expected at
    // once.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(strOut), 5000);
    QString strWorkingDir;
    QCOMPARE(readRecord(strOut, &strWorkingDir), arguments);
    QCOMPARE(strWorkingDir, tmp.path());
}

void TstOsProcess::startFailureIsReported()
{
    QTemporaryDir tmp;
    // Starts at a value other than 0, so the check below passes only if the failed call resets it.
    qint64 nPid = 7;
    QVERIFY(!ProcessStarter::instance()->startDetached(
        tmp.path() + "/no-such-program", {"-Task", "x"}, QString(), &nPid));
    QCOMPARE(nPid, 0);
    QVERIFY(!ProcessStarter::instance()->startDetached("", {}));
    // The program itself exists here; only the working folder makes the start fail.
    QVERIFY(!ProcessStarter::instance()->startDetached(kRecorder, {}, tmp.path() + "/no-such-folder"));
}

void TstOsProcess::runAndWaitReportsHowItEnded_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("success") << kRecorder << QStringList{"-c", "exit 0"} << true << 0;
    QTest::newRow("exit code") << kRecorder << QStringList{"-c", "exit 3"} << true << 3;
    // $$ is the shell's own process id, so it dies by a signal instead of exiting. The -1 is not
    // compared, as exit codes count only in rows that are ok.
    QTest::newRow("crash") << kRecorder << QStringList{"-c", "kill -SEGV $$"} << false << -1;
    QTest::newRow("missing") << "/no/such/program" << QStringList{} << false << -1;
}

void TstOsProcess::runAndWaitReportsHowItEnded()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(bool, ok);
    QFETCH(int, exitCode);
    // No row expects 99, so a code that was never written shows up.
    int nExitCode = 99;
    QCOMPARE(ProcessStarter::instance()->runAndWait(program, arguments, &nExitCode), ok);
    if (ok)
        QCOMPARE(nExitCode, exitCode);
}

void TstOsProcess::elevatedMeansRoot()
{
    // Holds for root and for an ordinary user alike, so the test can run as either.
    QCOMPARE(Elevation::instance()->isElevated(), geteuid() == 0);
}

void TstOsProcess::elevatedStartIsAPlainStart_data()
{
    QTest::addColumn<bool>("wait");
    QTest::addColumn<bool>("starts");
    QTest::newRow("detached") << false << true;
    QTest::newRow("waited") << true << true;
    QTest::newRow("detached, cannot start") << false << false;
    QTest::newRow("waited, cannot start") << true << false;
}

void TstOsProcess::elevatedStartIsAPlainStart()
{
    QFETCH(bool, wait);
    QFETCH(bool, starts);
    FakeProcessStarter fake;
    fake.bResult = starts;
    ProcessStarter::setInstance(&fake);
    QCOMPARE(Elevation::instance()->startElevated("/opt/rec/loader", {"-Restart", "a b"}, wait), starts);
    // One start is expected even when the fake refuses it; a second attempt after a failure would
    // make it two.
    QCOMPARE(fake.lstStarts.size(), 1);
    QCOMPARE(fake.lstStarts[0].strProgram, QString("/opt/rec/loader"));
    QCOMPARE(fake.lstStarts[0].lstArguments, QStringList({"-Restart", "a b"}));
    QCOMPARE(fake.lstStarts[0].bWaited, wait);
}

QTEST_GUILESS_MAIN(TstOsProcess)
#include "tst_OsProcess.moc"
