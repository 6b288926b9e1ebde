#pragma once

#include <QList>
#include <QString>

// Free space and mounted volumes. A path is answered by the volume that holds
// it (its mount point), never by its first letter.
//
// The methods are virtual so that a test can install a stand-in with
// setInstance(); the base class answers from the real system.
class DiskSpace
{
public:
    struct MountPoint
    {
        QString strRootPath; // where the volume is mounted, e.g. "/" or "/media/usb"
        QString strDevice; // e.g. "/dev/sda2"
        QString strFileSystem; // e.g. "ext4"
        quint64 nBytesFree = 0; // available to this user
        quint64 nBytesTotal = 0;
        bool bReadOnly = false;
        bool bRemovable = false; // the block device says it is removable (USB sticks, card readers)
    };

    virtual ~DiskSpace() = default;

    // The installed stand-in, or the real one.
    static DiskSpace *instance();
    // Installs a stand-in (not owned); nullptr goes back to the real one.
    static void setInstance(DiskSpace *pDiskSpace);

    // Bytes this user may still write on the volume that holds the path. A
    // path that does not exist yet is answered by its nearest existing
    // parent. False (and 0) when the path is empty or no volume answers.
    virtual bool freeBytes(const QString &strPath, quint64 *pFree) const;

    // Mount point of the volume that holds the path; empty when none answers.
    virtual QString mountPointOf(const QString &strPath) const;

    // Mounted volumes that hold real files (no pseudo file systems).
    virtual QList<MountPoint> mountPoints() const;

    // The nearest existing folder or file at or above the path; empty when none.
    static QString nearestExistingPath(const QString &strPath);

protected:
    DiskSpace() = default;

private:
    static bool isRemovableDevice(const QString &strDevice);
};
