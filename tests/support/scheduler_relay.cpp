// A stand-in for the scheduling program that the program under test starts
// as its child: it connects to the socket it is given and relays bytes both
// ways between that connection and the test's own socket
// (SCHEDULER_RELAY_TO), so a test scripts the scheduler's side while the
// program sees its real child. SCHEDULER_RELAY_MODE "other-user" first
// becomes the user "nobody" (when run as root); "twice" connects twice and
// relays the second connection. SCHEDULER_RELAY_DELAY_MS holds the
// connection to the program back that long.
#include <QCoreApplication>
#include <QLocalSocket>
#include <QThread>

#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    const QByteArray mode = qgetenv("SCHEDULER_RELAY_MODE");
    QLocalSocket test;
    test.connectToServer(qEnvironmentVariable("SCHEDULER_RELAY_TO"));
    if (!test.waitForConnected(5000))
        return 1;
    if (mode == "other-user" && ::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
        return 1;
    QThread::msleep(qEnvironmentVariableIntValue("SCHEDULER_RELAY_DELAY_MS"));
    QLocalSocket first;
    QLocalSocket second;
    QLocalSocket *pProgram = &first;
    first.connectToServer(QString::fromLocal8Bit(argv[1]));
    first.waitForConnected(5000);
    if (mode == "twice") {
        second.connectToServer(QString::fromLocal8Bit(argv[1]));
        second.waitForConnected(5000);
        pProgram = &second;
    }
    QObject::connect(pProgram, &QLocalSocket::readyRead, [&] {
        test.write(pProgram->readAll());
        test.flush();
    });
    QObject::connect(&test, &QLocalSocket::readyRead, [&] {
        pProgram->write(test.readAll());
        pProgram->flush();
    });
    // The end of either side ends the relay and so the other side.
    QObject::connect(pProgram, &QLocalSocket::disconnected, &app, &QCoreApplication::quit);
    QObject::connect(&test, &QLocalSocket::disconnected, &app, &QCoreApplication::quit);
    if (pProgram->state() != QLocalSocket::ConnectedState)
        return 0;
    return app.exec();
}
