#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// One feedback submission as the feedback program reads it: the product's
// facts, the reply address, the message and, when one was packed, the
// archive of logs and attachments. keys says which fields are written, in
// that order; "url" is always written last.
class FeedbackInfo
{
public:
    QString feedbackUrl;
    QString brand;
    qint32 productId = 0;
    QString productName;
    QString productVersion;
    QString os; // nothing fills it
    QString affiliateId;
    qint32 type = 0;
    qint32 level = 0;
    QString email;
    QString content;
    QString logFile;
    QStringList keys;

    // The product's facts and the first keys, as both producers start
    // ("brand_id" .. "os"), then "type" 3 and "level" 2.
    void fillProductFacts();
    // The record's file: UTF-8 XML, one element per line, one space of
    // indentation per level. Always succeeds.
    bool toXml(QByteArray &out) const;
    // Names the archive once one was packed (empty: nothing packed).
    void setArchive(const QString &strArchive);
};
