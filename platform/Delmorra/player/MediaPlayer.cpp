/*
 * Plays a media file with three threads that share queues under m_mutex and wake each other
 * through m_wake. The decoding thread opens the file and fills m_sound and m_pictures; the sound
 * thread writes chunks to PulseAudio and sets m_clock by what is heard; the picture thread shows
 * pictures as the clock reaches them. A seek raises m_nSerial, and whatever still carries an older
 * serial is thrown away. Times are microseconds of the file, so at another rate they are converted
 * with tenths, where 10 is normal speed. Release must be the last call, as it deletes the object.
 */
#include "MediaPlayer.h"

#include "EngineLog.h"
#include "EngineText.h"
#include "MediaSource.h"
#include "TempoFilter.h"
#include "VideoSurface.h"
#include "capture/ThreadName.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}
#include <pulse/error.h>
#include <pulse/simple.h>

#include <QImage>
#include <QThread>

#include <algorithm>
#include <chrono>

namespace delmorra {

namespace {

// What the sound server keeps queued: short, so that pause, seek and release
// act soon and the clock is close to what is heard.
constexpr int kServerBufferMs = 100;
// Sound decoded ahead of the clock, and the pictures kept ready.
constexpr std::int64_t kSoundAheadUs = 500000;
constexpr std::size_t kPicturesAhead = 6;
// Beyond these the decoder waits even when the other queue is short, so a
// file whose streams are far apart cannot fill the memory.
constexpr std::int64_t kSoundMaxUs = 4000000;
constexpr std::size_t kPicturesMax = 30;

// Taken from the steady clock, so a change of the system's time does not disturb the measurement.
std::int64_t wallUs()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

ScHResult streamError(int nPulseError)
{
    switch (nPulseError) {
    case PA_ERR_NOENTITY:
    case PA_ERR_CONNECTIONREFUSED:
    case PA_ERR_CONNECTIONTERMINATED:
        return kHrAudioDeviceInvalidated;
    case PA_ERR_BUSY:
        return kHrAudioExclusiveUse;
    default:
        return kHrFail;
    }
}

// The frame as 32-bit RGB at size (its own size when size is empty).
// Pixels; more than any block of the scaler's.
const int kScalerBlock = 64;

// Returns a null image on failure. *ppCache is reused while sizes and format stay the same and is
// replaced otherwise; the caller starts it at null and frees it. Each thread needs a cache of its
// own.
QImage toImage(const AVFrame *pFrame, QSize size, SwsContext **ppCache)
{
    if (size.isEmpty())
        size = QSize(pFrame->width, pFrame->height);
    // The scaler's vector code converts whole blocks of pixels: at a width
    // that is not a multiple of its block (360, say) it writes past each
    // row's end, and past the last row out of the picture. Such a picture is
    // made with room after each row and one row more, and cut out after.
    const bool bRoom = size.width() % kScalerBlock != 0;
    // 360 wide gives (360 / 64 + 1) * 64 = 384, plus one row; the scaler still draws 360 pixels
    // per row, with the image's real line length as its stride.
    const QSize made = bRoom ? QSize((size.width() / kScalerBlock + 1) * kScalerBlock, size.height() + 1) : size;
    QImage image(made, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    *ppCache = sws_getCachedContext(*ppCache, pFrame->width, pFrame->height, AVPixelFormat(pFrame->format),
        size.width(), size.height(), AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!*ppCache)
        return {};
    uint8_t *pOut[4] = {image.bits(), nullptr, nullptr, nullptr};
    const int nLines[4] = {int(image.bytesPerLine()), 0, 0, 0};
    sws_scale(*ppCache, pFrame->data, pFrame->linesize, 0, pFrame->height, pOut, nLines);
    return bRoom ? image.copy(QRect(QPoint(0, 0), size)) : image;
}

} // namespace

MediaPlayer::MediaPlayer(CVLCPlayerCallback *callback, const std::string &strPath, const std::string &strSink,
    ScWindow window, ScRect rect)
    : m_pCallback(callback)
    , m_strPath(strPath)
    , m_strSink(strSink)
    , m_feed(std::make_shared<SurfaceFeed>())
    , m_nCreatedUs(wallUs())
{
    m_pSurface = VideoSurface::create(window, rect, m_feed);
    // Started last, because the threads use the members set above at once. Decoding thus begins
    // before Play is called.
    m_decoding = std::thread([this] { runDecoding(); });
    m_soundThread = std::thread([this] { runSound(); });
    m_picturesThread = std::thread([this] { runPictures(); });
}

// By now Release has joined the three threads; destroying a std::thread that is still joinable
// would end the program.
MediaPlayer::~MediaPlayer() = default;

// Stops in a fixed order: the threads first, since they post reports and use the queues and the
// stream, then the callbacks, then what the threads shared. It waits for the threads, so it must
// not be called from one of them.
void MediaPlayer::Release()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the lock, so that a thread which has just tested its wait condition cannot
        // miss the wake-up that follows.
        m_bStopping = true;
    }
    m_wake.notify_all();
    m_decoding.join();
    m_soundThread.join();
    m_picturesThread.join();
    m_callbacks.stop();
    // No lock is needed here: the threads that used the queues have ended.
    clearQueuesLocked();
    av_frame_free(&m_pShown);
    if (m_pStream)
        pa_simple_free(m_pStream);
    if (m_pSurface) {
        // A Qt object is to be deleted on its own thread; from elsewhere deleteLater leaves that
        // to its event loop.
        if (QThread::currentThread() == m_pSurface->thread())
            delete m_pSurface;
        else
            m_pSurface->deleteLater();
    }
    delete this;
}

// Binds a copy of the pointer into the posted call, and posts nothing when there is no callback.
// runSound and checkCompletionLocked call this with m_mutex held, so it must not take that mutex
// itself.
void MediaPlayer::report(std::function<void(CVLCPlayerCallback *)> call)
{
    CVLCPlayerCallback *pCallback = m_pCallback;
    if (pCallback)
        m_callbacks.post([pCallback, call] { call(pCallback); });
}

bool MediaPlayer::openSource(MediaSource &source)
{
    if (!source.open(m_strPath)) {
        engineLog("MediaPlayer: cannot play \"%s\"", m_strPath.c_str());
        report([](CVLCPlayerCallback *p) { p->OnFileOpen(kHrPlayerOpenFailed); });
        return false;
    }
    // The stream is made before m_bOpened is set and before sound is queued, so runSound never
    // meets a null m_pStream. openSound has already reported its own failure.
    if (source.hasSound() && !openSound())
        return false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bHasSound = source.hasSound();
        m_bHasVideo = source.hasVideo();
        m_nDurationUs = source.durationUs();
        m_bOpened = true;
        // Play may have come before the file was open. Without sound the clock starts here for it;
        // with sound, runSound starts it at the first chunk.
        m_clock.setRunning(m_bPlaying && !m_bHasSound);
    }
    m_wake.notify_all();
    engineLog("MediaPlayer: \"%s\" opened (%s%s, %lld us)", m_strPath.c_str(), source.hasVideo() ? "video " : "",
        source.hasSound() ? "sound" : "", static_cast<long long>(source.durationUs()));
    report([](CVLCPlayerCallback *p) { p->OnFileOpen(kHrOk); });
    return true;
}

bool MediaPlayer::openSound()
{
    pa_sample_spec sampleFormat{PA_SAMPLE_S16LE, uint32_t(TempoFilter::kRate), uint8_t(TempoFilter::kChannels)};
    pa_buffer_attr attr;
    attr.maxlength = uint32_t(-1);
    // 100 ms turned into bytes of this format. The fields set to -1 are left to the server, and an
    // empty m_strSink selects its default output.
    attr.tlength = uint32_t(pa_usec_to_bytes(kServerBufferMs * 1000, &sampleFormat));
    attr.prebuf = uint32_t(-1);
    attr.minreq = uint32_t(-1);
    attr.fragsize = uint32_t(-1);
    int nError = 0;
    m_pStream = pa_simple_new(nullptr, "Delmorra", PA_STREAM_PLAYBACK, m_strSink.empty() ? nullptr : m_strSink.c_str(),
        "Preview", &sampleFormat, nullptr, &attr, &nError);
    if (m_pStream)
        return true;
    const ScHResult hr = streamError(nError);
    engineLog("MediaPlayer: no output stream on \"%s\": %s", m_strSink.c_str(), pa_strerror(nError));
    report([hr](CVLCPlayerCallback *p) { p->OnFileOpen(hr); });
    return false;
}

// False for a file without sound, so that such a file is decoded by the need for pictures alone;
// pictureRoomLocked does the same for a file without video.
bool MediaPlayer::soundRoomLocked() const
{
    return m_bHasSound && m_nSoundQueuedUs < kSoundAheadUs;
}

bool MediaPlayer::pictureRoomLocked() const
{
    return m_bHasVideo && m_pictures.size() < kPicturesAhead;
}

// Sleeps until there is room in either queue, unless one has reached its upper limit: with 6
// pictures ready but 0.3 s of sound, decoding goes on until sound reaches 0.5 s or pictures reach
// 30. A seek wakes it even when the queues are full or the file has ended. False means stop.
bool MediaPlayer::waitForWork()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_wake.wait(lock, [this] {
        const bool bFull = m_nSoundQueuedUs >= kSoundMaxUs || m_pictures.size() >= kPicturesMax;
        return m_bStopping || m_nSeekUs >= 0 || (!m_bEnded && !bFull && (soundRoomLocked() || pictureRoomLocked()));
    });
    return !m_bStopping;
}

// The source and the tempo filter belong to this thread, so they are used without the lock. If
// opening fails the thread ends, and m_bOpened stays false.
void MediaPlayer::runDecoding()
{
    capture::nameThisThread("player");
    MediaSource source;
    if (!openSource(source))
        return;
    TempoFilter tempo;
    AVFrame *pFrame = av_frame_alloc();
    while (pFrame && waitForWork()) {
        applySeek(source, tempo);
        int nSerial = 0;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // A seek may come between applySeek and this lock. Going on would stamp a frame from
            // the old position with the new serial, so the loop turns round and applies the seek
            // first.
            if (m_nSeekUs >= 0)
                continue;
            nSerial = m_nSerial;
            tempo.setTenths(m_nTenths);
        }
        // Decoded outside the lock. If a seek comes meanwhile, nSerial is out of date and the
        // methods below discard the result.
        const MediaSource::Kind kind = source.next(pFrame);
        if (kind == MediaSource::Sound)
            addSound(source, tempo, pFrame, nSerial);
        else if (kind == MediaSource::Picture)
            addPicture(source, pFrame, nSerial);
        else
            markEnded(nSerial);
        av_frame_unref(pFrame);
        m_wake.notify_all();
    }
    av_frame_free(&pFrame);
}

// Takes the target under the lock, then seeks without it. Several seeks in quick succession
// overwrite m_nSeekUs, so just the last is carried out. The filter is reset to forget sound from
// the old position.
void MediaPlayer::applySeek(MediaSource &source, TempoFilter &tempo)
{
    std::int64_t nTarget = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_nSeekUs < 0)
            return;
        nTarget = m_nSeekUs;
        m_nSeekUs = -1;
    }
    source.seek(nTarget);
    tempo.reset();
}

// An end found before a seek says nothing about the new position, so it counts for its own serial
// alone.
void MediaPlayer::markEnded(int nSerial)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (nSerial == m_nSerial)
        m_bEnded = true;
}

void MediaPlayer::addSound(MediaSource &source, TempoFilter &tempo, AVFrame *pFrame, int nSerial)
{
    const std::int64_t nFrameUs = source.frameUs(MediaSource::Sound, pFrame);
    // 1024 samples at 44100 Hz last 23219 us; the max keeps a missing rate from dividing by zero.
    const std::int64_t nFrameLengthUs = std::int64_t(pFrame->nb_samples) * 1000000 / std::max(1, pFrame->sample_rate);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Sound from before a seek's target is not heard.
        if (nSerial != m_nSerial || (nFrameUs >= 0 && nFrameUs + nFrameLengthUs <= m_nDropBeforeUs))
            return;
    }
    SoundChunk chunk;
    if (!tempo.push(pFrame, chunk.samples) || chunk.samples.empty())
        return;
    const std::int64_t nOutFrames = std::int64_t(chunk.samples.size()) / TempoFilter::kChannels;
    // The length in file time, not playing time: at tenths 20, 0.1 s of output covers 0.2 s of the
    // file. runSound and the clock rely on this.
    chunk.lengthUs = nOutFrames * 1000000 / TempoFilter::kRate * tempo.tenths() / 10;
    chunk.serial = nSerial;
    chunk.tenths = tempo.tenths();
    std::lock_guard<std::mutex> lock(m_mutex);
    // Tested again because the filter ran without the lock, and a seek in that time has already
    // emptied the queues.
    if (nSerial != m_nSerial)
        return;
    // The first chunk after opening or a seek takes its place from its frame, but not before the
    // target. Later chunks follow on from the sum of lengths, without gaps, whatever their frames
    // say.
    if (m_nSoundNextUs < 0)
        m_nSoundNextUs = std::max<std::int64_t>(0, std::max(nFrameUs, m_nDropBeforeUs));
    chunk.startUs = m_nSoundNextUs;
    m_nSoundNextUs += chunk.lengthUs;
    m_nSoundQueuedUs += chunk.lengthUs;
    m_nEndUs = std::max(m_nEndUs, m_nSoundNextUs);
    m_sound.push_back(std::move(chunk));
}

void MediaPlayer::addPicture(MediaSource &source, AVFrame *pFrame, int nSerial)
{
    const std::int64_t nUs = std::max<std::int64_t>(0, source.frameUs(MediaSource::Picture, pFrame));
    std::lock_guard<std::mutex> lock(m_mutex);
    // A picture more than a frame before a seek's target is skipped; the one
    // just before it is shown, as it is on the screen at the target.
    if (nSerial != m_nSerial || nUs + 40000 < m_nDropBeforeUs)
        return;
    // The clone holds its own reference to the picture data, so it outlives the unref in
    // runDecoding. The queue owns it until takeDueLocked hands it over or clearQueuesLocked frees
    // it.
    AVFrame *pCopy = av_frame_clone(pFrame);
    if (!pCopy)
        return;
    m_pictures.push_back(PictureItem{pCopy, nUs, nSerial});
    m_nEndUs = std::max(m_nEndUs, nUs);
}

// The items hold plain pointers, so the frames are freed before the queue is cleared. Call it with
// m_mutex held, or, as in Release, once the threads have ended.
void MediaPlayer::clearQueuesLocked()
{
    for (PictureItem &item : m_pictures)
        av_frame_free(&item.pFrame);
    m_pictures.clear();
    m_sound.clear();
    m_nSoundQueuedUs = 0;
}

// Looks every 10 ms until less than 100 ms is queued. A failed query also returns true, so that
// the write that follows can find the error; false means the player is stopping.
bool MediaPlayer::waitForSoundRoom()
{
    // The server may take far more than asked before a write blocks; what is
    // queued there is kept short so that a release is never held up by it.
    for (;;) {
        int nError = 0;
        const pa_usec_t nQueued = pa_simple_get_latency(m_pStream, &nError);
        if (nQueued == pa_usec_t(-1) || nQueued < pa_usec_t(kServerBufferMs) * 1000)
            return true;
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_wake.wait_for(lock, std::chrono::milliseconds(10), [this] { return m_bStopping; }))
            return false;
    }
}

void MediaPlayer::scaleVolume(std::vector<std::int16_t> &samples) const
{
    // Read once, so a chunk has one volume throughout. At 50 a sample of -20000 becomes -10000; at
    // 100 the samples stay as they are.
    const int nVolume = m_nVolume.load();
    if (nVolume >= 100)
        return;
    for (std::int16_t &sample : samples)
        sample = std::int16_t(int(sample) * nVolume / 100);
}

// Takes one chunk at a time, writes it without the lock and then sets the clock. A file without
// sound ends this thread once it is open.
void MediaPlayer::runSound()
{
    capture::nameThisThread("player-sound");
    int nWrittenSerial = -1;
    // Sound written since the stream last ran dry: until the server holds
    // enough to start playing, what it reports as queued means nothing.
    std::int64_t nPrimedUs = 0;
    for (;;) {
        SoundChunk chunk;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] {
                return m_bStopping || (m_bOpened && !m_bHasSound) || (m_bPlaying && !m_sound.empty());
            });
            if (m_bStopping || !m_bHasSound)
                return;
            chunk = std::move(m_sound.front());
            m_sound.pop_front();
            m_nSoundQueuedUs -= chunk.lengthUs;
            // The chunk has left the queue but is not yet written. Without this flag an empty
            // m_sound would look like the end of the sound to checkCompletionLocked and
            // keepClockRunningLocked.
            m_bSoundBusy = true;
            if (m_bSoundRanDry)
                nPrimedUs = 0; // paused meanwhile: the stream played out
            m_bSoundRanDry = false;
        }
        m_wake.notify_all();
        int nError = 0;
        if (nWrittenSerial != chunk.serial && nWrittenSerial >= 0) {
            pa_simple_flush(m_pStream, &nError); // what was queued before a seek
            nPrimedUs = 0;
        }
        nWrittenSerial = chunk.serial;
        // Primed after 200000 us of playing time. Until then chunks are written without waiting
        // for room, and the latency is not used for the clock.
        const bool bPrimed = nPrimedUs >= 2 * kServerBufferMs * 1000;
        const bool bRoom = !bPrimed || waitForSoundRoom();
        scaleVolume(chunk.samples);
        const bool bWritten = bRoom
            && pa_simple_write(m_pStream, chunk.samples.data(), chunk.samples.size() * sizeof(std::int16_t), &nError)
                >= 0;
        // Back from file time to playing time: 200000 us of the file at tenths 20 take 100000 us
        // to play.
        nPrimedUs += chunk.lengthUs * 10 / chunk.tenths;
        const pa_usec_t nLatency = bPrimed ? pa_simple_get_latency(m_pStream, &nError) : pa_usec_t(-1);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bSoundBusy = false;
        if (!bWritten && !m_bStopping) {
            engineLog("MediaPlayer: playing broke off: %s", pa_strerror(nError));
            m_bPlaying = false;
            m_bBroken = true;
            m_clock.setRunning(false);
            report([](CVLCPlayerCallback *p) { p->OnPlayerError(kHrFail); });
            return;
        }
        // A seek or pause during the write has already set the clock, and this chunk must not move
        // it.
        if (chunk.serial != m_nSerial || !m_bPlaying)
            continue;
        if (!m_clock.isRunning()) {
            m_clock.set(chunk.startUs);
            m_clock.setRunning(true);
        } else if (nLatency != pa_usec_t(-1)) {
            // What is heard now is the chunk's end less what the server still holds. A chunk from
            // 10.0 s, 0.2 s long at tenths 20, with 0.09 s queued: 10.2 - 0.18 = 10.02 s.
            m_clock.set(chunk.startUs + chunk.lengthUs - std::int64_t(nLatency) * chunk.tenths / 10);
        }
    }
}

// Holds m_mutex except while waiting and while drawing. The wait has a time limit and no
// condition: after any wake-up the state is simply looked at again, so the clock and the end are
// checked even when nobody notifies.
void MediaPlayer::runPictures()
{
    capture::nameThisThread("player-pictures");
    SwsContext *pScaler = nullptr;
    std::unique_lock<std::mutex> lock(m_mutex);
    std::int64_t nWaitUs = 20000;
    for (;;) {
        m_wake.wait_for(lock, std::chrono::microseconds(nWaitUs));
        if (m_bStopping)
            break;
        nWaitUs = 20000;
        if (!m_bOpened)
            continue;
        keepClockRunningLocked();
        checkCompletionLocked();
        const PictureItem item = takeDueLocked(nWaitUs);
        if (!item.pFrame)
            continue;
        // Scaling is slow, so the other threads go on meanwhile. The item has left the queue and
        // belongs to this thread, so a seek cannot free it.
        lock.unlock();
        show(item.pFrame, &pScaler);
        lock.lock();
        // The picture shown is kept for reshow and Snapshot; the one before it is freed under the
        // lock they clone it under.
        av_frame_free(&m_pShown);
        m_pShown = item.pFrame;
        nWaitUs = 0;
    }
    sws_freeContext(pScaler);
}

// Hands over the picture to show now, whose frame the caller then owns, or an empty item. When the
// next picture is not due yet, nWaitUs is set to the time to sleep.
MediaPlayer::PictureItem MediaPlayer::takeDueLocked(std::int64_t &nWaitUs)
{
    while (!m_pictures.empty() && m_pictures.front().serial != m_nSerial) {
        av_frame_free(&m_pictures.front().pFrame);
        m_pictures.pop_front();
    }
    if (m_pictures.empty())
        return {};
    if (!m_bShownThisSerial) {
        // The first picture after opening or a seek is shown at once, also
        // while paused, so that a paused step shows where it went.
        m_bShownThisSerial = true;
    } else {
        if (!m_bPlaying)
            return {};
        const std::int64_t nNow = m_clock.nowUs();
        if (m_pictures.front().us > nNow) {
            // File time turned into waiting time: 30000 us ahead at tenths 20 is 15000 us. The
            // limits of 1 to 20 ms prevent a busy loop and let a change of rate take effect soon.
            nWaitUs = std::clamp<std::int64_t>((m_pictures.front().us - nNow) * 10 / m_nTenths, 1000, 20000);
            return {};
        }
        // Late pictures are dropped for the newest one that is due.
        while (m_pictures.size() > 1 && m_pictures[1].us <= nNow) {
            // With pictures at 1.00, 1.04 and 1.08 s and the clock at 1.05, the first is dropped
            // and 1.04 is shown.
            av_frame_free(&m_pictures.front().pFrame);
            m_pictures.pop_front();
            ++m_stats.dropped;
        }
        m_stats.lateUsMax = std::max(m_stats.lateUsMax, nNow - m_pictures.front().us);
        m_stats.lateUsSum += nNow - m_pictures.front().us;
    }
    PictureItem item = m_pictures.front();
    m_pictures.pop_front();
    ++m_stats.shown;
    if (m_stats.firstPictureUs == 0)
        m_stats.firstPictureUs = wallUs() - m_nCreatedUs;
    m_wake.notify_all();
    return item;
}

// Runs without m_mutex, on the picture thread and on the caller's thread through reshow, each with
// its own scaler. With an empty target nothing is scaled. A 1920x1080 picture in an 800x800 target
// is drawn at 800x450.
void MediaPlayer::show(AVFrame *pFrame, SwsContext **ppScaler)
{
    const QSize target = m_feed->targetSize();
    if (target.isEmpty())
        return;
    const QSize drawn = QSize(pFrame->width, pFrame->height).scaled(target, Qt::KeepAspectRatio);
    QImage picture = toImage(pFrame, drawn, ppScaler);
    if (!picture.isNull())
        m_feed->offer(std::move(picture));
}

void MediaPlayer::keepClockRunningLocked()
{
    // Once no sound is left to start it, the clock runs on its own.
    if (m_bPlaying && !m_clock.isRunning()
        && (!m_bHasSound || (m_bEnded && m_sound.empty() && !m_bSoundBusy)))
        m_clock.setRunning(true);
}

void MediaPlayer::checkCompletionLocked()
{
    // Empty queues are not enough: the clock must also pass m_nEndUs, so that sound still held by
    // the server is heard first.
    if (!m_bPlaying || !m_bEnded || !m_sound.empty() || !m_pictures.empty() || m_bSoundBusy
        || m_clock.nowUs() < m_nEndUs)
        return;
    m_bPlaying = false;
    m_bCompleted = true;
    m_clock.setRunning(false);
    // The streams may stop short of the stated duration; the position then still reads as the end.
    m_clock.set(std::max(m_nEndUs, m_nDurationUs));
    report([](CVLCPlayerCallback *p) { p->OnPlayerCompleted(); });
}

// Raising the serial makes chunks and pictures still being worked on stale, and emptying the
// queues drops the finished ones. The caller holds m_mutex and notifies m_wake afterwards, or the
// decoder may sleep on.
void MediaPlayer::restartLocked(std::int64_t nUs)
{
    m_nSeekUs = nUs;
    ++m_nSerial;
    clearQueuesLocked();
    m_bEnded = false;
    m_bCompleted = false;
    m_bShownThisSerial = false;
    m_nDropBeforeUs = nUs;
    m_nSoundNextUs = -1;
    m_nEndUs = 0;
    m_clock.set(nUs);
}

void MediaPlayer::Play()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Once the output has broken, the sound thread is gone, so playing cannot start again.
        if (m_bBroken)
            return;
        if (m_bCompleted)
            restartLocked(0); // playing again after the end starts over
        m_bPlaying = true;
        // Without sound the clock starts once the file is open; with sound
        // when the sound does.
        m_clock.setRunning(m_bOpened && !m_bHasSound);
    }
    m_wake.notify_all();
}

void MediaPlayer::Pause()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bPlaying = false;
    // The stream is not flushed: what the server holds plays out. The flag makes runSound count
    // the priming from zero afterwards.
    m_bSoundRanDry = true;
    m_clock.setRunning(false);
}

void MediaPlayer::Seek(std::uint32_t seconds)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Widened before multiplying, as 5000 s is already 5000000000 us, more than 32 bits hold.
        // A duration of 0 sets no limit.
        std::int64_t nUs = std::int64_t(seconds) * 1000000;
        if (m_nDurationUs > 0)
            nUs = std::min(nUs, m_nDurationUs);
        restartLocked(nUs);
    }
    m_wake.notify_all();
}

std::uint32_t MediaPlayer::GetPosition()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::int64_t nUs = std::max<std::int64_t>(0, m_clock.nowUs());
    if (m_nDurationUs > 0)
        nUs = std::min(nUs, m_nDurationUs);
    return std::uint32_t(nUs / 1000000);
}

void MediaPlayer::SetRate(int tenths)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // From half to ten times normal speed; the lower limit also keeps takeDueLocked from dividing
    // by zero. Queued chunks keep the tenths they were made with, and the decoder takes the new
    // rate at its next frame.
    m_nTenths = std::clamp(tenths, 5, 100);
    m_clock.setTenths(m_nTenths);
}

void MediaPlayer::SetVolume(int volume)
{
    // Takes no lock; runSound applies the new volume from the next chunk it scales.
    m_nVolume = std::clamp(volume, 0, 100);
}

// Decoding starts at creation and the first picture is shown as soon as it
// is decoded: there is nothing left to prepare.
void MediaPlayer::Prepare(int) {}

void MediaPlayer::SetVideoWindow(ScWindow window, ScRect rect)
{
    if (m_pSurface)
        m_pSurface->moveTo(window, rect);
    reshow();
}

void MediaPlayer::SetVideoRect(ScRect rect)
{
    if (m_pSurface)
        m_pSurface->place(rect);
    reshow();
}

void MediaPlayer::ShowVideo(bool show)
{
    if (m_pSurface)
        m_pSurface->setShown(show);
    reshow();
}

void MediaPlayer::reshow()
{
    // The shown picture again at the new size (a paused player shows no other).
    AVFrame *pCopy = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The clone keeps the picture data alive if runPictures replaces m_pShown during the
        // scaling.
        pCopy = m_pShown ? av_frame_clone(m_pShown) : nullptr;
    }
    if (!pCopy)
        return;
    SwsContext *pScaler = nullptr;
    show(pCopy, &pScaler);
    sws_freeContext(pScaler);
    av_frame_free(&pCopy);
}

// Saves the last picture shown as a PNG at its own size, not the drawn size. Returns 0 on success,
// and -1 when nothing has been shown yet, the path is empty, or converting or saving fails.
int MediaPlayer::Snapshot(const char16_t path[kScFilePathLen])
{
    const QString strPath = fromEngineString(path, kScFilePathLen);
    AVFrame *pCopy = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        pCopy = m_pShown ? av_frame_clone(m_pShown) : nullptr;
    }
    if (!pCopy || strPath.isEmpty()) {
        av_frame_free(&pCopy);
        return -1;
    }
    SwsContext *pScaler = nullptr;
    const QImage picture = toImage(pCopy, QSize(), &pScaler);
    sws_freeContext(pScaler);
    av_frame_free(&pCopy);
    return !picture.isNull() && picture.save(strPath, "PNG") ? 0 : -1;
}

MediaPlayer::Stats MediaPlayer::stats()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_stats;
}

} // namespace delmorra
