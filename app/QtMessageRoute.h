#pragma once

// Sends Qt's own messages (the X connection's warnings, a style sheet's
// complaints) to the program's log instead of the terminal the desktop
// started it from. A race Qt reports as an X error (a window gone before
// Qt asked where it was) is harmless there, and the log is where a report
// collects what the program said. Fatal messages still end the program.
void routeQtMessagesToLog();
