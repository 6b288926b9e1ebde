#pragma once

#include "JdManager/JdChildProcess.h"

#include <QString>
#include <QStringList>

// The one way adb is started. adb's client talks to a server on a local
// port (127.0.0.1:5037) that any user of this computer can take first, and
// would then list that user's devices as ours. So every run gets
// ADB_SERVER_SOCKET naming a socket in a folder only this user can enter;
// the adb server there is this user's own, and this program's child:
// started in the foreground before the first run, it ends with the program
// however the program ends (adb's client would start it as a daemon, which
// outlives a killed program). A run
// without such a folder is not started. Kept as they are: a server on the
// usual port that belongs to this user (the kernel's socket table names
// the owner: his own adb, whose phones we then share) and an
// ADB_SERVER_SOCKET the user set himself.
//
// The child is killed when the thread that started it ends (the program's
// end included), and stop() ends it even when it ignores SIGTERM.
class JdAdbProcess : public JdChildProcess
{
public:
    explicit JdAdbProcess(QObject *parent = nullptr);

    // Starts strProgram with args under the private server socket; false
    // (and nothing started) when no private socket can be had.
    bool launch(const QString &strProgram, const QStringList &args, OpenMode mode = ReadOnly);
    // SIGTERM, then SIGKILL after nGraceMs; waits for the end.
    void stop(int nGraceMs = kGraceMs) { JdChildProcess::stop(nGraceMs); }

    // "localfilesystem:<folder>/adb.sock" in the user's runtime folder (a
    // folder of this user with no access for others, made when missing);
    // empty when none can be had. RECORDER_ADB_SOCKET_DIR names the
    // folder in place of the runtime folder (tests).
    static QString serverSocket();
    // Whether runs go to the server on our private socket (not to one the
    // user runs himself, which is never ended by us).
    static bool usesPrivateServer();
    // Whether the listener on 127.0.0.1:5037 in the socket table belongs to
    // this user (false when none listens).
    static bool usersOwnServerOnPort(const QString &strTable = QStringLiteral("/proc/net/tcp"));
    // How many adb runs this process has started: a link that saw none
    // started no server, and has none to end.
    static int launchCount();

    static constexpr int kGraceMs = 500;

};
