#pragma once

// The engine's own log, "Screencast0.log" in the log folder given to scInit.
// Safe to call from any thread; lines go to stderr before scInit and after
// scUninit.

#include <string>

namespace delmorra {

void openEngineLog(const std::string &folder);
void closeEngineLog();
void engineLog(const char *format, ...) __attribute__((format(printf, 1, 2)));

} // namespace delmorra
