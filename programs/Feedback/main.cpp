// The feedback program: started by the main program, detached, with the
// path of one feedback record. It sends the record and its archive to the
// record's "url" once and ends. An empty "url" (the product as shipped)
// sends nothing: the record stays where it is.
#include "FeedbackRecord.h"
#include "FeedbackSender.h"

#include "Utility/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cstdio>

namespace {

const qint64 kMaxArchiveBytes = qint64(512) << 20;

// The archive a record names is only ever the one beside the main log, one
// folder above the record; anything else is not sent.
bool openArchive(const QString &strRecordPath, const QString &strArchive, QFile *pFile)
{
    const QFileInfo archive(strArchive);
    const QString strLogs = QFileInfo(QFileInfo(strRecordPath).absolutePath() + "/..").canonicalFilePath();
    if (!strArchive.endsWith(".7z") || archive.isSymLink() || !archive.isFile()
        || archive.canonicalPath() != strLogs || archive.size() > kMaxArchiveBytes) {
        Log("Feedback", 1, "archive %s not sent: not the logs folder's archive", qUtf8Printable(strArchive));
        return false;
    }
    pFile->setFileName(strArchive);
    if (!pFile->open(QIODevice::ReadOnly)) {
        Log("Feedback", 1, "archive %s not sent: %s", qUtf8Printable(strArchive), qUtf8Printable(pFile->errorString()));
        return false;
    }
    return true;
}

int run(const QString &strRecordPath)
{
    FeedbackRecord record;
    QString strError;
    if (!record.read(strRecordPath, &strError)) {
        Log("Feedback", 1, "%s: nothing sent, %s", qUtf8Printable(strRecordPath), qUtf8Printable(strError));
        return 1;
    }
    if (record.url().isEmpty()) {
        Log("Feedback", 1, "%s: no feedback address set, nothing sent; the record stays",
            qUtf8Printable(strRecordPath));
        return 0;
    }
    if (!FeedbackRecord::isAllowedUrl(record.url(), &strError)) {
        Log("Feedback", 1, "%s: nothing sent to %s: %s", qUtf8Printable(strRecordPath),
            qUtf8Printable(record.url()), qUtf8Printable(strError));
        return 1;
    }
    QFile archive;
    const bool bArchive = !record.logFile().isEmpty() && openArchive(strRecordPath, record.logFile(), &archive);
    FeedbackSender sender;
    if (!sender.send(record.url(), record.bytes(), QFileInfo(strRecordPath).fileName(), bArchive ? &archive : nullptr,
            &strError)) {
        Log("Feedback", 1, "%s: not sent to %s: %s", qUtf8Printable(strRecordPath), qUtf8Printable(record.url()),
            qUtf8Printable(strError));
        return 1;
    }
    Log("Feedback", 1, "%s: sent to %s%s", qUtf8Printable(strRecordPath), qUtf8Printable(record.url()),
        bArchive ? " with its archive" : "");
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: Feedback <feedback record>\n");
        return 2;
    }
    const QString strRecordPath = QFile::decodeName(argv[1]);
    // The program's lines go beside the records.
    const QString strLog = QFileInfo(strRecordPath).absolutePath() + "/Feedback.log";
    SetLogfile(QFile::encodeName(strLog).constData());
    SetLogLevel(1);
    return run(strRecordPath);
}
