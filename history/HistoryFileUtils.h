#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

// The recording history: records kept in the settings store under
// "Path/SavefilesHistroy", newest first, each a list of seven strings, and
// the paths the editing tools wrote under "Path/SavefilesHistroyForZuv".
// Every call reads the stored value anew; changing calls write it back
// before they return.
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

    // Every record in stored order. Records of older versions (three or six
    // strings) are converted and the list is written back once.
    static QList<HistoryFileInfo> loadAll();
    // Prepends a record (the file name taken from the path) and returns it.
    static HistoryFileInfo add(const QString &strPath, int nType, const QString &strResolution,
        const QString &strDuration, const QString &strSize, const QString &strOrigin);
    // Records are matched by their path in the platform form; with several
    // records of one path, find, update, rename, remove, moveToFront and
    // insertBefore all take the newest (nearest the front), so that a
    // find-change-update never copies one duplicate over another.
    static bool contains(const QString &strPath);
    // An empty record when none has the path (or the path is empty).
    static HistoryFileInfo find(const QString &strPath);
    // The record with this path receives all fields of info (its path as
    // given); the editing tools' list follows a changed path.
    static void update(const QString &strPath, const HistoryFileInfo &info);
    static void rename(const QString &strOldPath, const QString &strNewPath);
    static void remove(const QString &strPath);
    // remove for each path, with one read and one write of the store (a
    // long history is rewritten whole at each change).
    static void removeAll(const QStringList &lstPaths);
    static void moveToFront(const QString &strPath);
    // Puts info directly in front of the record with strPath, or in front of
    // the whole list when no record has it.
    static void insertBefore(const QString &strPath, const HistoryFileInfo &info);

    // The list of files made by the editing tools.
    static void addConvertedFile(const QString &strPath);
    static bool containsConvertedFile(const QString &strPath);
    static void removeConvertedFile(const QString &strPath);
    static void renameConvertedFile(const QString &strNewPath, const QString &strOldPath);
    static QStringList convertedFiles();

    // Removes what editing tools and quick trims of a process that was killed
    // left half written (hidden parts, see PartFile) in the video folder and
    // in the folders of the recorded files; the number removed.
    static int removeUnfinishedEdits(const QString &strVideoFolder);

    // The duration in microseconds of an older record's "hh:mm:ss"; -1000000
    // when the text is no such time.
    static qint64 legacyDuration(const QString &strTime);
};

Q_DECLARE_METATYPE(HistoryFileUtils::HistoryFileInfo)
