#pragma once

#include <QFile>
#include <QProcess>

// A file nobody may write: the mode bits, and for root (whom they do not
// stop) the immutable attribute. False when neither holds.
inline bool lockFile(const QString &strPath)
{
    QFile(strPath).setPermissions(QFile::ReadOwner);
    if (!QFile(strPath).open(QIODevice::ReadWrite))
        return true;
    QProcess::execute("chattr", {"+i", strPath});
    return !QFile(strPath).open(QIODevice::ReadWrite);
}

inline void unlockFile(const QString &strPath)
{
    QProcess::execute("chattr", {"-i", strPath});
    QFile(strPath).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

