/*
 * Creates a file that must not exist yet and lets libavformat write to it through callbacks on a
 * plain descriptor. open() hangs a heap-allocated Output on the context as its opaque pointer,
 * where writePacket() and seekTo() find the descriptor. A context from open() has to end in
 * close(), which releases the descriptor, Output, the buffer and the context.
 */
#include "NewFileOutput.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

namespace capture {

namespace {

const int kBufferSize = 32768;

struct Output
{
    int fd = -1;
};

int writePacket(void *opaque, uint8_t *buf, int nSize)
{
    const Output *out = static_cast<Output *>(opaque);
    return NewFileOutput::writeAll(out->fd, buf, size_t(nSize)) ? nSize : AVERROR(errno ? errno : EIO);
}

int64_t seekTo(void *opaque, int64_t nOffset, int nWhence)
{
    const Output *out = static_cast<Output *>(opaque);
    // A size query must leave the file position alone, so fstat() answers it and lseek() is not
    // reached.
    if (nWhence & AVSEEK_SIZE) {
        struct stat st;
        return fstat(out->fd, &st) == 0 ? int64_t(st.st_size) : AVERROR(errno);
    }
    const off_t nAt = lseek(out->fd, off_t(nOffset), nWhence & ~AVSEEK_FORCE);
    return nAt < 0 ? AVERROR(errno) : int64_t(nAt);
}

} // namespace

int NewFileOutput::createFd(const std::string &strPath)
{
    int fd = -1;
    do {
        fd = ::open(strPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool NewFileOutput::writeAll(int fd, const void *pData, size_t nSize)
{
    const char *p = static_cast<const char *>(pData);
    while (nSize > 0) {
        const ssize_t n = ::write(fd, p, nSize);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // write() sets no errno when it returns 0, and writePacket() builds its AVERROR from
            // errno.
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        // A write may take part of the buffer: if 20000 of 32768 bytes went out, the next round
        // offers the remaining 12768.
        p += n;
        nSize -= size_t(n);
    }
    return true;
}

int NewFileOutput::open(AVIOContext **ppOut, const std::string &strPath)
{
    *ppOut = nullptr;
    const int fd = createFd(strPath);
    if (fd < 0)
        return AVERROR(errno);
    auto *out = new Output;
    out->fd = fd;
    auto *buffer = static_cast<unsigned char *>(av_malloc(kBufferSize));
    AVIOContext *pb = buffer ? avio_alloc_context(buffer, kBufferSize, 1, out, nullptr, &writePacket, &seekTo)
                             : nullptr;
    if (!pb) {
        av_free(buffer);
        ::close(fd);
        ::unlink(strPath.c_str());
        delete out;
        return AVERROR(ENOMEM);
    }
    *ppOut = pb;
    return 0;
}

int NewFileOutput::close(AVIOContext **ppOut)
{
    AVIOContext *pb = *ppOut;
    if (!pb)
        return 0;
    // The flush may itself fail, so it comes before the error is read and while the descriptor is
    // still open.
    avio_flush(pb);
    int nError = pb->error < 0 ? pb->error : 0;
    auto *out = static_cast<Output *>(pb->opaque);
    if (::close(out->fd) != 0 && nError == 0)
        nError = AVERROR(errno);
    delete out;
    // Freed through pb->buffer because libavformat may have replaced the buffer it was given.
    av_freep(&pb->buffer);
    avio_context_free(ppOut);
    return nError;
}

} // namespace capture
