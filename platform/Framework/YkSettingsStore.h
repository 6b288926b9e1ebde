#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <condition_variable>
#include <mutex>
#include <thread>

// The file behind the key/value store, read once and kept in memory.
//
// Reads answer from memory (a value's text is read into a value when first
// asked for); a cheap look at the file's identity, size and
// time tells when another process wrote it, and only then is it read again.
// Writes change memory at once and reach the file on a thread of their own,
// a whole new file put in place by a rename, so that a reader never sees
// half a file and the caller never waits for the disk; flush() waits for
// them, and destruction flushes.
//
// What is read is bounded: a file that is no regular file, that is larger
// than kMaxBytes or holds more than kMaxKeys values is not used as it is: what
// fits is kept, the file itself is moved aside under a name of its own (with
// a log line) and a new store is written. A value that cannot be read is
// kept as its text and written back unchanged, never dropped by a rewrite.
class YkSettingsStore
{
public:
    // About 250,000 history records of usual paths; reading that many takes
    // seconds, so a larger file is not read.
    static const qint64 kMaxBytes = 32 * 1024 * 1024;
    static const int kMaxKeys = 100000;

    explicit YkSettingsStore(const QString &strPath);
    ~YkSettingsStore();

    // Invalid when the key is unset or its value cannot be read.
    QVariant value(const QString &strKey);
    bool contains(const QString &strKey);
    // True when the key holds text that is no value of any type stored.
    bool isUnreadable(const QString &strKey);
    QStringList keys();

    void setValue(const QString &strKey, const QVariant &value);
    void remove(const QString &strKey);

    // Waits until every change made before the call is in the file (or a
    // write of it failed, or the time ran out; -1 waits as long as it
    // takes); false when it is not there.
    bool flush(int nTimeoutMs = -1);

    // The first line of every file this store writes.
    static const char kHeader[];

private:
    struct Entry
    {
        QVariant value;
        QByteArray text; // the value's text in the file; empty until written
        bool bUnreadable = false;
        bool bDecoded = true; // false: only the text is known yet
        bool bRemoved = false; // only in the lists of changes
        quint64 nSerial = 0; // the change that set it; 0 when read from the file
    };
    using Map = QMap<QString, Entry>;
    struct Stamp
    {
        bool bExists = false;
        quint64 nDevice = 0;
        quint64 nInode = 0;
        qint64 nSize = 0;
        qint64 nTimeNs = 0;
        bool operator==(const Stamp &other) const;
    };

    static Stamp stampOf(const QString &strPath);
    static void parse(const QByteArray &data, Map *pMap, bool *pTooMany);
    static void applyChanges(Map *pMap, const Map &changes);
    // The value from its text, when not done yet; under the lock.
    static void decodeEntry(const QString &strKey, Entry *pEntry);
    Entry *findDecoded(const QString &strKey);
    // Reads the file into memory, keeping the changes not yet written.
    void removeStaleTemps();
    void load();
    void refreshIfChanged();
    void moveAside(const QString &strWhy);
    void writerLoop();
    // The store's text in a new file beside it (its name in *pTemp), held
    // locked through *pFd, which the caller closes once it is in place.
    bool writeTemp(const Map &snapshot, Map *pEncoded, QByteArray *pTemp, int *pFd);
    // Renames it over the store and notes the new file's stamp; under the lock.
    bool putInPlace(const QByteArray &temp);

    QString m_strPath;
    std::mutex m_mutex;
    std::condition_variable m_cvWork;
    std::condition_variable m_cvWritten;
    Map m_map;
    Map m_pending; // changes not yet handed to the writer
    Map m_inflight; // changes the writer is putting on disk
    Stamp m_stamp;
    quint64 m_nGeneration = 0; // counts the files memory was brought in line with
    bool m_bRewriteAll = false; // the file needs writing even without changes
    quint64 m_nChanges = 0;
    quint64 m_nAttempted = 0; // changes up to this one went through a write attempt
    quint64 m_nWritten = 0; // changes up to this one are in the file
    bool m_bStop = false;
    std::thread m_writer;
};
