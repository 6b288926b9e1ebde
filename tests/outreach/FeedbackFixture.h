#pragma once

// What the feedback tests share: a logs folder of their own with the
// program's logs in it, the stand-in archiver and feedback program of
// tests/support, and readers of what those saw.
#include "outreach/FeedbackPlaces.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

inline QString supportFile(const QString &strName)
{
    return qEnvironmentVariable("RECORDER_SOURCE_DIR") + "/tests/support/" + strName;
}

inline bool writeFile(const QString &strPath, const QByteArray &baContent)
{
    QFile file(strPath);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(baContent) == baContent.size();
}

inline QByteArray readFile(const QString &strPath)
{
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline QStringList fileLines(const QString &strPath)
{
    return QString::fromUtf8(readFile(strPath)).split('\n', Qt::SkipEmptyParts);
}

// The lines of a stand-in's log that begin with prefix + " ", without it.
inline QStringList linesOf(const QString &strPath, const QString &strPrefix)
{
    QStringList lstFound;
    for (const QString &strLine : fileLines(strPath)) {
        if (strLine.startsWith(strPrefix + " "))
            lstFound << strLine.mid(strPrefix.size() + 1);
    }
    return lstFound;
}

// The names 7-Zip lists in an archive.
inline QStringList archiveNames(const QString &strArchive)
{
    QProcess lister;
    lister.start("7z", {"l", "-slt", strArchive});
    lister.waitForFinished(30000);
    QStringList lstNames;
    for (const QString &strLine : QString::fromUtf8(lister.readAllStandardOutput()).split('\n')) {
        if (strLine.startsWith("Path = ") && strLine.mid(7) != strArchive)
            lstNames << strLine.mid(7).trimmed();
    }
    return lstNames;
}

// A logs folder under root with the main log, the task log and the first
// engine log, and places that point at it and at the stand-ins, whose logs
// go to root too.
inline FeedbackPlaces makeFeedbackPlaces(const QString &strRoot)
{
    FeedbackPlaces places;
    places.strLogFolder = strRoot + "/logs";
    QDir().mkpath(places.strLogFolder);
    places.strMainLog = places.strLogFolder + "/mg_log.log";
    places.strTaskLog = places.strLogFolder + "/mytask.log";
    writeFile(places.strMainLog, "main log line\n");
    writeFile(places.strTaskLog, "task log line\n");
    writeFile(places.strLogFolder + "/Screencast0.log", "engine log line\n");
    places.strArchiver = supportFile("fake-7z.sh");
    places.strFeedbackProgram = supportFile("fake-feedback.sh");
    qputenv("FAKE_7Z_LOG", QFile::encodeName(strRoot + "/7z.log"));
    qputenv("FAKE_FEEDBACK_LOG", QFile::encodeName(strRoot + "/feedback.log"));
    qunsetenv("FAKE_7Z_MODE");
    qunsetenv("FAKE_FEEDBACK_REAL");
    return places;
}
