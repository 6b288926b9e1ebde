#pragma once

#include <QString>

// Picture paths that the skins hand to the kit's widgets.
class UiKitPaths
{
public:
    // An absolute path (or a Qt resource) as it is; a relative one is taken
    // from the resource folder.
    static QString resolve(const QString &strPath);
    // The path with the language code inserted before its last "."
    // (unchanged when it has none): help.png -> helpde.png.
    static QString withLanguage(const QString &strPath, const QString &strLanguage);
};
