#include "Framework/YKGA.h"

#include <QDateTime>
#include <QFile>
#include <QMutexLocker>

#include "Framework/Framework.h"
#include "Framework/YkResourceMgr.h"

namespace {
YKGA *s_pYkga = nullptr;

// One event is one line: separators inside a field would split it.
QString field(const QString &text)
{
    QString clean = text;
    clean.replace('\t', ' ').replace('\n', ' ').replace('\r', ' ');
    return clean;
}
} // namespace

YKGA *YKGA::instance()
{
    if (!s_pYkga)
        s_pYkga = new YKGA;
    return s_pYkga;
}

void YKGA::release()
{
    delete s_pYkga;
    s_pYkga = nullptr;
}

QString YKGA::logFilePath() const
{
    return YkResourceMgr::instance()->logsDir() + "/statistics.log";
}

void YKGA::startService(int mode)
{
    m_nMode = mode;
    m_bStarted = true;
    Framework::log(
        "statistics service started (mode %d), events kept in %s", mode, qUtf8Printable(logFilePath()));
}

void YKGA::startOneceTimeCheck()
{
    // Nothing to check: events are only written to the local file.
}

void YKGA::stopService()
{
    m_bStarted = false;
}

void YKGA::CEIP(const QString &category, const QString &action, int type, const QString &label, int value)
{
    const QString line = QString("%1\t%2\t%3\t%4\t%5\t%6")
                             .arg(QDateTime::currentDateTime().toString(Qt::ISODate))
                             .arg(type)
                             .arg(field(category), field(action), field(label))
                             .arg(value);
    appendLine(line);
}

bool YKGA::waitWritten(int nTimeoutMs)
{
    // Every write holds the lock until its line is in the file.
    if (!m_mutex.tryLock(nTimeoutMs))
        return false;
    m_mutex.unlock();
    return true;
}

void YKGA::appendLine(const QString &line)
{
    QMutexLocker locker(&m_mutex);
    QFile file(logFilePath());
    if (file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        file.write(line.toUtf8() + '\n');
}
