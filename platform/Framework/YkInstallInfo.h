#pragma once

#include <QString>

// What other products of the maker are installed. The register is the file
// "installed.json" in the product data folder, an object keyed by product id
// with "path" and "version"; an entry whose path no longer exists counts as
// not installed.
class YkInstallInfo
{
public:
    // False, with an empty path and version, when the product is not installed.
    static bool latestPathAndVersin(const QString &productId, QString &path, QString &version);
    static QString registerFilePath();
};
