#include "Framework/YkSettings.h"

#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// One "key=value" line per entry; the value is the QVariant in Qt's own
// stream form, base64-encoded, so that every type round-trips exactly.
bool readTyped(QIODevice &device, QSettings::SettingsMap &map)
{
    while (!device.atEnd()) {
        const QByteArray line = device.readLine().trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const int eq = line.indexOf('=');
        if (eq <= 0)
            continue;
        const QString key = QString::fromUtf8(QByteArray::fromPercentEncoding(line.left(eq)));
        QByteArray raw = QByteArray::fromBase64(line.mid(eq + 1));
        QDataStream in(&raw, QIODevice::ReadOnly);
        in.setVersion(QDataStream::Qt_5_15);
        QVariant value;
        in >> value;
        if (in.status() == QDataStream::Ok)
            map.insert(key, value);
    }
    return true;
}

bool writeTyped(QIODevice &device, const QSettings::SettingsMap &map)
{
    device.write("# Tessaryn settings: key=base64(QDataStream QVariant)\n");
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        QByteArray raw;
        QDataStream out(&raw, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_5_15);
        out << it.value();
        device.write(it.key().toUtf8().toPercentEncoding("/ _-.()[]{}"));
        device.write("=");
        device.write(raw.toBase64());
        device.write("\n");
    }
    return true;
}

} // namespace

QSettings::Format YkSettings::typedFormat()
{
    static const QSettings::Format format = QSettings::registerFormat("conf", readTyped, writeTyped);
    return format;
}

QString YkSettings::storePath()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return base + "/Tessaryn/Tessaryn.conf";
}

YkSettings::YkSettings()
    : m_settings(storePath(), typedFormat())
{
    QDir().mkpath(QFileInfo(storePath()).absolutePath());
}

YkSettings *YkSettings::instance()
{
    static YkSettings *settings = new YkSettings;
    return settings;
}

QVariant YkSettings::applicationParam(const QString &key, const QVariant &defaultValue) const
{
    m_settings.sync(); // picks up what another process wrote
    return m_settings.value(key, defaultValue);
}

void YkSettings::setApplicationParam(const QString &key, const QVariant &value)
{
    m_settings.setValue(key, value);
    m_settings.sync();
}

void YkSettings::removeApplicationParam(const QString &key)
{
    m_settings.remove(key);
    m_settings.sync();
}

bool YkSettings::containsApplicationParam(const QString &key) const
{
    m_settings.sync();
    return m_settings.contains(key);
}

QStringList YkSettings::allKeys() const
{
    m_settings.sync();
    return m_settings.allKeys();
}

QString YkSettings::currentLanguage(const QString &defaultValue) const
{
    return applicationParam("Application/Language", defaultValue).toString();
}

void YkSettings::setCurrentLanguage(const QString &language)
{
    setApplicationParam("Application/Language", language);
}

QString YkSettings::currentSkin(const QString &defaultValue) const
{
    return applicationParam("Application/Skin", defaultValue).toString();
}

void YkSettings::setCurrentSkin(const QString &skin)
{
    setApplicationParam("Application/Skin", skin);
}

void YkSettings::setUpdateAppDownloadDir(const QString &dir)
{
    setApplicationParam("Application/UpdateDownloadDir", dir);
}

QString YkSettings::updateAppDownloadDir() const
{
    return applicationParam("Application/UpdateDownloadDir").toString();
}

void YkSettings::appendLogPath(const QString &path)
{
    if (!m_lstLogPaths.contains(path))
        m_lstLogPaths.append(path);
}

QStringList YkSettings::logPaths() const
{
    return m_lstLogPaths;
}

QString YkSettings::outputTempDir() const
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::TempLocation) + "/Tessaryn";
    QDir().mkpath(dir);
    return dir;
}

int YkSettings::updateMode() const
{
    return applicationParam("Application/UpdateMode", 1).toInt();
}

void YkSettings::setUpdateMode(int mode)
{
    setApplicationParam("Application/UpdateMode", mode);
}

bool YkSettings::appAutoUpdateEnabled() const
{
    return applicationParam("Application/AutoUpdate", false).toBool();
}

void YkSettings::setAppAutoUpdateEnabled(bool enabled)
{
    setApplicationParam("Application/AutoUpdate", enabled);
}
