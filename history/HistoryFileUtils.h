#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

// The recording history: records kept in the settings store under
// "Path/SavefilesHistroy", newest first, each a list of seven strings.
class HistoryFileUtils
{
public:
    struct HistoryFileInfo
    {
        QString fileName;
        QString filePath;
        int type = 0; // 0 picture, 1 video, 2 audio
        QString resolution;
        QString duration; // microseconds
        QString size;
        QString origin;
    };

    static QList<HistoryFileInfo> loadAll();
    // Prepends a record (the file name taken from the path) and returns it.
    static HistoryFileInfo add(const QString &strPath, int nType, const QString &strResolution,
        const QString &strDuration, const QString &strSize, const QString &strOrigin);
    // Records are matched by their path; with several records of one path,
    // find, update and moveToFront all take the newest (nearest the front).
    static bool contains(const QString &strPath);
    // An empty record when none has the path.
    static HistoryFileInfo find(const QString &strPath);
    // Replaces the fields of the record with this path; nothing when none.
    static void update(const QString &strPath, const HistoryFileInfo &info);
    static void moveToFront(const QString &strPath);
    // Prepends the path to the list of files made by the editing tools.
    static void addConvertedFile(const QString &strPath);
    static QStringList convertedFiles();
};

Q_DECLARE_METATYPE(HistoryFileUtils::HistoryFileInfo)
