/*
 * Finds the program's resource, data and temporary folders and serves languages, skins and style
 * sheets from them. Resource paths start from resourcesPath(), which is worked out anew on each
 * call. A style sheet is read whole, gets its folder markers filled in and then passes through a
 * scanner that scales px lengths to the screen. The scanner's helpers for skipped text and numbers
 * return the end of what they found, or the position they were given when nothing starts there.
 * The current language, its translator and the current skin are kept between calls.
 */
#include "Framework/YkResourceMgr.h"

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
#include "Framework/YkRegularFile.h"

namespace {

const char *const kProductFolder = "Tessaryn";

// Resource files are small; a larger one, or something that is no regular
// file, is not read.
const qint64 kMaxResourceBytes = 8 * 1024 * 1024;

QByteArray readResource(const QString &path)
{
    QByteArray data;
    QString strError;
    // A file that does not exist gives empty data without a log line; only one that is there but
    // refused is logged.
    if (!YkRegularFile::read(path, kMaxResourceBytes, &data, &strError) && QFileInfo::exists(path))
        Framework::log("%s not read: %s", qUtf8Printable(path), qUtf8Printable(strError));
    return data;
}

QJsonObject readJson(const QString &path)
{
    // Missing or broken JSON becomes an empty object, so lookups in it end in their defaults.
    return QJsonDocument::fromJson(readResource(path)).object();
}

QString ensureDir(const QString &path)
{
    // mkpath also makes missing parents and accepts a folder that already exists, so the folder
    // getters can call this every time.
    QDir().mkpath(path);
    return path;
}

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == '_' || c == '-' || c == '.';
}

// End of a comment, quoted text or url(...) starting at i (to the end of the
// sheet when it is not closed); i itself when none starts there.
int skippedTextEnd(const QString &sheet, int i)
{
    const QChar c = sheet.at(i);
    int close = -1;
    if (sheet.midRef(i, 2) == QLatin1String("/*")) {
        close = sheet.indexOf("*/", i + 2);
        close = close < 0 ? -1 : close + 2;
    } else if (c == '"' || c == '\'') {
        close = sheet.indexOf(c, i + 1);
        close = close < 0 ? -1 : close + 1;
    } else if (sheet.midRef(i, 4).compare(QLatin1String("url("), Qt::CaseInsensitive) == 0
               && (i == 0 || !isWordChar(sheet.at(i - 1)))) {
        // Skipping the whole url(...) protects paths: in url(images/12px/a.png) the folder name
        // would otherwise be scaled as a length.
        close = sheet.indexOf(')', i + 4);
        close = close < 0 ? -1 : close + 1;
    } else {
        return i;
    }
    return close < 0 ? sheet.size() : close;
}

// End of a number ("-12", "1.5", ".5") starting at i that is not the tail
// of a longer word; i when none starts there.
int lengthNumberEnd(const QString &sheet, int i)
{
    if (i > 0 && isWordChar(sheet.at(i - 1)))
        return i;
    int end = i;
    if (end < sheet.size() && sheet.at(end) == '-')
        ++end;
    const int digitsStart = end;
    bool point = false;
    // A second point ends the number: "1.2.3" stops after "1.2", and as no px follows there, the
    // caller copies it unchanged.
    while (end < sheet.size() && (sheet.at(end).isDigit() || (sheet.at(end) == '.' && !point))) {
        point = point || sheet.at(end) == '.';
        ++end;
    }
    // A lone "-" or "." has no digits and is therefore no number.
    const int digits = end - digitsStart - (point ? 1 : 0);
    return digits > 0 ? end : i;
}

bool isPxUnit(const QString &sheet, int i)
{
    // The unit must end there too, so "12pxa" is no length. midRef past the end gives a shorter
    // text, which simply does not match.
    return sheet.midRef(i, 2).compare(QLatin1String("px"), Qt::CaseInsensitive) == 0
        && (i + 2 >= sheet.size() || !isWordChar(sheet.at(i + 2)));
}

long zoomedWhole(double value, double zoom)
{
    long rounded = std::lround(value * zoom);
    // A length of at least 1 never vanishes: 1 at zoom 0.4 would round to 0 but stays 1, and -1
    // stays -1. A real 0 remains 0.
    if (rounded == 0 && std::fabs(value) >= 1)
        rounded = value < 0 ? -1 : 1;
    return rounded;
}

QString zoomedLength(const QString &number, double zoom)
{
    const double value = number.toDouble();
    // How the number is written decides the rounding: at zoom 1.25, "1.5" becomes "1.875", while
    // "10" becomes "13".
    if (number.contains('.'))
        return QString::number(value * zoom, 'g', 6);
    return QString::number(zoomedWhole(value, zoom));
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
    // 96 dots per inch is zoom 1, so 120 gives 1.25. Very low values stop at 0.5: 30 would give
    // 0.31. An unknown density of 0 or less has already been answered with 1.
    return qMax(zoom, 0.5);
}

// One pass over the text, so a sheet of any size or with unclosed comments,
// quotes or url( costs linear time.
QString YkResourceMgr::zoomStyleSheet(const QString &sheet, double zoom)
{
    if (zoom <= 0 || zoom == 1.0)
        return sheet;
    QString result;
    result.reserve(sheet.size() + sheet.size() / 8);
    const int size = sheet.size();
    int i = 0;
    while (i < size) {
        // This test has to come first, so that numbers inside comments, quotes and url(...) are
        // copied untouched.
        const int skipEnd = skippedTextEnd(sheet, i);
        if (skipEnd > i) {
            result += sheet.midRef(i, skipEnd - i);
            i = skipEnd;
            continue;
        }
        const int numberEnd = lengthNumberEnd(sheet, i);
        // Only the number is replaced; i stops in front of "px", which the next round copies as a
        // word. At zoom 1.25, "margin:10px" passes as "margin", ":", "13" and "px".
        if (numberEnd > i && isPxUnit(sheet, numberEnd)) {
            result += zoomedLength(sheet.mid(i, numberEnd - i), zoom);
            i = numberEnd;
            continue;
        }
        // A word or number that is not a length in px is copied whole, so
        // its digits are never taken for the start of a length.
        int wordEnd = i + 1;
        // The test of the character at i lets a mark such as ":" be copied alone, so that a number
        // right behind it is still looked at. A word such as "col12px" goes through in one piece.
        while (wordEnd < size && isWordChar(sheet.at(wordEnd)) && isWordChar(sheet.at(i)))
            ++wordEnd;
        result += sheet.midRef(i, wordEnd - i);
        i = wordEnd;
    }
    return result;
}

int YkResourceMgr::zoomedPixels(int pixels)
{
    // Rounds like the whole px lengths of a style sheet, so 10 set in code and "10px" in a sheet
    // both give 13 at zoom 1.25.
    return int(zoomedWhole(pixels, getZoomDPI()));
}

QSize YkResourceMgr::zoomedPixels(const QSize &size)
{
    return QSize(zoomedPixels(size.width()), zoomedPixels(size.height()));
}

double YkResourceMgr::getZoomDPI()
{
    // Without a GUI application there is no screen to ask, so sizes stay as they are.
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
    // The override wins and is not checked for existence. Next come the folder beside the program
    // and the one under RECORDER_BIN_DIR. When neither exists, the path beside the program is
    // returned all the same, so callers must cope with a missing folder.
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
    // "en" is listed even without a .qm file; the test in the loop keeps an "en.qm" from listing
    // it twice.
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
    // Stays null for "en" without a file of its own; the switch then only removes the old
    // translator.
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
    // The old translator goes only after the new one has loaded, so each failure above leaves the
    // language in use untouched.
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
    // Sent last, when translator and name are both in place, so a receiver already sees the new
    // language. Setting the same language again reloads its file but sends no signal.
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
        // A folder counts as a skin only when it holds a style.qss.
        if (QFileInfo::exists(dir.filePath(name + "/style.qss")))
            skins.append(name);
    }
    return skins;
}

QString YkResourceMgr::nativeSkinName(const QString &skin) const
{
    const QJsonObject info = readJson(skinPath(skin) + "/skin.json");
    const QJsonValue name = info.value("nativeName");
    // The name is one text or an object by language. With {"en": "Dark"} and the language "fr" the
    // answer is "Dark"; without an "en" text it is the skin's folder name.
    if (name.isObject()) {
        const QJsonObject byLanguage = name.toObject();
        const QString text = byLanguage.value(m_strLanguage).toString();
        return text.isEmpty() ? byLanguage.value("en").toString(skin) : text;
    }
    return name.toString(skin);
}

QString YkResourceMgr::skinValue(const QString &key) const
{
    // With no skin set, the path below would point at the skins folder itself. The file is read
    // again on each call, so a value follows the current skin.
    if (m_strSkin.isEmpty())
        return QString();
    return readJson(skinPath(m_strSkin) + "/skin.json").value(key).toString();
}

QString YkResourceMgr::readStyleSheet(const QString &skin) const
{
    QString sheet = QString::fromUtf8(readResource(skinPath(skin) + "/style.qss"));
    if (sheet.isEmpty())
        return QString();
    // The markers become real paths before the zoom, which leaves them alone as long as they stand
    // in quotes or url(...).
    sheet.replace("@skin@", skinPath(skin));
    sheet.replace("@res@", resourcesPath());
    return zoomStyleSheet(sheet, getZoomDPI());
}

QString YkResourceMgr::affiliateInfoSpecialContent() const
{
    const QString path = resourcesPath() + "/affiliate.xml";
    // The built-in text stands in only for a missing file; one that exists but is refused by
    // readResource() gives an empty text.
    if (QFileInfo::exists(path))
        return QString::fromUtf8(readResource(path));
    return QStringLiteral("<affiliate><hidefollowus value=\"0\"/></affiliate>");
}
