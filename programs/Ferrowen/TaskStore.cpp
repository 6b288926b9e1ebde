/*
 * Keeps the task list and the launcher in memory and in one JSON file. load() reads the file with
 * a size limit and checks each task through addTask(); from a damaged file it picks out the whole
 * tasks, then has the file renamed and a new one written. Changes made through tasks(), find() or
 * remove() stay in memory until the caller runs save(), which replaces the file in one step.
 */
#include "TaskStore.h"

#include "Utility/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char *const kTag = "TaskStore";

} // namespace

TaskStore::TaskStore(const QString &strPath)
    : m_strPath(strPath)
{
}

QString TaskStore::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Tessaryn/Ferrowen/tasks.json";
}

bool TaskStore::isLauncher(const QString &strPath)
{
    // It goes into unit files and command lines: plain characters only.
    static const QString kRefused = QStringLiteral("\"'\\%$`\n\r\t;");
    for (const QChar c : strPath) {
        if (kRefused.contains(c) || c.unicode() < 32)
            return false;
    }
    const QFileInfo info(strPath);
    return strPath.size() < 1024 && info.isAbsolute() && info.isFile() && info.isExecutable();
}

bool TaskStore::readBounded(QByteArray *pBytes, QString *pWhy) const
{
    // Never waits on a pipe or device put in place of the file; links are
    // followed as before.
    const int nFd = ::open(QFile::encodeName(m_strPath).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (nFd < 0) {
        *pWhy = QStringLiteral("cannot be opened");
        return false;
    }
    struct stat st = {};
    // Asked of the open descriptor, not the path, so the file checked is the one read.
    if (::fstat(nFd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(nFd);
        *pWhy = QStringLiteral("is not a regular file");
        return false;
    }
    QFile file;
    // From here the QFile owns nFd and closes it on each way out.
    file.open(nFd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    *pBytes = file.read(kMaxFileBytes + 1);
    // One byte beyond the limit was asked for, which tells a full file from an overlong one. The
    // first kMaxFileBytes stay in *pBytes for the tasks that can still be read from them.
    if (pBytes->size() > kMaxFileBytes) {
        pBytes->truncate(int(kMaxFileBytes));
        *pWhy = QStringLiteral("is larger than %1 bytes").arg(kMaxFileBytes);
        return false;
    }
    return true;
}

bool TaskStore::addTask(const QJsonObject &o, QSet<QString> *pIds)
{
    ScheduledTask task;
    task.uuid = o.value("uuid").toString();
    task.name = o.value("name").toString();
    task.options = o.value("options").toString();
    task.trigger = QDateTime::fromString(o.value("trigger").toString(), ScheduledTask::kTimeFormat);
    // A missing or non-numeric type or dayMask becomes -1 and fails isValid(); a missing "enabled"
    // leaves the task off.
    task.type = o.value("type").toInt(-1);
    task.enabled = o.value("enabled").toBool(false);
    task.dayMask = o.value("dayMask").toInt(-1);
    if (!task.isValid() || pIds->contains(task.uuid) || m_lstTasks.size() >= kMaxTasks)
        return false;
    pIds->insert(task.uuid);
    m_lstTasks << task;
    return true;
}

QList<QJsonObject> TaskStore::wholeTaskObjects(const QByteArray &bytes)
{
    // The objects of the "tasks" array that are whole, each read on its
    // own: what a cut, overlong or overly nested file still holds.
    QList<QJsonObject> objects;
    int nAt = bytes.indexOf("\"tasks\"");
    nAt = nAt < 0 ? -1 : bytes.indexOf('[', nAt);
    if (nAt < 0)
        return objects;
    int nDepth = 0;
    int nStart = -1;
    bool bInString = false;
    // Walks the array by bracket depth: an object starts when the depth leaves 0 and ends when it
    // is back at 0. From [{"name":"}"},{"na the first object is taken, as the brace inside its
    // string does not count, and the second is not, as it never closes.
    for (int i = nAt + 1; i < bytes.size() && objects.size() < kMaxTasks; ++i) {
        const char c = bytes.at(i);
        if (bInString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                bInString = false;
        } else if (c == '"') {
            bInString = true;
        } else if (c == '{' || c == '[') {
            if (nDepth++ == 0)
                nStart = c == '{' ? i : -1;
        } else if (c == '}' || c == ']') {
            if (nDepth == 0)
                break; // the end of the array
            if (--nDepth == 0 && nStart >= 0) {
                const QJsonDocument doc = QJsonDocument::fromJson(bytes.mid(nStart, i - nStart + 1));
                // An object that does not parse is left out alone; the scan goes on behind it.
                if (doc.isObject())
                    objects << doc.object();
            }
        }
    }
    return objects;
}

bool TaskStore::load()
{
    m_lstTasks.clear();
    m_strSetAside.clear();
    // No file yet is a normal start with an empty list, not damage.
    if (!QFileInfo::exists(m_strPath))
        return true;
    QByteArray bytes;
    QString strWhy;
    QJsonObject root;
    if (readBounded(&bytes, &strWhy)) {
        QJsonParseError error {};
        const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
        if (doc.isObject())
            root = doc.object();
        else
            strWhy = QStringLiteral("is not whole (%1)").arg(error.errorString());
    }
    QSet<QString> setIds;
    int nSkipped = 0;
    if (strWhy.isEmpty()) {
        const QString strLauncher = root.value("launcher").toString();
        m_strLauncher = isLauncher(strLauncher) ? strLauncher : QString();
        for (const QJsonValue &value : root.value("tasks").toArray())
            nSkipped += addTask(value.toObject(), &setIds) ? 0 : 1;
    } else {
        // The launcher is not read from a damaged file; it keeps the value it had. If the file
        // could not be opened, bytes is empty and no task is found.
        for (const QJsonObject &object : wholeTaskObjects(bytes))
            nSkipped += addTask(object, &setIds) ? 0 : 1;
    }
    if (nSkipped > 0)
        Log(kTag, 1, "%d stored tasks skipped (malformed, repeated or too many)", nSkipped);
    Log(kTag, 1, "%d tasks read", int(m_lstTasks.size()));
    if (strWhy.isEmpty())
        return true;
    // Comes after the tasks were taken over, since setAside() saves them under the old name. The
    // false below can thus go with a list that has tasks in it.
    setAside(strWhy);
    return false;
}

void TaskStore::setAside(const QString &strWhy)
{
    // The file is kept under a name of its own (never overwritten by the
    // next save); the tasks window tells the user once.
    const QString strStamp = QDateTime::currentDateTime().toString("yyyyMMdd-hhmmss");
    QString strAside = m_strPath + ".set-aside-" + strStamp;
    // rename() would overwrite silently, so a free name is looked for. exists() is false for a
    // link to nothing, hence the second test. A second file within one second ends in "-2".
    for (int n = 2; QFileInfo::exists(strAside) || QFileInfo(strAside).isSymLink(); ++n)
        strAside = m_strPath + QString(".set-aside-%1-%2").arg(strStamp).arg(n);
    // Returns before save(), which would replace the file still standing there; m_strSetAside
    // stays empty.
    if (::rename(QFile::encodeName(m_strPath).constData(), QFile::encodeName(strAside).constData()) != 0) {
        Log(kTag, 1, "%s %s and cannot be moved aside: %s", qUtf8Printable(m_strPath), qUtf8Printable(strWhy),
            strerror(errno));
        return;
    }
    m_strSetAside = strAside;
    Log(kTag, 1, "%s %s: %d whole tasks kept, the file moved to %s", qUtf8Printable(m_strPath),
        qUtf8Printable(strWhy), int(m_lstTasks.size()), qUtf8Printable(strAside));
    QSaveFile notice(noticePath(m_strPath));
    if (notice.open(QIODevice::WriteOnly)) {
        notice.write(QJsonDocument(QJsonObject{{"setAside", strAside}, {"kept", int(m_lstTasks.size())}}).toJson());
        notice.commit();
    }
    // Puts a whole file with the kept tasks at the old path, so the next load() finds no damage.
    save();
}

QString TaskStore::noticePath(const QString &strStore)
{
    return strStore + QStringLiteral(".notice");
}

bool TaskStore::save() const
{
    const QString strFolder = QFileInfo(m_strPath).absolutePath();
    QDir().mkpath(strFolder);
    ::chmod(QFile::encodeName(strFolder).constData(), 0700);
    QJsonArray tasks;
    for (const ScheduledTask &task : m_lstTasks) {
        tasks.append(QJsonObject{{"uuid", task.uuid}, {"name", task.name}, {"options", task.options},
            {"trigger", task.trigger.toString(ScheduledTask::kTimeFormat)}, {"type", task.type},
            {"enabled", task.enabled}, {"dayMask", task.dayMask}});
    }
    const QJsonObject root{{"launcher", m_strLauncher}, {"tasks", tasks}};
    QSaveFile file(m_strPath);
    if (!file.open(QIODevice::WriteOnly)) {
        Log(kTag, 1, "%s not written: %s", qUtf8Printable(m_strPath), qUtf8Printable(file.errorString()));
        return false;
    }
    // Set before the content is written, so that other users cannot read it in the meantime.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(QJsonDocument(root).toJson(QJsonDocument::Compact));
    // commit() also fails after an earlier write error, which is why write() is not checked; the
    // old file then stays.
    if (!file.commit()) {
        Log(kTag, 1, "%s not written: %s", qUtf8Printable(m_strPath), qUtf8Printable(file.errorString()));
        return false;
    }
    ::chmod(QFile::encodeName(m_strPath).constData(), 0600);
    return true;
}

// The pointer goes into the list and holds only until a task is added or removed.
ScheduledTask *TaskStore::find(const QString &strUuid)
{
    for (ScheduledTask &task : m_lstTasks) {
        if (task.uuid == strUuid)
            return &task;
    }
    return nullptr;
}

bool TaskStore::remove(const QString &strUuid)
{
    for (int i = 0; i < m_lstTasks.size(); ++i) {
        if (m_lstTasks[i].uuid == strUuid) {
            m_lstTasks.removeAt(i);
            return true;
        }
    }
    return false;
}
