#include "os/NewFile.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int NewFile::create(const QString &strPath)
{
    if (strPath.isEmpty()) {
        errno = ENOENT;
        return -1;
    }
    const QByteArray baPath = QFile::encodeName(strPath);
    int fd = -1;
    do {
        fd = ::open(baPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool NewFile::isTaken(const QString &strPath)
{
    struct stat st;
    if (::lstat(QFile::encodeName(strPath).constData(), &st) == 0)
        return true;
    // Nothing can be there: no folder of that name, or a name too long. A
    // name that cannot be looked at (no right to search the folder) counts
    // as taken.
    return errno != ENOENT && errno != ENOTDIR && errno != ENAMETOOLONG;
}

bool NewFile::saveImage(const QImage &image, const QString &strPath, const char *szFormat)
{
    const int fd = create(strPath);
    if (fd < 0)
        return false;
    QFile file;
    if (!file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        discard(strPath);
        return false;
    }
    const QByteArray baFormat = szFormat ? QByteArray(szFormat) : QFileInfo(strPath).suffix().toLatin1();
    QImageWriter writer(&file, baFormat);
    const bool bOk = writer.write(image) && file.flush();
    file.close();
    if (!bOk) {
        discard(strPath);
        errno = EIO;
    }
    return bOk;
}

void NewFile::discard(const QString &strPath)
{
    ::unlink(QFile::encodeName(strPath).constData());
}
