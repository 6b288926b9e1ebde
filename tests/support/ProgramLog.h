#pragma once

// The real program's own log, mg_log.log under the test's XDG_DATA_HOME,
// read afresh on every call: tests of the running program wait on its lines.
// Also the time a log file's line was written.
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

inline QStringList mainLog()
{
    QDirIterator it(
        qEnvironmentVariable("XDG_DATA_HOME"), {"mg_log.log"}, QDir::Files, QDirIterator::Subdirectories);
    if (!it.hasNext())
        return {}; // not written yet: no empty-name open, which warns on every poll
    QFile file(it.next());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

// After a failed test, the log's last lines in the test's output.
inline void showLogTail(int nLines = 40)
{
    const QStringList lines = mainLog();
    for (const QString &line : lines.mid(qMax(0, lines.size() - nLines)))
        qInfo("log: %s", qPrintable(line));
}

// The program's log removed, so that the next start's lines stand alone.
inline void removeMainLog()
{
    QDirIterator it(
        qEnvironmentVariable("XDG_DATA_HOME"), {"mg_log.log"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        QFile::remove(it.next());
}

inline int logCount(const QString &text)
{
    int count = 0;
    for (const QString &line : mainLog())
        count += line.contains(text) ? 1 : 0;
    return count;
}

// The time of the log's line holding strText, or an invalid one.
inline QDateTime logStamp(const QString &strLog, const QString &strText)
{
    QFile file(strLog);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    for (const QString &strLine : QString::fromUtf8(file.readAll()).split('\n')) {
        if (strLine.contains(strText))
            return QDateTime::fromString(strLine.left(23), "yyyy-MM-dd hh:mm:ss.zzz");
    }
    return {};
}

// The length the engine wrote in its log when the recording finished
// ("... <file> finished at 4.840 s: ..."); -1 when there is none.
inline double engineLength(const QString &strLog, const QString &strFile)
{
    QFile file(strLog);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpression finished(QRegularExpression::escape(strFile) + R"( finished at ([0-9.]+) s)");
    const QRegularExpressionMatch match = finished.match(QString::fromUtf8(file.readAll()));
    return match.hasMatch() ? match.captured(1).toDouble() : -1;
}

// At the end of a test of the running program: the log's last lines when
// the test failed, the program ended, and its log removed so that the next
// start's lines stand alone.
inline void endProgramAfterTest(std::unique_ptr<QProcess> &pProgram, int nLogLines = 40)
{
    if (QTest::currentTestFailed())
        showLogTail(nLogLines);
    if (pProgram && pProgram->state() != QProcess::NotRunning) {
        pProgram->kill();
        pProgram->waitForFinished(5000);
    }
    pProgram.reset();
    removeMainLog();
}

// Starts the installed program (strLoader) on settings of its own in
// configDir, as after a first start in the skin given, with the extra
// environment; true once it has registered and set up its hotkeys.
inline bool startProgramOnSettings(std::unique_ptr<QProcess> &pProgram, const QTemporaryDir &configDir,
    const QString &strLoader, const QString &strSkin, const QStringList &lstExtraEnv = {})
{
    QDir().mkpath(configDir.filePath("Tessaryn"));
    QFile file(configDir.filePath("Tessaryn/Tessaryn.conf"));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QString("# Tessaryn settings: key=value, plain text\nSkinChoose=true\nCountdown=false\n"
                       "Remind/DWMClose=false\nApplication/Skin=%1\n")
                   .arg(strSkin)
                   .toUtf8());
    file.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", configDir.path());
    for (const QString &strVariable : lstExtraEnv)
        env.insert(strVariable.section('=', 0, 0), strVariable.section('=', 1));
    pProgram = std::make_unique<QProcess>();
    pProgram->setProcessEnvironment(env);
    pProgram->setProcessChannelMode(QProcess::ForwardedChannels);
    pProgram->start(strLoader, QStringList());
    return pProgram->waitForStarted(5000)
        && QTest::qWaitFor([] { return logCount("registered") > 0 && logCount("endTime") > 0; }, 30000);
}
