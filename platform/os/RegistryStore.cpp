#include "os/RegistryStore.h"

#include "Utility/Log.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace {
RegistryStore *g_pInstalled = nullptr;
} // namespace

RegistryStore::RegistryStore(const QString &strFilePath)
    : m_settings(strFilePath, QSettings::IniFormat)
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

QVariant RegistryStore::value(
    const QString &strKey, const QString &strName, const QVariant &defaultValue) const
{
    m_settings.sync();
    return m_settings.value(fullKey(strKey, strName), defaultValue);
}

bool RegistryStore::setValue(const QString &strKey, const QString &strName, const QVariant &value)
{
    if (strKey.isEmpty() || strName.isEmpty())
        return false;
    m_settings.setValue(fullKey(strKey, strName), value);
    m_settings.sync();
    if (m_settings.status() != QSettings::NoError) {
        Log("RegistryStore", 2, "cannot write %s", qUtf8Printable(m_settings.fileName()));
        return false;
    }
    return true;
}

bool RegistryStore::removeValue(const QString &strKey, const QString &strName)
{
    m_settings.remove(fullKey(strKey, strName));
    m_settings.sync();
    return m_settings.status() == QSettings::NoError;
}

bool RegistryStore::contains(const QString &strKey, const QString &strName) const
{
    m_settings.sync();
    return m_settings.contains(fullKey(strKey, strName));
}

QStringList RegistryStore::valueNames(const QString &strKey) const
{
    m_settings.sync();
    m_settings.beginGroup(encode(strKey));
    QStringList lstNames;
    for (const QString &strName : m_settings.childKeys())
        lstNames.append(decode(strName));
    m_settings.endGroup();
    return lstNames;
}
