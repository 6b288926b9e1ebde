/*
 * Checks the file logger by reading back what it wrote. Each test points SetLogfile() at a file in
 * its own temporary folder, sets the level, logs, and passes nullptr before it reads the file.
 * Target and level belong to the whole process and not to an object, so each test sets both at its
 * start instead of relying on the one before.
 */
#include "Utility/Log.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtConcurrent>
#include <QTest>
#include <QIODevice>
#include <QList>
#include <QObject>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

class TstLog : public QObject
{
    Q_OBJECT
private slots:
    void writesOneLinePerCallWithTagAndLevel();
    void dropsLinesBelowTheLevel();
    void keepsLinesWholeAcrossThreads();

private:
    // Skipping empty parts drops the piece after the last newline, so the list's size is the
    // number of lines. A file that can't be opened gives an empty list, which the callers' size
    // checks catch.
    QStringList readLines(const QString &path)
    {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }
};

void TstLog::writesOneLinePerCallWithTagAndLevel()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("mg_log.log");
    SetLogfile(path.toLocal8Bit().constData());
    SetLogLevel(1);
    Log("RecordControl", 1, "started %s at %d fps", "Video_1.mp4", 30);
    SetLogfile(nullptr);
    const QStringList lines = readLines(path);
    QCOMPARE(lines.size(), 1);
    QVERIFY(lines[0].contains("[RecordControl] [1] started Video_1.mp4 at 30 fps"));
    QVERIFY(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} ")
                .match(lines[0])
                .hasMatch());
}

// The program runs at level 1: its level-2 lines (a recording's error code)
// must reach the file; a raised level keeps only those.
void TstLog::dropsLinesBelowTheLevel()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("log.txt");
    SetLogfile(path.toLocal8Bit().constData());
    SetLogLevel(1);
    Log("OnRecorderErr", 2, "ZRErrorCode: 3");
    Log("Net", 1, "normal");
    SetLogLevel(2);
    Log("Net", 1, "ordinary, dropped");
    Log("Net", 2, "weighty");
    // Put back to 1, as the raised level would outlast this test.
    SetLogLevel(1);
    SetLogfile(nullptr);
    const QStringList lines = readLines(path);
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines[0].endsWith("ZRErrorCode: 3"));
    QVERIFY(lines[1].endsWith("normal"));
    QVERIFY(lines[2].endsWith("weighty"));
}

void TstLog::keepsLinesWholeAcrossThreads()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("threads.log");
    SetLogfile(path.toLocal8Bit().constData());
    SetLogLevel(1);
    QList<int> workers{0, 1, 2, 3};
    // blockingMap() returns only when all four workers are done, so the log file is not taken away
    // while one still writes.
    QtConcurrent::blockingMap(workers, [](int worker) {
        for (int i = 0; i < 200; ++i)
            Log("Worker", 1, "worker %d line %d end", worker, i);
    });
    SetLogfile(nullptr);
    const QStringList lines = readLines(path);
    // Four workers with 200 lines each make 800; a lost or split line changes the count.
    QCOMPARE(lines.size(), 800);
    // Two lines run together would carry the tag twice, and a torn one would lack its tag or its
    // ending.
    for (const QString &line : lines)
        QVERIFY2(line.endsWith(" end") && line.count("[Worker]") == 1, qPrintable(line));
}

QTEST_GUILESS_MAIN(TstLog)
#include "tst_Log.moc"
