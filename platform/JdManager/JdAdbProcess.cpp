#include "JdManager/JdAdbProcess.h"

#include "Utility/Log.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <csignal>
#include <mutex>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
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

// Whether an adb server answers on the socket file.
bool serverAnswers(const QByteArray &path)
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    if (size_t(path.size()) >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int nSocket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (nSocket < 0)
        return false;
    const bool bAnswers = ::connect(nSocket, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
    ::close(nSocket);
    return bAnswers;
}

// The private adb server is this program's own child. adb's client would
// start one by itself, as a daemon of its own (forked away, in a session of
// its own) that outlives the program when the program is killed. Run in
// the foreground ("server nodaemon") from a thread kept for it, it gets
// SIGKILL when the program ends however it ends (the parent-death signal
// follows the thread that started the child). The program's end still asks
// it to stop ("kill-server").
std::mutex g_serverMutex;
bool g_bServerRunning = false;

void runServer(const QByteArray &program, const QByteArray &socket)
{
    const pid_t nPid = ::fork();
    if (nPid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() == 1)
            ::_exit(1); // the program went between fork and prctl
        ::execlp(program.constData(), program.constData(), "-L", socket.constData(), "server", "nodaemon",
            static_cast<char *>(nullptr));
        ::_exit(127);
    }
    if (nPid > 0) {
        int nStatus = 0;
        while (::waitpid(nPid, &nStatus, 0) < 0 && errno == EINTR) {
        }
    }
    std::lock_guard<std::mutex> lock(g_serverMutex);
    g_bServerRunning = false;
}

// Starts the private server when none runs, and waits (at most a few
// seconds) until it answers, so that no client run starts one of its own.
void ensureServer(const QString &strProgram, const QString &strSocket)
{
    const QByteArray path = QFile::encodeName(strSocket.mid(int(std::strlen("localfilesystem:"))));
    {
        std::lock_guard<std::mutex> lock(g_serverMutex);
        if (g_bServerRunning)
            return;
        g_bServerRunning = true;
    }
    if (serverAnswers(path)) {
        // One left by an earlier run of the program: it stays in use.
        std::lock_guard<std::mutex> lock(g_serverMutex);
        g_bServerRunning = false;
        return;
    }
    std::thread(runServer, QFile::encodeName(strProgram), QFile::encodeName(strSocket)).detach();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!serverAnswers(path) && std::chrono::steady_clock::now() < until) {
        {
            std::lock_guard<std::mutex> lock(g_serverMutex);
            if (!g_bServerRunning)
                break; // it ended at once
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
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
        if (!args.contains(QStringLiteral("kill-server")))
            ensureServer(strProgram, strSocket);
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
