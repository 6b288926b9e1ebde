/*
 * Looks a product up in a JSON register and hands out its path and version. Both outputs are
 * cleared first and filled only after the checks have passed, so a failed lookup never leaves half
 * an answer.
 */
#include "Framework/YkInstallInfo.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include "Framework/YkResourceMgr.h"
#include "Framework/YkRegularFile.h"

namespace {
// A list of a few installed products.
const qint64 kMaxRegisterBytes = 1024 * 1024;
} // namespace

QString YkInstallInfo::registerFilePath()
{
    return YkResourceMgr::instance()->productDataDir() + "/installed.json";
}

bool YkInstallInfo::latestPathAndVersin(const QString &productId, QString &path, QString &version)
{
    path.clear();
    version.clear();
    QByteArray data;
    if (productId.isEmpty() || !YkRegularFile::read(registerFilePath(), kMaxRegisterBytes, &data))
        return false;
    // Broken JSON, an unknown id or an entry of the wrong type each become an empty object here,
    // and so an empty path below.
    const QJsonObject entry = QJsonDocument::fromJson(data).object().value(productId).toObject();
    const QString installed = entry.value("path").toString();
    if (installed.isEmpty() || !QFileInfo::exists(installed))
        return false;
    path = installed;
    version = entry.value("version").toString();
    return true;
}
