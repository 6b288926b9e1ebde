#include "os/RegistryStore.h"

#include "Framework/YkRegularFile.h"
#include "Utility/Log.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace {
RegistryStore *g_pInstalled = nullptr;
} // namespace

RegistryStore::RegistryStore(const QString &strFilePath)
    : m_strFilePath(strFilePath)
{
    QDir().mkpath(QFileInfo(strFilePath).absolutePath());
}

RegistryStore *RegistryStore::instance()
{
    static RegistryStore real;
    return g_pInstalled ? g_pInstalled : &real;
}

void RegistryStore::setInstance(RegistryStore *pStore)
{
    g_pInstalled = pStore;
}

QString RegistryStore::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + "/Tessaryn/registry.conf";
}

// Each part is percent-encoded, so that "/" in a name does not open a group
// and every character survives the file format.
QString RegistryStore::encode(const QString &strPart)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(strPart));
}

QString RegistryStore::decode(const QString &strPart)
{
    return QUrl::fromPercentEncoding(strPart.toLatin1());
}

QString RegistryStore::fullKey(const QString &strKey, const QString &strName)
{
    return encode(strKey) + "/" + encode(strName);
}

// The store is a small file of the user's; what stands there under its name
// and is no such file (a named pipe, a device, something huge) is not
// opened at all: reading it could wait for ever.
// The settings object reads the file as soon as it exists, so it is made
// only once the file has passed.
bool RegistryStore::isUsable() const
{
    const QFileInfo info(m_strFilePath);
    if (!info.exists() || (YkRegularFile::isRegular(info.filePath()) && info.size() <= kMaxFileBytes)) {
        if (!m_pSettings)
            m_pSettings = std::make_unique<QSettings>(m_strFilePath, QSettings::IniFormat);
        return true;
    }
    if (!m_bRefusalLogged)
        Log("RegistryStore", 2, "%s is no regular file of at most %lld bytes; not used",
            qUtf8Printable(m_strFilePath), kMaxFileBytes);
    m_bRefusalLogged = true;
    return false;
}

QVariant RegistryStore::value(
    const QString &strKey, const QString &strName, const QVariant &defaultValue) const
{
    if (!isUsable())
        return defaultValue;
    m_pSettings->sync();
    return m_pSettings->value(fullKey(strKey, strName), defaultValue);
}

bool RegistryStore::setValue(const QString &strKey, const QString &strName, const QVariant &value)
{
    if (strKey.isEmpty() || strName.isEmpty() || !isUsable())
        return false;
    m_pSettings->setValue(fullKey(strKey, strName), value);
    m_pSettings->sync();
    if (m_pSettings->status() != QSettings::NoError) {
        Log("RegistryStore", 2, "cannot write %s", qUtf8Printable(m_pSettings->fileName()));
        return false;
    }
    return true;
}

bool RegistryStore::removeValue(const QString &strKey, const QString &strName)
{
    if (!isUsable())
        return false;
    m_pSettings->remove(fullKey(strKey, strName));
    m_pSettings->sync();
    return m_pSettings->status() == QSettings::NoError;
}

bool RegistryStore::contains(const QString &strKey, const QString &strName) const
{
    if (!isUsable())
        return false;
    m_pSettings->sync();
    return m_pSettings->contains(fullKey(strKey, strName));
}

QStringList RegistryStore::valueNames(const QString &strKey) const
{
    if (!isUsable())
        return {};
    m_pSettings->sync();
    m_pSettings->beginGroup(encode(strKey));
    QStringList lstNames;
    for (const QString &strName : m_pSettings->childKeys())
        lstNames.append(decode(strName));
    m_pSettings->endGroup();
    return lstNames;
}
