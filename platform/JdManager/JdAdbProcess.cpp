#include "JdManager/JdAdbProcess.h"

#include "Utility/Log.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <atomic>
#include <csignal>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

std::atomic<int> g_nLaunches{0};

// A folder that is this user's and closed to everyone else, or false.
bool isPrivateFolder(const QByteArray &path)
{
    struct stat st = {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    if ((st.st_mode & 077) != 0 && ::chmod(path.constData(), 0700) != 0)
        return false;
    return true;
}

QString privateFolder()
{
    QString strBase = qEnvironmentVariable("RECORDER_ADB_SOCKET_DIR");
    if (strBase.isEmpty()) {
        // Qt makes the runtime folder 0700 and checks its owner.
        strBase = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (strBase.isEmpty() || !isPrivateFolder(QFile::encodeName(strBase)))
            return QString();
        strBase += QStringLiteral("/adb");
    }
    const QByteArray path = QFile::encodeName(strBase);
    ::mkdir(path.constData(), 0700);
    return isPrivateFolder(path) ? strBase : QString();
}

// The owner of a listener on adb's usual port (127.0.0.1 or any address,
// port 5037) from the kernel's socket table; -1 when none listens.
long portOwner(const QString &strTable)
{
    QFile table(strTable);
    if (!table.open(QIODevice::ReadOnly))
        return -1;
    table.readLine(); // the heading
    for (int nLine = 0; nLine < 100000 && !table.atEnd(); ++nLine) {
        const QList<QByteArray> fields = table.readLine(512).simplified().split(' ');
        if (fields.size() < 8 || fields.at(3) != "0A") // 0A: listening
            continue;
        const QByteArray local = fields.at(1);
        if (local == "0100007F:13AD" || local == "00000000:13AD")
            return fields.at(7).toLong();
    }
    return -1;
}

} // namespace

JdAdbProcess::JdAdbProcess(QObject *parent)
    : JdChildProcess(SIGKILL, parent)
{
}

QString JdAdbProcess::serverSocket()
{
    const QString strFolder = privateFolder();
    const QByteArray path = QFile::encodeName(strFolder + QStringLiteral("/adb.sock"));
    if (strFolder.isEmpty() || size_t(path.size()) >= sizeof(sockaddr_un::sun_path)) {
        Log("JdManager", 2, "no private folder for adb's server socket: adb is not run");
        return QString();
    }
    return QStringLiteral("localfilesystem:") + strFolder + QStringLiteral("/adb.sock");
}

bool JdAdbProcess::usersOwnServerOnPort(const QString &strTable)
{
    return portOwner(strTable) == long(::geteuid());
}

bool JdAdbProcess::usesPrivateServer()
{
    return !qEnvironmentVariableIsSet("ADB_SERVER_SOCKET") && !usersOwnServerOnPort();
}

bool JdAdbProcess::launch(const QString &strProgram, const QStringList &args, OpenMode mode)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (usesPrivateServer()) {
        const QString strSocket = serverSocket();
        if (strSocket.isEmpty())
            return false;
        env.insert(QStringLiteral("ADB_SERVER_SOCKET"), strSocket);
    }
    setProcessEnvironment(env);
    ++g_nLaunches;
    start(strProgram, args, mode);
    return true;
}

int JdAdbProcess::launchCount()
{
    return g_nLaunches;
}
