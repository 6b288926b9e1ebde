#pragma once

// The test's side of the fake AirPlay receiver (tests/support/uxplay/uxplay):
// puts it first on PATH for this process and the children it starts, in a
// mode (see the script), and reads back what each run was given. Restores
// PATH and the mode when it goes.

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <csignal>
#include <sys/types.h>

class FakeUxplay
{
public:
    explicit FakeUxplay(const QByteArray &mode = QByteArray())
        : m_oldPath(qgetenv("PATH"))
    {
        const QString strDir = qEnvironmentVariable("RECORDER_SOURCE_DIR") + QStringLiteral("/tests/support/uxplay");
        qputenv("PATH", QFile::encodeName(strDir) + ':' + m_oldPath);
        qputenv("FAKE_UXPLAY_LOG", QFile::encodeName(logPath()));
        qputenv("FAKE_UXPLAY_PICTURES", QFile::encodeName(QCoreApplication::applicationDirPath() + "/fake_pictures"));
        setMode(mode);
    }
    ~FakeUxplay()
    {
        qputenv("PATH", m_oldPath);
        qunsetenv("FAKE_UXPLAY_LOG");
        qunsetenv("FAKE_UXPLAY_PICTURES");
        qunsetenv("FAKE_UXPLAY_MODE");
    }
    FakeUxplay(const FakeUxplay &) = delete;
    FakeUxplay &operator=(const FakeUxplay &) = delete;

    void setMode(const QByteArray &mode)
    {
        if (mode.isEmpty())
            qunsetenv("FAKE_UXPLAY_MODE");
        else
            qputenv("FAKE_UXPLAY_MODE", mode);
    }
    QString logPath() const { return m_dir.filePath(QStringLiteral("uxplay.log")); }
    // Forgets the runs so far (a test function's own start).
    void clearRuns() { QFile::remove(logPath()); }

    // The runs so far: each run's process id and its arguments.
    struct Run
    {
        qint64 nPid = 0;
        QStringList args;
    };
    QList<Run> runs() const
    {
        QList<Run> result;
        QFile log(logPath());
        if (!log.open(QIODevice::ReadOnly))
            return result;
        for (const QByteArray &line : log.readAll().split('\n')) {
            if (line.startsWith("run "))
                result.append(Run{line.mid(4).toLongLong(), {}});
            else if (line.startsWith("arg ") && !result.isEmpty())
                result.last().args << QString::fromLocal8Bit(line.mid(4));
        }
        return result;
    }

    // Whether the process lives (a zombie not reaped yet counts as gone).
    static bool alive(qint64 nPid)
    {
        if (nPid <= 0 || ::kill(pid_t(nPid), 0) != 0)
            return false;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(nPid));
        if (!stat.open(QIODevice::ReadOnly))
            return false;
        const QByteArray text = stat.readAll();
        const int nAt = text.lastIndexOf(')');
        return nAt < 0 || text.mid(nAt + 2, 1) != "Z";
    }

private:
    QByteArray m_oldPath;
    QTemporaryDir m_dir;
};
