#pragma once

#include <QObject>
#include <QStringList>
#include <QVariant>

#include <memory>

class YkSettingsStore;

// The application's key/value store. Keys are stored exactly as spelled
// ("Path/SavefilesHistroy" included) and every value reads back with the
// type it was written with, also from another process.
//
// Values are kept in memory: a read never waits for the disk, and a write
// reaches the file in the background (see YkSettingsStore). Everything
// written reaches the file before the process ends.
class YkSettings : public QObject
{
    Q_OBJECT
public:
    static YkSettings *instance();

    QVariant applicationParam(const QString &key, const QVariant &defaultValue = QVariant()) const;
    void setApplicationParam(const QString &key, const QVariant &value);
    void removeApplicationParam(const QString &key);
    bool containsApplicationParam(const QString &key) const;
    // True when the key holds a value that could not be read: it is kept as
    // it is, and a reader answers the default.
    bool isUnreadable(const QString &key) const;
    // Waits until every value written so far is in the file (-1: however
    // long it takes); false when it is not.
    bool flush(int nTimeoutMs = -1);
    // flush() of the store when it was created, bounded in time.
    static void flushIfCreated();
    static const int kExitFlushMs = 30000;
    QStringList allKeys() const;

    QString currentLanguage(const QString &defaultValue = QString()) const;
    void setCurrentLanguage(const QString &language);
    QString currentSkin(const QString &defaultValue = QString()) const;
    void setCurrentSkin(const QString &skin);

    void setUpdateAppDownloadDir(const QString &dir);
    QString updateAppDownloadDir() const;
    void appendLogPath(const QString &path);
    QStringList logPaths() const;
    QString outputTempDir() const;
    int updateMode() const;
    void setUpdateMode(int mode);
    bool appAutoUpdateEnabled() const;
    void setAppAutoUpdateEnabled(bool enabled);

    // Where the store lives: $XDG_CONFIG_HOME/Tessaryn/Tessaryn.conf.
    static QString storePath();

private:
    YkSettings();
    ~YkSettings() override;
    std::unique_ptr<YkSettingsStore> m_pStore;
    QStringList m_lstLogPaths;
};
