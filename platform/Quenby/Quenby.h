#pragma once

// Usage-statistics library, loaded at run time by the launcher.
//
// It keeps the events it is given in a local file and never sends anything
// anywhere. The file is $QUENBY_EVENTS_FILE when that is set, otherwise
// "Tessaryn/statistics/events.log" under $XDG_DATA_HOME (or ~/.local/share).
// One line per event: time, process id, category, action, label and value,
// separated by tabs. The credential handed to QuenbyInitialize is never written out.

#ifdef __cplusplus
extern "C" {
#endif

__attribute__((visibility("default"))) void QuenbyInitialize(
    const char *credential, int reserved1, int reserved2);
__attribute__((visibility("default"))) void QuenbyCoreEvent(
    const char *category, const char *action, const char *label, int value);
__attribute__((visibility("default"))) void QuenbyClose();

#ifdef __cplusplus
}
#endif
