// The splash program: shows the start-up picture with the texts it is given
// and ends by itself: when the program that started it goes away (its
// standard input closes) or after a while at the latest.
#include "SplashOptions.h"
#include "SplashWindow.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const int kLongestShowMs = 15000;

// Standard input is a pipe from the starting program: its end means that
// nobody waits for the splash any more.
void quitWhenStarterGoes(QApplication &app)
{
    struct stat info
    {
    };
    if (fstat(STDIN_FILENO, &info) != 0 || !S_ISFIFO(info.st_mode))
        return;
    auto *notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [notifier] {
        char buffer[256];
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            notifier->setEnabled(false);
            QCoreApplication::quit();
        }
    });
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const SplashOptions options = SplashOptions::fromArguments(app.arguments().mid(1));
    SplashWindow window(options);
    window.show();
    quitWhenStarterGoes(app);
    QTimer::singleShot(kLongestShowMs, &app, &QCoreApplication::quit);
    return app.exec();
}
