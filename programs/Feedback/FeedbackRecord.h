#pragma once

#include <QByteArray>
#include <QString>

// A feedback record as the feedback program takes it: the file the main
// program wrote into its feedback folder. It is read whole, within a bound,
// and checked before anything is sent: one root "feedback" whose children
// are text elements, each name once, no document type, no deeper nesting.
class FeedbackRecord
{
public:
    static constexpr qint64 kMaxRecordBytes = 1 << 20;
    static constexpr int kMaxElements = 64;

    // False, with the reason in strError, when the file cannot be read or
    // is not a record.
    bool read(const QString &strPath, QString *pstrError);

    const QByteArray &bytes() const { return m_baBytes; }
    QString url() const { return m_strUrl; }
    QString logFile() const { return m_strLogFile; }

    // Where a record may go: any https address, and plain http only to this
    // machine's loopback address (for tests). False, with the reason, for
    // anything else.
    static bool isAllowedUrl(const QString &strUrl, QString *pstrWhy);

private:
    bool parse(QString *pstrError);

    QByteArray m_baBytes;
    QString m_strUrl;
    QString m_strLogFile;
};
