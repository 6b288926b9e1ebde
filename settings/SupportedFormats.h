#pragma once

#include <QStringList>

// Which file extensions each editing tool accepts. The lists are fixed tables
// of the program, filled once by initSupportedFormatLists; until then every
// predicate answers false. Suffixes are compared exactly (lower case, no dot:
// folding case and dropping the dot is the caller's work).

extern QStringList trimmerFormats;
extern QStringList compressorFormats;
extern QStringList converterFormats;
extern QStringList mergerFormats;
extern QStringList soundBoosterFormats;
extern bool formatListsFilled;

void initSupportedFormatLists();

bool formatListContains(const QStringList &list, QString suffix);

bool isSupportedByTrimmer(QString suffix);
bool isSupportedByCompressor(QString suffix);
// Also asked for the Sound Extractor, which has no list of its own.
bool isSupportedByConverter(QString suffix);
bool isSupportedByMerger(QString suffix);
bool isSupportedBySoundBooster(QString suffix);
