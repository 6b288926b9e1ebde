/*
 * Drives a helper process through its standard streams: each command is one text line on its
 * input, and answers are lines on its output. start() launches the process the other commands
 * write to, so it comes first. Calls that need an answer read on until a line has the expected
 * prefix and drop the lines before it.
 */
#include "TestWindows.h"

#include <QCoreApplication>
#include <QElapsedTimer>

TestWindows::~TestWindows()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // End of input lets the helper finish by itself; it is killed only if still running after 3
    // seconds.
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

QString TestWindows::planText(const Plan &plan)
{
    // The colour goes as hex without padding: 0x0000ff becomes "ff".
    return QString("%1;%2;%3;%4;%5;%6;%7;%8")
        .arg(plan.title, plan.windowClass, QString::number(plan.rgb, 16))
        .arg(plan.x)
        .arg(plan.y)
        .arg(plan.width)
        .arg(plan.height)
        .arg(plan.type);
}

bool TestWindows::readUntil(const QByteArray &prefix, QByteArray &line)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 10000) {
        // Lines already buffered are used up before waiting, since waitForReadyRead() returns only
        // for new data.
        while (m_process.canReadLine()) {
            line = m_process.readLine().trimmed();
            if (line.startsWith(prefix))
                return true;
        }
        m_process.waitForReadyRead(200);
    }
    return false;
}

bool TestWindows::start(const QList<Plan> &plans)
{
    QStringList args;
    for (const Plan &plan : plans)
        args << planText(plan);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QCoreApplication::applicationDirPath() + "/test_windows", args);
    if (!m_process.waitForStarted(5000))
        return false;
    for (int i = 0; i < plans.size(); ++i) {
        QByteArray line;
        if (!readUntil("window ", line))
            return false;
        // The id is the third field, in decimal; a missing or unreadable one is stored as 0.
        m_ids.append(line.split(' ').value(2).toULongLong());
    }
    return true;
}

quint64 TestWindows::open(const Plan &plan)
{
    send("open " + planText(plan).toUtf8());
    QByteArray line;
    if (!readUntil("window ", line))
        return 0;
    m_ids.append(line.split(' ').value(2).toULongLong());
    return m_ids.last();
}

bool TestWindows::close(int index)
{
    send("close " + QByteArray::number(index));
    QByteArray line;
    // The id stays in m_ids, so the entries after it keep their indexes.
    return readUntil("closed ", line);
}

void TestWindows::send(const QByteArray &line)
{
    // QProcess buffers the write: the bytes leave when the event loop runs or a later call waits
    // on the process.
    m_process.write(line + "\n");
}

void TestWindows::move(int index, int x, int y)
{
    send(QString("move %1 %2 %3").arg(index).arg(x).arg(y).toUtf8());
}

void TestWindows::setMapped(int index, bool mapped)
{
    send((mapped ? "map " : "unmap ") + QByteArray::number(index));
}

void TestWindows::restack(int index, bool above)
{
    send((above ? "raise " : "lower ") + QByteArray::number(index));
}

void TestWindows::setColour(int index, quint32 rgb, const QRect &part)
{
    QString line = QString("colour %1 %2").arg(index).arg(rgb, 0, 16);
    // With an empty part no rectangle is sent, which stands for the whole window.
    if (!part.isEmpty())
        line += QString(" %1 %2 %3 %4").arg(part.x()).arg(part.y()).arg(part.width()).arg(part.height());
    send(line.toUtf8());
}

bool TestWindows::setWallpaper(quint32 left, quint32 right, int side)
{
    send(QString("wallpaper %1 %2 %3").arg(left, 0, 16).arg(right, 0, 16).arg(side).toUtf8());
    QByteArray line;
    return readUntil("wallpaper ", line);
}

bool TestWindows::announceGoneWallpaper()
{
    send("gone-wallpaper");
    QByteArray line;
    return readUntil("wallpaper ", line);
}
