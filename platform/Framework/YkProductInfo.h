#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QUrl>

// Product facts read from "product.json" in the resource folder. Texts may be
// given per language in the file ({"en": "...", "de": "..."}); an empty
// language asks for the default text.
class YkProductInfo : public QObject
{
    Q_OBJECT
public:
    static YkProductInfo *instance();

    QString productName(const QString &language = QString()) const;
    QString productNativeName(const QString &language = QString()) const;
    QString programName(const QString &language = QString()) const;
    QString productVersion(const QString &language = QString()) const;
    QString companyFullName(const QString &language = QString()) const;
    QString companyTitle(const QString &language = QString()) const;
    QString brand(const QString &language = QString()) const;
    QString GUID(const QString &language = QString()) const;
    QString defaultLanguage() const;
    QString defaultSkin() const;
    QString foundToYear() const;
    QString supportUrl(const QString &language = QString()) const;
    QString productUrl(const QString &language = QString()) const;
    QString productID() const;
    QString affiliateID() const;
    bool isFacebookEnabled() const;

    // A product parameter by key and language; empty when unset.
    QString extendParam(const QString &key, const QString &language = QString()) const;

    // Where a page the product file names is: a plain web or mail address as
    // it is, or a help page shipped with the program, given by its path under
    // the product file's folder ("help/privacy.html#part"). Invalid when the
    // value is empty, names a missing page, a file that is no page of the
    // help folder, or an address that asks for more than showing a page or
    // writing a mail (a mail with an attachment, for one), so that a link to
    // it is not offered.
    QUrl pageUrl(const QString &value) const;
    // The same for a product parameter by key and language.
    QUrl pageUrlOf(const QString &key, const QString &language = QString()) const;
    // An http(s) address with a host and no user name in it.
    static bool isPlainWebAddress(const QUrl &url);
    // A mailto address of one recipient, with at most a subject and a body.
    static bool isPlainMailAddress(const QUrl &url);

    // Loads another product file (tests, or a resource folder set late).
    bool load(const QString &filePath);
    QString filePath() const { return m_strFilePath; }

private:
    YkProductInfo();
    QString text(const QString &key, const QString &language, const QString &fallback = QString()) const;
    static QString pick(const QJsonValue &value, const QString &language);

    QJsonObject m_objProduct;
    QString m_strFilePath;
};
