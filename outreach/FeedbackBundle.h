#pragma once

#include "outreach/FeedbackPlaces.h"

#include <QPair>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>

#include <memory>

// The 7-Zip archive that goes with a feedback record: copies of the
// program's logs (when asked for) and the user's attachments. The logs are
// copied first, under their own names into a private folder beside them, so
// the archiver reads files nobody writes to any more; the copies are removed
// once the archiver has ended. Runs on any thread; one
// bundle at a time, since the copies and the archive have fixed names.
class FeedbackBundle
{
public:
    FeedbackBundle(const FeedbackPlaces &places, const QStringList &lstAttachments, bool bIncludeLogs);

    // The archive's path when the archiver exited with 0 and left it;
    // empty otherwise (missing, failing, killed after the time limit).
    QString pack();

    QString archivePath() const { return m_places.strMainLog + ".7z"; }

private:
    using CopyPair = QPair<QString, QString>; // source, copy
    QVector<CopyPair> logCopies(const QString &strCopyFolder) const;
    void makeCopies();
    void removeCopies();
    void removeOldArchive();
    QStringList packedAttachments() const;
    QStringList archiverArguments() const;
    bool runArchiver(const QStringList &lstArguments);

    FeedbackPlaces m_places;
    QStringList m_lstAttachments;
    bool m_bIncludeLogs;
    QStringList m_lstMadeCopies;
    std::unique_ptr<QTemporaryDir> m_pCopyFolder;
};
