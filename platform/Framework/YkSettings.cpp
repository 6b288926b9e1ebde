#include "Framework/YkSettings.h"

#include "Framework/YkSettingsText.h"
#include "Utility/Log.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <fcntl.h>
#include <unistd.h>

namespace {

const char kHeader[] = "# Tessaryn settings: key=value, plain text";

// Files of earlier versions began with another header and held every value
// in the data-stream form; they are read as such until the next write.
bool readTyped(QIODevice &device, QSettings::SettingsMap &map)
{
    bool bLegacy = true;
    bool bFirst = true;
    while (!device.atEnd()) {
        QByteArray line = device.readLine();
        if (line.endsWith('\n'))
            line.chop(1);
        if (line.endsWith('\r'))
            line.chop(1);
        if (bFirst)
            bLegacy = line != kHeader;
        bFirst = false;
        if (line.trimmed().isEmpty() || line.startsWith('#'))
            continue;
        const int eq = line.indexOf('=');
        if (eq <= 0)
            continue;
        const QString key = QString::fromUtf8(QByteArray::fromPercentEncoding(line.left(eq).trimmed()));
        const QByteArray text = line.mid(eq + 1);
        const QVariant value
            = bLegacy ? YkSettingsText::decodeLegacy(text.trimmed()) : YkSettingsText::decode(text);
        if (!value.isValid()) {
            Log("YkSettings", 1, "unreadable value of \"%s\" ignored", qUtf8Printable(key.left(200)));
            continue;
        }
        map.insert(key, value);
    }
    return true;
}

bool writeTyped(QIODevice &device, const QSettings::SettingsMap &map)
{
    device.write(kHeader);
    device.write("\n");
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        QByteArray text;
        if (!YkSettingsText::encode(it.value(), &text)) {
            Log("YkSettings", 1, "value of \"%s\" (%s) has no text form; not stored",
                qUtf8Printable(it.key()), it.value().typeName());
            continue;
        }
        device.write(it.key().toUtf8().toPercentEncoding("/ _-.()[]{}"));
        device.write("=");
        device.write(text);
        device.write("\n");
    }
    return true;
}

// The store holds the hand-off token: only its owner may read it. A file
// that exists before the first write keeps its mode through every rewrite.
void restrictStoreAccess(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::setPermissions(QFileInfo(path).absolutePath(),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QString preparedStorePath()
{
    restrictStoreAccess(YkSettings::storePath());
    return YkSettings::storePath();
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
    : m_settings(preparedStorePath(), typedFormat())
{
}

YkSettings *YkSettings::instance()
{
    static YkSettings *settings = new YkSettings;
    return settings;
}

QVariant YkSettings::applicationParam(const QString &key, const QVariant &defaultValue) const
{
    m_settings.sync(); // picks up what another process wrote
    const QVariant stored = m_settings.value(key);
    if (!stored.isValid())
        return defaultValue;
    QVariant value;
    if (YkSettingsText::convert(stored, defaultValue, &value))
        return value;
    Log("YkSettings", 1, "value of \"%s\" is not a %s; the default is used", qUtf8Printable(key),
        defaultValue.typeName());
    return defaultValue;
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
