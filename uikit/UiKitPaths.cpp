/*
 * Works on the text of a path alone, without looking for the file; an empty path stays empty in
 * resolve instead of becoming the resource folder.
 */
#include "uikit/UiKitPaths.h"

#include "Framework/YkResourceMgr.h"

#include <QDir>

QString UiKitPaths::resolve(const QString &strPath)
{
    if (strPath.isEmpty() || strPath.startsWith(':') || QDir::isAbsolutePath(strPath)) {
        return strPath;
    }
    return YkResourceMgr::instance()->resourcesPath() + "/" + strPath;
}

QString UiKitPaths::withLanguage(const QString &strPath, const QString &strLanguage)
{
    const int nDot = strPath.lastIndexOf('.');
    if (nDot < 0) {
        return strPath;
    }
    return strPath.left(nDot) + strLanguage + strPath.mid(nDot);
}
