#include "history/HistoryFileUtils.h"

#include "Framework/YkFileUtils.h"
#include "Framework/YkSettings.h"
#include "Framework/YkSettingsStore.h"
#include "Utility/Log.h"
#include "Utility/PartFile.h"
#include "recording/core/RecordRules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QVariantList>

namespace {
const char *const kHistoryKey = "Path/SavefilesHistroy";
const char *const kConvertedKey = "Path/SavefilesHistroyForZuv";
// Half of what the settings store reads at most, for the history's records.
const qint64 kMaxHistoryBytes = YkSettingsStore::kMaxBytes / 2;
const int kFieldCount = 7;

QStringList toStrings(const HistoryFileUtils::HistoryFileInfo &info)
{
    return {info.fileName, info.filePath, QString::number(info.type), info.resolution, info.duration,
        info.size, info.origin};
}

// The strings of a stored element; false for anything but a flat list of
// texts (a nested list or a map is no record of any version).
bool elementStrings(const QVariant &element, QStringList *pFields)
{
    pFields->clear();
    const int nType = element.userType();
    if (nType == QMetaType::QStringList) {
        *pFields = element.toStringList();
        return true;
    }
    if (nType != QMetaType::QVariantList)
        return false;
    for (const QVariant &item : element.toList()) {
        const int nItemType = item.userType();
        if (nItemType == QMetaType::QVariantList || nItemType == QMetaType::QStringList
            || nItemType == QMetaType::QVariantMap || nItemType == QMetaType::QVariantHash
            || !item.canConvert<QString>())
            return false;
        *pFields << item.toString();
    }
    return true;
}

bool samePath(const QString &strA, const QString &strB)
{
    return YkFileUtils::makeOSLikePath(strA) == YkFileUtils::makeOSLikePath(strB);
}

// Index of the newest seven-string record with that path, -1 when none.
int indexOfPath(const QVariantList &lstStored, const QString &strPath)
{
    QStringList fields;
    for (int i = 0; i < lstStored.size(); ++i) {
        if (elementStrings(lstStored[i], &fields) && fields.size() == kFieldCount && samePath(fields[1], strPath))
            return i;
    }
    return -1;
}

// The stored list of a key; false (with a log line) when the key holds
// something that is not a list. A list that could not be read is never
// written back: a change made to what little was read would replace it.
bool readStoredList(const char *pszKey, QVariantList *pList)
{
    pList->clear();
    YkSettings *pSettings = YkSettings::instance();
    QString strWhy;
    const QVariant stored = pSettings->applicationParam(pszKey);
    if (pSettings->isUnreadable(pszKey))
        strWhy = QStringLiteral("cannot be read");
    else if (stored.isValid() && stored.userType() != QMetaType::QVariantList
             && stored.userType() != QMetaType::QStringList)
        strWhy = QStringLiteral("is no list");
    if (!strWhy.isEmpty()) {
        Log("HistoryFileUtils", 1, "the stored \"%s\" %s; it is left as it is", pszKey, qUtf8Printable(strWhy));
        return false;
    }
    *pList = stored.toList();
    return true;
}

// The history lives in the settings store, which reads no more than its
// bound at a start: a history that outgrew it would cost the user the whole
// store. Far beyond any real use (some 100,000 records of usual paths), the
// oldest records go, with a log line, so that the store stays readable.
void keepWithinStore(QVariantList *pList)
{
    qint64 nBytes = 0;
    int nKept = 0;
    for (; nKept < pList->size(); ++nKept) {
        // Its text in the store: the fields in UTF-8 with their quotes and commas.
        for (const QString &field : pList->at(nKept).toStringList())
            nBytes += field.size() * 3 / 2 + 3;
        if (nBytes > kMaxHistoryBytes)
            break;
    }
    if (nKept == pList->size())
        return;
    Log("HistoryFileUtils", 1, "the history outgrew %lld bytes; its %d oldest records are dropped", kMaxHistoryBytes,
        int(pList->size() - nKept));
    pList->erase(pList->begin() + nKept, pList->end());
}

void writeList(const char *pszKey, QVariantList lstStored)
{
    if (pszKey == kHistoryKey)
        keepWithinStore(&lstStored);
    YkSettings::instance()->setApplicationParam(pszKey, lstStored);
}

// Reads the main list, lets change work on it and writes it back (also when
// nothing matched). A list that cannot be read is left alone.
template <typename Change> void changeHistory(Change change)
{
    QVariantList lstStored;
    if (!readStoredList(kHistoryKey, &lstStored))
        return;
    change(lstStored);
    writeList(kHistoryKey, lstStored);
}

// An older record in today's seven strings; false when it is of no version.
bool convertLegacy(QStringList *pFields)
{
    QStringList &fields = *pFields;
    if (fields.size() == 3) {
        const QFileInfo file(fields[1]);
        fields << QString() << QString() << RecordRules::historySizeText(file.isFile() ? file.size() : 0)
               << QString();
        return true;
    }
    if (fields.size() == 6) {
        fields[4] = QString::number(HistoryFileUtils::legacyDuration(fields[4]));
        fields << QString();
        return true;
    }
    return false;
}

HistoryFileUtils::HistoryFileInfo recordOf(const QStringList &fields)
{
    HistoryFileUtils::HistoryFileInfo info;
    info.fileName = fields[0];
    info.filePath = YkFileUtils::makeOSLikePath(fields[1]);
    info.type = fields[2].toInt();
    info.resolution = fields[3];
    info.duration = fields[4];
    info.size = fields[5];
    info.origin = fields[6];
    return info;
}

QStringList storedConverted()
{
    QVariantList lstStored;
    readStoredList(kConvertedKey, &lstStored);
    QStringList lstPaths;
    for (const QVariant &item : lstStored) {
        if (item.userType() == QMetaType::QString)
            lstPaths << item.toString();
    }
    return lstPaths;
}

void writeConverted(const QStringList &lstPaths)
{
    YkSettings::instance()->setApplicationParam(kConvertedKey, lstPaths);
}
} // namespace

int HistoryFileUtils::removeUnfinishedEdits(const QString &strVideoFolder)
{
    // A tool writes into the video folder, a quick trim beside its source.
    QStringList lstFolders{QDir::cleanPath(strVideoFolder)};
    for (const HistoryFileInfo &record : loadAll()) {
        const QString strFolder = QFileInfo(record.filePath).absolutePath();
        if (record.type != 0 && !lstFolders.contains(strFolder))
            lstFolders << strFolder;
    }
    int nRemoved = 0;
    for (const QString &strFolder : lstFolders) {
        if (!strFolder.isEmpty() && strFolder != ".")
            nRemoved += PartFile::removeLeftovers(QFile::encodeName(strFolder).toStdString());
    }
    return nRemoved;
}

qint64 HistoryFileUtils::legacyDuration(const QString &strTime)
{
    static const QRegularExpression s_time(QStringLiteral("^(\\d{2}):([0-5]\\d):([0-5]\\d)$"));
    const QRegularExpressionMatch match = s_time.match(strTime);
    if (!match.hasMatch())
        return -1000000;
    const qint64 nSeconds = match.captured(1).toLongLong() * 3600 + match.captured(2).toLongLong() * 60
        + match.captured(3).toLongLong();
    return nSeconds * 1000000;
}

namespace {
// The records of the stored list read last. A long history takes
// milliseconds to convert, and the window asks for it after every change;
// while the store still hands out the same list (its data shared with the
// one kept here, so never another list at the same place) the records are
// those.
struct LoadedRecords
{
    QMutex mutex;
    QVariantList source;
    QList<HistoryFileUtils::HistoryFileInfo> records;
};

LoadedRecords &loadedRecords()
{
    static LoadedRecords s_loaded;
    return s_loaded;
}
} // namespace

QList<HistoryFileUtils::HistoryFileInfo> HistoryFileUtils::loadAll()
{
    QList<HistoryFileInfo> lstRecords;
    QVariantList lstStored;
    if (!readStoredList(kHistoryKey, &lstStored))
        return lstRecords;
    LoadedRecords &loaded = loadedRecords();
    const QVariantList source = lstStored;
    {
        QMutexLocker lock(&loaded.mutex);
        if (!source.isEmpty() && source.constBegin() == loaded.source.constBegin())
            return loaded.records;
    }
    bool bConverted = false;
    QStringList fields;
    lstRecords.reserve(source.size());
    // Read through the shared list: it is copied only for a conversion.
    for (int i = 0; i < source.size(); ++i) {
        if (!elementStrings(source.at(i), &fields))
            continue;
        if (fields.size() != kFieldCount) {
            if (!convertLegacy(&fields))
                continue;
            lstStored[i] = fields;
            bConverted = true;
        }
        lstRecords << recordOf(fields);
    }
    if (bConverted) {
        Log("HistoryFileUtils", 1, "records of an older version converted");
        writeList(kHistoryKey, lstStored);
        return lstRecords;
    }
    QMutexLocker lock(&loaded.mutex);
    loaded.source = source;
    loaded.records = lstRecords;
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
    changeHistory([&](QVariantList &lstStored) { lstStored.prepend(toStrings(info)); });
    return info;
}

bool HistoryFileUtils::contains(const QString &strPath)
{
    QVariantList lstStored;
    readStoredList(kHistoryKey, &lstStored);
    return indexOfPath(lstStored, strPath) >= 0;
}

HistoryFileUtils::HistoryFileInfo HistoryFileUtils::find(const QString &strPath)
{
    if (strPath.isEmpty())
        return HistoryFileInfo();
    QVariantList lstStored;
    readStoredList(kHistoryKey, &lstStored);
    const int nIndex = indexOfPath(lstStored, strPath);
    if (nIndex < 0)
        return HistoryFileInfo();
    QStringList fields;
    elementStrings(lstStored.at(nIndex), &fields);
    return recordOf(fields);
}

void HistoryFileUtils::update(const QString &strPath, const HistoryFileInfo &info)
{
    HistoryFileInfo record = info;
    if (record.filePath.isEmpty())
        record.filePath = strPath;
    if (record.fileName.isEmpty())
        record.fileName = QFileInfo(record.filePath).fileName();
    changeHistory([&](QVariantList &lstStored) {
        const int nIndex = indexOfPath(lstStored, strPath);
        if (nIndex >= 0)
            lstStored[nIndex] = toStrings(record);
    });
    renameConvertedFile(record.filePath, strPath);
}

void HistoryFileUtils::rename(const QString &strOldPath, const QString &strNewPath)
{
    changeHistory([&](QVariantList &lstStored) {
        const int nIndex = indexOfPath(lstStored, strOldPath);
        if (nIndex < 0)
            return;
        QStringList fields;
        elementStrings(lstStored[nIndex], &fields);
        fields[0] = QFileInfo(strNewPath).fileName();
        fields[1] = strNewPath;
        lstStored[nIndex] = fields;
    });
    renameConvertedFile(strNewPath, strOldPath);
}

void HistoryFileUtils::remove(const QString &strPath)
{
    changeHistory([&](QVariantList &lstStored) {
        const int nIndex = indexOfPath(lstStored, strPath);
        if (nIndex >= 0)
            lstStored.removeAt(nIndex);
    });
    removeConvertedFile(strPath);
}

void HistoryFileUtils::removeAll(const QStringList &lstPaths)
{
    // How many records of each path are still to go (a path given twice
    // takes its two newest records, as two calls of remove would).
    QHash<QString, int> pending;
    for (const QString &strPath : lstPaths)
        ++pending[YkFileUtils::makeOSLikePath(strPath)];
    changeHistory([&](QVariantList &lstStored) {
        QVariantList lstKept;
        lstKept.reserve(lstStored.size());
        QStringList fields;
        for (const QVariant &element : qAsConst(lstStored)) {
            if (!pending.isEmpty() && elementStrings(element, &fields) && fields.size() == kFieldCount) {
                const auto it = pending.find(YkFileUtils::makeOSLikePath(fields[1]));
                if (it != pending.end()) {
                    if (--it.value() == 0)
                        pending.erase(it);
                    continue;
                }
            }
            lstKept << element;
        }
        lstStored = lstKept;
    });
    for (const QString &strPath : lstPaths)
        removeConvertedFile(strPath);
}

void HistoryFileUtils::moveToFront(const QString &strPath)
{
    changeHistory([&](QVariantList &lstStored) {
        const int nIndex = indexOfPath(lstStored, strPath);
        if (nIndex > 0)
            lstStored.prepend(lstStored.takeAt(nIndex));
    });
}

void HistoryFileUtils::insertBefore(const QString &strPath, const HistoryFileInfo &info)
{
    changeHistory([&](QVariantList &lstStored) {
        lstStored.insert(qMax(0, indexOfPath(lstStored, strPath)), toStrings(info));
    });
}

void HistoryFileUtils::addConvertedFile(const QString &strPath)
{
    QVariantList lstStored;
    if (!readStoredList(kConvertedKey, &lstStored))
        return;
    QStringList lstPaths = storedConverted();
    lstPaths.prepend(YkFileUtils::makeOSLikePath(strPath));
    writeConverted(lstPaths);
}

bool HistoryFileUtils::containsConvertedFile(const QString &strPath)
{
    return storedConverted().contains(YkFileUtils::makeOSLikePath(strPath));
}

void HistoryFileUtils::removeConvertedFile(const QString &strPath)
{
    QVariantList lstStored;
    if (!readStoredList(kConvertedKey, &lstStored) || lstStored.isEmpty())
        return;
    QStringList lstPaths = storedConverted();
    if (lstPaths.removeAll(YkFileUtils::makeOSLikePath(strPath)) > 0)
        writeConverted(lstPaths);
}

void HistoryFileUtils::renameConvertedFile(const QString &strNewPath, const QString &strOldPath)
{
    QVariantList lstStored;
    if (!readStoredList(kConvertedKey, &lstStored) || lstStored.isEmpty())
        return;
    const QString strOld = YkFileUtils::makeOSLikePath(strOldPath);
    const QString strNew = YkFileUtils::makeOSLikePath(strNewPath);
    if (strOld == strNew)
        return;
    QStringList lstPaths = storedConverted();
    bool bChanged = false;
    for (QString &path : lstPaths) {
        if (path == strOld) {
            path = strNew;
            bChanged = true;
        }
    }
    if (bChanged)
        writeConverted(lstPaths);
}

QStringList HistoryFileUtils::convertedFiles()
{
    return storedConverted();
}

