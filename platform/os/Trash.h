#pragma once

#include <QString>

// Moves files and folders to the desktop's trash (freedesktop.org Trash), from
// where the user can restore them.
//
// Virtual so that a test can install a stand-in with setInstance().
class Trash
{
public:
    virtual ~Trash() = default;

    static Trash *instance();
    static void setInstance(Trash *pTrash);

    // False when the path does not exist or cannot be trashed; the file then
    // stays where it was. On success the place inside the trash is given back.
    virtual bool moveToTrash(const QString &strPath, QString *pTrashedPath = nullptr);

protected:
    Trash() = default;
};
