#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// The splash program's command line: option names ("-l", "-m1", ...) each
// followed by its value as the Base64 text of its UTF-8 bytes.
class SplashOptions
{
public:
    static SplashOptions fromArguments(const QStringList &arguments);

    bool has(const QString &option) const { return m_mapValues.contains(option); }
    QString value(const QString &option) const { return m_mapValues.value(option); }

    // "-m1" to "-m4" in order, the ones that were given.
    QStringList messages() const;
    // Point size from "-fsize" (10 at 100 % zoom); 10 when absent or unusable.
    double pointSize() const;

private:
    QMap<QString, QString> m_mapValues;
};
