// delmorra-player-bench FILE [TENTHS]: plays FILE at the speed in a window
// and prints the time from creation to the first picture, pictures shown and
// dropped, the latest picture's lateness against the sound clock and the CPU
// time per second played.

#include "engine/EngineApi.h"
#include "engine/EngineString.h"
#include "player/MediaPlayer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace {

// The results are atomics, so the callbacks may arrive on another thread than the one polling them
// in main. An error counts as completion, which lets the run end either way.
class Reports : public CVLCPlayerCallback
{
public:
    void OnFileOpen(ScHResult hr) override { openResult = hr; }
    void OnPlayerCompleted() override { completed = true; }
    void OnPlayerError(ScHResult) override { completed = true; }
    void OnReserved3() override {}
    // Starts at 1 because the poll takes 0 as "opened"; playing therefore waits until OnFileOpen
    // has stored 0.
    std::atomic<ScHResult> openResult{1};
    std::atomic<bool> completed{false};
};

// User plus system time of the whole process, all its threads included: 2 s and 1 s with 300000
// and 200000 microseconds give 3.5.
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE [TENTHS]\n", argv[0]);
        return 2;
    }
    // In tenths of normal speed: 15 plays, and is printed, as 1.5x; without the argument it is 10.
    const int nTenths = argc > 2 ? std::atoi(argv[2]) : 10;
    QWidget window;
    window.resize(960, 540);
    window.show();
    Reports reports;
    const EngineString<kScMediaPathLen> path(QString::fromLocal8Bit(argv[1]));
    // The player's rectangle is given in screen coordinates, so the window's corner is mapped
    // after it is shown.
    const QPoint origin = window.mapToGlobal(QPoint(0, 0));
    const double dCpuStart = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    EngineObjectPtr<CMediaPlayer> player = scCreatePlayer(ScWindow(window.winId()),
        ScRect{origin.x(), origin.y(), origin.x() + 960, origin.y() + 540}, &reports, path.data(), false, 1);
    auto *pMedia = static_cast<delmorra::MediaPlayer *>(player.get());
    bool bStarted = false;
    qint64 nPlayStartMs = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // bStarted keeps later ticks from starting it again; the played time counts from here, not
        // from creation.
        if (!bStarted && reports.openResult == 0) {
            player->SetRate(nTenths);
            player->Play();
            bStarted = true;
            nPlayStartMs = wall.elapsed();
        }
        if (reports.completed)
            app.quit();
    });
    poll.start(5);
    app.exec();
    const double dPlayed = (wall.elapsed() - nPlayStartMs) / 1000.0;
    const delmorra::MediaPlayer::Stats stats = pMedia->stats();
    // The mean divides by at least 1, so a run that showed no picture prints 0 instead of dividing
    // by zero.
    std::printf("speed %.1fx: first picture %.0f ms, shown %lld, dropped %lld, lateness mean %.1f ms max %.1f ms, "
                "%.1f s played, CPU %.2f s per played second\n",
        nTenths / 10.0, stats.firstPictureUs / 1000.0, static_cast<long long>(stats.shown),
        static_cast<long long>(stats.dropped),
        stats.lateUsSum / 1000.0 / std::max<std::int64_t>(1, stats.shown), stats.lateUsMax / 1000.0, dPlayed,
        (cpuSeconds() - dCpuStart) / dPlayed);
    // The player was given the window's id and a pointer to reports, so it is let go while both
    // still exist.
    player.reset();
    return 0;
}
