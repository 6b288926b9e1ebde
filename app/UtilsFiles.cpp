// Free space, probe writes, path comparison, MD5 checks, downloads and size texts.
#include "app/Utils.h"

#include "Framework/YkFileUtils.h"
#include "Utility/Log.h"
#include "os/DiskSpace.h"
#include "os/NewFile.h"
#include "outreach/CurlDownloader.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <unistd.h>

namespace {

DownloadHandler &downloadHandler()
{
    static DownloadHandler handler;
    return handler;
}

int realDownload(const QString &url, const QString &file, DownloadProgressCallback progress, void *user)
{
    CurlDownloader downloader;
    downloader.setProgressCallback(progress, user);
    downloader.download(url, file, true);
    return downloader.getResult();
}

} // namespace

quint64 getDiskFreeSpace(const QString &path, bool *ok)
{
    if (ok)
        *ok = false;
    makeDir(path);
    if (path.isEmpty() || !QFileInfo::exists(path))
        return 0;
    quint64 free = 0;
    if (!DiskSpace::instance()->freeBytes(path, &free))
        return 0;
    if (ok)
        *ok = true;
    return free;
}

// The probe is a new file: a name that is taken (by a link planted there too)
// is passed over, so the probe never writes where a link leads.
bool isFolderWritable(const QString &folder)
{
    constexpr int kMaxProbes = 1000;
    QString probe = folder + "/1.temp";
    int fd = NewFile::create(probe);
    for (int n = 0; fd < 0 && errno == EEXIST && n < kMaxProbes; ++n) {
        probe = folder + "/" + QString("1(%1).temp").arg(n);
        fd = NewFile::create(probe);
    }
    if (fd < 0)
        return false;
    QFile file;
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Text, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        NewFile::discard(probe);
        return false;
    }
    const QByteArray content = "1234567890";
    const bool bWritten = file.write(content) == content.size() && file.flush();
    file.close();
    if (!bWritten) {
        NewFile::discard(probe);
        return false;
    }
    return QFile::remove(probe);
}

bool isSamePath(const QString &a, const QString &b)
{
    return YkFileUtils::makeOSLikePath(a) == YkFileUtils::makeOSLikePath(b);
}

bool hasSuffixIn(const QString &file, const QString &text)
{
    return text.contains(QFileInfo(file).suffix(), Qt::CaseSensitive);
}

bool isFileMd5Equal(const QString &file, const QString &expectedMd5)
{
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly))
        return false;
    QCryptographicHash hash(QCryptographicHash::Md5);
    if (!hash.addData(&input))
        return false;
    return QString::fromLatin1(hash.result().toHex()).compare(expectedMd5, Qt::CaseInsensitive) == 0;
}

void setDownloadHandler(DownloadHandler handler)
{
    downloadHandler() = std::move(handler);
}

int downloadFileIfChanged(const QString &file, const QString &url, const QString &expectedMd5,
    DownloadProgressCallback progress, void *user, int *transferResult)
{
    if (url.isEmpty())
        return 1;
    if (QFileInfo::exists(file)) {
        if (isFileMd5Equal(file, expectedMd5))
            return 0;
        // The file's name holds only whole downloads; a part (with its
        // ".total" companion) waits in "<file>.part". One that earlier
        // builds kept under the file's own name moves there to be resumed.
        const bool bEarlierPart = QFileInfo::exists(file + ".total") && !QFileInfo::exists(file + ".part");
        if (!bEarlierPart || !QFile::rename(file, file + ".part"))
            QFile::remove(file);
    }
    const DownloadHandler &handler = downloadHandler();
    const int result = handler ? handler(url, file, progress, user) : realDownload(url, file, progress, user);
    if (transferResult)
        *transferResult = result;
    if (result == 4)
        return 2;
    if (result != 0)
        return 1;
    if (expectedMd5.isEmpty()) {
        Log("Utils", 1, "downloaded without a checksum to verify: %s", qUtf8Printable(file));
        return 0;
    }
    // What arrived must be what was announced: a damaged or replaced file is
    // removed, not handed on.
    if (!isFileMd5Equal(file, expectedMd5)) {
        Log("Utils", 1, "downloaded file does not match its MD5: %s", qUtf8Printable(file));
        QFile::remove(file);
        QFile::remove(file + ".total");
        return 1;
    }
    return 0;
}

QString formatSizeUnit(qint64 bytes, double &value)
{
    const quint64 kKiB = 1024;
    const quint64 kMiB = kKiB * 1024;
    const quint64 kGiB = kMiB * 1024;
    if (bytes >= 0 && quint64(bytes) <= kMiB) {
        value = double(bytes) / kKiB;
        return "KB";
    }
    if (bytes >= 0 && quint64(bytes) <= kGiB) {
        value = double(bytes) / kMiB;
        return "MB";
    }
    // A negative count is read as the unsigned number of the same bits.
    value = double(quint64(bytes)) / kGiB;
    return "GB";
}
