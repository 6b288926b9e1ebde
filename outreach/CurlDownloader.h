#pragma once

#include "outreach/DownloadProgressCallback.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <cstddef>

class QFile;

// One HTTP or HTTPS transfer at a time, run on the calling thread: a GET whose
// body is kept in memory, or a download into a file. A download writes
// "<file>.part" and renames it to the file on success, so the file's name
// only ever holds a whole download; a resumable one keeps its ".part" and its
// expected size in "<file>.total" so that a later attempt can continue where
// this one stopped. Only cancel() may be called from another thread while a
// transfer runs.
class CurlDownloader
{
public:
    // Outcome of the last transfer.
    enum Result {
        ResultOpenFailed = -1, // the file to write could not be opened; nothing was sent
        ResultOk = 0, // finished with status 200 or 206
        ResultCancelled = 1,
        ResultTransferError = 2, // network, TLS, time-out or an unreadable status
        ResultHttpStatus = 3, // finished with another status
        ResultNoDiskSpace = 4, // a write failed with, or the drive came down to, less than 5 MiB free
        ResultNotRun = 5,
    };

    CurlDownloader();
    ~CurlDownloader();
    CurlDownloader(const CurlDownloader &) = delete;
    CurlDownloader &operator=(const CurlDownloader &) = delete;

    void setProgressCallback(DownloadProgressCallback callback, void *userData);
    // Overall time a transfer may take, however slowly data keeps coming;
    // 0 (the default) is two minutes for a GET and an hour for a download.
    // A transfer that runs out ends as ResultTransferError.
    void setTimeLimit(qint64 milliseconds);
    // Largest download, counted from the file's start; 0 (the default) is
    // 2 GiB. A longer one ends as ResultTransferError and leaves nothing.
    void setSizeLimit(qint64 bytes);

    // Body into memory (appended to what is already there, up to 64 MiB in
    // all; a longer reply is a ResultTransferError) unless a download target
    // was set earlier on this object.
    void get(const QString &url);
    void download(const QString &url, const QString &filePath, bool resume);

    QByteArray getResponse() const;
    void clearResponse();
    int getResult() const;

    // Safe from any thread; the running transfer and every later one end as
    // cancelled.
    void cancel();

private:
    // What is done with the body of the reply being received.
    enum class BodyUse { Undecided, Keep, Discard };

    void perform();
    bool openTarget();
    void reportStoredTotal();
    void *createHandle();
    void decideResult(int curlCode, void *handle);
    void finishFiles();
    BodyUse decideBodyUse(void *handle);
    bool restartTargetFromZero();
    void emptyFileBeingWritten();
    void writeTotalFile(qint64 total);
    qint64 sizeLimit() const;
    bool mayWrite(size_t size);
    size_t writeBlock(const char *data, size_t size);
    void reportProgress(void *handle);
    QString totalFilePath() const;

    size_t onWrite(const char *data, size_t size);
    void onHeader(const QByteArray &line);
    // The functions libcurl calls, with its own types.
    friend struct CurlCallbacks;

    QString m_strUrl;
    QString m_strFilePath;
    QString m_strPartFilePath;
    qint64 m_nResumeOffset = 0;
    QFile *m_pFileWriter = nullptr;
    QFile *m_pTotalWriter = nullptr;
    void *m_pHandle = nullptr;
    DownloadProgressCallback m_pProgressCallback = nullptr;
    void *m_pUserData = nullptr;
    std::atomic_bool m_bCancelled{false};
    bool m_bResume = false;
    QByteArray m_baResponse;
    int m_nResult = ResultNotRun;
    qint64 m_nTimeLimitMs = 0;
    qint64 m_nSizeLimit = 0;

    // Per reply: the start of its Content-Range, and what its body is for.
    qint64 m_nRangeStart = -1;
    BodyUse m_eBodyUse = BodyUse::Undecided;
    bool m_bRangeRejected = false;
    qint64 m_nReceived = 0; // body bytes of this transfer
    bool m_bDiskFull = false;
    bool m_bTooLarge = false;
    qint64 m_nCheckedFreeAt = 0; // m_nReceived at which free space is checked next
};
