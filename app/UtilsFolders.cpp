// The program's folders and the choice of the temporary folder.
#include "app/Utils.h"

#include "Framework/YkProductInfo.h"
#include "Framework/YkResourceMgr.h"
#include "Framework/YkSettings.h"
#include "Utility/Log.h"
#include "os/DiskSpace.h"
#include "os/PrivateFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <map>
#include <unistd.h>

namespace {

QString settingText(const QString &key, const QString &defaultValue = QString())
{
    return YkSettings::instance()->applicationParam(key, defaultValue).toString();
}

QString defaultFolderUnder(QStandardPaths::StandardLocation location)
{
    const YkProductInfo *product = YkProductInfo::instance();
    return QStandardPaths::writableLocation(location) + "/" + product->companyFullName() + "/"
        + product->productNativeName(QString());
}

// The folder in which the temporary folder of a volume is made: the user's
// home when the volume holds it (a volume's root is not the user's to write),
// otherwise the volume's root (a data disk mounted for the user).
QString tempBaseOnVolume(const DiskSpace::MountPoint &volume, const QString &homeVolume)
{
    if (volume.strRootPath == homeVolume)
        return QDir::homePath();
    return volume.strRootPath;
}

QString withSlash(const QString &folder)
{
    return folder.endsWith('/') ? folder : folder + "/";
}

QString tempParentName()
{
    return YkProductInfo::instance()->companyTitle() + " Temp";
}

// Settings that hold paths inside the temporary folder follow it when it moves.
void replaceStoredPrefix(const QString &oldPrefix, const QString &newPrefix)
{
    YkSettings *settings = YkSettings::instance();
    for (const char *key : {"Temp/FolderPath", "RecOutTempDir", "Application/UpdateDownloadDir"}) {
        const QString value = settingText(key);
        if (value == oldPrefix || value.startsWith(oldPrefix + "/"))
            settings->setApplicationParam(key, newPrefix + value.mid(oldPrefix.size()));
    }
}

// The temporary folder's parent is hidden (a dot name). Earlier versions made
// it visible ("<company> Temp"): such a folder is moved to the hidden name
// with what it holds, or, when it cannot be moved, used where it is.
QString tempParentIn(const QString &base)
{
    const QString hidden = withSlash(base) + "." + tempParentName();
    const QString visible = withSlash(base) + tempParentName();
    const QFileInfo visibleInfo(visible);
    // Only a folder of the user's own is taken over.
    if (!visibleInfo.isDir() || visibleInfo.isSymLink() || visibleInfo.ownerId() != ::geteuid())
        return hidden;
    if (QFileInfo::exists(hidden) || !QDir().rename(visible, hidden)) {
        Log("Utils", 1, "the temporary folder %s cannot be moved to %s; used where it is",
            qUtf8Printable(visible), qUtf8Printable(hidden));
        return visible;
    }
    Log("Utils", 1, "temporary folder %s moved to %s", qUtf8Printable(visible), qUtf8Printable(hidden));
    replaceStoredPrefix(visible, hidden);
    return hidden;
}

// The temporary folder and its parent are the user's own and closed to
// others, in a folder where no one else can move them: a folder another user
// made under that name (on a shared data volume) is never used.
bool chooseTempFolder(const QString &base)
{
    if (!PrivateFolder::isSafeParent(base)) {
        Log("setMaxFreeSpaceTempDir", 1, "%s is open to other users; no temporary folder there",
            qUtf8Printable(base));
        return false;
    }
    const QString parent = tempParentIn(base);
    const QString folder = parent + "/" + YkProductInfo::instance()->productName(QString());
    if (!PrivateFolder::adopt(parent) || !PrivateFolder::adopt(folder))
        return false;
    if (!isFolderWritable(folder)) {
        Log("setMaxFreeSpaceTempDir", 1, "strTmpUse = %s is not Writable.", qUtf8Printable(folder));
        return false;
    }
    YkSettings::instance()->setApplicationParam("Temp/FolderPath", folder);
    return true;
}

} // namespace

QString getAppDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString getLogFolder()
{
    const QString folder = getAppDataFolder() + "/logs";
    makeDir(folder);
    return folder;
}

QString getMainLogFile()
{
    return getLogFolder() + "/mg_log.log";
}

QString getTaskLogFile()
{
    return getLogFolder() + "/mytask.log";
}

void makeDir(const QString &path)
{
    if (!path.isEmpty() && !QFileInfo::exists(path))
        QDir().mkpath(path);
}

QString getVideoFolder()
{
    return QDir::toNativeSeparators(settingText("Path/VideoFolder", getDefaultVideoFolder()));
}

QString getDefaultVideoFolder()
{
    const QString folder = QDir::toNativeSeparators(defaultFolderUnder(QStandardPaths::MoviesLocation));
    makeDir(folder);
    return folder;
}

void setVideoFolder(const QString &folder)
{
    YkSettings::instance()->setApplicationParam("Path/VideoFolder", folder);
}

QStringList getVideoFolderHistory()
{
    const QStringList history
        = YkSettings::instance()->applicationParam("Path/VideoFolderHistory", QStringList()).toStringList();
    if (!history.isEmpty())
        return history;
    return {getVideoFolder(), defaultFolderUnder(QStandardPaths::MoviesLocation)};
}

void setVideoFolderHistory(const QStringList &folders)
{
    YkSettings::instance()->setApplicationParam("Path/VideoFolderHistory", folders);
}

QString getScreenshotsFolder()
{
    const QString folder
        = QDir::toNativeSeparators(settingText("Path/ScreenshotsFolder", getDefaultScreenshotsFolder()));
    makeDir(folder);
    return folder;
}

QString getDefaultScreenshotsFolder()
{
    const QString folder = QDir::toNativeSeparators(defaultFolderUnder(QStandardPaths::PicturesLocation));
    makeDir(folder);
    return folder;
}

void setScreenshotsFolder(const QString &folder)
{
    YkSettings::instance()->setApplicationParam("Path/ScreenshotsFolder", folder);
}

QString getTempFolder()
{
    QString stored = settingText("Temp/FolderPath");
    const QFileInfo storedInfo(stored);
    if (!stored.isEmpty() && storedInfo.dir().dirName() == tempParentName()) {
        QDir base = storedInfo.dir();
        base.cdUp();
        stored = tempParentIn(base.path()) + "/" + storedInfo.fileName();
    }
    // Made again when it vanished, and only while it is still the user's own
    // folder, closed to others, in a folder no one else can change.
    if (!stored.isEmpty()) {
        if (PrivateFolder::isSafeParent(QFileInfo(stored).path()) && PrivateFolder::adopt(stored))
            return stored;
        Log("Utils", 1, "the temporary folder %s is not the user's own; another is chosen", qUtf8Printable(stored));
    }
    setMaxFreeSpaceTempDir();
    return settingText("Temp/FolderPath");
}

void setMaxFreeSpaceTempDir()
{
    DiskSpace *disks = DiskSpace::instance();
    const QString homeVolume = disks->mountPointOf(QDir::homePath());
    // Ordered by free space; a later volume with exactly the same free space
    // replaces the earlier one.
    std::map<quint64, QString> basesByFree;
    for (const DiskSpace::MountPoint &volume : disks->mountPoints()) {
        if (volume.bReadOnly)
            continue;
        const int bus = GetBusType(volume.strRootPath);
        Log("setMaxFreeSpaceTempDir", 1, "GetBusType %s : %d", qUtf8Printable(volume.strRootPath), bus);
        if (bus == 7)
            continue;
        const QString base = tempBaseOnVolume(volume, homeVolume);
        bool ok = false;
        const quint64 free = getDiskFreeSpace(base, &ok);
        if (ok)
            basesByFree[free] = base;
    }
    for (auto it = basesByFree.rbegin(); it != basesByFree.rend(); ++it) {
        if (chooseTempFolder(it->second))
            return;
    }
    setFallbackTempDir();
}

void setFallbackTempDir()
{
    const YkProductInfo *product = YkProductInfo::instance();
    const QString brand = product->brand();
    const bool brandNamed = brand.compare("Tarvel", Qt::CaseInsensitive) == 0
        || brand.compare("Belldrum", Qt::CaseInsensitive) == 0
        || brand.compare("Pyrne", Qt::CaseInsensitive) == 0;
    const QString name = brandNamed ? brand : product->companyFullName();
    // The user's shared data folder stands in for the machine-wide one, which
    // a user cannot write to here.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/" + name;
    const QString folder = QString("%1/%2").arg(base, product->productNativeName(QString()));
    if ((QFileInfo(base).isDir() || QDir().mkpath(base)) && PrivateFolder::isSafeParent(base)
        && PrivateFolder::adopt(folder))
        YkSettings::instance()->setApplicationParam("Temp/FolderPath", folder);
}

QString getRecOutTempDir()
{
    const QString stored = settingText("RecOutTempDir");
    if (!stored.isEmpty())
        return stored;
    const QString temp = getTempFolder();
    if (temp.isEmpty())
        return QString();
    const QString folder = temp + "/RecOut";
    YkSettings::instance()->setApplicationParam("RecOutTempDir", folder);
    return folder;
}

QString getThumbnailFolder()
{
    const QString folder = QDir::toNativeSeparators(
        QString("%1/%2/Thumbnail")
            .arg(YkResourceMgr::instance()->productTempDir(), YkProductInfo::instance()->GUID(QString())));
    makeDir(folder);
    return folder;
}

void setUpdateDownloadFolder()
{
    YkSettings *settings = YkSettings::instance();
    if (settings->applicationParam("setedUpdatePath", false).toBool())
        return;
    const QString temp = getTempFolder();
    if (temp.isEmpty())
        return;
    settings->setUpdateAppDownloadDir(QString("%1/update").arg(temp));
    settings->setApplicationParam("setedUpdatePath", true);
}
