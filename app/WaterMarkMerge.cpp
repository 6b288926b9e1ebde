#include "app/WaterMarkMerge.h"

#include "Framework/YkRegularFile.h"
#include "Utility/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSet>
#include <QStringList>

namespace {

const char *const kMergeTag = "WaterMarkMerge";
const QString kLibrary = QStringLiteral("WaterMark.json");
// As the library's reader: a list of small records, at most this many.
const qint64 kMaxLibraryBytes = 8 * 1024 * 1024;
const int kMostWaterMarks = 1000;
const qint64 kMostPictureBytes = 64 * 1024 * 1024;

// The list in a library file; false (with the reason) when it is no library.
bool readLibrary(const QString &strPath, QJsonArray *pList, QString *pError)
{
    QByteArray data;
    if (!YkRegularFile::read(strPath, kMaxLibraryBytes, &data, pError))
        return false;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError) {
        *pError = error.errorString();
        return false;
    }
    if (!doc.isObject() || !doc.object().value("WaterMark").isArray()) {
        *pError = QStringLiteral("no list of watermarks");
        return false;
    }
    *pList = doc.object().value("WaterMark").toArray();
    return true;
}

// name.ext, else the first free of name1.ext, name2.ext ... in the folder.
QString freePath(const QString &strFolder, const QString &strFileName)
{
    const QFileInfo file(strFileName);
    const QString strSuffix = file.suffix().isEmpty() ? QString() : "." + file.suffix();
    QString path = strFolder + "/" + strFileName;
    for (int n = 1; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++n)
        path = strFolder + "/" + file.completeBaseName() + QString::number(n) + strSuffix;
    return path;
}

bool sameBytes(const QString &strA, const QString &strB)
{
    QByteArray a, b;
    return YkRegularFile::read(strA, kMostPictureBytes, &a) && YkRegularFile::read(strB, kMostPictureBytes, &b)
        && a == b;
}

// What makes two records the same watermark: every field but a text
// watermark's picture, which is made afresh from its text at each use.
QByteArray identity(QJsonObject o)
{
    if (!o.value("m_bPic").toBool())
        o.remove("m_strWaterMarkPath");
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

class Merger
{
public:
    Merger(const QString &strFrom, const QString &strTo) : m_strFrom(strFrom), m_strTo(strTo) { }

    void run();

private:
    // The new folder's list; a file there that is no library is kept aside.
    bool takeNewList();
    void keepAside(const QString &strPath, const QString &strAsideName, const QString &strWhy);
    void add(QJsonObject o);
    // Where a moved record's picture is to be: its own path when it does
    // not lie in the old folder.
    QString picturePath(const QString &strPath);
    QString distinctName(const QString &strName) const;
    bool copyPictures();
    bool writeList();
    void removeCopies();

    const QString m_strFrom, m_strTo;
    QJsonArray m_lstMerged;
    QSet<QByteArray> m_setKnown;
    QSet<QString> m_setNames;
    QHash<QString, QString> m_mapPictures; // old path -> new path
    QStringList m_lstCopies; // made by this merge
    QStringList m_lstSame; // old pictures the new folder has already
    int m_nAdded = 0, m_nSame = 0, m_nLeft = 0;
    bool m_bPictureFailed = false;
};

void Merger::keepAside(const QString &strPath, const QString &strAsideName, const QString &strWhy)
{
    const QString aside = freePath(m_strTo, strAsideName);
    if (QFile::rename(strPath, aside))
        Log(kMergeTag, 1, "watermark library [%s] %s: kept as [%s], not merged", qUtf8Printable(strPath),
            qUtf8Printable(strWhy), qUtf8Printable(aside));
    else
        Log(kMergeTag, 1, "watermark library [%s] %s: left where it is, not merged", qUtf8Printable(strPath),
            qUtf8Printable(strWhy));
}

bool Merger::takeNewList()
{
    const QString path = m_strTo + "/" + kLibrary;
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return true;
    QJsonArray list;
    QString strError;
    if (!YkRegularFile::isRegular(path) || QFileInfo(path).isSymLink()) {
        Log(kMergeTag, 1, "[%s] is no plain file: the old watermarks are not merged", qUtf8Printable(path));
        return false;
    }
    if (!readLibrary(path, &list, &strError)) {
        // The old list stands in for it; the unreadable one stays for the
        // user, as the library itself keeps one it cannot read.
        keepAside(path, "WaterMark.unreadable.json", "cannot be read (" + strError + ")");
        return !QFileInfo::exists(path);
    }
    // The new list stays as it is, every record in its place (the chosen
    // watermark is an index into it).
    for (const QJsonValue &value : qAsConst(list)) {
        m_lstMerged.append(value);
        if (value.isObject()) {
            m_setKnown.insert(identity(value.toObject()));
            m_setNames.insert(value.toObject().value("m_strWaterMarkName").toString());
        }
    }
    return true;
}

QString Merger::picturePath(const QString &strPath)
{
    const QFileInfo file(strPath);
    if (strPath.isEmpty() || QDir::cleanPath(file.absolutePath()) != QDir::cleanPath(m_strFrom)
        || file.isSymLink() || !YkRegularFile::isRegular(strPath) || file.size() > kMostPictureBytes)
        return strPath;
    if (m_mapPictures.contains(strPath))
        return m_mapPictures.value(strPath);
    QString target = m_strTo + "/" + file.fileName();
    if (QFileInfo::exists(target) && sameBytes(strPath, target)) {
        m_lstSame << strPath;
    } else {
        target = freePath(m_strTo, file.fileName());
        // Taken now, so that the next picture of that name gets another.
        if (QFile::copy(strPath, target)) {
            m_lstCopies << target;
        } else {
            Log(kMergeTag, 1, "picture [%s] cannot be copied to [%s]", qUtf8Printable(strPath), qUtf8Printable(target));
            m_bPictureFailed = true;
            target = strPath;
        }
    }
    m_mapPictures.insert(strPath, target);
    return target;
}

QString Merger::distinctName(const QString &strName) const
{
    QString name = strName;
    for (int n = 2; m_setNames.contains(name); ++n)
        name = QString("%1 (%2)").arg(strName).arg(n);
    return name;
}

void Merger::add(QJsonObject o)
{
    const QString strPicture = o.value("m_strWaterMarkPath").toString();
    if (!strPicture.isEmpty())
        o.insert("m_strWaterMarkPath", picturePath(strPicture));
    const QByteArray id = identity(o);
    if (m_setKnown.contains(id)) {
        ++m_nSame;
        return;
    }
    if (m_lstMerged.size() >= kMostWaterMarks) {
        ++m_nLeft;
        return;
    }
    const QString strName = distinctName(o.value("m_strWaterMarkName").toString());
    if (strName != o.value("m_strWaterMarkName").toString()) {
        Log(kMergeTag, 1, "watermark \"%s\" of the old list is named \"%s\"",
            qUtf8Printable(o.value("m_strWaterMarkName").toString()), qUtf8Printable(strName));
        o.insert("m_strWaterMarkName", strName);
    }
    m_setKnown.insert(id);
    m_setKnown.insert(identity(o));
    m_setNames.insert(strName);
    m_lstMerged.append(o);
    ++m_nAdded;
}

bool Merger::writeList()
{
    QJsonObject top;
    top.insert("WaterMark", m_lstMerged);
    const QByteArray data = QJsonDocument(top).toJson(QJsonDocument::Indented);
    QSaveFile file(m_strTo + "/" + kLibrary);
    if (file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit())
        return true;
    Log(kMergeTag, 1, "the merged watermark library cannot be written: %s", qUtf8Printable(file.errorString()));
    return false;
}

void Merger::removeCopies()
{
    for (const QString &path : qAsConst(m_lstCopies))
        QFile::remove(path);
}

void Merger::run()
{
    const QString strOldPath = m_strFrom + "/" + kLibrary;
    const QFileInfo old(strOldPath);
    if (old.isSymLink() || !YkRegularFile::isRegular(strOldPath) || QFileInfo(m_strFrom).isSymLink())
        return;
    if (!QDir().mkpath(m_strTo))
        return;
    QJsonArray list;
    QString strError;
    if (!readLibrary(strOldPath, &list, &strError)) {
        keepAside(strOldPath, "WaterMark.unmerged.json", "cannot be read (" + strError + ")");
        return;
    }
    if (!takeNewList())
        return;
    int nNoRecord = 0;
    for (int i = 0; i < list.size() && !m_bPictureFailed; ++i) {
        if (list.at(i).isObject())
            add(list.at(i).toObject());
        else
            ++nNoRecord;
    }
    if (nNoRecord > 0)
        Log(kMergeTag, 1, "%d entries of [%s] are no watermarks: skipped", nNoRecord, qUtf8Printable(strOldPath));
    // All or nothing: a picture that could not come over or a list that
    // cannot be written leaves both folders as they were.
    if (m_bPictureFailed || !writeList()) {
        Log(kMergeTag, 1, "the old watermarks in [%s] are not merged", qUtf8Printable(m_strFrom));
        removeCopies();
        return;
    }
    // Records the library had no room for keep the old file and the
    // pictures it names (moved with the rest of the folder).
    if (m_nLeft > 0) {
        keepAside(strOldPath, "WaterMark.unmerged.json",
            QString("holds %1 watermarks more than the library takes").arg(m_nLeft));
    } else {
        for (auto it = m_mapPictures.cbegin(); it != m_mapPictures.cend(); ++it)
            QFile::remove(it.key());
        QFile::remove(strOldPath);
    }
    Log(kMergeTag, 1, "watermark libraries merged: %d of [%s] added, %d already there", m_nAdded,
        qUtf8Printable(strOldPath), m_nSame);
}

} // namespace

void WaterMarkMerge::merge(const QString &strFrom, const QString &strTo)
{
    Merger(strFrom, strTo).run();
}
