#include "history/HistoryFileUtils.h"

#include "Framework/YkFileUtils.h"
#include "Framework/YkSettings.h"

#include <QFileInfo>
#include <QVariantList>

namespace {
const char *const kHistoryKey = "Path/SavefilesHistroy";
const char *const kConvertedKey = "Path/SavefilesHistroyForZuv";

QStringList toStrings(const HistoryFileUtils::HistoryFileInfo &info)
{
    return {info.fileName, info.filePath, QString::number(info.type), info.resolution, info.duration,
        info.size, info.origin};
}
// Index of the newest stored record with that path, -1 when none.
int indexOfPath(const QVariantList &lstStored, const QString &strPath)
{
    for (int i = 0; i < lstStored.size(); ++i) {
        const QStringList fields = lstStored[i].toStringList();
        if (fields.size() >= 3 && fields[1] == strPath)
            return i;
    }
    return -1;
}

QVariantList storedRecords()
{
    return YkSettings::instance()->applicationParam(kHistoryKey).toList();
}
} // namespace

QList<HistoryFileUtils::HistoryFileInfo> HistoryFileUtils::loadAll()
{
    QList<HistoryFileInfo> lstRecords;
    for (const QVariant &item : YkSettings::instance()->applicationParam(kHistoryKey).toList()) {
        const QStringList fields = item.toStringList();
        if (fields.size() < 3)
            continue;
        HistoryFileInfo info;
        info.fileName = fields[0];
        info.filePath = fields[1];
        info.type = fields[2].toInt();
        if (fields.size() >= 7) {
            info.resolution = fields[3];
            info.duration = fields[4];
            info.size = fields[5];
            info.origin = fields[6];
        }
        lstRecords << info;
    }
    return lstRecords;
}

HistoryFileUtils::HistoryFileInfo HistoryFileUtils::add(const QString &strPath, int nType,
    const QString &strResolution, const QString &strDuration, const QString &strSize,
    const QString &strOrigin)
{
    HistoryFileInfo info;
    info.fileName = QFileInfo(strPath).fileName();
    info.filePath = strPath;
    info.type = nType;
    info.resolution = strResolution;
    info.duration = strDuration;
    info.size = strSize;
    info.origin = strOrigin;
    QVariantList lstStored = YkSettings::instance()->applicationParam(kHistoryKey).toList();
    lstStored.prepend(toStrings(info));
    YkSettings::instance()->setApplicationParam(kHistoryKey, lstStored);
    return info;
}

void HistoryFileUtils::addConvertedFile(const QString &strPath)
{
    QStringList lstPaths = convertedFiles();
    lstPaths.prepend(YkFileUtils::makeOSLikePath(strPath));
    YkSettings::instance()->setApplicationParam(kConvertedKey, lstPaths);
}

QStringList HistoryFileUtils::convertedFiles()
{
    return YkSettings::instance()->applicationParam(kConvertedKey).toStringList();
}

bool HistoryFileUtils::contains(const QString &strPath)
{
    return indexOfPath(storedRecords(), strPath) >= 0;
}

HistoryFileUtils::HistoryFileInfo HistoryFileUtils::find(const QString &strPath)
{
    for (const HistoryFileInfo &info : loadAll()) {
        if (info.filePath == strPath)
            return info;
    }
    return HistoryFileInfo();
}

void HistoryFileUtils::update(const QString &strPath, const HistoryFileInfo &info)
{
    QVariantList lstStored = storedRecords();
    const int nIndex = indexOfPath(lstStored, strPath);
    if (nIndex < 0)
        return;
    HistoryFileInfo record = info;
    record.filePath = strPath;
    if (record.fileName.isEmpty())
        record.fileName = QFileInfo(strPath).fileName();
    lstStored[nIndex] = toStrings(record);
    YkSettings::instance()->setApplicationParam(kHistoryKey, lstStored);
}

void HistoryFileUtils::moveToFront(const QString &strPath)
{
    QVariantList lstStored = storedRecords();
    const int nIndex = indexOfPath(lstStored, strPath);
    if (nIndex <= 0)
        return;
    lstStored.prepend(lstStored.takeAt(nIndex));
    YkSettings::instance()->setApplicationParam(kHistoryKey, lstStored);
}
