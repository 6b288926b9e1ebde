#pragma once

// What the recommendation tests share: feeds built from a few fields, an
// icon, the product file with its parameters, and the stand-in program of
// tests/support with the environment it reads.
#include "Framework/YkProductInfo.h"
#include "outreach/LocalHttpServer.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QString>
#include <QStringList>

struct FeedProduct
{
    QString strId;
    QString strName; // the "en" name; "de" gets "<name> DE"
    QString strUrl; // 64-bit "en" program
    QString strDescription;
    int nIconPixels = 96; // the feed icon's width and height
    QString strSha256; // the 64-bit "en" program's pin; "" none
    QString strPackage; // a Debian package; "" none
};

// A square PNG in base64, 96 px by default (shown at 48: the skins' pictures
// are drawn at twice the size).
inline QByteArray iconBase64(QColor color = QColor(232, 140, 48), int nPixels = 96)
{
    QImage image(nPixels, nPixels, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png.toBase64();
}

inline QByteArray productXml(const FeedProduct &product)
{
    return QString("<Recommend><ProductIcon>%1</ProductIcon><ProductID>%2</ProductID>"
                   "<ProductNameen>%3</ProductNameen><ProductNamede>%3 DE</ProductNamede>"
                   "<Descriptionen>%4</Descriptionen><Descriptionde></Descriptionde>"
                   "<ProductUrlen>https://example.invalid/%2</ProductUrlen>"
                   "<x64_downloadUrlen>%5</x64_downloadUrlen>"
                   "<x86_downloadUrlen>%5.x86</x86_downloadUrlen>%6%7</Recommend>")
        .arg(QString::fromLatin1(iconBase64(QColor(232, 140, 48), product.nIconPixels)), product.strId, product.strName.toHtmlEscaped(),
            product.strDescription.toHtmlEscaped(), product.strUrl.toHtmlEscaped(),
            product.strSha256.isEmpty() ? QString() : "<x64_downloadSha256en>" + product.strSha256 + "</x64_downloadSha256en>",
            product.strPackage.isEmpty() ? QString() : "<DebianPackage>" + product.strPackage.toHtmlEscaped() + "</DebianPackage>")
        .toUtf8();
}

inline QByteArray feedXml(const QList<FeedProduct> &lstProducts)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<group><list>";
    for (const FeedProduct &product : lstProducts)
        xml += productXml(product);
    return xml + "</list></group>\n";
}

inline bool writeBytes(const QString &strPath, const QByteArray &data)
{
    QFile file(strPath);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

inline QByteArray readBytes(const QString &strPath)
{
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Loads a product file whose parameters are these.
inline bool loadProductParams(const QString &strFolder, const QJsonObject &params)
{
    QJsonObject product{{"productName", "Tessaryn"}, {"productVersion", "1.0.0"}, {"brand", "Tessaryn"},
        {"productID", "1001"}, {"GUID", "{1}"}, {"extendParams", params}};
    const QString strPath = strFolder + "/product.json";
    return writeBytes(strPath, QJsonDocument(product).toJson()) && YkProductInfo::instance()->load(strPath);
}

inline QString supportPath(const QString &strName)
{
    return qEnvironmentVariable("RECORDER_SOURCE_DIR") + "/tests/support/" + strName;
}

inline QByteArray fakeInstaller()
{
    return readBytes(supportPath("fake-installer.sh"));
}

inline QString sha256Hex(const QByteArray &data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}

// The stand-in program logs its runs to <folder>/installer.log.
inline void prepareFakeInstall(const QString &strFolder)
{
    qputenv("FAKE_INSTALLER_LOG", QFile::encodeName(strFolder + "/installer.log"));
    QFile::remove(strFolder + "/installer.log");
}

inline QStringList lines(const QString &strPath)
{
    return QString::fromUtf8(readBytes(strPath)).split('\n', Qt::SkipEmptyParts);
}

// Starts the server with the stand-in installer at "/installer" (ranged)
// and a 404 at "/missing".
inline bool serveInstaller(LocalHttpServer &server, QByteArray *pInstaller)
{
    *pInstaller = fakeInstaller();
    server.setReply("/installer", LocalHttpServer::ranged(*pInstaller));
    server.setReply("/missing", LocalHttpServer::fixed(404, "not here"));
    return pInstaller->startsWith("#!/bin/sh") && server.start();
}
