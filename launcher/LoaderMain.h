#pragma once

#include <QString>

// The launcher: reports its start-up to the statistics library, creates the
// Qt application object, loads the main library from its own folder and
// calls its entry function with the command line.

// Entry result that asks for a restart, and the launcher's results.
constexpr int kRestartRequest = 741;
constexpr int kRestarted = 10000;
constexpr int kMainLibraryMissing = -1;

int loaderMain(int &argc, char **argv);

// True when the marker folder "gac_use_testid" exists in the temporary location.
bool isStatisticsTestMode();

// Always to Qt's debug output; also to "log.txt" in the folder named by
// $TESSARYN_MAINLOG when that folder exists (emptied at the first message of a run).
void writeDebugLog(const QString &message);
