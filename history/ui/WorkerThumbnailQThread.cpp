#include "history/ui/WorkerThumbnailQThread.h"

#include "Framework/YkProductInfo.h"
#include "engine/EngineApi.h"
#include "engine/EngineString.h"
#include "settings/ParameterInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMutex>
#include <QSemaphore>
#include <QStandardPaths>

#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
QMutex s_counterMutex;
int s_nCounter = 0;
std::atomic<int> s_nLive{0};
std::atomic<int> s_nRunning{0};

// At the program's end (before its static objects go) the workers still
// running are let finish: none may outlive what it uses.
void waitForRunningWorkers()
{
    for (int nWaited = 0; s_nRunning > 0 && nWaited < 10000; nWaited += 5)
        QThread::msleep(5);
}

// Decoding a picture costs a core for a moment: a long list would otherwise
// decode on every core at once and starve the GUI thread. At most this many
// decode together (the others wait without using the processor).
QSemaphore &decodeSlots()
{
    static QSemaphore s_slots(qMax(1, QThread::idealThreadCount() / 2));
    return s_slots;
}

// A folder of this user's only: made 0700 when missing; false when what is
// there is not a folder of this user's.
bool ownPrivateFolder(const QString &strFolder)
{
    if (!QDir().mkpath(strFolder))
        return false;
    struct stat st;
    if (lstat(QFile::encodeName(strFolder).constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid())
        return false;
    return (st.st_mode & 0777) == 0700 || chmod(QFile::encodeName(strFolder).constData(), 0700) == 0;
}

// 64 megapixels: a scrolling shot of a 4K screen some seven screens tall.
const qint64 kMaxPicturePixels = 64LL * 1024 * 1024;

struct Pages
{
    void *pData;
    size_t nBytes;
};

// A picture whose pixels have pages of their own, given back to the system
// when it goes. A freed buffer of megabytes stays with the allocator's pool
// of the thread that used it: each worker thread would keep a screenshot's
// worth for good, tens of megabytes over a long list.
QImage pagedImage(const QSize &size, QImage::Format format)
{
    const int nBits = QImage::toPixelFormat(format).bitsPerPixel();
    if (size.isEmpty() || nBits == 0)
        return QImage();
    const qsizetype nBytesPerLine = (qsizetype(size.width()) * nBits + 31) / 32 * 4;
    const size_t nBytes = size_t(nBytesPerLine) * size_t(size.height());
    void *pData = mmap(nullptr, nBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pData == MAP_FAILED)
        return QImage();
    auto *pPages = new Pages{pData, nBytes};
    const auto release = [](void *pInfo) {
        auto *pGone = static_cast<Pages *>(pInfo);
        munmap(pGone->pData, pGone->nBytes);
        delete pGone;
    };
    return QImage(static_cast<uchar *>(pData), size.width(), size.height(), nBytesPerLine, format, release, pPages);
}
} // namespace

WorkerThumbnailQThread::WorkerThumbnailQThread(QObject *parent)
    : QThread(parent)
{
    static const bool s_bWaitAtEnd = [] {
        qAddPostRoutine(waitForRunningWorkers);
        return true;
    }();
    Q_UNUSED(s_bWaitAtEnd);
    ++s_nLive;
    ++s_nRunning;
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

WorkerThumbnailQThread::~WorkerThumbnailQThread()
{
    if (m_bCounted.exchange(false))
        --s_nRunning;
    --s_nLive;
}

int WorkerThumbnailQThread::liveWorkers()
{
    return s_nLive;
}

void WorkerThumbnailQThread::setFile(const QString &strPath, int nOption)
{
    m_strPath = strPath;
    m_nOption = nOption;
}

void WorkerThumbnailQThread::resetCounter()
{
    QMutexLocker lock(&s_counterMutex);
    s_nCounter = 0;
}

QString WorkerThumbnailQThread::thumbnailFolder()
{
    // In the user's cache rather than the shared temporary folder, where
    // others could plant names before us.
    const QString strProduct = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/"
        + YkProductInfo::instance()->productName();
    const QString strFolder = strProduct + "/" + YkProductInfo::instance()->GUID() + "/Thumbnail";
    if (!ownPrivateFolder(strProduct) || !ownPrivateFolder(strFolder))
        return QString();
    return strFolder;
}

void WorkerThumbnailQThread::run()
{
    // Behind the GUI thread: a thumbnail may come a moment later, a click
    // may not.
    setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), 10);
    if (!m_bAbandoned) {
        QSemaphoreReleaser slot(decodeSlots(), 1);
        decodeSlots().acquire();
        if (!m_bAbandoned && m_bPicture)
            readPicture(m_strPath);
        else if (!m_bAbandoned)
            onInitSysThumb(m_strPath);
    }
    emit finishWork();
    if (m_bCounted.exchange(false))
        --s_nRunning;
}

void WorkerThumbnailQThread::onInitSysThumb(const QString &strPath)
{
    const QString strFolder = thumbnailFolder();
    if (strFolder.isEmpty())
        return;
    int nNumber = 0;
    {
        QMutexLocker lock(&s_counterMutex);
        nNumber = ++s_nCounter;
    }
    const QString strPng = QString("%1/%2.png").arg(strFolder).arg(nNumber);
    QFile::remove(strPng);
    const EngineString<kScFilePathLen> mediaText(strPath);
    const EngineString<kScFilePathLen> pngText(strPng);
    const int nFormat = ParameterInfo::getFormatIdByExtension(QFileInfo(strPath).suffix());
    const int nResult = scCreateThumbnail(mediaText.data(), nFormat, m_nOption, pngText.data());
    if ((nResult >= 0 || QFileInfo::exists(strPng)) && !m_bAbandoned)
        emit sgShowThumb(boxed(QImage(strPng), m_szBox));
    QFile::remove(strPng);
}

void WorkerThumbnailQThread::readPicture(const QString &strPath)
{
    QImageReader reader(strPath);
    // A file that claims more pixels than any screen shot of many screens
    // is not read for a thumbnail: its header alone would have the worker
    // take gigabytes.
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > kMaxPicturePixels)
        return;
    // The reader fills a picture of its size and format in place (a format
    // that tells neither beforehand is read as it comes).
    QImage image = size.isValid() ? pagedImage(size, reader.imageFormat()) : QImage();
    if (reader.read(&image) && !m_bAbandoned)
        emit sgShowThumb(boxed(image, m_szBox));
}

QImage WorkerThumbnailQThread::boxed(const QImage &image, const QSize &szBox)
{
    if (image.isNull() || szBox.isEmpty())
        return image;
    const QImage fitted = image.scaled(szBox, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (fitted.width() * 2 >= szBox.width() && fitted.height() * 2 >= szBox.height())
        return fitted;
    const QImage covering = image.scaled(szBox, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    return covering.copy((covering.width() - szBox.width()) / 2, 0, szBox.width(), szBox.height());
}
