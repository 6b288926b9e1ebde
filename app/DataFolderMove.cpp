/*
 * Carries the contents of an old data folder into the current one, leaving behind what already has
 * a namesake there. moveOldProductFolder() works out the two folders and logs the outcome, move()
 * checks them and has the watermark lists joined, and moveEntries() recurses through folders
 * present on both sides. Every level adds to the same Result, which sorts entries into moved, left
 * and failed.
 */
#include "app/DataFolderMove.h"

#include "app/WaterMarkMerge.h"

#include "Framework/YkProductInfo.h"
#include "Framework/YkResourceMgr.h"
#include "Utility/Log.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
const char *const kTag = "DataFolderMove";
} // namespace

DataFolderMove::Result DataFolderMove::move(const QString &strFrom, const QString &strTo)
{
    Result result;
    const QFileInfo from(strFrom);
    if (from.isSymLink() || !from.isDir() || !QFileInfo(strTo).isDir())
        return result;
    // Two spellings of one folder, for instance through a linked parent, would otherwise be merged
    // with themselves.
    if (from.canonicalFilePath() == QFileInfo(strTo).canonicalFilePath())
        return result;
    // The watermark library is a list, not a file to keep one of: its two
    // copies are joined before the folders' files move.
    WaterMarkMerge::merge(strFrom + "/WaterMark", strTo + "/WaterMark");
    moveEntries(strFrom, strTo, QString(), &result);
    // rmdir() removes only an empty folder, so anything left or failed keeps the old one, and the
    // next start goes through it again.
    QDir().rmdir(strFrom);
    return result;
}

void DataFolderMove::moveEntries(
    const QString &strFrom, const QString &strTo, const QString &strRelative, Result *pResult)
{
    const QDir dirFrom(strFrom);
    const QFileInfoList entries
        = dirFrom.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        const QString strName = strRelative.isEmpty() ? entry.fileName() : strRelative + "/" + entry.fileName();
        const QString strTarget = strTo + "/" + entry.fileName();
        const QFileInfo target(strTarget);
        // exists() follows links and is false for a dangling one; the second test makes such a
        // link's name count as taken.
        if (!target.exists() && !target.isSymLink()) {
            // A rename moves a link as the link, never what it points at.
            if (QDir().rename(entry.filePath(), strTarget))
                pResult->lstMoved << strName;
            else
                pResult->lstFailed << strName;
            continue;
        }
        const bool bBothFolders
            = entry.isDir() && !entry.isSymLink() && target.isDir() && !target.isSymLink();
        if (!bBothFolders) {
            // With Presets/a.ini on both sides, Presets is entered and "Presets/a.ini" is recorded
            // here, the old file staying in place.
            pResult->lstLeft << strName;
            continue;
        }
        moveEntries(entry.filePath(), strTarget, strName, pResult);
        QDir().rmdir(entry.filePath());
    }
}

void DataFolderMove::moveOldProductFolder()
{
    const QString strTo = YkResourceMgr::instance()->productDataDir();
    const QString strOldName = YkProductInfo::instance()->productNativeName().toLower();
    const QString strFrom = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/" + strOldName;
    // An empty name would make strFrom the whole per-user data location, which other programs
    // share.
    if (strOldName.isEmpty() || !QFileInfo(strFrom).isDir())
        return;
    const Result result = move(strFrom, strTo);
    for (const QString &strName : result.lstMoved)
        Log(kTag, 1, "moved %s from %s to %s", qUtf8Printable(strName), qUtf8Printable(strFrom), qUtf8Printable(strTo));
    for (const QString &strName : result.lstLeft)
        Log(kTag, 1, "left %s in %s: %s has one of that name", qUtf8Printable(strName), qUtf8Printable(strFrom),
            qUtf8Printable(strTo));
    for (const QString &strName : result.lstFailed)
        Log(kTag, 1, "%s could not be moved from %s to %s", qUtf8Printable(strName), qUtf8Printable(strFrom),
            qUtf8Printable(strTo));
}
