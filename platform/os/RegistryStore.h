#pragma once

#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

// The few system-level values the program keeps outside its settings store
// (for example the "run as administrator" flag of a program path): named
// values grouped under keys, like a small registry. The file lives beside the
// settings store, in $XDG_CONFIG_HOME/Tessaryn/registry.conf.
//
// Value names are kept exactly as given: a path with slashes is one name,
// not a chain of groups.
class RegistryStore
{
public:
    explicit RegistryStore(const QString &strFilePath = defaultFilePath());
    virtual ~RegistryStore() = default;

    static RegistryStore *instance();
    static void setInstance(RegistryStore *pStore);

    static QString defaultFilePath();

    virtual QVariant value(
        const QString &strKey, const QString &strName, const QVariant &defaultValue = QVariant()) const;
    // False when the file could not be written.
    virtual bool setValue(const QString &strKey, const QString &strName, const QVariant &value);
    // Removing a value that does not exist is no error.
    virtual bool removeValue(const QString &strKey, const QString &strName);
    virtual bool contains(const QString &strKey, const QString &strName) const;
    // The value names under a key, as given to setValue.
    virtual QStringList valueNames(const QString &strKey) const;

    // The file is a few values; a larger one is not read.
    static const qint64 kMaxFileBytes = 1024 * 1024;

private:
    bool isUsable() const;
    static QString encode(const QString &strPart);
    static QString decode(const QString &strPart);
    static QString fullKey(const QString &strKey, const QString &strName);

    QString m_strFilePath;
    mutable std::unique_ptr<QSettings> m_pSettings;
    mutable bool m_bRefusalLogged = false;
};
