/*
 * Times the end of a recording in two ways, through the engine's public functions and on the muxer
 * alone. measureStops makes a real recording and reads the clock around each call; measureLongFile
 * encodes a short block, repeats it into a file and times only the finish. Both start a
 * FreeSpaceWatch just before the stop and must call its stop() afterwards, which ends its thread.
 * Neither checks the argument count; main does that before calling them.
 */
#include "StopBench.h"

#include "AudioEncoder.h"
#include "FormatTable.h"
#include "MediaClock.h"
#include "MuxFile.h"
#include "QuitWaiter.h"
#include "VideoEncoder.h"
#include "engine/EngineApi.h"
#include "engine/EngineCallbacks.h"
#include "engine/EngineString.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/statvfs.h>
#include <thread>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
}

namespace {

double msSince(int64_t nStartNs)
{
    return (capture::MediaClock::nowNs() - nStartNs) / 1e6;
}

std::string folderOf(const std::string &strPath)
{
    const size_t nSlash = strPath.rfind('/');
    return nSlash == std::string::npos ? std::string(".") : strPath.substr(0, nSlash);
}

// f_bavail counts the blocks open to ordinary users, in units of f_frsize; the cast makes the
// product 64 bits wide. A failed call gives 0.
uint64_t freeBytes(const std::string &strDir)
{
    struct statvfs st;
    return statvfs(strDir.c_str(), &st) == 0 ? uint64_t(st.f_bavail) * st.f_frsize : 0;
}

// Watches the free space of a folder while a stop runs: how far it fell
// below what it was when the watch began (what the stop needed beside the
// recording, at its peak).
class FreeSpaceWatch
{
public:
    explicit FreeSpaceWatch(const std::string &strDir)
        : m_strDir(strDir)
        , m_nBefore(freeBytes(strDir))
        , m_nLowest(m_nBefore)
        , m_thread([this] {
            while (!m_bStop) {
                m_nLowest = std::min<uint64_t>(m_nLowest, freeBytes(m_strDir));
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        })
    {
    }
    // MB the free space fell at most.
    double stop()
    {
        m_bStop = true;
        m_thread.join();
        // A last reading after the join catches a fall since the thread's final sample, which may
        // be 2 ms old.
        m_nLowest = std::min<uint64_t>(m_nLowest, freeBytes(m_strDir));
        return m_nBefore > m_nLowest ? (m_nBefore - m_nLowest) / 1048576.0 : 0.0;
    }

private:
    std::string m_strDir;
    uint64_t m_nBefore;
    std::atomic<uint64_t> m_nLowest;
    std::atomic<bool> m_bStop{false};
    // Declared last because members are initialised in this order and the thread uses those above
    // as soon as it starts. A joinable thread must not be destroyed, so stop() has to run once
    // before the object goes.
    std::thread m_thread;
};

// The calls the program's recording controller makes, timed.
struct Timings
{
    // Milliseconds, apart from the two Mb fields. A call that is not made keeps its 0: fPause
    // without Pause, fStop for sound.
    double fCreate = 0, fStart = 0, fPause = 0, fInfo = 0, fStop = 0, fStopToFinished = 0, fRelease = 0,
           fLength = 0, fFreeMb = 0, fFileMb = 0;
};

void printTimings(const char *szKind, double fSeconds, bool bPause, const Timings &t)
{
    printf("%s %.0f s %s: create %.1f ms, Start %.1f ms | Pause %.1f ms, GetInfo %.1f ms, Stop %.1f ms, "
           "Stop to finished %.1f ms, Release %.1f ms, length read %.1f ms | file %.1f MB, "
           "free space taken at the stop %.1f MB\n",
        szKind, fSeconds, bPause ? "with Pause" : "without Pause", t.fCreate, t.fStart, t.fPause, t.fInfo,
        t.fStop, t.fStopToFinished, t.fRelease, t.fLength, t.fFileMb, t.fFreeMb);
}

} // namespace

// delmorra-bench stops OUT SECONDS video|sound pause|nopause
int measureStops(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    char16_t szNone[kScFilePathLen] = {};
    scInit(szNone, szNone, nullptr, nullptr, 0, kScInterfaceVersion);
    const std::string strOut = argv[2];
    const double fSeconds = atof(argv[3]);
    const bool bVideo = QByteArray(argv[4]) == "video";
    const bool bPause = QByteArray(argv[5]) == "pause";
    char16_t szPath[kScMediaPathLen] = {};
    toEngineString(QString::fromLocal8Bit(argv[2]), szPath, kScMediaPathLen);
    AudioOption audio;
    audio.systemSound = 1;
    audio.quality = 6;
    audio.bitRate = 128000;
    QuitWaiter waiter;
    Timings t;
    int64_t nAt = capture::MediaClock::nowNs();
    EngineObjectPtr<CVideoRecorder> video;
    EngineObjectPtr<CAudioRecorder> sound;
    if (bVideo) {
        // The program's defaults: H.264 in MP4 at quality "high".
        VideoOption option;
        option.source = CaptureSource_Screen;
        option.area = ScRect{0, 0, 1920, 1080};
        option.codecType = 1;
        option.frameRate = 30;
        option.quality = 4;
        option.bitRate = 8000000;
        MouseOption mouse;
        mouse.recordCursor = 1;
        video = scCreateVideoRecorder(&waiter, 0, MediaFormat_Mp4, szPath, option, audio, mouse, 0, false);
    } else {
        // The program's default sound format.
        sound = scCreateAudioRecorder(&waiter, MediaFormat_Mp3, szPath, audio);
    }
    t.fCreate = msSince(nAt);
    if (!video && !sound) {
        fprintf(stderr, "cannot record\n");
        return 1;
    }
    nAt = capture::MediaClock::nowNs();
    const int nStarted = video ? video->Start() : sound->Start();
    t.fStart = msSince(nAt);
    if (nStarted != 0) {
        fprintf(stderr, "cannot start\n");
        return 1;
    }
    QThread::usleep((unsigned long)(fSeconds * 1e6));
    RecordResultInfo info;
    if (bPause) {
        nAt = capture::MediaClock::nowNs();
        video ? video->Pause() : sound->Pause();
        t.fPause = msSince(nAt);
    }
    nAt = capture::MediaClock::nowNs();
    video ? video->GetInfo(&info) : sound->GetInfo(&info);
    t.fInfo = msSince(nAt);
    // Made before the clock is read, so that the first statvfs and the thread's start are not
    // counted as stop time.
    FreeSpaceWatch watch(folderOf(strOut));
    nAt = capture::MediaClock::nowNs();
    if (video) {
        video->Stop();
        t.fStop = msSince(nAt);
        // Stop may return before the file is finished, so the end is taken from the callback. No
        // event loop runs here, so bQuit has to be set inside Stop or from another thread. The 0.5
        // ms poll limits how finely the end is timed.
        while (!waiter.bQuit)
            QThread::usleep(500);
        t.fStopToFinished = msSince(nAt);
        nAt = capture::MediaClock::nowNs();
        video.reset();
        t.fRelease = msSince(nAt);
    } else {
        // A sound recording has no Stop: Release finishes the file.
        sound.reset();
        // One call does all the work here, so both figures are the same and fStop stays 0.
        t.fRelease = t.fStopToFinished = msSince(nAt);
    }
    t.fFreeMb = watch.stop();
    nAt = capture::MediaClock::nowNs();
    char16_t szName[kScNameLen] = {};
    toEngineString(QString::fromLocal8Bit(argv[2]), szName, kScNameLen);
    MediaFileInfo length;
    scGetMediaFileInfo(szName, &length);
    t.fLength = msSince(nAt);
    FILE *f = fopen(strOut.c_str(), "rb");
    if (f) {
        fseek(f, 0, SEEK_END);
        t.fFileMb = ftell(f) / 1048576.0;
        fclose(f);
    }
    printTimings(bVideo ? "video" : "sound", fSeconds, bPause, t);
    scUninit();
    return 0;
}

namespace {

// Owns its packets and frees them when it goes out of scope. A copy would free them twice.
struct Packets
{
    std::vector<AVPacket *> video, audio;
    ~Packets()
    {
        for (AVPacket *p : video)
            av_packet_free(&p);
        for (AVPacket *p : audio)
            av_packet_free(&p);
    }
};

// Moving stripes with noise: enough detail that the encoder spends its bit
// rate, as on a busy screen.
void paint(AVFrame *frame, int nIndex)
{
    // The encoder may still hold a reference to the last picture's buffer; this gives the frame
    // one of its own before it is drawn over.
    av_frame_make_writable(frame);
    unsigned nSeed = unsigned(nIndex) * 2654435761u;
    for (int y = 0; y < frame->height; ++y) {
        uint8_t *row = frame->data[0] + y * frame->linesize[0];
        for (int x = 0; x < frame->width; ++x) {
            nSeed = nSeed * 1103515245u + 12345u;
            // The stripe gives 0 to 127 and the noise 0 to 63, so the sum is at most 190 and fits
            // a byte. At x 100, y 50, frame 20 the stripe part is (310 & 255) / 2 = 27. The noise
            // uses bits 16 to 21, as the low bits of such a generator repeat quickly.
            row[x] = uint8_t(((x + y + nIndex * 8) & 0xff) / 2 + ((nSeed >> 16) & 0x3f));
        }
    }
    // Relies on planar 4:2:0: two colour planes of half the width and height, filled with 128 to
    // 159.
    for (int p = 1; p < 3; ++p)
        for (int y = 0; y < frame->height / 2; ++y)
            memset(frame->data[p] + y * frame->linesize[p], 128 + ((y + nIndex) & 0x1f), frame->width / 2);
}

} // namespace

// delmorra-bench longfile OUT MINUTES: a recording of that length as the
// writer gets it (1080p H.264 at the default 8 Mbit/s bit-rate mode, 30 fps,
// AAC sound), made in far less time: eight seconds are encoded once and their
// packets written again and again with later timestamps. Then the stop of the
// file is timed, with the free space it needed.
int measureLongFile(int, char **argv)
{
    const std::string strOut = argv[2];
    const double fMinutes = atof(argv[3]);
    const capture::FormatSpec *pSpec = capture::FormatTable::format(capture::FormatMp4);
    capture::VideoSettings v;
    v.nWidth = 1920;
    v.nHeight = 1080;
    v.nFps = 30;
    v.nQuality = 5;
    v.nBitRate = 8000000;
    capture::VideoEncoder venc;
    std::string strError;
    if (!venc.open(v, AV_CODEC_ID_H264, true, strError)) {
        fprintf(stderr, "video encoder: %s\n", strError.c_str());
        return 1;
    }
    capture::AudioSettings a;
    capture::AudioEncoder aenc;
    if (!aenc.open(AV_CODEC_ID_AAC, a, true, strError)) {
        fprintf(stderr, "sound encoder: %s\n", strError.c_str());
        return 1;
    }
    // Eight seconds: a whole number of sound packets (375 of 1024 samples at
    // 48 kHz) and of key-frame groups.
    const int kBlockSec = 8;
    Packets block;
    AVFrame *frame = av_frame_alloc();
    frame->format = venc.context()->pix_fmt;
    frame->width = v.nWidth;
    frame->height = v.nHeight;
    av_frame_get_buffer(frame, 0);
    auto keepVideo = [&block](AVPacket *p) {
        block.video.push_back(p);
        return true;
    };
    for (int i = 0; i < kBlockSec * v.nFps; ++i) {
        paint(frame, i);
        venc.encode(frame, i, false, keepVideo);
    }
    // Takes out the pictures the encoder still holds back; without this the block would lack its
    // last ones.
    venc.flush(keepVideo);
    av_frame_free(&frame);
    std::vector<float> tone(size_t(aenc.rate()) * kBlockSec * 2);
    // 440 Hz over 8 s is 3520 whole cycles, so the tone runs on smoothly when it is pushed a
    // second time.
    for (size_t i = 0; i < tone.size() / 2; ++i)
        tone[2 * i] = tone[2 * i + 1] = 0.3f * float(std::sin(i * 2 * M_PI * 440 / aenc.rate()));
    std::vector<AVPacket *> audio;
    auto keepAudio = [&audio](AVPacket *p) {
        audio.push_back(p);
        return true;
    };
    // Pushed twice because the encoder holds samples back: a single push could give fewer packets
    // than a block needs.
    aenc.push(tone.data(), int(tone.size() / 2), keepAudio);
    aenc.push(tone.data(), int(tone.size() / 2), keepAudio);
    // One block's worth, from the priming on.
    const int64_t nBlockSamples = int64_t(aenc.rate()) * kBlockSec;
    for (AVPacket *p : audio) {
        // At 48 kHz the limit is 384000 / 1024 = 375 packets. Kept packets pass to block, which
        // frees them; the rest are freed at once.
        if (block.audio.size() < size_t(nBlockSamples / 1024) && p->pts < nBlockSamples)
            block.audio.push_back(p);
        else
            av_packet_free(&p);
    }
    const AVRational tbVideo = venc.context()->time_base, tbAudio = aenc.context()->time_base;

    capture::MuxFile file;
    if (!file.open(*pSpec, strOut, venc.context(), aenc.context(), strError)) {
        fprintf(stderr, "%s\n", strError.c_str());
        return 1;
    }
    // Rounded to whole blocks, at least one: 1 minute is 7.5 blocks, which becomes 8 and is
    // reported as 1.1 min.
    const int nBlocks = std::max(1, int(std::lround(fMinutes * 60 / kBlockSec)));
    const int64_t nWriteStart = capture::MediaClock::nowNs();
    for (int b = 0; b < nBlocks; ++b) {
        // One tick of video time is taken as one frame, so b = 3 shifts by 3 * 240 = 720 ticks.
        // The sound shift counts samples.
        const int64_t nVideoShift = int64_t(b) * kBlockSec * v.nFps;
        const int64_t nAudioShift = int64_t(b) * nBlockSamples;
        size_t iv = 0, ia = 0;
        while (iv < block.video.size() || ia < block.audio.size()) {
            // Merges both streams in decoding order. Their time bases differ, hence av_compare_ts;
            // on a tie video goes first. When one list is used up the other is taken, so neither
            // index runs past its end.
            const bool bVideo = ia >= block.audio.size()
                || (iv < block.video.size()
                    && av_compare_ts(block.video[iv]->dts, tbVideo, block.audio[ia]->dts, tbAudio) <= 0);
            // The shift goes onto a clone, because the block's own packets must keep their times
            // for the next round.
            AVPacket *p = av_packet_clone(bVideo ? block.video[iv++] : block.audio[ia++]);
            const int64_t nShift = bVideo ? nVideoShift : nAudioShift;
            p->pts += nShift;
            p->dts += nShift;
            if (file.write(p, bVideo ? capture::StreamVideo : capture::StreamAudio, 0) < 0) {
                fprintf(stderr, "write failed\n");
                return 1;
            }
        }
    }
    const double fWriteSec = (capture::MediaClock::nowNs() - nWriteStart) / 1e9;
    FreeSpaceWatch watch(folderOf(strOut));
    const int64_t nStopNs = capture::MediaClock::nowNs();
    const bool bOk = file.finish();
    const double fStopMs = msSince(nStopNs);
    const double fFreeMb = watch.stop();
    printf("long file %.1f min (%d x %d s blocks, written in %.1f s): %.1f MB; stop %.1f ms%s, "
           "free space taken at the stop %.1f MB\n",
        nBlocks * kBlockSec / 60.0, nBlocks, kBlockSec, fWriteSec, file.bytes() / 1048576.0, fStopMs,
        bOk ? "" : " (failed)", fFreeMb);
    // A failed finish still has its figures printed, but returns 1.
    return bOk ? 0 : 1;
}
