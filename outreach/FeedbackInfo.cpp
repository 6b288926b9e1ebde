/*
 * Turns one feedback record into the XML file that the feedback program reads. fillProductFacts
 * loads the product's values and starts the keys list, setArchive may add the archive to it, and
 * toXml walks that list, looking each key up through fieldText. A value is therefore written only
 * when its key is in the list, and the order of the list is the order of the elements.
 */
#include "outreach/FeedbackInfo.h"

#include "Framework/YkProductInfo.h"

#include <QDomDocument>

namespace {

// Characters XML 1.0 cannot carry, even escaped (control characters, lone
// surrogates, U+FFFE and U+FFFF): a message pasted from a terminal may hold
// them, and one of them would make the whole record unreadable.
QString xmlSafe(const QString &strText)
{
    // Works on UTF-16 units: a complete surrogate pair is copied as one character, while a lone
    // half falls through to the range test and is dropped. An escape sequence such as ESC "[0m"
    // keeps its "[0m" and loses only the ESC.
    QString strSafe;
    strSafe.reserve(strText.size());
    for (int i = 0; i < strText.size(); ++i) {
        const QChar c = strText.at(i);
        if (c.isHighSurrogate() && i + 1 < strText.size() && strText.at(i + 1).isLowSurrogate()) {
            strSafe += c;
            strSafe += strText.at(++i);
            continue;
        }
        const ushort u = c.unicode();
        const bool bAllowed = u == 0x9 || u == 0xA || u == 0xD || (u >= 0x20 && !c.isSurrogate() && u < 0xFFFE);
        if (bAllowed)
            strSafe += c;
    }
    return strSafe;
}

// The written text of a key; false for a key the record does not know.
bool fieldText(const FeedbackInfo &info, const QString &strKey, QString *pText)
{
    // Each row sets exactly one of the two pointers, and the conversion below relies on that: a
    // null pText means pNumber is read. A new field needs a row here as well as its key in the
    // list.
    const struct
    {
        const char *pszKey;
        const QString *pText;
        const qint32 *pNumber;
    } fields[] = {
        {"brand_id", &info.brand, nullptr},
        {"product_id", nullptr, &info.productId},
        {"product_name", &info.productName, nullptr},
        {"product_version", &info.productVersion, nullptr},
        {"os", &info.os, nullptr},
        {"affiliate_id", &info.affiliateId, nullptr},
        {"type", nullptr, &info.type},
        {"level", nullptr, &info.level},
        {"email", &info.email, nullptr},
        {"content", &info.content, nullptr},
        {"log_file", &info.logFile, nullptr},
    };
    for (const auto &field : fields) {
        if (strKey != QLatin1String(field.pszKey))
            continue;
        *pText = field.pText ? xmlSafe(*field.pText) : QString::number(*field.pNumber);
        return true;
    }
    // The output text is left untouched here, and toXml skips the key without writing an element.
    return false;
}

void appendElement(QDomDocument &doc, QDomElement &root, const QString &strName, const QString &strText)
{
    QDomElement element = doc.createElement(strName);
    element.appendChild(doc.createTextNode(strText));
    root.appendChild(element);
}

} // namespace

void FeedbackInfo::fillProductFacts()
{
    const YkProductInfo *pProduct = YkProductInfo::instance();
    // Must run before any caller adds keys of its own, because the list is assigned below, not
    // extended.
    feedbackUrl = pProduct->extendParam("feedbackUrl", QString());
    brand = pProduct->brand();
    // An id that is not a number becomes 0.
    productId = pProduct->productID().toInt();
    productName = pProduct->productName(QString());
    productVersion = pProduct->productVersion(QString());
    affiliateId = pProduct->affiliateID();
    keys = QStringList{"brand_id", "product_id", "product_version", "product_name", "affiliate_id", "os"};
    type = 3;
    keys << "type";
    level = 2;
    keys << "level";
}

bool FeedbackInfo::toXml(QByteArray &out) const
{
    QDomDocument doc;
    doc.appendChild(doc.createProcessingInstruction("xml", "version=\"1.0\" encoding=\"UTF-8\""));
    QDomElement root = doc.createElement("feedback");
    doc.appendChild(root);
    for (const QString &strKey : keys) {
        QString strText;
        if (fieldText(*this, strKey, &strText))
            appendElement(doc, root, strKey, strText);
    }
    // Written outside the key loop, so the address is present even when the key list is empty.
    appendElement(doc, root, "url", xmlSafe(feedbackUrl));
    out = doc.toByteArray(1);
    return true;
}

void FeedbackInfo::setArchive(const QString &strArchive)
{
    if (strArchive.isEmpty())
        return;
    // Field and key are set together, since toXml would ignore a path whose key is not listed.
    // Each call with a path appends the key, so one call per record keeps a single "log_file"
    // element.
    logFile = strArchive;
    keys << "log_file";
}
