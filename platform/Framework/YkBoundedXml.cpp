/*
 * Builds a QDomDocument from XML text while counting depth and nodes. parse() pulls tokens from a
 * QXmlStreamReader and keeps the open element in current, so the tree grows without recursion. The
 * first reason to refuse ends the loop, and the caller's document is written only when there is
 * none.
 */
#include "Framework/YkBoundedXml.h"

#include <QXmlStreamReader>

namespace {

void setError(QString *pError, const QString &strText)
{
    if (pError)
        *pError = strText;
}

QString where(const QXmlStreamReader &reader)
{
    return QStringLiteral(" at line %1 column %2").arg(reader.lineNumber()).arg(reader.columnNumber());
}

} // namespace

bool YkBoundedXml::parse(const QByteArray &data, const Bounds &bounds, QDomDocument *pDoc, QString *pError)
{
    QDomDocument doc;
    QDomNode current; // null until the document element; the document is made by its first node
    QXmlStreamReader reader(data);
    int nDepth = 0;
    int nNodes = 0;
    QString strRefusal;
    while (strRefusal.isEmpty() && !reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            // Checked before the element is made: with a limit of 16, the seventeenth nested start
            // tag is refused.
            if (++nDepth > bounds.nMaxDepth) {
                strRefusal = QStringLiteral("nested deeper than %1 levels").arg(bounds.nMaxDepth);
                break;
            }
            QDomElement element = doc.createElement(reader.qualifiedName().toString());
            for (const QXmlStreamAttribute &attribute : reader.attributes())
                element.setAttribute(attribute.qualifiedName().toString(), attribute.value().toString());
            // Attributes count too, so an element with three of them adds 4.
            nNodes += 1 + reader.attributes().size();
            // The first element goes under the document itself. appendChild returns the new node,
            // which stays current until its end tag steps back to the parent.
            current = (current.isNull() ? QDomNode(doc) : current).appendChild(element);
            break;
        }
        case QXmlStreamReader::EndElement:
            --nDepth;
            current = current.parentNode();
            break;
        case QXmlStreamReader::Characters:
            // Counted before the tests below, so dropped whitespace also uses up the node limit.
            ++nNodes;
            if (current.isNull() || current.isDocument())
                break; // layout outside the document element
            if (reader.isCDATA())
                current.appendChild(doc.createCDATASection(reader.text().toString()));
            else if (!reader.isWhitespace()) // layout between elements, as the document reader drops it
                current.appendChild(doc.createTextNode(reader.text().toString()));
            break;
        default:
            // The declaration, the document type, comments and processing
            // instructions carry nothing a reader here looks at.
            break;
        }
        if (strRefusal.isEmpty() && nNodes > bounds.nMaxNodes)
            strRefusal = QStringLiteral("more than %1 nodes").arg(bounds.nMaxNodes);
    }
    // atEnd() is also true after a parse error, so leaving the loop does not yet mean the text was
    // well formed.
    if (strRefusal.isEmpty() && reader.hasError())
        strRefusal = reader.errorString() + where(reader);
    if (strRefusal.isEmpty() && doc.documentElement().isNull())
        strRefusal = QStringLiteral("no document element");
    if (!strRefusal.isEmpty()) {
        setError(pError, strRefusal);
        return false;
    }
    *pDoc = doc;
    return true;
}
