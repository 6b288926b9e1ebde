/*
 * Picks a folder that only the current user can enter, builds socket paths in it and compares the
 * user id of a connected peer with its own. The session's folder and the cache folder go through
 * the same privacy test.
 */
#include "Framework/YkLocalPeer.h"

#include "Framework/Framework.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QStandardPaths>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

bool YkLocalPeer::isPrivateFolder(const QString &strPath)
{
    struct stat info;
    // lstat does not follow links, so a symbolic link to a folder fails the directory test below.
    if (strPath.isEmpty() || ::lstat(QFile::encodeName(strPath).constData(), &info) != 0)
        return false;
    // 077 covers the bits of group and others: mode 0700 passes, 0750 does not.
    return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

QString YkLocalPeer::runtimeFolder()
{
    const QString runtime = QFile::decodeName(qgetenv("XDG_RUNTIME_DIR"));
    if (isPrivateFolder(runtime))
        return runtime;
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/Tessaryn";
    QDir().mkpath(cache);
    ::chmod(QFile::encodeName(cache).constData(), 0700);
    if (!isPrivateFolder(cache))
        Framework::log("the folder %s is not private to this user", qUtf8Printable(cache));
    return cache;
}

QString YkLocalPeer::socketName(const QString &strSuffix)
{
    return runtimeFolder() + QString("/Tessaryn-%1.%2").arg(::getuid()).arg(strSuffix);
}

bool YkLocalPeer::isSameUser(const QLocalSocket *pSocket)
{
    struct ucred cred {};
    socklen_t nLength = sizeof(cred);
    // A null socket gives -1, which the next line turns into false.
    const int fd = pSocket ? int(pSocket->socketDescriptor()) : -1;
    return fd >= 0 && ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &nLength) == 0 && cred.uid == ::getuid();
}
