// The adb program for tests: hands its arguments to the test that runs it
// (a local socket named by FAKE_ADB_SOCKET, see FakeAdb.h) and answers as
// the test says: standard output bytes, then an exit code. Without a test
// to ask it behaves as adb with no phone attached.

#include <QByteArray>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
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
        if (reply.contains(QStringLiteral("exit")))
            return reply.value(QStringLiteral("exit")).toInt();
    }
}
