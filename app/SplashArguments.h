#pragma once

#include <QString>
#include <QStringList>

// What the splash program is told: option names, each followed by its value
// as the Base64 text of its UTF-8 bytes.
struct SplashArguments
{
    QString strLanguage;
    double dZoom = 1.0;
    double dBaseZoom = 1.0;
    QString strMessageColor;
    QString strVersionColor;
    QString strVersion;
    QString strFontFamily; // empty: no family was chosen

    QStringList build() const;
    // The year shown for a founding year or a range of years ("2015-2024").
    static QString lastYear(const QString &foundToYear);
};
