/*
 * Posts a record and an optional archive as one multipart form through libcurl. The record is
 * handed over from memory, while the archive is streamed from its open file by callbacks during
 * the transfer. The call blocks until the transfer ends, then releases the curl objects and judges
 * first the transfer, then the status.
 */
#include "FeedbackSender.h"

#include <QFile>
#include <QFileInfo>

#include <curl/curl.h>

namespace {

// Returning 0 at the end of the file ends the data. A read error is -1 and has to become the abort
// code, or the cast would turn it into a huge byte count.
size_t readArchive(char *pBuffer, size_t nSize, size_t nItems, void *pArg)
{
    auto *pFile = static_cast<QFile *>(pArg);
    const qint64 nRead = pFile->read(pBuffer, qint64(nSize * nItems));
    return nRead < 0 ? CURL_READFUNC_ABORT : size_t(nRead);
}

// Lets libcurl rewind the archive if it has to send the body again. Only offsets from the start
// are supported.
int seekArchive(void *pArg, curl_off_t nOffset, int nOrigin)
{
    auto *pFile = static_cast<QFile *>(pArg);
    if (nOrigin != SEEK_SET)
        return CURL_SEEKFUNC_CANTSEEK;
    return pFile->seek(nOffset) ? CURL_SEEKFUNC_OK : CURL_SEEKFUNC_FAIL;
}

// The full count must be returned, as libcurl treats a smaller one as a write error. Without this
// callback the reply would go to standard output.
size_t discardReply(char *, size_t nSize, size_t nItems, void *)
{
    return nSize * nItems;
}

void addRecordPart(curl_mime *pMime, const QByteArray &baRecord, const QString &strName)
{
    curl_mimepart *pPart = curl_mime_addpart(pMime);
    curl_mime_name(pPart, "record");
    curl_mime_data(pPart, baRecord.constData(), size_t(baRecord.size()));
    curl_mime_filename(pPart, strName.toUtf8().constData());
    curl_mime_type(pPart, "application/xml");
}

void addArchivePart(curl_mime *pMime, QFile *pArchive)
{
    curl_mimepart *pPart = curl_mime_addpart(pMime);
    curl_mime_name(pPart, "archive");
    // The size is fixed here but the content is read later, so the file must stay open and
    // unchanged until the transfer is over. No free callback is given: the file remains the
    // caller's.
    curl_mime_data_cb(pPart, curl_off_t(pArchive->size()), &readArchive, &seekArchive, nullptr, pArchive);
    curl_mime_filename(pPart, QFileInfo(pArchive->fileName()).fileName().toUtf8().constData());
    curl_mime_type(pPart, "application/x-7z-compressed");
}

void setLimits(CURL *pHandle)
{
    curl_easy_setopt(pHandle, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect is not followed, so its 3xx status reaches send() and counts as a failure.
    curl_easy_setopt(pHandle, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(pHandle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(pHandle, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(pHandle, CURLOPT_CONNECTTIMEOUT, FeedbackSender::kConnectSeconds);
    curl_easy_setopt(pHandle, CURLOPT_TIMEOUT, FeedbackSender::kTotalSeconds);
    // These two work as a pair: under 1024 bytes a second for 30 seconds ends the transfer, well
    // before the 600-second total.
    curl_easy_setopt(pHandle, CURLOPT_LOW_SPEED_LIMIT, FeedbackSender::kLowSpeedBytes);
    curl_easy_setopt(pHandle, CURLOPT_LOW_SPEED_TIME, FeedbackSender::kLowSpeedSeconds);
    curl_easy_setopt(pHandle, CURLOPT_NOSIGNAL, 1L);
}

} // namespace

bool FeedbackSender::send(const QString &strUrl, const QByteArray &baRecord, const QString &strRecordName,
    QFile *pArchive, QString *pstrError)
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    CURL *pHandle = curl_easy_init();
    if (!pHandle) {
        *pstrError = "libcurl could not start";
        return false;
    }
    curl_mime *pMime = curl_mime_init(pHandle);
    addRecordPart(pMime, baRecord, strRecordName);
    if (pArchive)
        addArchivePart(pMime, pArchive);
    // The body goes at once, without waiting for a "100 Continue".
    curl_slist *pHeaders = curl_slist_append(nullptr, "Expect:");
    // libcurl copies this string, so the temporary may go; the form and the header list are not
    // copied and must outlive the transfer.
    curl_easy_setopt(pHandle, CURLOPT_URL, strUrl.toUtf8().constData());
    curl_easy_setopt(pHandle, CURLOPT_MIMEPOST, pMime);
    curl_easy_setopt(pHandle, CURLOPT_HTTPHEADER, pHeaders);
    curl_easy_setopt(pHandle, CURLOPT_WRITEFUNCTION, &discardReply);
    setLimits(pHandle);
    const CURLcode code = curl_easy_perform(pHandle);
    long nStatus = 0;
    // Must come before the cleanup, which destroys the handle. The status stays 0 when no response
    // arrived.
    curl_easy_getinfo(pHandle, CURLINFO_RESPONSE_CODE, &nStatus);
    curl_easy_cleanup(pHandle);
    curl_mime_free(pMime);
    curl_slist_free_all(pHeaders);
    // Checked before the status, because a transfer can break off after a 200 has already been
    // received.
    if (code != CURLE_OK) {
        *pstrError = QString("transfer failed: %1").arg(curl_easy_strerror(code));
        return false;
    }
    if (nStatus < 200 || nStatus > 299) {
        *pstrError = QString("the server answered with status %1").arg(nStatus);
        return false;
    }
    return true;
}
