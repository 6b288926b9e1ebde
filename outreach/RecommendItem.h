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
    QStringList downloadUrls; // programs for this machine's bitness
    QStringList downloadSha256s; // the SHA-256 each of those must have to be run
    QStringList productUrls; // the product's page, opened when there is nothing to install
    QStringList descriptions;
    QPixmap icon;
    QString debianPackage; // installed through the desktop's installer when set
    QString debianCommand; // the program started once that package is installed
};

// The entry of the current language; when that is empty or not installed,
// the "en" entry; else empty.
QString pickLocalized(const QStringList &lstTexts);
QString pickLocalized(const QStringList &lstTexts, const QStringList &lstLanguages, const QString &strCurrent);
