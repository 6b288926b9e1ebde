#pragma once

#include <QString>

// The launcher's bridge to the usage-statistics library Quenby, which it
// loads at run time from its own folder. A missing library or entry makes the
// call do nothing; the next call of that function tries again.

using QuenbyInitializeFn = void (*)(const char *, int, int);
using QuenbyCoreEventFn = void (*)(const char *, const char *, const char *, int);
using QuenbyCloseFn = void (*)();

// The library beside the launcher's own executable, or the bare file name
// (so the system's library search applies) when that cannot be read.
QString getStatisticsDllPath();
void *resolveStatisticsEntry(const char *entryName);

void statisticsInitialize(const QByteArray &credential);
void statisticsCoreEvent(const char *category, const char *action, const char *label, int value);
void statisticsClose();

// The credential identifies this installation to the statistics service. It
// is a secret: it comes from the settings store, is never built into the
// program and never written to any log.
QByteArray statisticsCredential(bool testMode);
