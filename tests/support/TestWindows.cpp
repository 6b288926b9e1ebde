#include "TestWindows.h"

#include <QCoreApplication>
#include <QElapsedTimer>

TestWindows::~TestWindows()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

QString TestWindows::specText(const Spec &spec)
{
    return QString("%1;%2;%3;%4;%5;%6;%7;%8")
        .arg(spec.title, spec.windowClass, QString::number(spec.rgb, 16))
        .arg(spec.x)
        .arg(spec.y)
        .arg(spec.width)
        .arg(spec.height)
        .arg(spec.type);
}

bool TestWindows::readUntil(const QByteArray &prefix, QByteArray &line)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 10000) {
        while (m_process.canReadLine()) {
            line = m_process.readLine().trimmed();
            if (line.startsWith(prefix))
                return true;
        }
        m_process.waitForReadyRead(200);
    }
    return false;
}

bool TestWindows::start(const QList<Spec> &specs)
{
    QStringList args;
    for (const Spec &spec : specs)
        args << specText(spec);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QCoreApplication::applicationDirPath() + "/test_windows", args);
    if (!m_process.waitForStarted(5000))
        return false;
    for (int i = 0; i < specs.size(); ++i) {
        QByteArray line;
        if (!readUntil("window ", line))
            return false;
        m_ids.append(line.split(' ').value(2).toULongLong());
    }
    return true;
}

quint64 TestWindows::open(const Spec &spec)
{
    m_process.write("open " + specText(spec).toUtf8() + "\n");
    QByteArray line;
    if (!readUntil("window ", line))
        return 0;
    m_ids.append(line.split(' ').value(2).toULongLong());
    return m_ids.last();
}

bool TestWindows::close(int index)
{
    m_process.write("close " + QByteArray::number(index) + "\n");
    QByteArray line;
    return readUntil("closed ", line);
}
