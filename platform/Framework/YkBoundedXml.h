#pragma once

#include <QByteArray>
#include <QDomDocument>
#include <QString>

// Reads an XML document from outside with one reader that decides alone:
// the streaming reader walks the text once, and the document is built from
// what it reports. Anything it rejects (a malformed document, an undeclared
// prefix or entity, another XML version, an unknown encoding, a repeated
// attribute) and anything deeper or larger than the bounds refuses the whole
// document. Nothing recursive ever sees more than nMaxDepth levels.
class YkBoundedXml
{
public:
    struct Bounds
    {
        int nMaxDepth = 16;
        int nMaxNodes = 10000;
    };

    // The document in *pDoc; false with the reason in *pError when refused.
    static bool parse(const QByteArray &data, const Bounds &bounds, QDomDocument *pDoc, QString *pError = nullptr);
};
