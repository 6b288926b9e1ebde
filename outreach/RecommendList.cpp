/*
 * Builds the list of recommended products from a cached or shipped XML feed. The first instance()
 * call loads the file and then starts a background refresh, whose result is seen only by a list
 * built after release(). The refresh thread checks its download with isAcceptableFeed, which
 * applies the same parser and limits as parseFeed, so a feed it stores is one that can be read
 * back. Items belong to the list and are deleted with it.
 */
#include "outreach/RecommendList.h"

#include "Framework/YkBoundedXml.h"
#include "Framework/YkRegularFile.h"
#include "Framework/YkResourceMgr.h"
#include "Framework/YkSettings.h"
#include "Utility/Log.h"
#include "outreach/OutreachHost.h"
#include "outreach/UpdataXmlThread.h"

#include <QBuffer>
#include <QDomDocument>
#include <QFile>
#include <QImageReader>

namespace {
const char *const kTag = "RecommendList";
// A feed holds a few products of a few elements each.
const int kMaxDepth = 8;
const int kMaxNodes = 6000;
// An icon is a small picture.
const int kMaxIconBase64 = 1024 * 1024;
const int kMaxIconSide = 1024;

QString firstChildText(const QDomElement &element, const QString &strName)
{
    // A missing child gives a null element, whose text is empty, so absent fields need no check by
    // the callers.
    return element.firstChildElement(strName).text();
}

QPixmap decodeIcon(const QString &strBase64)
{
    // The length is tested on the encoded text, before any memory is spent on decoding; 1 MiB of
    // Base64 holds at most 768 KiB of picture data.
    if (strBase64.isEmpty() || strBase64.size() > kMaxIconBase64)
        return QPixmap();
    // Only white space around the text is removed. Decoding stops at the first illegal character,
    // so a damaged icon is dropped as a whole instead of being half decoded.
    const QByteArray::FromBase64Result decoded
        = QByteArray::fromBase64Encoding(strBase64.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return QPixmap();
    QBuffer buffer;
    buffer.setData(*decoded);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The dimensions are asked for before read(), so a small file that declares a huge picture is
    // refused before its pixels are allocated. A format that cannot tell its size is refused too.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxIconSide || size.height() > kMaxIconSide)
        return QPixmap();
    return QPixmap::fromImage(reader.read());
}

RecommendItem *readProduct(const QDomElement &element, const QStringList &lstLanguages, bool b64Bit)
{
    auto *pItem = new RecommendItem;
    pItem->icon = decodeIcon(firstChildText(element, "ProductIcon"));
    pItem->productId = firstChildText(element, "ProductID");
    pItem->debianPackage = firstChildText(element, "DebianPackage").trimmed();
    pItem->debianCommand = firstChildText(element, "DebianCommand").trimmed();
    const QString strBitness = b64Bit ? "x64_" : "x86_";
    // Every pass appends to all five lists, even an empty text, because pickLocalized finds an
    // entry by the language's index. For "en" on a 64-bit machine the address is read from
    // "x64_downloadUrlen".
    for (const QString &strLanguage : lstLanguages) {
        pItem->names << firstChildText(element, "ProductName" + strLanguage);
        pItem->descriptions << firstChildText(element, "Description" + strLanguage);
        pItem->productUrls << firstChildText(element, "ProductUrl" + strLanguage);
        pItem->downloadUrls << firstChildText(element, strBitness + "downloadUrl" + strLanguage);
        pItem->downloadSha256s << firstChildText(element, strBitness + "downloadSha256" + strLanguage).trimmed();
    }
    return pItem;
}

bool parseDocument(const QByteArray &data, QDomDocument *pDoc)
{
    // Checked before parsing, so an oversized feed costs no document tree.
    if (data.size() > RecommendList::kMaxFeedBytes)
        return false;
    YkBoundedXml::Bounds bounds;
    bounds.nMaxDepth = kMaxDepth;
    bounds.nMaxNodes = kMaxNodes;
    QString strError;
    if (YkBoundedXml::parse(data, bounds, pDoc, &strError))
        return true;
    Log(kTag, 1, "recommendation feed refused: %s", qUtf8Printable(strError));
    return false;
}
} // namespace

RecommendList *RecommendList::s_pInstance = nullptr;

RecommendList *RecommendList::instance()
{
    if (!s_pInstance) {
        // The pointer is set and the cache read before the refresh starts, so this list shows the
        // feed as it was on disk.
        s_pInstance = new RecommendList;
        s_pInstance->loadCache();
        UpdataXmlThread::startRefresh();
    }
    return s_pInstance;
}

void RecommendList::release()
{
    // Pointers obtained from items() are invalid after this.
    delete s_pInstance;
    s_pInstance = nullptr;
}

RecommendList::~RecommendList()
{
    qDeleteAll(m_lstItems);
}

QString RecommendList::cacheFilePath()
{
    return YkSettings::instance()->outputTempDir() + "/recommend.xml";
}

QString RecommendList::defaultFilePath()
{
    return YkResourceMgr::instance()->productResourceRoot() + "/recommend.xml";
}

void RecommendList::loadCache()
{
    // The shipped copy is chosen only when no cache file exists; a file that cannot be read leaves
    // the list empty.
    const QString strPath = QFile::exists(cacheFilePath()) ? cacheFilePath() : defaultFilePath();
    QByteArray data;
    QString strError;
    if (!YkRegularFile::read(strPath, kMaxFeedBytes, &data, &strError)) {
        Log(kTag, 1, "recommendation feed %s not read: %s", qUtf8Printable(strPath), qUtf8Printable(strError));
        return;
    }
    m_lstItems = parseFeed(
        data, YkResourceMgr::instance()->installLanguages(), OutreachHost::instance()->is64BitSystem());
}

bool RecommendList::isAcceptableFeed(const QByteArray &data)
{
    // Runs on the refresh thread, so it only parses and counts: decoding icons would create
    // pixmaps, which belong to the GUI thread.
    QDomDocument doc("group");
    if (!parseDocument(data, &doc))
        return false;
    return doc.documentElement().elementsByTagName("Recommend").count() <= kMaxProducts;
}

QList<RecommendItem *> RecommendList::parseFeed(const QByteArray &data, const QStringList &lstLanguages, bool b64Bit)
{
    QList<RecommendItem *> lstItems;
    QDomDocument doc("group");
    if (!parseDocument(data, &doc))
        return lstItems;
    // Finds "Recommend" elements at any depth below the root, not just its direct children.
    const QDomNodeList lstProducts = doc.documentElement().elementsByTagName("Recommend");
    // The limit refuses the whole feed rather than cutting it: 50 products are read, 51 give an
    // empty list.
    if (lstProducts.count() > kMaxProducts) {
        Log(kTag, 1, "recommendation feed refused: %d products", lstProducts.count());
        return lstItems;
    }
    for (int i = 0; i < lstProducts.count(); ++i)
        lstItems << readProduct(lstProducts.at(i).toElement(), lstLanguages, b64Bit);
    return lstItems;
}
