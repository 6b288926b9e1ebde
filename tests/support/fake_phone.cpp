// The test phone as a program, for using the mirror by hand: serves one
// receiver on two loopback ports and prints the first (the picture port) on
// its first line. Usage: fake_phone [width height [fps]]. Ends on SIGTERM
// or SIGINT, or when its standard input closes; "rotate" and "close" on
// standard input turn the phone and end its links; "allow" and "deny" answer
// the sound permission, "protocol N" reports the agent's protocol version.
// FAKE_PHONE_PORT=P serves on P and P + 1, as an agent told its ports does.

#include "FakePhone.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <poll.h>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t s_bQuit = 0;

void onSignal(int)
{
    s_bQuit = 1;
}

} // namespace

int main(int argc, char **argv)
{
    const int nWidth = argc > 2 ? std::atoi(argv[1]) : 1080;
    const int nHeight = argc > 2 ? std::atoi(argv[2]) : 2340;
    const int nFps = argc > 3 ? std::atoi(argv[3]) : 30;
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);
    const int nPort = std::atoi(std::getenv("FAKE_PHONE_PORT") ? std::getenv("FAKE_PHONE_PORT") : "0");
    FakePhone phone(FakePhone::Normal, nWidth, nHeight, nFps, true, nPort);
    std::printf("%d\n", phone.port());
    std::fflush(stdout);
    char line[64];
    while (!s_bQuit) {
        pollfd fd{0, POLLIN, 0};
        if (::poll(&fd, 1, 200) <= 0)
            continue;
        const ssize_t n = ::read(0, line, sizeof(line) - 1);
        if (n <= 0)
            break;
        line[n] = 0;
        if (std::strncmp(line, "rotate", 6) == 0)
            phone.rotate();
        else if (std::strncmp(line, "close", 5) == 0)
            phone.close();
        else if (std::strncmp(line, "allow", 5) == 0)
            phone.sendEvent("audioPermission", "true");
        else if (std::strncmp(line, "deny", 4) == 0)
            phone.sendEvent("audioPermission", "false");
        else if (std::strncmp(line, "protocol ", 9) == 0)
            phone.sendEvent("protocol", std::to_string(std::atoi(line + 9)));
    }
    return 0;
}
