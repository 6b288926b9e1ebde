#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>

// A blocking HTTP(S) GET into memory over libcurl. Only http and https are
// followed (also on redirects); the transfer is bounded in time.
class YkCurlWrapper
{
public:
    YkCurlWrapper();
    ~YkCurlWrapper();
    YkCurlWrapper(const YkCurlWrapper &) = delete;
    YkCurlWrapper &operator=(const YkCurlWrapper &) = delete;

    // Returns result(): 0 on success (a 2xx answer), else the libcurl code,
    // or 22 (CURLE_HTTP_RETURNED_ERROR) for an HTTP error status.
    int get(const QString &url);
    int result() const { return m_nResult; }
    long httpCode() const { return m_nHttpCode; }
    QByteArray getContents() const { return m_baContents; }
    QString errorText() const { return m_strError; }

    void setTimeoutSeconds(int seconds) { m_nTimeout = seconds; }
    // A transfer under way ends soon after *pStop turns true (another thread
    // may set it: a program on its way out does not wait for a slow server).
    void setStopFlag(const std::atomic<bool> *pStop) { m_pStop = pStop; }

private:
    static size_t onWrite(char *data, size_t size, size_t count, void *userData);

    int m_nResult = -1;
    long m_nHttpCode = 0;
    int m_nTimeout = 30;
    const std::atomic<bool> *m_pStop = nullptr;
    QByteArray m_baContents;
    QString m_strError;
};
