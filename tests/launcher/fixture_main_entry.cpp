// A stand-in main library for the launcher tests. It notes every call in
// "calls.txt" beside the program and returns what FIXTURE_MAIN_RESULT asks:
// a number, "741once" for a restart request on the first call only, or
// "741late" for a restart request once the test has created "proceed"
// beside the program (it may change the installation first).
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

extern "C" __attribute__((visibility("default"))) int main_entry(int argc, char **argv)
{
    QFile calls(QCoreApplication::applicationDirPath() + "/calls.txt");
    const bool calledBefore = calls.exists();
    if (calls.open(QIODevice::Append)) {
        QByteArray line = "app=" + QByteArray::number(qobject_cast<QApplication *>(qApp) ? 1 : 0);
        line += " argc=" + QByteArray::number(argc);
        for (int i = 1; i < argc; ++i)
            line += " " + QByteArray(argv[i]);
        calls.write(line + "\n");
    }
    const QByteArray mode = qgetenv("FIXTURE_MAIN_RESULT");
    if (mode == "741once")
        return calledBefore ? 0 : 741;
    if (mode == "741late") {
        const QString proceed = QCoreApplication::applicationDirPath() + "/proceed";
        QElapsedTimer waited;
        waited.start();
        while (!QFile::exists(proceed) && waited.elapsed() < 20000)
            QThread::msleep(10);
        return 741;
    }
    return mode.toInt();
}
