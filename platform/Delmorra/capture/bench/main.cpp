// Records moving content with the capture pipeline, for the benchmark script
// (tools/bench-engine.sh) and for checking the pipeline by hand.
//   delmorra-bench animate X Y W H
//   delmorra-bench record OUT X Y W H FPS SECONDS [preset crf threads keyint [sound]]
//   delmorra-bench api OUT W H FPS SECONDS [sound]
//   delmorra-bench choice W H FPS
//   delmorra-bench meters SECONDS led|peaks|none
//   delmorra-bench stops OUT SECONDS video|sound pause|nopause
//   delmorra-bench longfile OUT MINUTES
// "record" prints one line: frames expected (one per frame slot from the
// start to the stop, both included), written, missed slots, dropped frames,
// the delay of the first frame and the time the set-up took; then a line
// with the CPU time of each thread and one on the stop. With BENCH_HIDE set
// to window ids (decimal, comma-separated) those windows are left out of
// every picture.
// "api" records the screen's top-left W x H through the engine's public
// functions with the options a user of the program gets by default (only the
// frame rate and the system sound are chosen), and prints the same lines;
// BENCH_WATERMARK adds a watermark (see below).
// "choice" prints the x264 preset and thread count the engine picks for
// such a recording on the CPUs this process may use.
// "meters" shows a main window and, through the public functions, either the
// LED view of the system sound at its corner (led) or the two peak meters
// (peaks), or neither (none: what the rest of the process costs); after a
// second to settle it prints the process's CPU share over
// SECONDS, in percent of one core, and the CPU seconds by thread.
// "stops" and "longfile" time the stop of a recording (see StopBench.h).
// Every warning of FFmpeg's libraries is counted and shown at the end.

#include "CaptureSession.h"
#include "CpuBudget.h"
#include "EncoderTuning.h"
#include "MovingContent.h"
#include "QuitWaiter.h"
#include "StopBench.h"
#include "ThreadName.h"
#include "Utility/Log.h"
#include "engine/EngineApi.h"
#include "engine/EngineCallbacks.h"
#include "engine/EngineString.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

namespace {

// FFmpeg's warnings and errors, kept to be shown at the end (a recording
// should have none that is not a real fault).
std::mutex g_warningMutex;
std::vector<std::string> g_vecWarnings;

void collectWarning(void *pClass, int nLevel, const char *szFormat, va_list args)
{
    if (nLevel > AV_LOG_WARNING)
        return;
    char text[512];
    vsnprintf(text, sizeof text, szFormat, args);
    const AVClass *pAvClass = pClass ? *static_cast<AVClass **>(pClass) : nullptr;
    std::lock_guard<std::mutex> lock(g_warningMutex);
    g_vecWarnings.push_back(std::string(pAvClass ? pAvClass->item_name(pClass) : "?") + ": " + text);
}

void printWarnings()
{
    std::lock_guard<std::mutex> lock(g_warningMutex);
    printf("libav warnings: %zu\n", g_vecWarnings.size());
    for (const std::string &strWarning : g_vecWarnings)
        printf("        %s", strWarning.c_str());
}

// One frame per slot from the start to the stop, both included.
long long expectedFrames(double fLengthSec, int nFps)
{
    return (long long)std::floor(fLengthSec * nFps + 1e-6) + 1;
}

double processCpuSec()
{
    rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    return double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec)
        + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

// The process's peak resident memory so far, in MB.
long peakMb()
{
    rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_maxrss / 1024;
}

// CPU seconds so far of this process's threads, summed by thread name.
std::map<std::string, double> cpuByThread()
{
    std::map<std::string, double> cpu;
    const double fTick = double(sysconf(_SC_CLK_TCK));
    for (const QString &tid : QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile file("/proc/self/task/" + tid + "/stat");
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = file.readAll();
        const int nOpen = line.indexOf('('), nClose = line.lastIndexOf(')');
        if (nOpen < 0 || nClose < nOpen)
            continue;
        // After the name: state is field 3, utime 14 and stime 15.
        const QList<QByteArray> fields = line.mid(nClose + 2).split(' ');
        if (fields.size() < 13)
            continue;
        cpu[line.mid(nOpen + 1, nClose - nOpen - 1).toStdString()]
            += (fields[11].toDouble() + fields[12].toDouble()) / fTick;
    }
    return cpu;
}

int animate(int argc, char **argv)
{
    QApplication app(argc, argv);
    MovingContent w;
    w.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    w.setGeometry(atoi(argv[2]), atoi(argv[3]), atoi(argv[4]), atoi(argv[5]));
    w.show();
    return app.exec();
}

int record(int argc, char **argv)
{
    capture::SessionConfig config;
    config.strPath = argv[2];
    config.nFormat = capture::FormatMp4;
    capture::VideoSettings &v = config.video;
    v.x = atoi(argv[3]);
    v.y = atoi(argv[4]);
    v.nWidth = atoi(argv[5]);
    v.nHeight = atoi(argv[6]);
    v.nFps = atoi(argv[7]);
    const double fSeconds = atof(argv[8]);
    if (argc > 9)
        v.strPreset = argv[9];
    if (argc > 10)
        v.nCrf = atoi(argv[10]);
    if (argc > 11)
        v.nThreads = atoi(argv[11]);
    v.nKeyIntervalSec = argc > 12 ? atoi(argv[12]) : 10;
    config.audio.bSystem = argc > 13 && atoi(argv[13]) != 0;
    v.bCursor = true;
    if (const char *pszHide = getenv("BENCH_HIDE")) {
        capture::HiddenWindows hidden;
        for (const QByteArray &id : QByteArray(pszHide).split(','))
            hidden.vecWindows.push_back(id.toULongLong());
        v.hiddenWindows = [hidden] { return hidden; };
    }

    capture::SessionEvents events;
    events.onError = [](int code) { fprintf(stderr, "error %d\n", code); };
    capture::CaptureSession session(config, events);
    std::string strError;
    const int64_t nCreateNs = capture::MediaClock::nowNs();
    const bool bCreated = session.create(strError);
    const double fCreateMs = (capture::MediaClock::nowNs() - nCreateNs) / 1e6;
    // The set-up ran here; from here on this thread is told apart.
    capture::nameThisThread("bench-main");
    if (!bCreated) {
        fprintf(stderr, "cannot record: %s\n", strError.c_str());
        return 1;
    }
    // Start returns at once; the part of the set-up that runs in the
    // background starts the recording when it is done (the length and the
    // expected frames count from there).
    const int64_t nStartNs = capture::MediaClock::nowNs();
    session.start();
    const double fStartMs = (capture::MediaClock::nowNs() - nStartNs) / 1e6;
    QThread::usleep((unsigned long)(fSeconds * 1e6));
    const std::map<std::string, double> cpu = cpuByThread();
    const long nPeakRecording = peakMb();
    const double fCpuBeforeStop = processCpuSec();
    const int64_t nStopNs = capture::MediaClock::nowNs();
    session.release();
    const double fStopMs = (capture::MediaClock::nowNs() - nStopNs) / 1e6;
    const double fStopCpu = processCpuSec() - fCpuBeforeStop;
    const long long nExpected = expectedFrames(session.lengthNs() / 1e9, v.nFps);
    printf("expected %lld written %lld missed %lld dropped %lld first_frame_ms %.1f create_ms %.1f "
           "start_ms %.0f\n",
        nExpected, (long long)session.encodedFrames(), (long long)session.missedSlots(),
        (long long)session.droppedFrames(), session.firstFrameDelayNs() / 1e6, fCreateMs, fStartMs);
    // "rec-encoder" are the encoder's own threads (and its opening),
    // "bench-main" did the quick half of the set-up.
    printf("cpu seconds by thread:");
    for (const auto &thread : cpu)
        printf(" %s %.2f", thread.first.c_str(), thread.second);
    printf("\nstop: %.0f ms, %.2f cpu seconds; peak memory %ld MB while recording, %ld MB after the stop\n",
        fStopMs, fStopCpu, nPeakRecording, peakMb());
    printWarnings();
    return 0;
}

// The figures the engine writes in its log when a recording ends.
struct EngineTally
{
    double fLengthSec = 0;
    long long nFrames = 0, nMissed = 0, nDropped = 0;
    // From the Start() call to the recording's media time 0 (its first
    // picture's slot), and to that picture's encoding; -1 when not logged.
    double fStartedMs = -1, fFirstPictureMs = -1;
    // What the frame clock says of its timing, its missed slots and drops.
    std::vector<std::string> vecClock;
};

EngineTally readTally(const QString &strLog)
{
    EngineTally tally;
    QFile file(strLog);
    if (!file.open(QIODevice::ReadOnly))
        return tally;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const int nAt = line.indexOf("finished at ");
        if (nAt >= 0)
            sscanf(line.constData() + nAt, "finished at %lf s: %lld frames, %lld missed slots, %lld dropped",
                &tally.fLengthSec, &tally.nFrames, &tally.nMissed, &tally.nDropped);
        const int nStarted = line.indexOf(" started ");
        if (nStarted >= 0 && line.contains("after it was asked"))
            sscanf(line.constData() + nStarted, " started %lf", &tally.fStartedMs);
        const int nFirst = line.indexOf("first picture encoded ");
        if (nFirst >= 0)
            sscanf(line.constData() + nFirst, "first picture encoded %lf", &tally.fFirstPictureMs);
        const int nClock = line.indexOf("frame clock");
        if (nClock >= 0 && !line.contains("priority") && !line.contains(" nice "))
            tally.vecClock.push_back(line.mid(nClock).toStdString());
    }
    return tally;
}

int recordThroughApi(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString strLog = QDir::temp().filePath(QString("delmorra-bench-%1.log").arg(getpid()));
    SetLogfile(QFile::encodeName(strLog).constData());
    char16_t szNone[kScFilePathLen] = {};
    scInit(szNone, szNone, nullptr, nullptr, 0, kScInterfaceVersion);
    // The settings model's defaults: H.264 in MP4 at quality "high", no
    // constant rate, 8 Mbit/s for the bit-rate mode, the pointer shown; sound
    // from the default output when asked.
    VideoOption video;
    video.source = CaptureSource_Screen;
    video.area = ScRect{0, 0, atoi(argv[3]), atoi(argv[4])};
    video.codecType = 1;
    video.frameRate = atoi(argv[5]);
    video.quality = 4;
    video.bitRate = 8000000;
    AudioOption audio;
    audio.systemSound = argc > 7 && atoi(argv[7]) != 0 ? 1 : 0;
    audio.quality = 6;
    audio.bitRate = 128000;
    MouseOption mouse;
    mouse.recordCursor = 1;
    char16_t szPath[kScMediaPathLen] = {};
    toEngineString(QString::fromLocal8Bit(argv[2]), szPath, kScMediaPathLen);

    // BENCH_WATERMARK="picture,x,y,w,h": a watermark drawn into every frame.
    const QStringList mark = QString::fromLocal8Bit(qgetenv("BENCH_WATERMARK")).split(',');
    if (mark.size() == 5) {
        char16_t szMark[kScFilePathLen] = {};
        toEngineString(mark.at(0), szMark, kScFilePathLen);
        scSetWatermark(szMark, mark.at(1).toInt(), mark.at(2).toInt(), mark.at(3).toInt(), mark.at(4).toInt());
    }

    // The program shows the system sound's meter while it is ready to record
    // it, and takes its meters away just before it makes the recorder.
    // BENCH_NO_METER=1 leaves that out (a recording made with no meter
    // shown: a scheduled one with the window closed).
    if (audio.systemSound && qgetenv("BENCH_NO_METER") != "1") {
        // Until it shows the tone (the engine's sound server connection is
        // made in the background, and an output rendering two seconds ahead
        // for its player gives a new stream nothing before then).
        EngineObjectPtr<CPeakMeter> meter;
        QElapsedTimer shown;
        shown.start();
        while (!(meter && meter->GetPeak() > 0.05f) && shown.elapsed() < 5000) {
            if (!meter)
                meter = scCreatePeakMeter(1);
            QThread::msleep(20);
        }
        if (!meter || meter->GetPeak() <= 0.05f)
            fprintf(stderr, "the system sound's meter did not show the tone\n");
    }
    QuitWaiter waiter;
    const int64_t nCreateNs = capture::MediaClock::nowNs();
    EngineObjectPtr<CVideoRecorder> recorder
        = scCreateVideoRecorder(&waiter, 0, 1, szPath, video, audio, mouse, 0, false);
    const double fCreateMs = (capture::MediaClock::nowNs() - nCreateNs) / 1e6;
    capture::nameThisThread("bench-main");
    if (!recorder) {
        fprintf(stderr, "cannot record\n");
        return 1;
    }
    const int64_t nStartNs = capture::MediaClock::nowNs();
    if (recorder->Start() != 0) {
        fprintf(stderr, "cannot start\n");
        return 1;
    }
    const double fStartMs = (capture::MediaClock::nowNs() - nStartNs) / 1e6;
    QThread::usleep((unsigned long)(atof(argv[6]) * 1e6));
    const std::map<std::string, double> cpu = cpuByThread();
    const long nPeakRecording = peakMb();
    const int64_t nStopNs = capture::MediaClock::nowNs();
    recorder->Stop();
    while (!waiter.bQuit)
        QThread::msleep(5);
    const double fStopMs = (capture::MediaClock::nowNs() - nStopNs) / 1e6;
    recorder.reset();
    const EngineTally tally = readTally(strLog);
    // BENCH_KEEP_LOG=1 leaves the engine's log for a look at what it did.
    if (qgetenv("BENCH_KEEP_LOG") == "1")
        fprintf(stderr, "engine log: %s\n", qPrintable(strLog));
    else
        QFile::remove(strLog);
    printf("expected %lld written %lld missed %lld dropped %lld create_ms %.1f start_ms %.0f started_ms %.1f "
           "first_picture_ms %.1f\n",
        expectedFrames(tally.fLengthSec, video.frameRate), tally.nFrames, tally.nMissed, tally.nDropped,
        fCreateMs, fStartMs, tally.fStartedMs, tally.fFirstPictureMs);
    printf("cpu seconds by thread:");
    for (const auto &thread : cpu)
        printf(" %s %.2f", thread.first.c_str(), thread.second);
    printf("\nstop: %.0f ms; peak memory %ld MB while recording, %ld MB after the stop\n", fStopMs,
        nPeakRecording, peakMb());
    for (const std::string &strLine : tally.vecClock)
        printf("        %s\n", strLine.c_str());
    printWarnings();
    scUninit();
    return 0;
}

class MeterErrors : public CWaveletMeterSourceCallback
{
public:
    void OnError(ScHResult hr) override { fprintf(stderr, "LED view error 0x%x\n", unsigned(hr)); }
};

int measureMeters(int argc, char **argv)
{
    QApplication app(argc, argv);
    char16_t szNone[kScFilePathLen] = {};
    scInit(szNone, szNone, nullptr, nullptr, 0, kScInterfaceVersion);
    QWidget mainWindow;
    mainWindow.setWindowTitle(QStringLiteral("Meters"));
    mainWindow.setGeometry(100, 100, 400, 200);
    mainWindow.show();
    MeterErrors errors;
    EngineObjectPtr<CWaveletMeterSource> led;
    EngineObjectPtr<CPeakMeter> system, microphone;
    if (QByteArray(argv[3]) == "led") {
        ScHResult hr = kHrFail;
        led = scCreateWaveletMeterSource(ScWindow(mainWindow.winId()), ScPoint{120, 120}, &errors, 0, &hr);
        if (!led || hr != kHrOk) {
            fprintf(stderr, "no LED view\n");
            return 1;
        }
    } else if (QByteArray(argv[3]) == "peaks") {
        system = scCreatePeakMeter(1);
        microphone = scCreatePeakMeter(0);
        if (!system || !microphone) {
            fprintf(stderr, "no peak meters\n");
            return 1;
        }
    }
    const double fSeconds = atof(argv[2]);
    std::map<std::string, double> cpuBefore;
    double fCpu0 = 0;
    int64_t nT0 = 0;
    QTimer::singleShot(1000, [&] {
        cpuBefore = cpuByThread();
        fCpu0 = processCpuSec();
        nT0 = capture::MediaClock::nowNs();
    });
    QTimer::singleShot(int(1000 + fSeconds * 1000), &app, &QCoreApplication::quit);
    app.exec();
    const double fWall = (capture::MediaClock::nowNs() - nT0) / 1e9;
    printf("cpu %.2f %% of a core over %.1f s\n", (processCpuSec() - fCpu0) / fWall * 100.0, fWall);
    printf("cpu seconds by thread:");
    for (const auto &thread : cpuByThread())
        printf(" %s %.3f", thread.first.c_str(), thread.second - cpuBefore[thread.first]);
    printf("\n");
    led.reset();
    system.reset();
    microphone.reset();
    scUninit();
    return 0;
}

int printChoice(char **argv)
{
    capture::VideoSettings v;
    v.nWidth = atoi(argv[2]);
    v.nHeight = atoi(argv[3]);
    v.nFps = atoi(argv[4]);
    const int nCpus = capture::CpuBudget::usableCpus();
    const capture::EncoderTuning::Choice choice = capture::EncoderTuning::choose(v, AV_CODEC_ID_H264, nCpus);
    printf("%s %d %d %s\n", choice.strPreset.c_str(), choice.nThreads, nCpus, choice.x264Params().c_str());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 6 && QByteArray(argv[1]) == "animate")
        return animate(argc, argv);
    av_log_set_callback(collectWarning);
    if (argc >= 9 && QByteArray(argv[1]) == "record")
        return record(argc, argv);
    if (argc >= 7 && QByteArray(argv[1]) == "api")
        return recordThroughApi(argc, argv);
    if (argc >= 5 && QByteArray(argv[1]) == "choice")
        return printChoice(argv);
    if (argc >= 4 && QByteArray(argv[1]) == "meters")
        return measureMeters(argc, argv);
    if (argc >= 6 && QByteArray(argv[1]) == "stops")
        return measureStops(argc, argv);
    if (argc >= 4 && QByteArray(argv[1]) == "longfile")
        return measureLongFile(argc, argv);
    fprintf(stderr,
        "usage: %s animate X Y W H | record OUT X Y W H FPS SECONDS [preset crf threads keyint [sound]]"
        " | api OUT W H FPS SECONDS [sound] | choice W H FPS | meters SECONDS led|peaks|none"
        " | stops OUT SECONDS video|sound pause|nopause | longfile OUT MINUTES\n",
        argv[0]);
    return 2;
}
