#include "outreach/FeedbackBundle.h"

#include "Utility/Log.h"
#include "outreach/FeedbackRules.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

const QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// A copy only the user may read: the logs hold window titles and paths.
// Like a plain copy it is not made when the source is missing or the copy's
// name is taken.
bool copyPrivately(const QString &strSource, const QString &strCopy)
{
    QFile source(strSource);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    QFile copy(strCopy);
    if (!copy.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    copy.setPermissions(kOwnerOnly);
    QByteArray baBlock;
    while (!(baBlock = source.read(1 << 20)).isEmpty()) {
        if (copy.write(baBlock) != baBlock.size()) {
            copy.remove();
            return false;
        }
    }
    return true;
}

// The archiver writes an archive of the logs: it must not be readable by
// other users either, from its first byte on.
class PrivateProcess : public QProcess
{
protected:
    void setupChildProcess() override { ::umask(077); }
};

} // namespace

FeedbackBundle::FeedbackBundle(const FeedbackPlaces &places, const QStringList &lstAttachments, bool bIncludeLogs)
    : m_places(places)
    , m_lstAttachments(lstAttachments)
    , m_bIncludeLogs(bIncludeLogs)
{
}

// The program's logs and their copies, in the order the archive lists them.
// The copies keep the logs' own names (the archive lists "mg_log.log"), in
// a folder of their own that only the user may enter.
// The built-in speaker is a PulseAudio sink with no install logs of its own,
// and the engine writes no crash dumps on this system (a crash leaves a
// core file), so neither is copied.
QVector<FeedbackBundle::CopyPair> FeedbackBundle::logCopies(const QString &strCopyFolder) const
{
    QVector<CopyPair> vecCopies;
    const auto add = [&vecCopies, &strCopyFolder](const QString &strLog) {
        vecCopies.append({strLog, strCopyFolder + "/" + QFileInfo(strLog).fileName()});
    };
    add(m_places.strMainLog);
    const QString strFolder = QFileInfo(m_places.strMainLog).path();
    for (const char *pszFamily : {"Screencast", "Editorcore"}) {
        for (int i = 0; i < 10; ++i)
            add(QString("%1/%2%3.log").arg(strFolder, pszFamily).arg(i));
    }
    add(m_places.strTaskLog);
    return vecCopies;
}

void FeedbackBundle::makeCopies()
{
    m_pCopyFolder = std::make_unique<QTemporaryDir>(QFileInfo(m_places.strMainLog).path() + "/feedback-logs-XXXXXX");
    if (!m_pCopyFolder->isValid()) {
        Log("FeedBack", 1, "no folder for the copies of the logs: the archive goes without them");
        m_pCopyFolder.reset();
        return;
    }
    for (const CopyPair &pair : logCopies(m_pCopyFolder->path())) {
        if (copyPrivately(pair.first, pair.second))
            m_lstMadeCopies << pair.second;
    }
}

void FeedbackBundle::removeCopies()
{
    m_lstMadeCopies.clear();
    m_pCopyFolder.reset();
}

void FeedbackBundle::removeOldArchive()
{
    if (!QFileInfo::exists(archivePath()))
        return;
    const bool bRemoved = QFile::remove(archivePath());
    Log("FeedBack", 1, "Remove Last 7z File: %d", bRemoved ? 1 : 0);
}

// The attachments that go: each a regular file (never a folder, which the
// archiver would pack whole, nor a pipe or device), each once (7-Zip
// refuses the same name twice), and together within the size the dialog
// allows, counted now, as they are packed (a file may have grown since it
// was chosen); one that no longer fits is left out.
QStringList FeedbackBundle::packedAttachments() const
{
    QStringList lstPacked;
    QSet<QString> setNamed;
    qint64 nTotal = 0;
    for (const QString &strAttachment : m_lstAttachments) {
        struct stat st = {};
        if (setNamed.contains(strAttachment) || ::stat(QFile::encodeName(strAttachment).constData(), &st) != 0
            || !S_ISREG(st.st_mode) || nTotal + st.st_size > FeedbackRules::kMaxAttachmentBytes) {
            Log("FeedBack", 1, "attachment left out: not a file, named twice or past the size allowed");
            continue;
        }
        setNamed.insert(strAttachment);
        nTotal += st.st_size;
        lstPacked << strAttachment;
    }
    return lstPacked;
}

// "a", the archive, the copies that were made (7-Zip ends with a warning,
// and the archive counts as failed, when a named file is missing), then the
// attachments. Every name is taken as it is: "-spd" keeps "*" and "?" in a
// name from matching other files, "--" keeps a name from reading as a
// switch or an "@" list file.
QStringList FeedbackBundle::archiverArguments() const
{
    QStringList lstArguments{"a", "-spd", "--", archivePath()};
    if (m_bIncludeLogs)
        lstArguments << m_lstMadeCopies;
    return lstArguments + packedAttachments();
}

// True when the archiver ran to its end and exited with 0. One that is
// still running at the time limit is killed, and waited for, so that no
// copy goes while it may still read it.
bool FeedbackBundle::runArchiver(const QStringList &lstArguments)
{
    for (const QString &strArgument : lstArguments)
        Log("FeedBack", 1, "lst Args:%s", strArgument.toUtf8().constData());
    PrivateProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(m_places.strArchiver, lstArguments);
    if (!process.waitForStarted(m_places.nArchiverLimitMs)) {
        Log("FeedBack", 1, "archiver %s not started: %s", qUtf8Printable(m_places.strArchiver),
            qUtf8Printable(process.errorString()));
        return false;
    }
    if (!process.waitForFinished(m_places.nArchiverLimitMs)) {
        Log("FeedBack", 1, "archiver still running after %d ms: killed", m_places.nArchiverLimitMs);
        process.kill();
        process.waitForFinished(-1);
        return false;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        Log("FeedBack", 1, "archiver failed (exit %d)", process.exitCode());
        return false;
    }
    return true;
}

QString FeedbackBundle::pack()
{
    // Copies stay out of an archive without logs: none is made then.
    if (m_bIncludeLogs)
        makeCopies();
    removeOldArchive();
    const bool bDone = runArchiver(archiverArguments());
    removeCopies();
    if (!bDone || !QFileInfo(archivePath()).isFile()) {
        Log("FeedBack", 1, "no archive: the record goes without logs and attachments");
        return QString();
    }
    Log("FeedBack", 1, "LogFileSeted : %s.7z", qUtf8Printable(m_places.strMainLog));
    return archivePath();
}
