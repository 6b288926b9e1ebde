// Records moving content with the capture pipeline, for the benchmark script
// (tools/bench-engine.sh) and for checking the pipeline by hand.
//   delmorra-bench animate X Y W H
//   delmorra-bench record OUT X Y W H FPS SECONDS [preset crf threads keyint [sound]]
// "record" prints one line: frames expected, written, missed slots, dropped
// frames, the delay of the first frame and the time the set-up took; then a
// line with the CPU time of each thread and one on the stop. With BENCH_HIDE
// set to window ids (decimal, comma-separated) those windows are left out of
// every picture.

#include "CaptureSession.h"
#include "MovingContent.h"
#include "ThreadName.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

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
    // Start waits for the part of the set-up that runs in the background.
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
    const long long nExpected = (long long)(fSeconds * v.nFps + 0.5);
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
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 6 && QByteArray(argv[1]) == "animate")
        return animate(argc, argv);
    if (argc >= 9 && QByteArray(argv[1]) == "record")
        return record(argc, argv);
    fprintf(stderr,
        "usage: %s animate X Y W H | record OUT X Y W H FPS SECONDS [preset crf threads keyint [sound]]\n",
        argv[0]);
    return 2;
}
