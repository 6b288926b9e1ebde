/*
 * Checks folder type, owner and mode bits before the program relies on a folder for private files.
 */
#include "os/PrivateFolder.h"

#include "Utility/Log.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

bool PrivateFolder::adopt(const QString &strPath)
{
    if (strPath.isEmpty())
        return false;
    const QByteArray baPath = QFile::encodeName(strPath);
    // An existing name is no failure yet; the checks below decide what holds it.
    if (::mkdir(baPath.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st;
    // lstat() does not follow a link, so a link to a folder fails S_ISDIR.
    if (::lstat(baPath.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    if (st.st_uid != ::geteuid()) {
        Log("PrivateFolder", 1, "%s belongs to user %u: not used", baPath.constData(), unsigned(st.st_uid));
        return false;
    }
    // Mode 0750 leaves 050 under the mask and is tightened; 0700 leaves 0 and needs no chmod().
    if ((st.st_mode & 077) != 0 && ::chmod(baPath.constData(), 0700) != 0) {
        Log("PrivateFolder", 1, "%s cannot be closed to others: %s", baPath.constData(), strerror(errno));
        return false;
    }
    return true;
}

bool PrivateFolder::isSafeParent(const QString &strPath)
{
    struct stat st;
    if (strPath.isEmpty() || ::stat(QFile::encodeName(strPath).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    if (st.st_uid != ::geteuid() && st.st_uid != 0)
        return false;
    // 0755 passes, 0775 fails, and 1777 passes by its sticky bit.
    return (st.st_mode & (S_IWGRP | S_IWOTH)) == 0 || (st.st_mode & S_ISVTX) != 0;
}
