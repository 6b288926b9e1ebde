/*
 * Answers questions about free space and mounted volumes through QStorageInfo, and reads sysfs to
 * tell whether a device is removable. Path questions first go through nearestExistingPath(), since
 * a target about to be created has no volume of its own to ask. Nothing is cached, so each call
 * reflects the system at that moment.
 */
#include "os/DiskSpace.h"

#include "Utility/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

namespace {
DiskSpace *g_pInstalled = nullptr;
} // namespace

DiskSpace *DiskSpace::instance()
{
    static DiskSpace real;
    return g_pInstalled ? g_pInstalled : &real;
}

void DiskSpace::setInstance(DiskSpace *pDiskSpace)
{
    g_pInstalled = pDiskSpace;
}

QString DiskSpace::nearestExistingPath(const QString &strPath)
{
    if (strPath.trimmed().isEmpty())
        return QString();
    // Made absolute and cleaned first, so that each step up removes one real folder name. With
    // only /home/u present, /home/u/new/a.mp4 is tried, then /home/u/new, and /home/u is returned.
    QString strCurrent = QDir::cleanPath(QDir(strPath).absolutePath());
    while (!QFileInfo::exists(strCurrent)) {
        const QString strParent = QFileInfo(strCurrent).absolutePath();
        // The root is its own parent; without this test the loop would not end if even the root
        // were reported missing.
        if (strParent == strCurrent)
            return QString();
        strCurrent = strParent;
    }
    return strCurrent;
}

bool DiskSpace::freeBytes(const QString &strPath, quint64 *pFree) const
{
    // Set before the early returns, so the caller finds 0 after any failure. A null pointer is
    // allowed and asks only whether the volume answers.
    if (pFree)
        *pFree = 0;
    const QString strExisting = nearestExistingPath(strPath);
    if (strExisting.isEmpty())
        return false;
    QStorageInfo storage(strExisting);
    if (!storage.isValid() || !storage.isReady()) {
        Log("DiskSpace", 1, "no volume answers for %s", qUtf8Printable(strPath));
        return false;
    }
    const qint64 nAvailable = storage.bytesAvailable();
    // Qt reports an unknown size as -1, which the unsigned result could not express.
    if (nAvailable < 0)
        return false;
    if (pFree)
        *pFree = quint64(nAvailable);
    return true;
}

QString DiskSpace::mountPointOf(const QString &strPath) const
{
    const QString strExisting = nearestExistingPath(strPath);
    if (strExisting.isEmpty())
        return QString();
    QStorageInfo storage(strExisting);
    return storage.isValid() ? storage.rootPath() : QString();
}

QList<DiskSpace::MountPoint> DiskSpace::mountPoints() const
{
    QList<MountPoint> lstMounts;
    for (const QStorageInfo &storage : QStorageInfo::mountedVolumes()) {
        if (!storage.isValid() || !storage.isReady())
            continue;
        MountPoint mount;
        mount.strRootPath = storage.rootPath();
        mount.strDevice = QString::fromLocal8Bit(storage.device());
        mount.strFileSystem = QString::fromLatin1(storage.fileSystemType());
        // Unknown sizes become 0 here; -1 cast to quint64 would read as about 18 exabytes free.
        mount.nBytesFree = quint64(qMax<qint64>(0, storage.bytesAvailable()));
        mount.nBytesTotal = quint64(qMax<qint64>(0, storage.bytesTotal()));
        mount.bReadOnly = storage.isReadOnly();
        mount.bRemovable = isRemovableDevice(mount.strDevice);
        lstMounts.append(mount);
    }
    return lstMounts;
}

// /sys/class/block/<name>/removable, read from the whole disk when the device
// is one of its partitions.
bool DiskSpace::isRemovableDevice(const QString &strDevice)
{
    if (!strDevice.startsWith("/dev/"))
        return false;
    // Resolves links such as those under /dev/mapper to the kernel's own device name, which is
    // what sysfs lists. Empty when the device node does not exist.
    const QString strName = QFileInfo(QFileInfo(strDevice).canonicalFilePath()).fileName();
    if (strName.isEmpty())
        return false;
    // The entry is a link into the device tree, where a partition lies inside its disk's folder:
    // .../block/sdb/sdb1. Only the resolved path makes the step to the parent below lead to the
    // disk.
    QString strSys = QFileInfo("/sys/class/block/" + strName).canonicalFilePath();
    if (strSys.isEmpty())
        return false;
    if (QFile::exists(strSys + "/partition"))
        strSys = QFileInfo(strSys).absolutePath();
    QFile flag(strSys + "/removable");
    if (!flag.open(QIODevice::ReadOnly))
        return false;
    // The kernel ends the digit with a line break, hence the trimming.
    return flag.readAll().trimmed() == "1";
}
