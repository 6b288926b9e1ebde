/*
 * Each fake registers itself as the one instance of its interface when constructed and sets that
 * instance to null when destroyed, so a local variable in a test replaces the layer for just that
 * scope. A test first fills the fake with volumes, a memory status or a success flag, then calls
 * the code under test, which reaches the fake through the shared instance. The process starter
 * also records what it was asked, for the test to read afterwards. Two live fakes of one kind
 * would share one slot, and the first to be destroyed would empty it.
 */
#pragma once

// Stand-ins for the operating-system layer, installed for one test at a time.

#include "os/DiskSpace.h"
#include "os/MemoryInfo.h"
#include "os/ProcessStarter.h"

#include <QDir>
#include <QMap>

class FakeDiskSpace : public DiskSpace
{
public:
    FakeDiskSpace() { DiskSpace::setInstance(this); }
    ~FakeDiskSpace() override { DiskSpace::setInstance(nullptr); }

    void addVolume(const QString &root, quint64 free, bool removable = false, bool readOnly = false)
    {
        MountPoint volume;
        volume.strRootPath = root;
        volume.nBytesFree = free;
        volume.bRemovable = removable;
        volume.bReadOnly = readOnly;
        m_lstVolumes << volume;
    }
    void setHomeVolume(const QString &root) { m_strHomeVolume = root; }

    // The volume whose root is the longest prefix of the path.
    bool freeBytes(const QString &path, quint64 *free) const override
    {
        const MountPoint *volume = volumeOf(path);
        if (free)
            *free = volume ? volume->nBytesFree : 0;
        return volume != nullptr;
    }
    QString mountPointOf(const QString &path) const override
    {
        // Answered before the prefix search, so a volume such as "/" that also covers the home
        // folder cannot win over the one the test named.
        if (path == QDir::homePath() && !m_strHomeVolume.isEmpty())
            return m_strHomeVolume;
        const MountPoint *volume = volumeOf(path);
        return volume ? volume->strRootPath : QString();
    }
    QList<MountPoint> mountPoints() const override { return m_lstVolumes; }

private:
    // With roots "/" and "/t/a", the path "/t/a/x" gives "/t/a". The result points into
    // m_lstVolumes and holds until the list changes; null means that no volume matches.
    const MountPoint *volumeOf(const QString &path) const
    {
        const MountPoint *best = nullptr;
        for (const MountPoint &volume : m_lstVolumes) {
            if (path.startsWith(volume.strRootPath)
                && (!best || volume.strRootPath.size() > best->strRootPath.size()))
                best = &volume;
        }
        // The home folder usually lies under none of a test's roots. It then counts as part of the
        // volume named by setHomeVolume, so freeBytes reports that volume's space for it.
        if (!best && path == QDir::homePath()) {
            for (const MountPoint &volume : m_lstVolumes) {
                if (volume.strRootPath == m_strHomeVolume)
                    best = &volume;
            }
        }
        return best;
    }

    QList<MountPoint> m_lstVolumes;
    QString m_strHomeVolume;
};

class FakeMemoryInfo : public MemoryInfo
{
public:
    FakeMemoryInfo() { MemoryInfo::setInstance(this); }
    ~FakeMemoryInfo() override { MemoryInfo::setInstance(nullptr); }
    bool read(Status *status) const override
    {
        *status = m_status;
        return true;
    }
    Status m_status;
};

class FakeProcessStarter : public ProcessStarter
{
public:
    FakeProcessStarter() { ProcessStarter::setInstance(this); }
    ~FakeProcessStarter() override { ProcessStarter::setInstance(nullptr); }

    bool startDetached(
        const QString &program, const QStringList &arguments, const QString &, qint64 *) override
    {
        // The first entry tells which method was called, so one list comparison covers the mode,
        // the program and its arguments.
        m_lstStarts << QStringList({"detached", program}) + arguments;
        return m_bSucceeds;
    }
    bool runAndWait(const QString &program, const QStringList &arguments, int *exitCode) override
    {
        m_lstStarts << QStringList({"wait", program}) + arguments;
        if (exitCode)
            *exitCode = 0;
        return m_bSucceeds;
    }

    bool m_bSucceeds = true;
    QList<QStringList> m_lstStarts;
};
