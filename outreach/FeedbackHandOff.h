#pragma once

#include <QString>

class FeedbackInfo;

// The hand-off of a feedback record to the feedback program: the program
// itself sends nothing. The record goes into the feedback folder of the logs
// folder, readable by the user only, and the feedback program is started on
// it.

// The next free record file: "fb.cnf", else the first free "fb_<n>.cnf".
// Empty when the feedback folder cannot be made.
QString nextFeedbackFilePath();

// Writes the record to the next free record file and gives its path; false,
// with the reason in strError, when it could not be written.
bool writeFeedbackRecord(const FeedbackInfo &record, QString *pstrPath, QString *pstrError);

// Starts the feedback program, detached, with the record's path as its only
// argument; false when it could not be started.
bool startFeedbackProgram(const QString &strRecordPath);

// Both steps; false, with the reason in strError, when either failed (the
// record's path is kept when it was written).
bool handOffFeedback(const FeedbackInfo &record, QString *pstrPath, QString *pstrError);

// Packs the record's archive (FeedbackBundle) and names it in the record
// when the archiver made it. Blocks up to the archiver's time limit: it
// runs on the submission's worker thread.
void packFeedbackLogs(FeedbackInfo &record, const QStringList &lstAttachments, bool bIncludeLogs);

// The automatic report of a recording failure (reason: a short label). Only
// the brand "Pembo" sends one; for every other brand nothing is created,
// written or logged. Returns at once: the logs are packed and the record is
// handed off in the background.
void sendFeedbackErrorReport(const QString &strReason);
