#include "Framework/YkInstallInfo.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include "Framework/YkResourceMgr.h"

QString YkInstallInfo::registerFilePath()
{
    return YkResourceMgr::instance()->productDataDir() + "/installed.json";
}

bool YkInstallInfo::latestPathAndVersin(const QString &productId, QString &path, QString &version)
{
    path.clear();
    version.clear();
    QFile file(registerFilePath());
    if (productId.isEmpty() || !file.open(QIODevice::ReadOnly))
        return false;
    const QJsonObject entry = QJsonDocument::fromJson(file.readAll()).object().value(productId).toObject();
    const QString installed = entry.value("path").toString();
    if (installed.isEmpty() || !QFileInfo::exists(installed))
        return false;
    path = installed;
    version = entry.value("version").toString();
    return true;
}
