// The adb program for tests: hands its arguments to the test that runs it
// (a local socket named by FAKE_ADB_SOCKET, see FakeAdb.h) and answers as
// the test says: standard error and output bytes, then an exit code.
// Without a test to ask it behaves as adb with no phone attached. Asked to
// be adb's server in the foreground ("-L localfilesystem:PATH server
// nodaemon") it listens there, without asking the test, until
// "kill-server" tells it to end. A reply
// may instead ask for a phone's screen ("exec-out screenrecord
// --output-format=h264"): then this program becomes ffmpeg writing a raw
// H.264 stream of a moving test picture at the "--size" asked (720x1280
// without one), paced in real time, which ends as screenrecord does at
// its time limit:
// FAKE_ADB_SCREENRECORD_SECONDS (180 without it). With
// FAKE_ADB_SCREEN_PAUSE_MS set, the pictures are written by fake_pictures
// (beside the tests) as screenrecord writes them, flushed per picture, with
// a pause that long inside every tenth picture, as a slow network makes
// (fake_pictures' other settings, a still screen after some pictures among
// them, pass through from this program's environment).

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Replaces this program with ffmpeg streaming the screen; returns only
// when ffmpeg could not be started.
int streamScreen(const QStringList &args)
{
    QString strSize = QStringLiteral("720x1280");
    const int nSize = args.indexOf(QStringLiteral("--size"));
    if (nSize >= 0)
        strSize = args.value(nSize + 1);
    const int nRate = args.indexOf(QStringLiteral("--bit-rate"));
    const QString strRate = nRate >= 0 ? args.value(nRate + 1) : QStringLiteral("4000000");
    const QByteArray seconds = qgetenv("FAKE_ADB_SCREENRECORD_SECONDS");
    const QByteArray pause = qgetenv("FAKE_ADB_SCREEN_PAUSE_MS");
    if (!pause.isEmpty()) {
        qputenv("FAKE_PICTURES_SIZE", strSize.toLocal8Bit());
        qputenv("FAKE_PICTURES_RATE", strRate.toLocal8Bit());
        qputenv("FAKE_PICTURES_SECONDS", seconds.isEmpty() ? QByteArray("180") : seconds);
        qputenv("FAKE_PICTURES_PAUSE_MS", pause);
        const QByteArray program = QFile::encodeName(QCoreApplication::applicationDirPath() + "/../fake_pictures");
        execl(program.constData(), "fake_pictures", "screen", static_cast<char *>(nullptr));
        std::fputs("error: fake_pictures did not start\n", stderr);
        return 1;
    }
    std::vector<std::string> words{"ffmpeg", "-loglevel", "error", "-nostdin", "-re", "-f", "lavfi", "-i",
        "testsrc2=size=" + strSize.toStdString() + ":rate=30", "-t", seconds.isEmpty() ? "180" : seconds.toStdString(),
        "-c:v", "libx264", "-preset", "ultrafast", "-tune", "zerolatency", "-threads", "1", "-g", "60", "-bf", "0",
        "-b:v", strRate.toStdString(), "-pix_fmt", "yuv420p", "-f", "h264", "-"};
    std::vector<char *> argv;
    for (std::string &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    execvp("ffmpeg", argv.data());
    std::fputs("error: ffmpeg did not start\n", stderr);
    return 1;
}

// The socket file of a "localfilesystem:" server address; empty otherwise.
QString serverFile(const QString &strAddress)
{
    const QString strPrefix = QStringLiteral("localfilesystem:");
    return strAddress.startsWith(strPrefix) ? strAddress.mid(strPrefix.size()) : QString();
}

// "adb -L localfilesystem:PATH server nodaemon": adb's server in the
// foreground, which listens on the socket until a client asks it to end
// ("host:kill", as "adb kill-server" does). No device is ever listed.
int runServer(QCoreApplication &app, const QString &strFile)
{
    QLocalServer::removeServer(strFile);
    QLocalServer server;
    if (strFile.isEmpty() || !server.listen(strFile)) {
        std::fputs("error: could not install *smartsocket* listener\n", stderr);
        return 1;
    }
    QObject::connect(&server, &QLocalServer::newConnection, &app, [&server, &app] {
        QLocalSocket *pClient = server.nextPendingConnection();
        QObject::connect(pClient, &QLocalSocket::readyRead, &app, [pClient, &app] {
            if (pClient->readAll().contains("host:kill"))
                app.quit();
        });
    });
    return app.exec();
}

// What "adb kill-server" does besides asking the test: the server on
// ADB_SERVER_SOCKET is told to end.
void killServer()
{
    const QString strFile = serverFile(qEnvironmentVariable("ADB_SERVER_SOCKET"));
    QLocalSocket server;
    if (strFile.isEmpty())
        return;
    server.connectToServer(strFile);
    if (server.waitForConnected(1000)) {
        server.write("0009host:kill");
        server.waitForBytesWritten(1000);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList words = app.arguments().mid(1);
    if (words.size() == 4 && words.at(0) == QLatin1String("-L") && words.at(2) == QLatin1String("server")
        && words.at(3) == QLatin1String("nodaemon"))
        return runServer(app, serverFile(words.at(1)));
    if (words.contains(QStringLiteral("kill-server")))
        killServer();
    const QByteArray name = qgetenv("FAKE_ADB_SOCKET");
    QLocalSocket socket;
    if (!name.isEmpty())
        socket.connectToServer(QString::fromLocal8Bit(name));
    if (name.isEmpty() || !socket.waitForConnected(5000)) {
        std::fputs("error: no devices/emulators found\n", stderr);
        return 1;
    }
    QJsonArray args;
    for (const QString &arg : app.arguments().mid(1))
        args.append(arg);
    socket.write(QJsonDocument(args).toJson(QJsonDocument::Compact) + '\n');
    socket.flush();
    QByteArray buffer;
    for (;;) {
        while (!buffer.contains('\n')) {
            if (socket.state() != QLocalSocket::ConnectedState && socket.bytesAvailable() == 0)
                return 1;
            socket.waitForReadyRead(1000);
            buffer += socket.readAll();
        }
        const int nEnd = buffer.indexOf('\n');
        const QJsonObject reply = QJsonDocument::fromJson(buffer.left(nEnd)).object();
        buffer.remove(0, nEnd + 1);
        if (reply.contains(QStringLiteral("out"))) {
            const QByteArray out = QByteArray::fromBase64(reply.value(QStringLiteral("out")).toString().toLatin1());
            std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
            std::fflush(stdout);
        }
        if (reply.contains(QStringLiteral("err"))) {
            const QByteArray err = QByteArray::fromBase64(reply.value(QStringLiteral("err")).toString().toLatin1());
            std::fwrite(err.constData(), 1, size_t(err.size()), stderr);
            std::fflush(stderr);
        }
        if (reply.value(QStringLiteral("screen")).toBool()) {
            socket.disconnectFromServer();
            return streamScreen(app.arguments().mid(1));
        }
        if (reply.contains(QStringLiteral("exit")))
            return reply.value(QStringLiteral("exit")).toInt();
    }
}
