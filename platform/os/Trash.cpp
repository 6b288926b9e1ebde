/*
 * Moves an existing path to the trash through Qt and logs a refusal, using either the installed
 * object or a static one built on first use.
 */
#include "os/Trash.h"

#include "Utility/Log.h"

#include <QFile>
#include <QFileInfo>

namespace {
Trash *g_pInstalled = nullptr;
} // namespace

Trash *Trash::instance()
{
    static Trash real;
    return g_pInstalled ? g_pInstalled : &real;
}

void Trash::setInstance(Trash *pTrash)
{
    g_pInstalled = pTrash;
}

bool Trash::moveToTrash(const QString &strPath, QString *pTrashedPath)
{
    // Cleared before any check, so that after either failure the caller finds an empty string and
    // not an older path.
    if (pTrashedPath)
        pTrashedPath->clear();
    if (strPath.isEmpty() || !QFileInfo(strPath).exists()) {
        Log("Trash", 1, "nothing to trash at %s", qUtf8Printable(strPath));
        return false;
    }
    QString strInTrash;
    if (!QFile::moveToTrash(strPath, &strInTrash)) {
        Log("Trash", 1, "cannot move %s to the trash", qUtf8Printable(strPath));
        return false;
    }
    if (pTrashedPath)
        *pTrashedPath = strInTrash;
    return true;
}
