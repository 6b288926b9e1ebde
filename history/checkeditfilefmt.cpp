/*
 * Tells whether an editing tool can take a file: a regular file has to exist at the path, and its
 * suffix is then looked up in the format table that the tool number selects.
 */
#include "history/checkeditfilefmt.h"

#include "Utility/Log.h"
#include "settings/SupportedFormats.h"

#include <QFileInfo>

namespace {
bool acceptsSuffix(int nTool, const QString &strSuffix)
{
    switch (nTool) {
    case 0: // no tool named: the trimmer's table
    case 1:
        return isSupportedByTrimmer(strSuffix);
    case 2:
        return isSupportedByCompressor(strSuffix);
    case 3:
        return isSupportedByMerger(strSuffix);
    case 4:
    case 5:
        return isSupportedByConverter(strSuffix);
    case 6:
        return isSupportedBySoundBooster(strSuffix);
    default:
        return false;
    }
}
} // namespace

bool checkeditfilefmt(int nTool, const QString &strPath)
{
    const QFileInfo file(strPath);
    if (!file.isFile())
        return false;
    // Runs before the lookup, so that the format tables are prepared when acceptsSuffix asks them.
    initSupportedFormatLists();
    // Only the text after the last dot counts: "a.tar.GZ" is looked up as "gz".
    const bool bRet = acceptsSuffix(nTool, file.suffix().toLower());
    Log("HistoryFileListItemWidget", 0, "checkeditfilefmt, will return bRet = [%d]", bRet ? 1 : 0);
    return bRet;
}
