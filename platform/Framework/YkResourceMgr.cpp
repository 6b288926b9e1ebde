#include "Framework/YkResourceMgr.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>
#include <QStandardPaths>
#include <QTranslator>
#include <cmath>

#include "Framework/Framework.h"

namespace {

const char *const kProductFolder = "Tessaryn";

QJsonObject readJson(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QJsonObject();
    return QJsonDocument::fromJson(file.readAll()).object();
}

QString ensureDir(const QString &path)
{
    QDir().mkpath(path);
    return path;
}

} // namespace

YkResourceMgr::YkResourceMgr() = default;

YkResourceMgr *YkResourceMgr::instance()
{
    static YkResourceMgr *mgr = new YkResourceMgr;
    return mgr;
}

double YkResourceMgr::zoomForDpi(double logicalDpi)
{
    if (logicalDpi <= 0)
        return 1.0;
    // Two decimals are plenty and keep sizes derived from the zoom stable.
    const double zoom = std::round(logicalDpi / 96.0 * 100.0) / 100.0;
    return qMax(zoom, 0.5);
}

double YkResourceMgr::getZoomDPI()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return 1.0;
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? zoomForDpi(screen->logicalDotsPerInch()) : 1.0;
}

double YkResourceMgr::getBaseZoomDPI()
{
    return 1.0;
}

QString YkResourceMgr::resourcesPath() const
{
    const QString overridden = qEnvironmentVariable("RECORDER_RESOURCE_DIR");
    if (!overridden.isEmpty())
        return QDir::cleanPath(overridden);
    const QString besideProgram = QCoreApplication::applicationDirPath() + "/Resource";
    if (QFileInfo(besideProgram).isDir())
        return besideProgram;
    // Test programs live in their own folder of the build tree.
    const QString binDir = qEnvironmentVariable("RECORDER_BIN_DIR");
    if (!binDir.isEmpty() && QFileInfo(binDir + "/Resource").isDir())
        return QDir::cleanPath(binDir + "/Resource");
    return besideProgram;
}

QString YkResourceMgr::productResourceRoot() const
{
    return resourcesPath();
}

QString YkResourceMgr::productTempDir() const
{
    return ensureDir(QDir::tempPath() + "/" + kProductFolder);
}

QString YkResourceMgr::productDataDir() const
{
    return ensureDir(
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/" + kProductFolder);
}

QString YkResourceMgr::logsDir() const
{
    return ensureDir(productDataDir() + "/logs");
}

QString YkResourceMgr::applicationIconPath() const
{
    return resourcesPath() + "/images/app_icon.png";
}

QString YkResourceMgr::applicationLargeIconPath() const
{
    return resourcesPath() + "/images/app_icon_large.png";
}

QStringList YkResourceMgr::installLanguages() const
{
    QStringList languages{"en"};
    const QDir dir(resourcesPath() + "/languages");
    for (const QFileInfo &info : dir.entryInfoList({"*.qm"}, QDir::Files, QDir::Name)) {
        if (!languages.contains(info.completeBaseName()))
            languages.append(info.completeBaseName());
    }
    return languages;
}

bool YkResourceMgr::setCurrentLanguage(const QString &language)
{
    if (language.isEmpty() || !installLanguages().contains(language)) {
        Framework::log("language %s is not installed", qUtf8Printable(language));
        return false;
    }
    QTranslator *translator = nullptr;
    const QString file = resourcesPath() + "/languages/" + language + ".qm";
    if (QFileInfo::exists(file)) {
        translator = new QTranslator(this);
        if (!translator->load(file)) {
            // A broken file must not leave the program half in the old language.
            Framework::log("language file %s does not load", qUtf8Printable(file));
            delete translator;
            return false;
        }
    }
    if (m_pTranslator) {
        QCoreApplication::removeTranslator(m_pTranslator);
        delete m_pTranslator;
        m_pTranslator = nullptr;
    }
    if (translator) {
        QCoreApplication::installTranslator(translator);
        m_pTranslator = translator;
    }
    const bool changed = m_strLanguage != language;
    m_strLanguage = language;
    if (changed)
        emit languageChanged(language);
    return true;
}

QString YkResourceMgr::skinPath(const QString &skin) const
{
    return resourcesPath() + "/skins/" + skin;
}

QStringList YkResourceMgr::installSkins() const
{
    QStringList skins;
    const QDir dir(resourcesPath() + "/skins");
    for (const QString &name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (QFileInfo::exists(dir.filePath(name + "/style.qss")))
            skins.append(name);
    }
    return skins;
}

QString YkResourceMgr::nativeSkinName(const QString &skin) const
{
    const QJsonObject info = readJson(skinPath(skin) + "/skin.json");
    const QJsonValue name = info.value("nativeName");
    if (name.isObject()) {
        const QJsonObject byLanguage = name.toObject();
        const QString text = byLanguage.value(m_strLanguage).toString();
        return text.isEmpty() ? byLanguage.value("en").toString(skin) : text;
    }
    return name.toString(skin);
}

QString YkResourceMgr::skinValue(const QString &key) const
{
    if (m_strSkin.isEmpty())
        return QString();
    return readJson(skinPath(m_strSkin) + "/skin.json").value(key).toString();
}

QString YkResourceMgr::readStyleSheet(const QString &skin) const
{
    QFile file(skinPath(skin) + "/style.qss");
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QString sheet = QString::fromUtf8(file.readAll());
    sheet.replace("@skin@", skinPath(skin));
    sheet.replace("@res@", resourcesPath());
    return sheet;
}

bool YkResourceMgr::setCurrentSkin(const QString &skin)
{
    if (skin.isEmpty() || !installSkins().contains(skin)) {
        Framework::log("skin %s is not installed", qUtf8Printable(skin));
        return false;
    }
    const QString sheet = readStyleSheet(skin);
    m_strSkin = skin;
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
        app->setStyleSheet(sheet);
    emit skinChanged(skin);
    return true;
}

QString YkResourceMgr::affiliateInfoSpecialContent() const
{
    QFile file(resourcesPath() + "/affiliate.xml");
    if (file.open(QIODevice::ReadOnly))
        return QString::fromUtf8(file.readAll());
    return QStringLiteral("<affiliate><hidefollowus value=\"0\"/></affiliate>");
}
