#include "history/checkeditfilefmt.h"

#include "settings/SupportedFormats.h"

#include <QFileInfo>

bool checkeditfilefmt(int nTool, const QString &strPath)
{
    const QFileInfo file(strPath);
    if (!file.isFile())
        return false;
    initSupportedFormatLists();
    const QString strSuffix = file.suffix().toLower();
    switch (nTool) {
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
