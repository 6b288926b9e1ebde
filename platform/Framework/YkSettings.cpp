/*
 * Gives the program one process-wide settings object. The named getters and setters pair a fixed
 * key with a default and go through applicationParam and setApplicationParam to a YkSettingsStore,
 * which answers from memory and writes on its own thread. The first instance() call restricts
 * access to the file, loads the store and registers the exit flush, in that order. Log paths are
 * kept apart, in a list that lives only as long as the process.
 */
#include "Framework/YkSettings.h"

#include "Framework/YkRegularFile.h"
#include "Framework/YkSettingsStore.h"
#include "Framework/YkSettingsText.h"
#include "Utility/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdlib>

namespace {

// The store holds the user's paths and history: only its owner may read it.
// A folder or file left open by an earlier version is closed here; every
// file the store writes is created closed.
void restrictStoreAccess(const QString &path)
{
    // The folder must exist before its permissions can be set, and the store later creates its
    // temporary files in it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::setPermissions(QFileInfo(path).absolutePath(),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (YkRegularFile::isRegular(path))
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// What was written before the process ends reaches the file, however the
// program leaves (the event loop's end, a return from main, exit()).
void flushAtExit()
{
    // May run twice, from Qt's post routine and from atexit; with nothing written in between, a
    // completed first flush makes the second return at once.
    YkSettings::flushIfCreated();
}

YkSettings *s_pInstance = nullptr;

} // namespace

QString YkSettings::storePath()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return base + "/Tessaryn/Tessaryn.conf";
}

YkSettings::YkSettings()
{
    restrictStoreAccess(storePath());
    m_pStore = std::make_unique<YkSettingsStore>(storePath());
    std::atexit(flushAtExit);
    if (QCoreApplication::instance())
        qAddPostRoutine(flushAtExit);
}

// Defined here, where YkSettingsStore is a complete type, as the unique_ptr needs to delete it.
YkSettings::~YkSettings() = default;

YkSettings *YkSettings::instance()
{
    // Never deleted, so the store and its writer thread are still there when the exit handlers
    // flush.
    static YkSettings *settings = s_pInstance = new YkSettings;
    return settings;
}

bool YkSettings::flush(int nTimeoutMs)
{
    // A failed write also ends the wait, so false can come well before the timeout.
    return m_pStore->flush(nTimeoutMs);
}

void YkSettings::flushIfCreated()
{
    if (s_pInstance && !s_pInstance->flush(kExitFlushMs))
        Log("YkSettings", 2, "the last settings could not be written within %d ms", kExitFlushMs);
}

bool YkSettings::isUnreadable(const QString &key) const
{
    return m_pStore->isUnreadable(key);
}

QVariant YkSettings::applicationParam(const QString &key, const QVariant &defaultValue) const
{
    const QVariant stored = m_pStore->value(key);
    // The store answers an invalid value both for a missing key and for an unreadable one.
    if (!stored.isValid())
        return defaultValue;
    QVariant value;
    // The default also sets the type: updateMode passes 1, so a stored value that cannot become an
    // int is logged and 1 is returned.
    if (YkSettingsText::convert(stored, defaultValue, &value))
        return value;
    Log("YkSettings", 1, "value of \"%s\" is not a %s; the default is used", qUtf8Printable(key),
        defaultValue.typeName());
    return defaultValue;
}

void YkSettings::setApplicationParam(const QString &key, const QVariant &value)
{
    m_pStore->setValue(key, value);
}

void YkSettings::removeApplicationParam(const QString &key)
{
    m_pStore->remove(key);
}

bool YkSettings::containsApplicationParam(const QString &key) const
{
    // False for an unreadable key, although allKeys still lists it.
    return m_pStore->contains(key);
}

QStringList YkSettings::allKeys() const
{
    return m_pStore->keys();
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
    // Without a default, an unset key gives an empty string.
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
