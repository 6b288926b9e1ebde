/*
 * Turns a feedback record into an XML file under the logs folder and starts a separate program on
 * that file. The path set by the write step is what the start step receives. Packing has to come
 * before the write, because an archive set on the record later would not reach the file. The error
 * report builds its own record and leaves the rest to a background submission.
 */
#include "outreach/FeedbackHandOff.h"

#include "Framework/YkProductInfo.h"
#include "Utility/Log.h"
#include "outreach/FeedbackInfo.h"
#include "outreach/FeedbackBundle.h"
#include "outreach/FeedbackPlaces.h"
#include "outreach/FeedbackSubmission.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {
const char *const kReportBrand = "Pembo";
const char *const kReportAddress = "errorreport@pembo.invalid";
} // namespace

QString nextFeedbackFilePath()
{
    const QString strLogs = FeedbackPlaces::current().strLogFolder;
    if (strLogs.isEmpty())
        return QString();
    const QString strFolder = strLogs + "/feedback";
    if (!QFileInfo(strFolder).isDir()) {
        if (!QDir().mkpath(strFolder))
            return QString();
        // Only a folder made here is narrowed to its owner; one that already exists keeps its
        // permissions.
        QFile::setPermissions(strFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QString strPath = strFolder + "/fb.cnf";
    // With "fb.cnf" and "fb_1.cnf" present, the loop tries n = 1, finds it taken, and ends with
    // "fb_2.cnf".
    for (qint64 n = 1; QFileInfo::exists(strPath); ++n)
        strPath = strFolder + QString("/fb_%1.cnf").arg(n);
    return strPath;
}

bool writeFeedbackRecord(const FeedbackInfo &record, QString *pstrPath, QString *pstrError)
{
    QByteArray baXml;
    record.toXml(baXml);
    const QString strPath = nextFeedbackFilePath();
    if (strPath.isEmpty()) {
        *pstrError = QCoreApplication::translate("FeedBackDialog", "The feedback folder could not be created.");
        return false;
    }
    QFile file(strPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *pstrError = file.errorString();
        return false;
    }
    // Narrowed while the file is still empty, before the user's text goes in.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // QFile buffers writes, so a full disk may show only at the flush.
    if (file.write(baXml) != baXml.size() || !file.flush()) {
        *pstrError = file.errorString();
        // The error text is taken first, since remove() can reset it; a partial record must not
        // stay behind.
        file.remove();
        return false;
    }
    *pstrPath = strPath;
    return true;
}

bool startFeedbackProgram(const QString &strRecordPath)
{
    const QString strProgram = FeedbackPlaces::current().strFeedbackProgram;
    if (QProcess::startDetached(strProgram, {strRecordPath}))
        return true;
    Log("FeedBack", 1, "feedback program %s not started", qUtf8Printable(strProgram));
    return false;
}

bool handOffFeedback(const FeedbackInfo &record, QString *pstrPath, QString *pstrError)
{
    // A failed write leaves the path untouched, which lets the dialog tell "not saved" from "saved
    // but not started".
    if (!writeFeedbackRecord(record, pstrPath, pstrError))
        return false;
    if (startFeedbackProgram(*pstrPath))
        return true;
    *pstrError = QCoreApplication::translate("FeedBackDialog", "The feedback program could not be started.");
    return false;
}

void packFeedbackLogs(FeedbackInfo &record, const QStringList &lstAttachments, bool bIncludeLogs)
{
    record.setArchive(FeedbackBundle(FeedbackPlaces::current(), lstAttachments, bIncludeLogs).pack());
}

void sendFeedbackErrorReport(const QString &strReason)
{
    const QString strBrand = YkProductInfo::instance()->brand();
    if (strBrand != QLatin1String(kReportBrand))
        return;
    FeedbackInfo record;
    record.fillProductFacts();
    record.email = kReportAddress;
    record.keys << "email";
    record.content = record.productVersion + "error:" + strReason;
    record.keys << "content";
    auto *pSubmission = new FeedbackSubmission(QCoreApplication::instance());
    QObject::connect(pSubmission, &FeedbackSubmission::sigDone, pSubmission, [pSubmission] {
        const QString strError = pSubmission->result().strError;
        if (!strError.isEmpty())
            Log("FeedBack", 1, "error report not handed off: %s", qUtf8Printable(strError));
        // Deferred, because this runs inside the object's own signal.
        pSubmission->deleteLater();
    });
    pSubmission->start(record, QStringList(), true, true);
}
