/*
 * Plays WAV files through PulseAudio on one worker thread. play() reads the file on the caller's
 * thread, puts the sound in the single slot m_next and raises m_nGeneration; run() empties the
 * slot, opens a stream in the sound's format and writes it in pieces. A changed generation makes
 * run() abandon the current sound, so a new request replaces both a waiting and a playing one. The
 * mutex guards the handover of the slot and the quit flag.
 */
#include "os/SoundPlayer.h"

#include "Utility/Log.h"

#include <QFile>
#include <QFileInfo>

#include <pulse/error.h>
#include <pulse/simple.h>

#include <cstring>
#include <memory>

namespace {

SoundPlayer *s_pInstance = nullptr;

class DefaultSoundPlayer : public SoundPlayer
{
};

// Little-endian: the bytes 44 AC 00 00 give 0xAC44, or 44100. The cast to quint8 keeps a signed
// char of 0x80 or more from spreading its sign into the higher bytes.
quint32 le32(const char *p)
{
    return quint32(quint8(p[0])) | quint32(quint8(p[1])) << 8 | quint32(quint8(p[2])) << 16
        | quint32(quint8(p[3])) << 24;
}

quint16 le16(const char *p)
{
    return quint16(quint8(p[0]) | quint8(p[1]) << 8);
}

} // namespace

SoundPlayer::~SoundPlayer()
{
    {
        // The flag changes under the lock so that the worker cannot miss it between testing its
        // condition and going to sleep. The raised generation stops a playing sound at its next
        // piece, which keeps the join short.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bQuit = true;
        ++m_nGeneration;
    }
    m_cv.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

SoundPlayer *SoundPlayer::instance()
{
    if (!s_pInstance) {
        static DefaultSoundPlayer player;
        s_pInstance = &player;
    }
    return s_pInstance;
}

// After nullptr, the next instance() call goes back to the built-in player.
void SoundPlayer::setInstance(SoundPlayer *pPlayer)
{
    s_pInstance = pPlayer;
}

// RIFF chunks walked with every length checked against what was read.
bool SoundPlayer::readWav(const QString &strPath, Sound &sound)
{
    QFile file(strPath);
    const QFileInfo info(strPath);
    if (!info.isFile() || info.size() > kMostBytes || !file.open(QIODevice::ReadOnly)) {
        Log("SoundPlayer", 1, "[%s] is no sound file that can be read", qPrintable(strPath));
        return false;
    }
    const QByteArray bytes = file.read(kMostBytes);
    const char *p = bytes.constData();
    const qint64 n = bytes.size();
    if (n < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0) {
        Log("SoundPlayer", 1, "[%s] is no WAV file", qPrintable(strPath));
        return false;
    }
    bool bFormat = false;
    int nFormat = 0;
    // Each chunk has an 8-byte header, a name and a size, so the walk ends when fewer bytes are
    // left.
    for (qint64 at = 12; at + 8 <= n;) {
        const qint64 nSize = le32(p + at + 4);
        const char *body = p + at + 8;
        // A chunk that claims more than the file holds is cut to the bytes present, so a truncated
        // data chunk still plays.
        const qint64 nAvail = std::min<qint64>(nSize, n - at - 8);
        if (std::memcmp(p + at, "fmt ", 4) == 0 && nAvail >= 16) {
            nFormat = le16(body);
            sound.nChannels = le16(body + 2);
            sound.nRate = int(le32(body + 4));
            sound.nBits = le16(body + 14);
            bFormat = true;
        } else if (std::memcmp(p + at, "data", 4) == 0 && bFormat) {
            sound.data.assign(body, size_t(nAvail));
            break;
        }
        // Chunks are padded to an even length: a size of 5 advances by 8 + 5 + 1 = 14.
        at += 8 + nSize + (nSize & 1);
    }
    if (nFormat == 0xFFFE)
        nFormat = sound.nBits == 32 ? 3 : 1; // extensible: taken by its sample size
    sound.bFloat = nFormat == 3;
    // run() relies on these limits: its frame size cannot be 0, and its sample format choice
    // covers each accepted width.
    const bool bOk = bFormat && (nFormat == 1 || nFormat == 3) && sound.nChannels >= 1 && sound.nChannels <= 8
        && sound.nRate >= 8000 && sound.nRate <= 192000
        && (sound.bFloat ? sound.nBits == 32 : (sound.nBits == 8 || sound.nBits == 16 || sound.nBits == 32))
        && !sound.data.empty();
    if (!bOk)
        Log("SoundPlayer", 1, "[%s]: unsupported or malformed WAV", qPrintable(strPath));
    return bOk;
}

bool SoundPlayer::play(const QString &strPath)
{
    Sound sound;
    if (!readWav(strPath, sound))
        return false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Overwrites a sound the worker has not taken yet; there is no queue.
        m_next = std::move(sound);
        m_bHasNext = true;
        ++m_nGeneration;
        // The thread starts with the first readable sound and is then reused until destruction.
        if (!m_thread.joinable())
            m_thread = std::thread(&SoundPlayer::run, this);
    }
    ++m_nStarted;
    m_cv.notify_all();
    return true;
}

void SoundPlayer::run()
{
    for (;;) {
        Sound sound;
        unsigned nGeneration = 0;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_cv.wait(lock, [this] { return m_bQuit || m_bHasNext; });
            // Tested before the slot, so a sound still waiting at shutdown is dropped.
            if (m_bQuit)
                return;
            sound = std::move(m_next);
            m_bHasNext = false;
            // Copied under the same lock as the sound, so the two belong together.
            nGeneration = m_nGeneration;
        }
        pa_sample_spec sampleFormat{};
        sampleFormat.format = sound.bFloat ? PA_SAMPLE_FLOAT32LE
            : sound.nBits == 8     ? PA_SAMPLE_U8
            : sound.nBits == 16    ? PA_SAMPLE_S16LE
                                   : PA_SAMPLE_S32LE;
        sampleFormat.rate = uint32_t(sound.nRate);
        sampleFormat.channels = uint8_t(sound.nChannels);
        int nError = 0;
        pa_simple *out = pa_simple_new(nullptr, "Tessaryn", PA_STREAM_PLAYBACK, nullptr, "Click sound", &sampleFormat,
            nullptr, nullptr, &nError);
        if (!out) {
            Log("SoundPlayer", 1, "no sound output: %s", pa_strerror(nError));
            continue;
        }
        // Written in pieces of about 20 ms so that a newer sound cuts in.
        const size_t nFrameBytes = size_t(sound.nChannels) * size_t(sound.nBits / 8);
        // For 16-bit stereo at 44100 Hz a frame is 4 bytes and a piece 882 frames, or 3528 bytes.
        const size_t nPiece = std::max<size_t>(nFrameBytes, size_t(sound.nRate / 50) * nFrameBytes);
        // Drops an incomplete last frame, since PulseAudio refuses lengths that are not whole
        // frames: 10 bytes of 4-byte frames become 8.
        const size_t nTotal = sound.data.size() / nFrameBytes * nFrameBytes;
        bool bCut = false;
        for (size_t at = 0; at < nTotal && !bCut; at += nPiece) {
            bCut = m_nGeneration != nGeneration;
            if (!bCut && pa_simple_write(out, sound.data.data() + at, std::min(nPiece, nTotal - at), &nError) < 0)
                break;
        }
        // Draining waits until the buffered sound has been heard; a cut sound skips it so that the
        // newer one can start sooner.
        if (!bCut)
            pa_simple_drain(out, &nError);
        pa_simple_free(out);
    }
}
