#pragma once

#include <QString>

class QLocalSocket;

// Local sockets between the program's own processes: they live in the
// user's private runtime folder (only the user can reach them), and each
// end checks that the process on the other end runs as the same user.
class YkLocalPeer
{
public:
    // The session's runtime folder when it is set and private to the user;
    // else a folder of the user's cache, made private (never a shared one
    // such as /tmp).
    static QString runtimeFolder();
    // "Tessaryn-<uid>.<suffix>" in that folder.
    static QString socketName(const QString &strSuffix);
    // True when the process on the other end of a connected socket runs as
    // this user (its credentials as the kernel gives them).
    static bool isSameUser(const QLocalSocket *pSocket);
    // True when the path is a folder of this user that nobody else may enter.
    static bool isPrivateFolder(const QString &strPath);
};
