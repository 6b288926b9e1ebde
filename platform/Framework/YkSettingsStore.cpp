#include "Framework/YkSettingsStore.h"

#include "Framework/YkRegularFile.h"
#include "Framework/YkSettingsText.h"
#include "Utility/Log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

const char YkSettingsStore::kHeader[] = "# Tessaryn settings: key=value, plain text";

namespace {

const char *const kTag = "YkSettings";
const int kRetryMs = 2000;

QByteArray keyText(const QString &strKey)
{
    return strKey.toUtf8().toPercentEncoding("/ _-.()[]{}");
}

bool writeAll(int fd, const QByteArray &data)
{
    qint64 nDone = 0;
    while (nDone < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + nDone, size_t(data.size() - nDone));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        nDone += n;
    }
    return true;
}

} // namespace

bool YkSettingsStore::Stamp::operator==(const Stamp &other) const
{
    return bExists == other.bExists && nDevice == other.nDevice && nInode == other.nInode && nSize == other.nSize
        && nTimeNs == other.nTimeNs;
}

YkSettingsStore::YkSettingsStore(const QString &strPath)
    : m_strPath(strPath)
{
    removeStaleTemps();
    load();
    m_writer = std::thread(&YkSettingsStore::writerLoop, this);
}

YkSettingsStore::~YkSettingsStore()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStop = true;
    }
    m_cvWork.notify_all();
    m_writer.join();
}

// A write killed between making its whole new file and renaming it leaves
// that file (as large as the store) beside the store. Each write holds a
// lock on its file while it lives: a copy of this user's that nobody holds
// is such a leftover and goes at once, while a write of another program
// sharing the store (which holds its lock) is never in the way. The store
// itself is never touched here.
void YkSettingsStore::removeStaleTemps()
{
    const QFileInfo store(m_strPath);
    const QDir folder = store.absoluteDir();
    const QRegularExpression tempName(
        "^" + QRegularExpression::escape(store.fileName()) + "\\.[A-Za-z0-9]{6}$");
    const QStringList lstNames = folder.entryList({store.fileName() + ".??????"}, QDir::Files | QDir::Hidden);
    for (const QString &strName : lstNames.mid(0, 1000)) {
        if (!tempName.match(strName).hasMatch())
            continue;
        const QByteArray path = QFile::encodeName(folder.filePath(strName));
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st;
        struct stat now;
        // Removed only while it is still the file looked at: a regular file
        // of this user's that no live write holds.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()
            && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(path.constData(), &now) == 0
            && now.st_dev == st.st_dev && now.st_ino == st.st_ino && ::unlink(path.constData()) == 0)
            Log(kTag, 1, "removed %s, left by a write that was cut off", path.constData());
        ::close(fd);
    }
}

YkSettingsStore::Stamp YkSettingsStore::stampOf(const QString &strPath)
{
    Stamp stamp;
    struct stat info;
    if (::stat(QFile::encodeName(strPath).constData(), &info) != 0)
        return stamp;
    stamp.bExists = true;
    stamp.nDevice = quint64(info.st_dev);
    stamp.nInode = quint64(info.st_ino);
    stamp.nSize = qint64(info.st_size);
    stamp.nTimeNs = qint64(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
    return stamp;
}

// Files of earlier versions began with another header and held every value
// in the data-stream form; they are read as such until the next write.
void YkSettingsStore::parse(const QByteArray &data, Map *pMap, bool *pTooMany)
{
    *pTooMany = false;
    bool bLegacy = true;
    int nStart = 0;
    for (bool bFirst = true; nStart < data.size(); bFirst = false) {
        int nEnd = data.indexOf('\n', nStart);
        if (nEnd < 0)
            nEnd = data.size();
        QByteArray line = data.mid(nStart, nEnd - nStart);
        nStart = nEnd + 1;
        if (line.endsWith('\r'))
            line.chop(1);
        if (bFirst)
            bLegacy = line != kHeader;
        if (line.trimmed().isEmpty() || line.startsWith('#'))
            continue;
        const int eq = line.indexOf('=');
        if (eq <= 0)
            continue;
        if (pMap->size() >= kMaxKeys) {
            *pTooMany = true;
            return;
        }
        const QString key = QString::fromUtf8(QByteArray::fromPercentEncoding(line.left(eq).trimmed()));
        Entry entry;
        if (bLegacy) {
            // The earlier form is read at once: its text means nothing in the
            // current one, so what cannot be read is not kept.
            entry.value = YkSettingsText::decodeLegacy(line.mid(eq + 1).trimmed());
            if (!entry.value.isValid()) {
                Log(kTag, 1, "unreadable value of \"%s\" ignored", qUtf8Printable(key.left(200)));
                continue;
            }
        } else {
            // Read when first asked for: a process that needs a few values
            // (the launcher) does not pay for the history.
            entry.text = line.mid(eq + 1);
            entry.bDecoded = false;
        }
        pMap->insert(key, entry);
    }
}

void YkSettingsStore::decodeEntry(const QString &strKey, Entry *pEntry)
{
    if (pEntry->bDecoded)
        return;
    pEntry->bDecoded = true;
    int nSkipped = 0;
    pEntry->value = YkSettingsText::decode(pEntry->text, &nSkipped);
    if (nSkipped > 0)
        Log(kTag, 1, "%d unreadable item(s) of \"%s\" left out, the other %d kept", nSkipped,
            qUtf8Printable(strKey.left(200)), int(pEntry->value.toList().size()));
    if (!pEntry->value.isValid()) {
        // Kept as it is, so that writing the store does not lose it.
        Log(kTag, 1, "unreadable value of \"%s\" ignored", qUtf8Printable(strKey.left(200)));
        pEntry->bUnreadable = true;
    }
}

YkSettingsStore::Entry *YkSettingsStore::findDecoded(const QString &strKey)
{
    const auto it = m_map.find(strKey);
    if (it == m_map.end())
        return nullptr;
    decodeEntry(strKey, &it.value());
    return &it.value();
}

void YkSettingsStore::applyChanges(Map *pMap, const Map &changes)
{
    for (auto it = changes.constBegin(); it != changes.constEnd(); ++it) {
        if (it->bRemoved)
            pMap->remove(it.key());
        else
            pMap->insert(it.key(), it.value());
    }
}

void YkSettingsStore::moveAside(const QString &strWhy)
{
    const QString strStamp = QDateTime::currentDateTime().toString("yyyyMMdd-hhmmss");
    QString strAside = m_strPath + ".set-aside-" + strStamp;
    for (int n = 2; QFileInfo::exists(strAside) || QFileInfo(strAside).isSymLink(); ++n)
        strAside = m_strPath + QString(".set-aside-%1-%2").arg(strStamp).arg(n);
    if (::rename(QFile::encodeName(m_strPath).constData(), QFile::encodeName(strAside).constData()) == 0)
        Log(kTag, 1, "settings file %s %s: what could be read is kept, the file moved to %s",
            qUtf8Printable(m_strPath), qUtf8Printable(strWhy), qUtf8Printable(strAside));
    else
        Log(kTag, 1, "settings file %s %s and cannot be moved aside: %s", qUtf8Printable(m_strPath),
            qUtf8Printable(strWhy), strerror(errno));
}

void YkSettingsStore::load()
{
    quint64 nGeneration = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        nGeneration = m_nGeneration;
    }
    Stamp stamp = stampOf(m_strPath);
    Map parsed;
    QString strWhy;
    if (stamp.bExists) {
        QByteArray data;
        QString strError;
        bool bCut = false;
        bool bTooMany = false;
        if (YkRegularFile::read(m_strPath, kMaxBytes, &data, &strError, &bCut)) {
            if (bCut)
                data.truncate(data.lastIndexOf('\n') + 1); // the last line is cut off
            parse(data, &parsed, &bTooMany);
            if (bCut)
                strWhy = QStringLiteral("is larger than %1 bytes").arg(kMaxBytes);
            else if (bTooMany)
                strWhy = QStringLiteral("holds more than %1 values").arg(kMaxKeys);
        } else if (QFileInfo::exists(m_strPath) || QFileInfo(m_strPath).isSymLink()) {
            strWhy = QStringLiteral("cannot be read (%1)").arg(strError);
        }
        // The stamp stays the one taken before the read: a write that came
        // during it has another stamp and is read at the next look. (Taken
        // after the read, it would name that newer file while memory holds
        // the older text, until the file changed again.)
        if (!strWhy.isEmpty()) {
            moveAside(strWhy);
            stamp = stampOf(m_strPath);
        }
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // A newer file was put in place or read meanwhile: what was read here is
    // older than what memory holds.
    if (m_nGeneration != nGeneration && strWhy.isEmpty())
        return;
    ++m_nGeneration;
    m_map = parsed;
    applyChanges(&m_map, m_inflight);
    applyChanges(&m_map, m_pending);
    m_stamp = stamp;
    if (!strWhy.isEmpty()) {
        // What was kept goes into a new file at once.
        m_bRewriteAll = true;
        ++m_nChanges;
        m_cvWork.notify_one();
    }
}

// Another process may write the file (a second start of the program, a
// test); its identity, size and time tell, without reading it.
void YkSettingsStore::refreshIfChanged()
{
    {
        // Looked at under the lock: the program's own write renames its file
        // in place under it too, so it is never taken for another's.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (stampOf(m_strPath) == m_stamp)
            return;
    }
    load();
}

QVariant YkSettingsStore::value(const QString &strKey)
{
    refreshIfChanged();
    std::lock_guard<std::mutex> lock(m_mutex);
    const Entry *pEntry = findDecoded(strKey);
    return !pEntry || pEntry->bUnreadable ? QVariant() : pEntry->value;
}

bool YkSettingsStore::contains(const QString &strKey)
{
    refreshIfChanged();
    std::lock_guard<std::mutex> lock(m_mutex);
    const Entry *pEntry = findDecoded(strKey);
    return pEntry && !pEntry->bUnreadable;
}

bool YkSettingsStore::isUnreadable(const QString &strKey)
{
    refreshIfChanged();
    std::lock_guard<std::mutex> lock(m_mutex);
    const Entry *pEntry = findDecoded(strKey);
    return pEntry && pEntry->bUnreadable;
}

QStringList YkSettingsStore::keys()
{
    refreshIfChanged();
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_map.keys();
}

void YkSettingsStore::setValue(const QString &strKey, const QVariant &value)
{
    Entry entry;
    entry.value = value;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        entry.nSerial = m_nChanges + 1;
        m_map.insert(strKey, entry);
        m_pending.insert(strKey, entry);
        ++m_nChanges;
    }
    m_cvWork.notify_one();
}

void YkSettingsStore::remove(const QString &strKey)
{
    Entry entry;
    entry.bRemoved = true;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_map.remove(strKey);
        m_pending.insert(strKey, entry);
        ++m_nChanges;
    }
    m_cvWork.notify_one();
}

bool YkSettingsStore::flush(int nTimeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const quint64 nTarget = m_nChanges;
    m_cvWork.notify_one();
    const auto attempted = [this, nTarget] { return m_nAttempted >= nTarget; };
    if (nTimeoutMs < 0)
        m_cvWritten.wait(lock, attempted);
    else
        m_cvWritten.wait_for(lock, std::chrono::milliseconds(nTimeoutMs), attempted);
    return m_nWritten >= nTarget;
}

void YkSettingsStore::writerLoop()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_cvWork.wait(lock, [this] { return m_bStop || !m_pending.isEmpty() || m_bRewriteAll; });
        if (m_pending.isEmpty() && !m_bRewriteAll)
            return; // stopping, nothing left to write
        // What another process wrote since is kept beside these changes.
        if (!(stampOf(m_strPath) == m_stamp)) {
            lock.unlock();
            load();
            lock.lock();
        }
        m_inflight = m_pending;
        m_pending.clear();
        m_bRewriteAll = false;
        const quint64 nUpTo = m_nChanges;
        const Map snapshot = m_map;
        lock.unlock();

        Map encoded;
        QByteArray temp;
        int fdTemp = -1;
        bool bWritten = writeTemp(snapshot, &encoded, &temp, &fdTemp);
        lock.lock();
        // Put in place under the lock, with the new file's stamp taken at
        // once: a reader never takes this process's own write for another's.
        if (bWritten)
            bWritten = putInPlace(temp);
        if (fdTemp >= 0)
            ::close(fdTemp);
        if (bWritten) {
            m_nWritten = nUpTo;
            // Values unchanged since keep their text: the next write does
            // not encode them again.
            for (auto it = encoded.constBegin(); it != encoded.constEnd(); ++it) {
                auto current = m_map.find(it.key());
                if (current != m_map.end() && current->text.isEmpty() && current->nSerial == it->nSerial)
                    current->text = it->text;
            }
        } else {
            for (auto it = m_inflight.constBegin(); it != m_inflight.constEnd(); ++it) {
                if (!m_pending.contains(it.key()))
                    m_pending.insert(it.key(), it.value());
            }
            m_bRewriteAll = true;
        }
        m_inflight.clear();
        m_nAttempted = nUpTo;
        m_cvWritten.notify_all();
        if (!bWritten) {
            if (m_bStop)
                return;
            m_cvWork.wait_for(lock, std::chrono::milliseconds(kRetryMs), [this] { return m_bStop; });
        }
    }
}

// A whole new file beside the store, then renamed over it: readers see the
// old file or the new one, never a part, and the new one is the owner's only.
bool YkSettingsStore::writeTemp(const Map &snapshot, Map *pEncoded, QByteArray *pTemp, int *pFd)
{
    QByteArray out;
    out.reserve(int(qMin<qint64>(kMaxBytes, 4096 + qint64(snapshot.size()) * 64)));
    out += kHeader;
    out += '\n';
    for (auto it = snapshot.constBegin(); it != snapshot.constEnd(); ++it) {
        QByteArray text = it->text;
        if (it->bDecoded && text.isEmpty() && !it->bUnreadable) {
            if (!YkSettingsText::encode(it->value, &text)) {
                Log(kTag, 1, "value of \"%s\" (%s) has no text form; not stored", qUtf8Printable(it.key()),
                    it->value.typeName());
                continue;
            }
            Entry entry = it.value();
            entry.text = text;
            pEncoded->insert(it.key(), entry);
        }
        out += keyText(it.key());
        out += '=';
        out += text;
        out += '\n';
    }
    QByteArray temp = QFile::encodeName(m_strPath) + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        Log(kTag, 2, "cannot write the settings beside %s: %s", qUtf8Printable(m_strPath), strerror(errno));
        return false;
    }
    // Held until the file is in place or gone, so that a start of the
    // program meanwhile does not take it for a leftover (removeStaleTemps);
    // the caller closes the file once it is in place, and the end of the
    // process lets it go too.
    ::flock(fd, LOCK_EX);
    const bool bOk = writeAll(fd, out) && ::fdatasync(fd) == 0;
    const int nError = errno;
    if (!bOk) {
        Log(kTag, 2, "cannot write the settings beside %s: %s", qUtf8Printable(m_strPath), strerror(nError));
        ::unlink(temp.constData());
        ::close(fd);
        return false;
    }
    *pTemp = temp;
    *pFd = fd;
    return true;
}

bool YkSettingsStore::putInPlace(const QByteArray &temp)
{
    // The stamp of the file written, taken before it goes in place (a
    // rename keeps it): another process's write right after the rename is
    // then never taken for this one's.
    const Stamp written = stampOf(QFile::decodeName(temp));
    if (::rename(temp.constData(), QFile::encodeName(m_strPath).constData()) != 0) {
        Log(kTag, 2, "cannot write the settings to %s: %s", qUtf8Printable(m_strPath), strerror(errno));
        ::unlink(temp.constData());
        return false;
    }
    m_stamp = written;
    ++m_nGeneration;
    return true;
}
