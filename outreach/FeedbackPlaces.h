#pragma once

#include <QString>

// Where a feedback bundle finds the program's logs and the programs it
// starts. The shell fills it at start-up from its own folder functions;
// tests point it at folders and stand-in programs of their own.
struct FeedbackPlaces
{
    QString strLogFolder; // the logs folder; the records go to its "feedback" folder
    QString strMainLog; // the program's own log ("mg_log.log")
    QString strTaskLog; // the scheduled-recording log ("mytask.log")
    QString strFeedbackProgram; // the program that sends a record
    QString strArchiver = QStringLiteral("7z"); // Debian's 7-Zip, found on PATH
    int nArchiverLimitMs = 30000; // the archiver is killed after this long

    static FeedbackPlaces current();
    static void set(const FeedbackPlaces &places);
};
