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

#include <sys/stat.h>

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

bool TaskStore::load()
{
    m_lstTasks.clear();
    QFile file(m_strPath);
    if (!file.exists())
        return true;
    const QFileInfo info(m_strPath);
    if (!info.isFile() || info.size() > kMaxFileBytes || !file.open(QIODevice::ReadOnly)) {
        Log(kTag, 1, "%s not read: not a regular file, too large or unreadable", qUtf8Printable(m_strPath));
        return false;
    }
    const QByteArray bytes = file.read(kMaxFileBytes + 1);
    if (bytes.size() > kMaxFileBytes) {
        Log(kTag, 1, "%s not read: too large", qUtf8Printable(m_strPath));
        return false;
    }
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (!doc.isObject()) {
        Log(kTag, 1, "%s not read: %s", qUtf8Printable(m_strPath), qUtf8Printable(error.errorString()));
        return false;
    }
    const QJsonObject root = doc.object();
    const QString strLauncher = root.value("launcher").toString();
    m_strLauncher = isLauncher(strLauncher) ? strLauncher : QString();
    QSet<QString> setIds;
    int nSkipped = 0;
    for (const QJsonValue &value : root.value("tasks").toArray()) {
        const QJsonObject o = value.toObject();
        ScheduledTask task;
        task.uuid = o.value("uuid").toString();
        task.name = o.value("name").toString();
        task.options = o.value("options").toString();
        task.trigger = QDateTime::fromString(o.value("trigger").toString(), ScheduledTask::kTimeFormat);
        task.type = o.value("type").toInt(-1);
        task.enabled = o.value("enabled").toBool(false);
        task.dayMask = o.value("dayMask").toInt(-1);
        if (!task.isValid() || setIds.contains(task.uuid) || m_lstTasks.size() >= kMaxTasks) {
            ++nSkipped;
            continue;
        }
        setIds.insert(task.uuid);
        m_lstTasks << task;
    }
    if (nSkipped > 0)
        Log(kTag, 1, "%d stored tasks skipped (malformed, repeated or too many)", nSkipped);
    Log(kTag, 1, "%d tasks read", int(m_lstTasks.size()));
    return true;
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
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(QJsonDocument(root).toJson(QJsonDocument::Compact));
    if (!file.commit()) {
        Log(kTag, 1, "%s not written: %s", qUtf8Printable(m_strPath), qUtf8Printable(file.errorString()));
        return false;
    }
    ::chmod(QFile::encodeName(m_strPath).constData(), 0600);
    return true;
}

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
