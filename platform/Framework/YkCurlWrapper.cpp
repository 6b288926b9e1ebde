/*
 * Fetches an address into memory with a libcurl handle that lives for one get() call. The call
 * blocks while libcurl passes pieces of the body to onWrite(), which appends them to the wrapper,
 * and, when a stop flag is set up, keeps asking stopAsked() whether to go on. The outcome stays in
 * the members until the next get() resets them.
 */
#include "Framework/YkCurlWrapper.h"

#include <QUrl>
#include <curl/curl.h>

#include "Framework/Framework.h"

namespace {
// Keeps one global initialisation for the process.
struct CurlGlobal
{
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~CurlGlobal() { curl_global_cleanup(); }
};
// 64 MiB, which also keeps the int cast in onWrite() in range.
const size_t kMaxContents = 64 * 1024 * 1024;

// Non-zero ends the transfer (CURLE_ABORTED_BY_CALLBACK).
int stopAsked(void *pStop, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<const std::atomic<bool> *>(pStop)->load() ? 1 : 0;
}
} // namespace

YkCurlWrapper::YkCurlWrapper()
{
    // Made with the first wrapper, so libcurl is initialised before any handle exists, and only
    // once.
    static CurlGlobal global;
}

YkCurlWrapper::~YkCurlWrapper() = default;

size_t YkCurlWrapper::onWrite(char *data, size_t size, size_t count, void *userData)
{
    auto *self = static_cast<YkCurlWrapper *>(userData);
    const size_t bytes = size * count;
    // Tested before appending, so the buffer never passes the limit. Returning fewer bytes than
    // were offered makes libcurl end with a write error.
    if (size_t(self->m_baContents.size()) + bytes > kMaxContents)
        return 0; // aborts the transfer: an answer this large is not what we asked for
    self->m_baContents.append(data, int(bytes));
    return bytes;
}

int YkCurlWrapper::get(const QString &url)
{
    m_baContents.clear();
    m_strError.clear();
    m_nHttpCode = 0;
    CURL *curl = curl_easy_init();
    if (!curl) {
        m_nResult = CURLE_FAILED_INIT;
        return m_nResult;
    }
    // Must outlive the handle, which writes into it. Starting empty lets the code below tell
    // whether libcurl left a message.
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    const QByteArray address = url.toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, address.constData());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &YkCurlWrapper::onWrite);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS));
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 15L);
    // Bounds the whole transfer, connecting included, not just the silence between pieces.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, long(m_nTimeout));
    // Keeps libcurl from using signals for its timeouts, which does not go together with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    if (m_pStop) {
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &stopAsked);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool> *>(m_pStop));
        // Progress reports are off by default, and the stop callback would never be called without
        // this.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    }
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Tessaryn");
    CURLcode code = curl_easy_perform(curl);
    // Has to be read before the cleanup frees the handle.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &m_nHttpCode);
    curl_easy_cleanup(curl);
    // To libcurl a 404 is a completed transfer, so it is turned into an error here; the body
    // received stays in the contents.
    if (code == CURLE_OK && m_nHttpCode >= 400)
        code = CURLE_HTTP_RETURNED_ERROR;
    m_nResult = int(code);
    if (code != CURLE_OK) {
        // For such an HTTP error the buffer is normally empty, and the text comes from the code
        // instead.
        m_strError = QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(code));
        // Queries and user parts of an address may carry keys: not logged.
        const QString shown
            = QUrl(url).toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment);
        Framework::log("GET %s failed: %d %s", qUtf8Printable(shown), m_nResult, qUtf8Printable(m_strError));
    }
    return m_nResult;
}
