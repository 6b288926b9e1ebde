#include "outreach/CurlDownloader.h"

#include "Utility/Log.h"
#include "os/DiskSpace.h"

#include <QFile>
#include <QRegularExpression>
#include <cstdio>
#include <curl/curl.h>

namespace {

const char *const kTag = "CURL";
// A write that fails with less than this free is reported as a full drive.
const quint64 kMinFreeBytes = 0x500000;
// A transfer slower than 1 byte per second for 20 seconds is given up.
const long kLowSpeedLimit = 1;
const long kLowSpeedTime = 20;
const long kConnectTimeoutSeconds = 30;
// A reply kept in memory larger than this is not what was asked for (the
// framework's GET stops at the same size).
const qint64 kMaxResponseBytes = 64 * 1024 * 1024;
// A download larger than this is not what was asked for (installers and
// updates are far smaller): like a GET's reply, it is given up.
const qint64 kMaxDownloadBytes = qint64(2) * 1024 * 1024 * 1024;
// Free space is checked again after this much of a download.
const qint64 kFreeSpaceCheckBytes = 1024 * 1024;
// Every transfer ends by these times, however slowly a server keeps sending.
const qint64 kGetTimeLimitMs = 2 * 60 * 1000;
const qint64 kDownloadTimeLimitMs = 60 * 60 * 1000;
// Only web addresses, also after a redirect: a reply must not be able to send
// the client to a local file or another protocol.
const char *const kAllowedProtocols = "http,https";

// libcurl's global set-up is not safe to race, so it is done once, before
// the first handle, whichever thread gets there first.
bool initialiseCurlOnce()
{
    static const bool bInitialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return bInitialised;
}

// Start of "Content-Range: bytes N-M/L"; -1 when the line is another header.
qint64 contentRangeStart(const QByteArray &line)
{
    static const QRegularExpression pattern(
        "^content-range:\\s*bytes\\s+(\\d+)-", QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(line));
    if (!match.hasMatch())
        return -1;
    bool bOk = false;
    const qint64 nStart = match.captured(1).toLongLong(&bOk);
    return bOk ? nStart : -1;
}

} // namespace

struct CurlCallbacks
{
    static size_t write(char *data, size_t size, size_t count, void *self)
    {
        return static_cast<CurlDownloader *>(self)->onWrite(data, size * count);
    }

    static size_t header(char *data, size_t size, size_t count, void *self)
    {
        static_cast<CurlDownloader *>(self)->onHeader(QByteArray(data, int(size * count)));
        return size * count;
    }

    // Called also while no data arrives, so a cancel is seen at once.
    static int progress(void *self, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        return static_cast<CurlDownloader *>(self)->m_bCancelled ? 1 : 0;
    }
};

CurlDownloader::CurlDownloader() = default;

CurlDownloader::~CurlDownloader()
{
    delete m_pFileWriter;
    delete m_pTotalWriter;
}

void CurlDownloader::setProgressCallback(DownloadProgressCallback callback, void *userData)
{
    m_pProgressCallback = callback;
    m_pUserData = userData;
}

void CurlDownloader::setTimeLimit(qint64 milliseconds)
{
    m_nTimeLimitMs = milliseconds;
}

void CurlDownloader::setSizeLimit(qint64 bytes)
{
    m_nSizeLimit = bytes;
}

void CurlDownloader::get(const QString &url)
{
    m_strUrl = url;
    perform();
}

void CurlDownloader::download(const QString &url, const QString &filePath, bool resume)
{
    m_strUrl = url;
    m_strFilePath = filePath;
    m_strPartFilePath = filePath + ".part";
    m_bResume = resume;
    perform();
}

QByteArray CurlDownloader::getResponse() const
{
    return m_baResponse;
}

void CurlDownloader::clearResponse()
{
    m_baResponse.clear();
}

int CurlDownloader::getResult() const
{
    return m_nResult;
}

void CurlDownloader::cancel()
{
    m_bCancelled = true;
}

QString CurlDownloader::totalFilePath() const
{
    return m_strFilePath + ".total";
}

void CurlDownloader::perform()
{
    m_nResumeOffset = 0;
    m_nReceived = 0;
    m_nRangeStart = -1;
    m_eBodyUse = BodyUse::Undecided;
    m_bRangeRejected = false;
    m_bDiskFull = false;
    m_bTooLarge = false;
    m_nCheckedFreeAt = 0;
    if (!m_strFilePath.isEmpty() && !openTarget())
        return;
    reportStoredTotal();

    CURL *handle = static_cast<CURL *>(createHandle());
    m_pHandle = handle;
    CURLcode code = CURLE_FAILED_INIT;
    if (m_bCancelled)
        code = CURLE_ABORTED_BY_CALLBACK;
    else if (handle)
        code = curl_easy_perform(handle);
    decideResult(code, handle);
    if (handle)
        curl_easy_cleanup(handle);
    m_pHandle = nullptr;
    delete m_pFileWriter;
    m_pFileWriter = nullptr;
    finishFiles();
}

// Both kinds write "<file>.part": the target's name only ever holds a whole
// download. A resumable one keeps its ".part" for the next attempt.
bool CurlDownloader::openTarget()
{
    m_pFileWriter = new QFile(m_strPartFilePath);
    // Unbuffered, so that a failed write is seen at the block that failed.
    QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Unbuffered;
    if (m_bResume && QFile::exists(m_strPartFilePath))
        mode |= QIODevice::Append;
    if (m_pFileWriter->open(mode)) {
        if (mode & QIODevice::Append)
            m_nResumeOffset = m_pFileWriter->size();
        return true;
    }
    m_nResult = ResultOpenFailed;
    Log(kTag, 2, "open file failed %s", QFile::encodeName(m_pFileWriter->fileName()).constData());
    delete m_pFileWriter;
    m_pFileWriter = nullptr;
    return false;
}

// Tells the caller at once where an interrupted download stands.
void CurlDownloader::reportStoredTotal()
{
    if (!m_pProgressCallback || m_strFilePath.isEmpty() || !QFile::exists(totalFilePath()))
        return;
    QFile totalFile(totalFilePath());
    qint64 nTotal = 0;
    if (totalFile.open(QIODevice::ReadOnly))
        nTotal = QString::fromLatin1(totalFile.readAll()).trimmed().toLongLong();
    m_pProgressCallback(m_nResumeOffset, nTotal, m_pUserData);
}

void *CurlDownloader::createHandle()
{
    if (!initialiseCurlOnce())
        return nullptr;
    CURL *handle = curl_easy_init();
    if (!handle)
        return nullptr;
    curl_easy_setopt(handle, CURLOPT_URL, m_strUrl.toUtf8().constData());
    // The range is asked for by hand rather than as a libcurl resume, so that
    // the reply can be judged here: a whole file instead of the rest restarts
    // the target, and an error page never reaches it.
    if (m_nResumeOffset != 0)
        curl_easy_setopt(handle, CURLOPT_RANGE, (QByteArray::number(m_nResumeOffset) + "-").constData());
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &CurlCallbacks::write);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &CurlCallbacks::header);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &CurlCallbacks::progress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, kLowSpeedLimit);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, kLowSpeedTime);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    const qint64 nLimit = m_nTimeLimitMs > 0 ? m_nTimeLimitMs
        : m_strFilePath.isEmpty()            ? kGetTimeLimitMs
                                             : kDownloadTimeLimitMs;
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, long(nLimit));
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, kAllowedProtocols);
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, kAllowedProtocols);
    // The peer's certificate and name are checked against the system's
    // certificate store.
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    return handle;
}

void CurlDownloader::decideResult(int curlCode, void *handle)
{
    long nStatus = 0;
    if (m_bCancelled) {
        m_nResult = ResultCancelled;
    } else if (m_bDiskFull) {
        m_nResult = ResultNoDiskSpace;
        Log(kTag, 2, "disk space not enough");
    } else if (m_bTooLarge) {
        m_nResult = ResultTransferError;
        Log(kTag, 2, "download larger than %lld bytes, given up", sizeLimit());
    } else if (m_bRangeRejected) {
        // The reply does not continue where the file stops: start over next time.
        m_nResult = ResultHttpStatus;
        Log(kTag, 2, "reply does not continue at byte %lld", m_nResumeOffset);
        emptyFileBeingWritten();
    } else if (curlCode == CURLE_OK
        && curl_easy_getinfo(static_cast<CURL *>(handle), CURLINFO_RESPONSE_CODE, &nStatus) == CURLE_OK) {
        Log(kTag, 0, "http code %d", int(nStatus));
        if (nStatus == 200 || nStatus == 206) {
            m_nResult = ResultOk;
            if (!m_strFilePath.isEmpty())
                QFile::remove(totalFilePath());
        } else {
            m_nResult = ResultHttpStatus;
            if (nStatus == 416)
                emptyFileBeingWritten();
        }
    } else {
        m_nResult = ResultTransferError;
        Log(kTag, 2, "curl error %d%s", curlCode,
            curlCode == CURLE_OPERATION_TIMEDOUT ? " (time limit of the transfer)" : "");
    }
}

void CurlDownloader::emptyFileBeingWritten()
{
    if (!m_pFileWriter)
        return;
    m_pFileWriter->close();
    m_pFileWriter->open(QIODevice::WriteOnly);
}

// The target is replaced only by a whole download. A resumable one keeps
// what it has for the next attempt, unless it grew past the limit or the
// drive filled up: that part is worth nothing and its space goes back.
void CurlDownloader::finishFiles()
{
    if (m_strFilePath.isEmpty())
        return;
    if (m_nResult == ResultOk) {
        if (std::rename(QFile::encodeName(m_strPartFilePath).constData(),
                QFile::encodeName(m_strFilePath).constData())
            != 0) {
            Log(kTag, 2, "rename to target failed %s", QFile::encodeName(m_strFilePath).constData());
            QFile::remove(m_strPartFilePath);
            m_nResult = ResultTransferError;
        }
        return;
    }
    if (m_bResume && !m_bTooLarge && !m_bDiskFull)
        return;
    QFile::remove(m_strPartFilePath);
    if (m_bResume)
        QFile::remove(totalFilePath());
}

qint64 CurlDownloader::sizeLimit() const
{
    return m_nSizeLimit > 0 ? m_nSizeLimit : kMaxDownloadBytes;
}

// A download stops before it grows past its limit, and before the drive it
// fills has less than kMinFreeBytes left.
bool CurlDownloader::mayWrite(size_t size)
{
    if (m_nResumeOffset + m_nReceived + qint64(size) > sizeLimit()) {
        m_bTooLarge = true;
        return false;
    }
    if (m_nReceived + qint64(size) < m_nCheckedFreeAt)
        return true;
    m_nCheckedFreeAt = m_nReceived + kFreeSpaceCheckBytes;
    quint64 nFree = 0;
    if (DiskSpace::instance()->freeBytes(m_strPartFilePath, &nFree) && nFree < kMinFreeBytes) {
        m_bDiskFull = true;
        return false;
    }
    return true;
}

// Decided at the first block of the final reply. Only a reply that carries
// the wanted bytes reaches the file: an error page must not become part of a
// download, and a resumed file only takes bytes that continue it.
CurlDownloader::BodyUse CurlDownloader::decideBodyUse(void *handle)
{
    if (!m_pFileWriter)
        return BodyUse::Keep;
    long nStatus = 0;
    curl_easy_getinfo(static_cast<CURL *>(handle), CURLINFO_RESPONSE_CODE, &nStatus);
    if (nStatus == 206) {
        if (m_nRangeStart == m_nResumeOffset)
            return BodyUse::Keep;
        m_bRangeRejected = true;
        return BodyUse::Discard;
    }
    if (nStatus == 200) {
        if (m_nResumeOffset == 0 || restartTargetFromZero())
            return BodyUse::Keep;
        m_bRangeRejected = true;
        return BodyUse::Discard;
    }
    return BodyUse::Discard;
}

// The server sent the whole file instead of the rest: what is on disk is
// dropped and the file is written from its start.
bool CurlDownloader::restartTargetFromZero()
{
    Log(kTag, 2, "server ignored the resume request, starting from byte 0");
    if (!m_pFileWriter->resize(0))
        return false;
    m_nResumeOffset = 0;
    return true;
}

void CurlDownloader::writeTotalFile(qint64 total)
{
    if (m_pTotalWriter || QFile::exists(totalFilePath()))
        return;
    m_pTotalWriter = new QFile(totalFilePath());
    if (m_pTotalWriter->open(QIODevice::WriteOnly)) {
        m_pTotalWriter->write(QByteArray::number(total));
        m_pTotalWriter->close();
    }
}

void CurlDownloader::reportProgress(void *handle)
{
    curl_off_t nLength = -1;
    curl_easy_getinfo(static_cast<CURL *>(handle), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &nLength);
    const qint64 nTotal = nLength >= 0 ? m_nResumeOffset + qint64(nLength) : 0;
    if (m_bResume && m_pFileWriter)
        writeTotalFile(nTotal);
    if (m_pProgressCallback && !m_pProgressCallback(m_nResumeOffset + m_nReceived, nTotal, m_pUserData))
        m_bCancelled = true;
}

size_t CurlDownloader::writeBlock(const char *data, size_t size)
{
    if (!m_pFileWriter) {
        if (qint64(m_baResponse.size()) + qint64(size) > kMaxResponseBytes) {
            Log(kTag, 2, "reply larger than %lld bytes, given up", kMaxResponseBytes);
            return 0;
        }
        m_baResponse.append(data, int(size));
        return size;
    }
    if (!mayWrite(size))
        return 0;
    if (m_pFileWriter->write(data, qint64(size)) == qint64(size))
        return size;
    Log(kTag, 2, "write content to file faild");
    quint64 nFree = 0;
    if (!DiskSpace::instance()->freeBytes(m_pFileWriter->fileName(), &nFree) || nFree < kMinFreeBytes)
        m_bDiskFull = true;
    return 0;
}

size_t CurlDownloader::onWrite(const char *data, size_t size)
{
    if (m_bCancelled)
        return 0;
    if (m_eBodyUse == BodyUse::Undecided)
        m_eBodyUse = decideBodyUse(m_pHandle);
    if (m_bRangeRejected)
        return 0;
    if (m_eBodyUse == BodyUse::Discard)
        return size;
    m_nReceived += qint64(size);
    reportProgress(m_pHandle);
    const size_t nWritten = writeBlock(data, size);
    return m_bCancelled ? 0 : nWritten;
}

void CurlDownloader::onHeader(const QByteArray &line)
{
    // Each reply of a redirect chain starts with its status line.
    if (line.startsWith("HTTP/")) {
        m_nRangeStart = -1;
        return;
    }
    const qint64 nStart = contentRangeStart(line);
    if (nStart >= 0)
        m_nRangeStart = nStart;
}
