#include "Framework/YkRegularFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void setError(QString *pError, const QString &strText)
{
    if (pError)
        *pError = strText;
}

QString systemError()
{
    return QString::fromLocal8Bit(strerror(errno));
}

// Appends until the end of the file or until nLimit bytes are in; a file that
// grows meanwhile is read no further than that.
bool readAtMost(int fd, qint64 nLimit, QByteArray *pData)
{
    const qint64 nChunk = 1 << 20;
    for (;;) {
        const qint64 nWant = qMin(nChunk, nLimit - pData->size());
        if (nWant <= 0)
            return true;
        const int nOld = pData->size();
        pData->resize(nOld + int(nWant));
        const ssize_t got = ::read(fd, pData->data() + nOld, size_t(nWant));
        if (got < 0 && errno == EINTR) {
            pData->resize(nOld);
            continue;
        }
        if (got < 0) {
            pData->resize(nOld);
            return false;
        }
        pData->resize(nOld + int(got));
        if (got == 0)
            return true;
    }
}

} // namespace

bool YkRegularFile::isRegular(const QString &strPath)
{
    struct stat info;
    return !strPath.isEmpty() && ::stat(QFile::encodeName(strPath).constData(), &info) == 0
        && S_ISREG(info.st_mode);
}

bool YkRegularFile::read(const QString &strPath, qint64 nMaxBytes, QByteArray *pData, QString *pError, bool *pCut)
{
    pData->clear();
    if (pCut)
        *pCut = false;
    if (strPath.isEmpty()) {
        setError(pError, QStringLiteral("no path"));
        return false;
    }
    // Non-blocking, so that opening a named pipe returns at once instead of
    // waiting for a writer; what it is decides before anything is read.
    const int fd = ::open(QFile::encodeName(strPath).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        setError(pError, systemError());
        return false;
    }
    struct stat info;
    bool bOk = false;
    if (::fstat(fd, &info) != 0) {
        setError(pError, systemError());
    } else if (!S_ISREG(info.st_mode)) {
        setError(pError, QStringLiteral("not a regular file"));
    } else if (info.st_size > nMaxBytes && !pCut) {
        setError(pError, QStringLiteral("%1 bytes, more than the %2 accepted").arg(info.st_size).arg(nMaxBytes));
    } else {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        pData->reserve(int(qMin<qint64>(info.st_size, nMaxBytes) + 1));
        // One byte more than accepted tells a file that grew past the bound.
        bOk = readAtMost(fd, nMaxBytes + 1, pData);
        if (!bOk) {
            setError(pError, systemError());
        } else if (pData->size() > nMaxBytes) {
            pData->truncate(int(nMaxBytes));
            if (pCut) {
                *pCut = true;
            } else {
                setError(pError, QStringLiteral("more than the %1 bytes accepted").arg(nMaxBytes));
                bOk = false;
            }
        }
    }
    ::close(fd);
    if (!bOk)
        pData->clear();
    return bOk;
}
