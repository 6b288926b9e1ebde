/*
 * Loads a feedback record into memory, checks its XML shape and picks out the address and the log
 * file name. read() keeps the raw bytes and parse() works on them, so what is sent later is
 * exactly what was checked. The getters are meaningful only after read() has returned true.
 * isAllowedUrl is a separate step for the caller, since read() accepts any text as "url".
 */
#include "FeedbackRecord.h"

#include <QFile>
#include <QHostAddress>
#include <QSet>
#include <QUrl>
#include <QXmlStreamReader>

bool FeedbackRecord::read(const QString &strPath, QString *pstrError)
{
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly)) {
        *pstrError = "cannot open the record: " + file.errorString();
        return false;
    }
    // One byte more than the limit is requested, so a file of exactly 1048576 bytes passes while a
    // larger one shows itself without being read whole.
    m_baBytes = file.read(kMaxRecordBytes + 1);
    if (m_baBytes.size() > kMaxRecordBytes) {
        *pstrError = QString("the record is larger than %1 bytes").arg(kMaxRecordBytes);
        return false;
    }
    return parse(pstrError);
}

bool FeedbackRecord::parse(QString *pstrError)
{
    QXmlStreamReader reader(m_baBytes);
    QSet<QString> setSeen;
    int nDepth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            *pstrError = "the record carries a document type or entities";
            return false;
        case QXmlStreamReader::StartElement: {
            ++nDepth;
            const QString strName = reader.name().toString();
            if (nDepth == 1 && strName != "feedback") {
                *pstrError = "the record's root is not \"feedback\"";
                return false;
            }
            if (nDepth > 2) {
                *pstrError = "the record nests elements";
                return false;
            }
            if (nDepth == 2) {
                // The set holds the names seen so far, so a 65th distinct name is refused as well
                // as a repeated one. Unknown names are accepted and count too.
                if (setSeen.contains(strName) || setSeen.size() >= kMaxElements) {
                    *pstrError = "the record repeats \"" + strName + "\" or has too many elements";
                    return false;
                }
                setSeen.insert(strName);
                const QString strText = reader.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
                // readElementText has already consumed the end tag, so the EndElement case never
                // sees it and the depth is lowered here. A child element inside the text makes the
                // reader fail, which ends the loop and is reported below.
                --nDepth;
                if (strName == "url")
                    m_strUrl = strText.trimmed();
                else if (strName == "log_file")
                    m_strLogFile = strText;
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            --nDepth;
            break;
        default:
            break;
        }
    }
    if (reader.hasError()) {
        *pstrError = "the record is not well-formed XML: " + reader.errorString();
        return false;
    }
    // Only a missing element is refused; an empty "url" passes and is left to the caller.
    if (!setSeen.contains("url")) {
        *pstrError = "the record has no \"url\"";
        return false;
    }
    return true;
}

bool FeedbackRecord::isAllowedUrl(const QString &strUrl, QString *pstrWhy)
{
    const QUrl url(strUrl, QUrl::StrictMode);
    const QString strScheme = url.scheme().toLower();
    if (!url.isValid() || (strScheme != "https" && strScheme != "http")) {
        *pstrWhy = "not a usable address: only https addresses are used (plain http only to this machine)";
        return false;
    }
    if (url.host().isEmpty()) {
        *pstrWhy = "not a usable address: no host";
        return false;
    }
    if (strScheme == "http" && !QHostAddress(url.host()).isLoopback()) {
        *pstrWhy = "only https addresses are used (plain http only to this machine)";
        return false;
    }
    return true;
}
