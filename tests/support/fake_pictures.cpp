// A phone's pictures as the programs that hand them on write them, for the
// stand-ins of adb and the AirPlay receiver. ffmpeg makes an H.264 stream
// of a moving test picture in real time; each picture (access unit) is
// then written as the mode says:
//   screen          - to standard output, flushed per picture, as Android's
//                     screenrecord writes; FAKE_PICTURES_PAUSE_MS (none
//                     without it) pauses that long inside every tenth
//                     picture, its first half flushed, as a slow network does
//   dump FILE       - opened once, one fwrite per picture and never
//                     flushed, as the AirPlay receiver's dump does
//   files PATTERN   - each picture a file of its own, numbered from 0 by
//                     the printf pattern, written under a temporary name and
//                     renamed, as GStreamer's multifilesink does
// FAKE_PICTURES_SIZE (WxH, 720x1280), FAKE_PICTURES_SECONDS (180) or
// FAKE_PICTURES_FRAMES (pictures, then the screen stands still: the
// program waits without writing more; FAKE_PICTURES_LAST_PAUSE_MS pauses
// that long inside the last of them, its first half flushed, before the
// screen stands still), FAKE_PICTURES_GOP (60) and
// FAKE_PICTURES_RATE (bits per second, 4000000). With FAKE_PICTURES_LOG
// set, the SHA-1 of each picture written is appended to it, one a line:
// once the picture is written, or for one with a pause inside, once the
// pause is over and before its tail is written. With FAKE_PICTURES_SAVE
// set, each picture's bytes are appended to that file at the same moment
// (the phone's source stream, to compare a recording's pictures with).

#include <QByteArray>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QStringList>

#include <cstdio>
#include <unistd.h>

namespace {

QByteArray env(const char *szName, const char *szDefault)
{
    const QByteArray value = qgetenv(szName);
    return value.isEmpty() ? QByteArray(szDefault) : value;
}

// Where the access unit delimiter that begins a picture starts, from nFrom.
int nextDelimiter(const QByteArray &bytes, int nFrom)
{
    static const QByteArray delimiter("\0\0\0\1\x09", 5);
    return bytes.indexOf(delimiter, nFrom);
}

// The picture without its delimiter NAL (which screenrecord and the
// receiver do not write): the bytes from the next start code on.
QByteArray withoutDelimiter(const QByteArray &unit)
{
    const int nNext = unit.indexOf(QByteArray("\0\0\1", 3), 5);
    return nNext < 0 ? QByteArray() : unit.mid(nNext > 0 && unit.at(nNext - 1) == 0 ? nNext - 1 : nNext);
}

class Writer
{
public:
    Writer(const QString &strMode, const QString &strTarget)
        : m_strMode(strMode)
        , m_strTarget(strTarget)
        , m_nPauseMs(env("FAKE_PICTURES_PAUSE_MS", "0").toInt())
        , m_nLastPauseMs(env("FAKE_PICTURES_LAST_PAUSE_MS", "0").toInt())
        , m_nFrames(env("FAKE_PICTURES_FRAMES", "0").toInt())
    {
        if (m_strMode == QLatin1String("dump"))
            m_pDump = std::fopen(QFile::encodeName(strTarget).constData(), "wb");
    }
    bool ok() const { return m_strMode != QLatin1String("dump") || m_pDump; }

    void write(const QByteArray &picture)
    {
        if (m_strMode == QLatin1String("screen"))
            writeScreen(picture);
        else if (m_strMode == QLatin1String("dump"))
            std::fwrite(picture.constData(), 1, size_t(picture.size()), m_pDump);
        else
            writeFile(picture);
        if (!m_bLogged)
            logPicture(picture);
        m_bLogged = false;
        ++m_nWritten;
    }

private:
    void writeScreen(const QByteArray &picture)
    {
        const bool bLast = m_nWritten + 1 == m_nFrames;
        const int nPauseMs = bLast && m_nLastPauseMs > 0 ? m_nLastPauseMs : m_nWritten % 10 == 5 ? m_nPauseMs : 0;
        if (nPauseMs > 0) {
            m_bLogged = true;
            const int nHalf = picture.size() / 2;
            std::fwrite(picture.constData(), 1, size_t(nHalf), stdout);
            std::fflush(stdout);
            ::usleep(useconds_t(nPauseMs) * 1000);
            // The log line tells the pause is over: the tail follows.
            logPicture(picture);
            std::fwrite(picture.constData() + nHalf, 1, size_t(picture.size() - nHalf), stdout);
        } else {
            std::fwrite(picture.constData(), 1, size_t(picture.size()), stdout);
        }
        std::fflush(stdout);
    }

    void writeFile(const QByteArray &picture)
    {
        const QString strName = QString::asprintf(qPrintable(m_strTarget), m_nWritten);
        QFile file(strName + QStringLiteral(".part"));
        if (!file.open(QIODevice::WriteOnly) || file.write(picture) != picture.size())
            return;
        file.close();
        QFile::rename(file.fileName(), strName);
    }

    void logPicture(const QByteArray &picture)
    {
        const QByteArray source = qgetenv("FAKE_PICTURES_SAVE");
        QFile saved(QFile::decodeName(source));
        if (!source.isEmpty() && saved.open(QIODevice::Append))
            saved.write(picture);
        const QByteArray path = qgetenv("FAKE_PICTURES_LOG");
        if (path.isEmpty())
            return;
        QFile log(QFile::decodeName(path));
        if (log.open(QIODevice::Append))
            log.write(QCryptographicHash::hash(picture, QCryptographicHash::Sha1).toHex() + '\n');
    }

    QString m_strMode;
    QString m_strTarget;
    int m_nPauseMs;
    int m_nLastPauseMs;
    int m_nFrames; // 0: pictures until the time limit
    int m_nWritten = 0;
    bool m_bLogged = false; // the picture being written is in the log
    std::FILE *m_pDump = nullptr;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString strMode = args.value(1);
    if (!(strMode == QLatin1String("screen") || args.size() == 3)) {
        std::fputs("usage: fake_pictures screen | dump FILE | files PATTERN\n", stderr);
        return 2;
    }
    Writer writer(strMode, args.value(2));
    if (!writer.ok())
        return 1;
    QStringList ffmpeg{"-loglevel", "error", "-nostdin", "-re", "-f", "lavfi", "-i",
        "testsrc2=size=" + QString::fromLatin1(env("FAKE_PICTURES_SIZE", "720x1280")) + ":rate=30"};
    const QByteArray frames = qgetenv("FAKE_PICTURES_FRAMES");
    ffmpeg << (frames.isEmpty() ? QStringList{"-t", QString::fromLatin1(env("FAKE_PICTURES_SECONDS", "180"))}
                                : QStringList{"-frames:v", QString::fromLatin1(frames)});
    ffmpeg << QStringList{"-c:v", "libx264", "-preset", "ultrafast", "-tune", "zerolatency", "-threads", "1", "-g",
        QString::fromLatin1(env("FAKE_PICTURES_GOP", "60")), "-bf", "0", "-b:v",
        QString::fromLatin1(env("FAKE_PICTURES_RATE", "4000000")), "-x264-params", "aud=1", "-pix_fmt", "yuv420p",
        "-f", "h264", "-"};
    QProcess encoder;
    encoder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    encoder.start(QStringLiteral("ffmpeg"), ffmpeg, QIODevice::ReadOnly);
    if (!encoder.waitForStarted(10000))
        return 1;
    // A picture is written once the next one's delimiter came (or the
    // stream ended): whole, as the encoder handed it on.
    QByteArray buffer;
    for (;;) {
        const bool bMore = encoder.waitForReadyRead(-1) || encoder.bytesAvailable() > 0;
        buffer += encoder.readAll();
        int nNext;
        while (buffer.startsWith(QByteArray("\0\0\0\1\x09", 5)) && (nNext = nextDelimiter(buffer, 5)) > 0) {
            writer.write(withoutDelimiter(buffer.left(nNext)));
            buffer.remove(0, nNext);
        }
        if (!bMore && encoder.state() == QProcess::NotRunning)
            break;
    }
    if (buffer.startsWith(QByteArray("\0\0\0\1\x09", 5)))
        writer.write(withoutDelimiter(buffer));
    if (frames.isEmpty())
        return 0;
    // The screen stands still: nothing more comes, nothing is flushed.
    for (;;)
        ::pause();
}
