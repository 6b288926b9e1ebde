#pragma once

#include <QString>
#include <QStringList>

// Brings the files of a data folder an earlier start wrote under another
// name (the installed command's lower-case name) into the product's one
// folder. Nothing already in the product's folder is replaced: a file of the
// same name stays where it was and is reported as left.
class DataFolderMove
{
public:
    struct Result
    {
        QStringList lstMoved; // paths inside the folder, relative
        QStringList lstLeft;  // kept in the old folder: the new one has them
        QStringList lstFailed; // could not be moved (no right to, another disk)
    };

    // Moves what strFrom holds into strTo, folder by folder, and removes
    // strFrom when nothing is left in it. A link, or a folder that is strTo
    // itself, is not entered.
    static Result move(const QString &strFrom, const QString &strTo);

    // The product's data folder and the one a start under the lower-case
    // command name used before, both in the user's data location; the
    // outcome is written to the program log.
    static void moveOldProductFolder();

private:
    static void moveEntries(const QString &strFrom, const QString &strTo, const QString &strRelative, Result *pResult);
};
