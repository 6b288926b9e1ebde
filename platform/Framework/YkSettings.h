#pragma once

#include <QObject>
#include <QSettings>
#include <QVariant>

// The application's key/value store. Keys are stored exactly as spelled
// ("Path/SavefilesHistroy" included) and every value reads back with the
// type it was written with, also from another process.
class YkSettings : public QObject
{
    Q_OBJECT
public:
    static YkSettings *instance();

    QVariant applicationParam(const QString &key, const QVariant &defaultValue = QVariant()) const;
    void setApplicationParam(const QString &key, const QVariant &value);
    void removeApplicationParam(const QString &key);
    bool containsApplicationParam(const QString &key) const;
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
    static QSettings::Format typedFormat();
    mutable QSettings m_settings;
    QStringList m_lstLogPaths;
};
