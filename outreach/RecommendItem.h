#pragma once

#include <QPixmap>
#include <QString>
#include <QStringList>

// One recommended product of the feed. The per-language lists hold one entry
// per installed language, in the order of YkResourceMgr::installLanguages.
struct RecommendItem
{
    QStringList names;
    QString productId;
    QStringList downloadUrls; // installers for this machine's bitness
    QStringList productUrls; // kept, not shown
    QStringList descriptions;
    QPixmap icon;
};

// The entry of the current language; when that is empty or not installed,
// the "en" entry; else empty.
QString pickLocalized(const QStringList &lstTexts);
QString pickLocalized(const QStringList &lstTexts, const QStringList &lstLanguages, const QString &strCurrent);
