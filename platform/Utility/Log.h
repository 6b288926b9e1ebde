#pragma once

// The program's logging facility: one line per call with the time, the tag
// and the level, safe to call from any thread.
//
// Level 1 is the normal level; level 2 marks lines that matter more (a
// recording's error code, a store that cannot be written, network trouble),
// so raising the level keeps those and drops the ordinary ones.

#define UTILITY_PRINTF_FORMAT(fmtIndex, argIndex) __attribute__((format(printf, fmtIndex, argIndex)))

void Log(const char *tag, int level, const char *format, ...) UTILITY_PRINTF_FORMAT(3, 4);

// Lines with a level below this one are dropped.
void SetLogLevel(int level);

// Holds the lines logged from now on until SetLogfile chooses where they go
// (a program that starts before it knows its log file's path keeps its first
// lines off the terminal); they are written there first. When the process
// ends still holding them, those of level 2 and above go to stderr.
void HoldLogLines();

// Appends to this file from now on (path in the local 8-bit encoding);
// an empty path or a file that cannot be opened sends lines to stderr.
void SetLogfile(const char *path);
