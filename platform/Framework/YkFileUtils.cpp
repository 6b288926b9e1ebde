/*
 * Puts paths into one comparable form and tests folders by trying to create a file in them.
 */
#include "Framework/YkFileUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

QString YkFileUtils::makeOSLikePath(const QString &path)
{
    if (path.isEmpty())
        return path;
    return QDir::toNativeSeparators(QDir::cleanPath(QDir::fromNativeSeparators(path)));
}

bool YkFileUtils::isFolderPathWritable(const QString &folder)
{
    const QFileInfo info(folder);
    if (folder.isEmpty() || !info.isDir())
        return false;
    // Qt replaces XXXXXX with a unique ending, so the probe never hits an existing file.
    QTemporaryFile probe(QDir(folder).filePath(".writable-XXXXXX"));
    return probe.open(); // removed again when probe goes
}
