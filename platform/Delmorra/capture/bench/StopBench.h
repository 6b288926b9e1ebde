#pragma once

// Stop latency and the stalls around a recording, for tools/bench-stops.sh.
//   delmorra-bench stops OUT SECONDS video|sound pause|nopause
//     records through the engine's public functions in the program's
//     controller order (Start; then Pause when asked, GetInfo, Stop and the
//     wait for its end, Release, the read of the file's length; a sound
//     recording has no Stop: Release finishes it) and prints the time of
//     each call and the free space the stop took.
//   delmorra-bench longfile OUT MINUTES
//     writes a 1080p recording of that length the quick way (a few seconds
//     encoded once, their packets written again with later times) and times
//     its stop.
int measureStops(int argc, char **argv);
int measureLongFile(int argc, char **argv);
