// The whole program: a second start with "-Task NAME" hands the task to the
// running program, which runs it, and the second start ends with 0.
#include "Framework/YkSettings.h"
#include "support/ProgramInstall.h"
#include "support/ProgramLog.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QFileInfo>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

namespace {

// Processes started from the installed launcher that are still running.
int runningFrom(const QString &folder)
{
    int count = 0;
    for (const QString &entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (QFileInfo("/proc/" + entry + "/exe").symLinkTarget().startsWith(folder))
            ++count;
    }
    return count;
}

} // namespace

class TestTaskHandOffProgram : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dirInstall;
    ProgramRuns m_runs;

    bool install() { return installProgram(m_dirInstall.path(), MAIN_PATH); }

    QProcess *start(const QStringList &args) { return m_runs.start(m_dirInstall.path(), args); }

private slots:
    void initTestCase()
    {
        YkSettings::instance()->setApplicationParam("Remind/DWMClose", false);
        YkSettings::instance()->setApplicationParam("SkinChoose", true);
        QVERIFY(install());
    }

    void cleanupTestCase() { m_runs.endAll(); }

    void secondStartHandsTaskOver()
    {
        QProcess *first = start({"-autoRun"});
        QTRY_VERIFY_WITH_TIMEOUT(logCount("endTime") > 0, 20000);

        QProcess *second = start({"-Task", "Nightly backup"});
        QVERIFY(second->waitForFinished(20000));
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(logCount("TaskName : Nightly backup"), 1, 20000);
        // The copy that carried the task over has ended as well.
        QTRY_COMPARE_WITH_TIMEOUT(runningFrom(m_dirInstall.path()), 1, 20000);
        QCOMPARE(first->state(), QProcess::Running);

        first->terminate();
        QVERIFY(first->waitForFinished(20000));
        QCOMPARE(first->exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(TestTaskHandOffProgram)
#include "tst_TaskHandOffProgram.moc"
