/*
 * Serves product facts from one JSON object held in memory and turns page values into links fit to
 * be opened. The text getters go through text(), which lets pick() choose the value for a
 * language, then tries the default text and last a fallback. load() sets the object and the file
 * path together, and pageUrl() resolves help pages against the folder of that path. After a failed
 * load the object is empty, so those getters answer with their fallbacks.
 */
#include "Framework/YkProductInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>
#include <QUrlQuery>

#include "Framework/Framework.h"
#include "Framework/YkResourceMgr.h"
#include "Framework/YkRegularFile.h"

namespace {
// The product file is a few kilobytes; anything this large is not one.
const qint64 kMaxJsonBytes = 1024 * 1024;
} // namespace

YkProductInfo::YkProductInfo()
{
    load(YkResourceMgr::instance()->resourcesPath() + "/product.json");
}

YkProductInfo *YkProductInfo::instance()
{
    // Made on first use and never deleted, so the pointer stays good until the program ends.
    static YkProductInfo *info = new YkProductInfo;
    return info;
}

bool YkProductInfo::load(const QString &filePath)
{
    m_strFilePath = filePath;
    // The old facts go before the new file is read, so a failed load never leaves those of another
    // file behind.
    m_objProduct = QJsonObject();
    QByteArray data;
    QString strError;
    if (!YkRegularFile::read(filePath, kMaxJsonBytes, &data, &strError)) {
        Framework::log("product file %s cannot be read: %s", qUtf8Printable(filePath), qUtf8Printable(strError));
        return false;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
    if (!doc.isObject()) {
        Framework::log("product file %s is not valid: %s", qUtf8Printable(filePath),
            qUtf8Printable(error.errorString()));
        return false;
    }
    m_objProduct = doc.object();
    return true;
}

// A value is either one text for every language or an object of texts by
// language code; "" (or "default") in that object serves an empty language.
QString YkProductInfo::pick(const QJsonValue &value, const QString &language)
{
    if (value.isString())
        return value.toString();
    // 15 significant digits keep binary noise out of the text: 0.1 stays "0.1" and 7 becomes "7".
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', 15);
    if (value.isBool())
        return value.toBool() ? "1" : "0";
    if (!value.isObject())
        return QString();
    const QJsonObject byLanguage = value.toObject();
    if (language.isEmpty()) {
        // The "" key wins over "default". With neither, the value is undefined and the nested call
        // returns an empty text.
        if (byLanguage.contains(""))
            return pick(byLanguage.value(""), QString());
        return pick(byLanguage.value("default"), QString());
    }
    if (byLanguage.contains(language))
        return pick(byLanguage.value(language), QString());
    // The part before the first "_" or "-" is the base language: "de_AT" and "de-AT" both end up
    // at "de".
    const QString base = language.section('_', 0, 0).section('-', 0, 0);
    if (byLanguage.contains(base))
        return pick(byLanguage.value(base), QString());
    // No default is tried here: text() does that itself, while extendParam() relies on the empty
    // answer to show that the language has no value.
    return QString();
}

QString YkProductInfo::text(const QString &key, const QString &language, const QString &fallback) const
{
    QString value = pick(m_objProduct.value(key), language);
    // An empty text counts as missing. For {"en": "A", "default": "B"}, asking for "fr" finds
    // nothing at first and then gives "B"; without "default" it gives the fallback, not "A".
    if (value.isEmpty() && !language.isEmpty())
        value = pick(m_objProduct.value(key), QString());
    return value.isEmpty() ? fallback : value;
}

QString YkProductInfo::productName(const QString &language) const
{
    return text("productName", language, "Tessaryn");
}

QString YkProductInfo::productNativeName(const QString &language) const
{
    // The fallback is worked out for the same language, so a missing native name ends at the
    // product name and at last at "Tessaryn".
    return text("productNativeName", language, productName(language));
}

QString YkProductInfo::programName(const QString &language) const
{
    return text("programName", language, productName(language));
}

QString YkProductInfo::productVersion(const QString &language) const
{
    return text("productVersion", language, "1.0.0");
}

QString YkProductInfo::companyFullName(const QString &language) const
{
    return text("companyFullName", language);
}

QString YkProductInfo::companyTitle(const QString &language) const
{
    return text("companyTitle", language);
}

QString YkProductInfo::brand(const QString &language) const
{
    return text("brand", language);
}

QString YkProductInfo::GUID(const QString &language) const
{
    return text("GUID", language);
}

QString YkProductInfo::defaultLanguage() const
{
    return text("defaultLanguage", QString(), "en");
}

QString YkProductInfo::defaultSkin() const
{
    return text("defaultSkin", QString());
}

QString YkProductInfo::foundToYear() const
{
    return text("foundToYear", QString());
}

QUrl YkProductInfo::pageUrl(const QString &value) const
{
    const QString strValue = value.trimmed();
    if (strValue.isEmpty())
        return QUrl();
    const QUrl url(strValue);
    const QString strScheme = url.scheme().toLower();
    if (strScheme == "http" || strScheme == "https")
        return isPlainWebAddress(url) ? url : QUrl();
    if (strScheme == "mailto")
        return isPlainMailAddress(url) ? url : QUrl();
    // Any other scheme makes the address absolute and ends here. So does a bare "#part", whose
    // path is empty.
    if (!url.isRelative() || url.path().isEmpty())
        return QUrl();
    // Only the help pages: never another file shipped beside them (the
    // product file itself, skins, sounds).
    const QDir helpFolder(QFileInfo(m_strFilePath).absoluteDir().filePath("help"));
    // Canonical paths have links and ".." resolved, so "help/../product.json" is judged by where
    // it really leads. They are empty when the target does not exist, which is how a missing page
    // is refused below.
    const QString strRoot = helpFolder.canonicalPath();
    const QString strPage
        = QFileInfo(QFileInfo(m_strFilePath).absoluteDir().filePath(url.path())).canonicalFilePath();
    const QString strSuffix = QFileInfo(strPage).suffix().toLower();
    // The added "/" keeps a sibling folder such as "help2" from passing as the help folder.
    if (strRoot.isEmpty() || strPage.isEmpty() || !strPage.startsWith(strRoot + "/") || !QFileInfo(strPage).isFile()
        || (strSuffix != "html" && strSuffix != "htm"))
        return QUrl();
    QUrl page = QUrl::fromLocalFile(strPage);
    // The file URL is built from the path alone, so the fragment has to be put back for the page
    // to open at the right part.
    page.setFragment(url.fragment());
    return page;
}

bool YkProductInfo::isPlainWebAddress(const QUrl &url)
{
    const QString strScheme = url.scheme().toLower();
    // A user part stands in front of the host and can be mistaken for it, so an address that has
    // one is refused.
    return url.isValid() && (strScheme == "http" || strScheme == "https") && !url.host().isEmpty()
        && url.userInfo().isEmpty();
}

// One address, with at most a subject and a text: a mail program must not be
// asked to attach a file, copy others in or take any other instruction.
bool YkProductInfo::isPlainMailAddress(const QUrl &url)
{
    if (!url.isValid() || url.scheme().toLower() != "mailto" || url.hasFragment())
        return false;
    static const QRegularExpression address("^[^@\\s,;:<>\"/?&=%]+@[A-Za-z0-9.-]+$");
    // The path is decoded before the match, so an encoded comma (%2C) counts as a comma and cannot
    // bring in a second recipient.
    if (!address.match(url.path(QUrl::FullyDecoded)).hasMatch())
        return false;
    // One unlisted key refuses the whole address: "subject" with "cc" fails, while "Subject" alone
    // passes because case is ignored.
    for (const auto &item : QUrlQuery(url).queryItems()) {
        const QString strKey = item.first.toLower();
        if (strKey != "subject" && strKey != "body")
            return false;
    }
    return true;
}

QUrl YkProductInfo::pageUrlOf(const QString &key, const QString &language) const
{
    // A key at the top level wins over the same key under "extendParams", which is asked only when
    // the first is empty in both the language and the default.
    QString strValue = text(key, language);
    if (strValue.isEmpty())
        strValue = extendParam(key, language);
    return pageUrl(strValue);
}

QString YkProductInfo::supportUrl(const QString &language) const
{
    return text("supportUrl", language);
}

QString YkProductInfo::productUrl(const QString &language) const
{
    return text("productUrl", language);
}

QString YkProductInfo::productID() const
{
    return text("productID", QString());
}

QString YkProductInfo::affiliateID() const
{
    return text("affiliateID", QString());
}

bool YkProductInfo::isFacebookEnabled() const
{
    const QJsonValue value = m_objProduct.value("facebookEnabled");
    // Accepts true or the text "1". A missing key or a number gives an empty text here, and so
    // false.
    return value.isBool() ? value.toBool() : value.toString() == "1";
}

QString YkProductInfo::extendParam(const QString &key, const QString &language) const
{
    const QJsonValue value = m_objProduct.value("extendParams").toObject().value(key);
    if (value.isObject())
        return pick(value, language); // per language: no fallback to another language
    // A plain value holds for every language, so the one asked for plays no part.
    return pick(value, QString());
}
